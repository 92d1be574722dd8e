#include "platform/reachability/Reachability.h"

#include "support/BlackholePort.h"
#include "support/LoopbackProxy.h"

#include <QScopeGuard>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

using namespace reachability;

class TestReachability : public QObject {
    Q_OBJECT
private slots:
    // As on a machine without any network-information backend (many Linux machines): Qt
    // finds no plugin for one, and every check falls back on the interfaces.
    void initTestCase()
    {
        QVERIFY(m_noPlugins.isValid());
        QCoreApplication::setLibraryPaths({m_noPlugins.path()});
    }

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

    // Every screen asks before each request: the backend is looked for once per process,
    // whether one loads or not (where none does, each look would search the plugins again).
    void theBackendIsLookedForOnce()
    {
        for (int check = 0; check < 10; ++check) {
            isConnectedToNetwork();
            reachability::backendReachability();
        }
        bool otherThreadDone = false;
        QThread *other = QThread::create([&otherThreadDone] {
            isConnectedToNetwork();
            otherThreadDone = true;
        });
        other->start();
        QVERIFY(other->wait(10000));
        delete other;
        QVERIFY(otherThreadDone);
        QCOMPARE(backendLoadsForTesting(), 1);
    }

    // The route a test decides stands in for the device's only: a back office found out
    // of reach still makes the check answer false, as it does for the app.
    void aDecidedRouteStillHearsTheServer()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        bool route = false;
        setDeviceRouteForTesting([&route] { return route; });
        const auto restore = qScopeGuard([] {
            setDeviceRouteForTesting({});
            noteServerAnswered();
        });
        QVERIFY(!isConnectedToNetwork());
        route = true;
        QVERIFY(isConnectedToNetwork());
        noteServerUnreachable(address);
        QVERIFY(!isConnectedToNetwork());
        noteServerAnswered();
        QVERIFY(isConnectedToNetwork());
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
    }

    // A server found out of reach stays so while its port refuses connections, and counts
    // again once a probe has seen one open, or when it answers a request. A check only
    // reads the state; the probes run on their own thread.
    void serverStateFollowsWhatTheRequestsLearn()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QVERIFY(serverReachable());

        // Marked while it listens: down until the probe that the mark starts finds it.
        noteServerUnreachable(address);
        QTRY_VERIFY_WITH_TIMEOUT(serverReachable(), 5000);
        QVERIFY(!serverProbeUnderWay());

        server.close();
        QVERIFY(!canConnect(address, std::chrono::milliseconds(1000)));
        noteServerUnreachable(address);
        QVERIFY(!serverReachable());
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
        QVERIFY(!serverReachable());

        // Back: the check that comes first still reads "down" and starts the probe that
        // sees it; later checks read "up".
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        QVERIFY(!serverReachable());
        QTRY_VERIFY_WITH_TIMEOUT(serverReachable(), 5000);
        server.close();
        // Cleared: no probe until a request fails again.
        QVERIFY(serverReachable());
        QVERIFY(!serverProbeUnderWay());

        noteServerUnreachable(address);
        QVERIFY(!serverReachable());
        noteServerAnswered();
        QVERIFY(serverReachable());
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
    }

    // A server that drops connection attempts keeps its probe waiting for the whole
    // bound; the checks meanwhile answer "down" without waiting with it.
    void aProbeThatHangsHoldsUpNoCheck()
    {
        BlackholePort silent;
        QVERIFY2(silent.open(), "no port that drops connection attempts");
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));
        noteServerUnreachable(address);
        QVERIFY(serverProbeUnderWay());
        QVERIFY(!serverReachable());
        QVERIFY(!serverReachable());
        // The checks were answered while the probe still waited for the connection.
        QVERIFY(serverProbeUnderWay());
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
        QVERIFY(!serverReachable());
        noteServerAnswered();
    }

    // A check with a route, while the server is marked, waits for a probe of its own: a
    // back office back since the mark was last probed counts at the first check, one still
    // refusing does not. One that dropped the last probe's attempt a moment ago is not
    // waited for again, and without a route no probe could say otherwise. Only a check on
    // the main thread shows that it waits, and only while it waits.
    void aCheckWithARouteWaitsForAProbe_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("route");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("waits");
        QTest::newRow("back") << QStringLiteral("back") << true << true << true;
        QTest::newRow("still refusing") << QStringLiteral("refusing") << true << false << true;
        QTest::newRow("dropping connection attempts") << QStringLiteral("dropping") << true << false << false;
        QTest::newRow("back, no route") << QStringLiteral("back") << false << false << false;
    }
    void aCheckWithARouteWaitsForAProbe()
    {
        QFETCH(QString, server);
        QFETCH(bool, route);
        QFETCH(bool, connected);
        QFETCH(bool, waits);
        QList<bool> shown;
        setProbeWaitShownBy([&shown](bool waiting) { shown.append(waiting); });
        setDeviceRouteForTesting([route] { return route; });
        const auto restore = qScopeGuard([] {
            setProbeWaitShownBy({});
            setDeviceRouteForTesting({});
            noteServerAnswered();
        });

        QTcpServer listener;
        BlackholePort silent;
        quint16 port = 0;
        if (server == QLatin1String("dropping")) {
            QVERIFY2(silent.open(), "no port that drops connection attempts");
            port = silent.port();
        } else {
            QVERIFY(listener.listen(QHostAddress::LocalHost));
            port = listener.serverPort();
            listener.close();
        }
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(port));
        noteServerUnreachable(address);
        QVERIFY(!serverReachable());
        // The mark's own probe (and the one that check asked for) has found it out of
        // reach, and nothing probes it now.
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
        if (server == QLatin1String("back"))
            QVERIFY(listener.listen(QHostAddress::LocalHost, port));

        QCOMPARE(isConnectedToNetwork(), connected);
        QCOMPARE(shown, waits ? QList<bool>({true, false}) : QList<bool>());
        if (route)
            QCOMPARE(serverReachable(), connected);

        // From another thread it waits all the same, showing nothing.
        shown.clear();
        bool otherAnswer = !connected;
        QThread *other = QThread::create([&otherAnswer] { otherAnswer = serverReachableOnceProbed(); });
        other->start();
        QVERIFY(other->wait(10000));
        delete other;
        QCOMPARE(otherAnswer, route ? connected : true);
        QVERIFY(shown.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!serverProbeUnderWay(), 5000);
    }

    // Where every request goes through a proxy, the check asks the proxy: a back office
    // that answers only through it is reachable, and none is while the proxy is down.
    void aServerBehindTheProxyIsReachableThroughIt_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("http_proxy") << QByteArray("http_proxy");
        QTest::newRow("HTTP_PROXY") << QByteArray("HTTP_PROXY");
    }
    void aServerBehindTheProxyIsReachableThroughIt()
    {
        QFETCH(QByteArray, variable);
        LoopbackProxy proxy;
        QVERIFY(proxy.start());
        const auto restore = qScopeGuard([&] { qunsetenv(variable.constData()); });
        qputenv(variable.constData(), proxy.url().toUtf8());
        // A port nothing listens on: reached straight it refuses, the proxy takes the request.
        quint16 closedPort = 0;
        {
            QTcpServer taken;
            QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
            closedPort = taken.serverPort();
        }
        const QUrl server(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        QVERIFY(canConnect(server, std::chrono::milliseconds(2000)));
        proxy.stop();
        QVERIFY(!canConnect(server, std::chrono::milliseconds(2000)));
    }

    void probeOfNoAddressFails()
    {
        QVERIFY(!canConnect(QUrl(), std::chrono::milliseconds(100)));
        QVERIFY(!canConnect(QUrl(QStringLiteral("file:///tmp")), std::chrono::milliseconds(100)));
    }

private:
    QTemporaryDir m_noPlugins;
};

QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
