#pragma once

#include <QString>
#include <QUrl>

namespace http {

// The proxy a request to `url` goes through, as the system says: the environment's
// http_proxy / https_proxy (either case) with no_proxy (either case) naming the hosts
// that go direct, or, where the environment names no proxy, the desktop's settings as
// libproxy reads them. Empty: straight to the server.
//
// The answer is a URL libcurl reads ("http://user:password@host:port"); credentials in it
// are the proxy's, and never leave it for a log.
QString proxyFor(const QUrl &url);

// Has Qt's own requests (a QNetworkAccessManager anywhere in the app) take the same
// proxy as proxyFor() chooses. A plain socket is not proxied: it goes where it is pointed.
// Call once, before the first request.
void useSystemProxy();

// Whether `host` is one of no_proxy's (a name or a domain it ends in, "*" for every
// host; a port after a colon is ignored, as curl does).
bool bypassesProxy(const QString &noProxy, const QString &host);

}
