#pragma once

#include <QByteArray>
#include <QIODevice>

namespace http {

// The body of a request that must reach the server at most once. Qt sends a request
// again by itself when its connection closes before an answer, even after the server
// has read it all (a worker that crashed, a proxy or a mobile network dropping the
// answer): a POST would place its order twice. Qt needs to rewind the body for that,
// and this body cannot be rewound once any of it has been handed over; Qt then fails
// the request instead. A connection found closed before the body was taken is still
// retried, since nothing of the request can have arrived.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray body, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool reset() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_body;
    qint64 m_taken = 0;
};

}
