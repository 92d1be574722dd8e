#include "platform/reachability/Reachability.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace reachability;

class tst_Reachability : public QObject {
    Q_OBJECT
private slots:
    void backendAnswer_data()
    {
        QTest::addColumn<QNetworkInformation::Reachability>("reachability");
        QTest::addColumn<bool>("connected");
        QTest::newRow("online") << QNetworkInformation::Reachability::Online << true;
        QTest::newRow("site") << QNetworkInformation::Reachability::Site << true;
        QTest::newRow("local") << QNetworkInformation::Reachability::Local << true;
        QTest::newRow("disconnected") << QNetworkInformation::Reachability::Disconnected << false;
        QTest::newRow("unknown") << QNetworkInformation::Reachability::Unknown << false;
    }
    void backendAnswer()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(bool, connected);
        QCOMPARE(isReachable(reachability), connected);
    }

    void interfaces_data()
    {
        QTest::addColumn<QList<InterfaceState>>("interfaces");
        QTest::addColumn<bool>("connected");
        const InterfaceState ethernet{true, true, false, true};
        const InterfaceState loopback{true, true, true, true};
        const InterfaceState down{false, false, false, true};
        const InterfaceState upNotRunning{true, false, false, true};
        const InterfaceState noAddress{true, true, false, false};
        QTest::newRow("none") << QList<InterfaceState>{} << false;
        QTest::newRow("loopback only") << QList<InterfaceState>{loopback} << false;
        QTest::newRow("down") << QList<InterfaceState>{loopback, down} << false;
        QTest::newRow("up, not running") << QList<InterfaceState>{upNotRunning} << false;
        QTest::newRow("no address") << QList<InterfaceState>{noAddress} << false;
        QTest::newRow("ethernet") << QList<InterfaceState>{loopback, down, ethernet} << true;
    }
    void interfaces()
    {
        QFETCH(QList<InterfaceState>, interfaces);
        QFETCH(bool, connected);
        QCOMPARE(anyInterfaceUsable(interfaces), connected);
    }

    void answersFromTheInputThisMachineHas()
    {
        const auto backend = reachability::backendReachability();
        const bool expected = backend ? isReachable(*backend) : anyInterfaceUsable(currentInterfaces());
        QCOMPARE(isConnectedToNetwork(), expected);
    }

    // A server found out of reach stays so while its port refuses connections, and counts
    // again as soon as one opens, or when it answers a request.
    void serverStateFollowsWhatTheRequestsLearn()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QVERIFY(serverReachable());

        // Marked while it listens: the check's probe finds it and clears the mark.
        noteServerUnreachable(address);
        QVERIFY(serverReachable());
        QVERIFY(serverReachable());

        server.close();
        QVERIFY(!canConnect(address, std::chrono::milliseconds(1000)));
        noteServerUnreachable(address);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!serverReachable());
        QVERIFY(!serverReachable());
        // A refused connection answers at once; nothing waits for the probe's bound.
        QVERIFY(timer.elapsed() < 900);

        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        QVERIFY(serverReachable());
        server.close();
        // Cleared: no probe until a request fails again.
        QVERIFY(serverReachable());

        noteServerUnreachable(address);
        QVERIFY(!serverReachable());
        noteServerAnswered();
        QVERIFY(serverReachable());
    }

    void probeOfNoAddressFails()
    {
        QVERIFY(!canConnect(QUrl(), std::chrono::milliseconds(100)));
        QVERIFY(!canConnect(QUrl(QStringLiteral("file:///tmp")), std::chrono::milliseconds(100)));
    }
};

QTEST_GUILESS_MAIN(tst_Reachability)
#include "tst_reachability.moc"
