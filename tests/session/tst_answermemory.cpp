// Answers that never end (no length, a server that sends for ever) are refused at their
// cap, and what they take of the memory while they arrive stays within it: six at once,
// as many as the REST client's connections to one server carry, the catalogue among them.
#include "session/CatalogueDownload.h"
#include "core/base/LoginResult.h"
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/OrderList.h"
#include "model/orders/SellingSheetOrder.h"
#include "platform/foundation/FreedMemory.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {
const QString serveFlag = QStringLiteral("--serve-endless-answers");
constexpr qint64 answerBytes = qint64(100) * 1024 * 1024;
constexpr qint64 chunkBytes = 256 * 1024;

// The child: every request gets 200 and 100 MB without a length, written as fast as the
// connection takes them.
int serveEndlessAnswers()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("%d\n", int(server.serverPort()));
    std::fflush(stdout);
    const QByteArray chunk(chunkBytes, ' ');
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, chunk] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto sent = std::make_shared<qint64>(-1); // -1 until the request's head is in
            auto head = std::make_shared<QByteArray>();
            auto fill = [socket, sent, chunk] {
                while (*sent >= 0 && *sent < answerBytes && socket->bytesToWrite() < 4 * chunkBytes) {
                    socket->write(chunk);
                    *sent += chunk.size();
                }
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, sent, head, fill] {
                const QByteArray in = socket->readAll();
                if (*sent >= 0)
                    return;
                head->append(in);
                if (!head->contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
                *sent = 0;
                fill();
            });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, fill);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The test holds this end of the pipe: when it ends, however, so does the server.
    QSocketNotifier parentGone(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&parentGone, &QSocketNotifier::activated, &server, [] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
}

class TestAnswerMemory : public QObject {
    Q_OBJECT

private slots:
    void endlessAnswersAtOnceStayWithinTheirCaps()
    {
        if (residentKiB() < 0 || !resetPeakResident())
            QSKIP("no resident-memory figures from /proc here");
        QProcess server;
        server.start(QCoreApplication::applicationFilePath(), {serveFlag});
        QVERIFY(server.waitForStarted(5000));
        QVERIFY(server.waitForReadyRead(5000));
        const int port = server.readLine().trimmed().toInt();
        QVERIFY(port > 0);

        NetworkManager::Endpoints endpoints;
        endpoints.baseURL = QStringLiteral("http://127.0.0.1:%1").arg(port);
        const QJsonObject urls = NetworkConfiguration::loadFromBundle().urls.toJson();
        for (auto it = urls.begin(); it != urls.end(); ++it)
            endpoints.paths.insert(it.key(), it.value().toString());
        NetworkManager client(endpoints);

        QList<int> codes;
        const auto failed = [&codes](const NetworkError &error, const std::optional<QStringList> &) {
            const auto *http = std::get_if<http::HttpError>(&error);
            codes.append(http ? http->code : 0);
        };
        const auto succeeded = [&codes](const auto &) { codes.append(200); };
        // One answer first, so that what the client sets up once is not counted.
        client.fetchUserInformation(succeeded, failed);
        QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 1, 30000);
        codes.clear();

        QVERIFY(resetPeakResident());
        const qint64 before = residentKiB();
        downloadCatalogue(client, succeeded, failed);
        client.login(QStringLiteral("ana@velmo.es"), QStringLiteral("secreto"), std::nullopt, succeeded, failed);
        client.fetchOrderList(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, false, succeeded, failed);
        client.fetchSellingSheetOrderList(succeeded, failed);
        client.fetchUserInformation(succeeded, failed);
        client.claimOrder(12, QStringLiteral("roto"), succeeded, failed);
        QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 6, 60000);
        const qint64 grownKiB = peakResidentKiB() - before;

        QCOMPARE(codes, QList<int>(6, http::ErrorCode::dataLengthExceedsMaximum));
        // Six answers at their caps (the catalogue's and five ordinary ones) with what Qt
        // reads ahead: less than twice the largest cap, with room to spare.
        const qint64 boundKiB = 2 * http::maximumFileBodySize / 1024;
        qInfo().noquote() << QStringLiteral("six endless answers at once: %1 KiB more at the peak, bound %2 KiB")
                                 .arg(grownKiB)
                                 .arg(boundKiB);
        QVERIFY2(grownKiB < boundKiB, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(grownKiB)));

        server.kill();
        server.waitForFinished(5000);
    }
};

int main(int argc, char **argv)
{
    keepFreedMemoryReturnable();
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(serveFlag))
        return serveEndlessAnswers();
    TestAnswerMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_answermemory.moc"
