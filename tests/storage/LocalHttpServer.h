#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

// A small scripted HTTP server on 127.0.0.1 for the document cache: each path answers
// what the test set (status, body, delay) and every request is recorded.
class LocalHttpServer : public QAbstractHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        QByteArray contentType = "application/pdf";
    };
    struct Request {
        QByteArray method;
        QString path;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    LocalHttpServer();

    bool start();
    QUrl url(const QString &path) const;

    void setAnswer(const QString &path, const Answer &answer) { m_answers.insert(path, answer); }
    const QList<Request> &requests() const { return m_requests; }
    qsizetype requestCount(const QString &path) const;
    void clear();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    QHash<QString, Answer> m_answers;
    QList<Request> m_requests;
};
