/*
 * Answers HTTP requests on the loopback address with prepared answers and records what was asked.
 * Each request is stored first, then its path picks the answer, sent at once or after a delay.
 * start() must succeed before url() gives a usable address.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>

#include <memory>

LocalHttpServer::LocalHttpServer() = default;

bool LocalHttpServer::start()
{
    // Port 0 lets the system pick a free one; listen returns 0 on failure.
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

qsizetype LocalHttpServer::requestCount(const QString &path) const
{
    return std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const Request &r) { return r.path == path; });
}

void LocalHttpServer::clear()
{
    m_answers.clear();
    m_requests.clear();
}

bool LocalHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? QByteArrayLiteral("POST")
                      : request.method() == QHttpServerRequest::Method::Get ? QByteArrayLiteral("GET")
                                                                           : QByteArrayLiteral("OTHER");
    // Encoded and without the query: "/a b?x=1" is kept as "/a%20b", the form that answers and
    // counts must use.
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.body = request.body();
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    m_requests.append(recorded);

    const Answer answer = m_answers.value(recorded.path, Answer{404, QByteArrayLiteral("not found"), 0});
    // The responder can only be moved, so a shared pointer keeps it alive until the timer fires.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto respond = [responder, answer] {
        responder->write(answer.body, answer.contentType,
                         static_cast<QHttpServerResponder::StatusCode>(answer.status));
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, respond);
    else
        respond();
    return true;
}

void LocalHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
}
