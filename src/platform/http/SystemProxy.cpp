#include "platform/http/SystemProxy.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QStringList>

#include <proxy.h>

namespace http {

namespace {
// The variable in lower case first, as curl and wget read it, then in upper case.
std::optional<QString> environment(const char *lower, const char *upper)
{
    for (const char *name : {lower, upper}) {
        if (qEnvironmentVariableIsSet(name))
            return qEnvironmentVariable(name).trimmed();
    }
    return std::nullopt;
}

// A proxy named without a scheme is an http proxy, as curl takes it.
QString withScheme(const QString &proxy)
{
    return proxy.contains(QLatin1String("://")) ? proxy : QStringLiteral("http://") + proxy;
}

// libproxy answers "direct://" or one or more proxies in the order to try; only the
// first is taken, and only an http one (curl speaks to no other kind we ask for).
QString desktopProxyFor(const QUrl &url)
{
    // The desktop's settings do not change under a request; asking libproxy may read
    // configuration files or the session's settings, so each origin asks once.
    static QMutex mutex;
    static pxProxyFactory *factory = px_proxy_factory_new();
    static QHash<QString, QString> known;
    const QString origin = url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':')
        + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(origin); found != known.cend())
        return *found;
    QString chosen;
    if (factory) {
        if (char **proxies = px_proxy_factory_get_proxies(factory, url.toEncoded().constData())) {
            if (proxies[0]) {
                const QString first = QString::fromUtf8(proxies[0]);
                if (first.startsWith(QLatin1String("http://")))
                    chosen = first;
            }
            px_proxy_factory_free_proxies(proxies);
        }
    }
    known.insert(origin, chosen);
    return chosen;
}
}

bool bypassesProxy(const QString &noProxy, const QString &host)
{
    const QString name = host.toLower();
    const QStringList entries = noProxy.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString entry : entries) {
        entry = entry.trimmed().toLower();
        if (entry == QLatin1String("*"))
            return true;
        // "[::1]:8080", "host:8080": the port does not matter.
        if (entry.startsWith(QLatin1Char('['))) {
            entry = entry.mid(1, entry.indexOf(QLatin1Char(']')) - 1);
        } else if (entry.count(QLatin1Char(':')) == 1) {
            entry.truncate(entry.indexOf(QLatin1Char(':')));
        }
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (entry.isEmpty())
            continue;
        if (name == entry || name.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}

namespace {
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (query.queryType() == QNetworkProxyQuery::UrlRequest) {
            const QUrl proxy(proxyFor(query.url()));
            if (!proxy.isEmpty() && !proxy.host().isEmpty())
                return {QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port(1080)),
                                      proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded))};
        }
        return {QNetworkProxy()};
    }
};
}

void useSystemProxy()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new SystemProxyFactory);
}

QString proxyFor(const QUrl &url)
{
    const bool secure = url.scheme() == QLatin1String("https");
    const std::optional<QString> httpProxy = environment("http_proxy", "HTTP_PROXY");
    const std::optional<QString> httpsProxy = environment("https_proxy", "HTTPS_PROXY");
    if (httpProxy || httpsProxy) {
        // The environment decides alone once it names a proxy for either scheme.
        const QString proxy = (secure ? httpsProxy : httpProxy).value_or(QString());
        if (proxy.isEmpty())
            return {};
        if (const std::optional<QString> noProxy = environment("no_proxy", "NO_PROXY");
            noProxy && bypassesProxy(*noProxy, url.host()))
            return {};
        return withScheme(proxy);
    }
    return desktopProxyFor(url);
}

}
