#include "platform/reachability/Reachability.h"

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
};

QTEST_GUILESS_MAIN(tst_Reachability)
#include "tst_reachability.moc"
