// The systemd user timer that runs the background sync with the app closed: the units
// in a private $XDG_CONFIG_HOME, the user's manager played by a stand-in on the test
// bus, and no manager at all as in a container.
#include "platform/background/SystemdUserTimer.h"

#include "TestSystemdManager.h"
#include "session/LogCapture.h"
#include "platform/background/SystemdUserUnits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString timerUnitName = QLatin1String(SystemdUserUnits::timerName);

QString unitText(const char *name)
{
    QFile file(SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool unitsPresent()
{
    const QString folder = SystemdUserUnits::userUnitFolder() + QLatin1Char('/');
    return QFile::exists(folder + QLatin1String(SystemdUserUnits::serviceName))
        || QFile::exists(folder + QLatin1String(SystemdUserUnits::timerName));
}

QStringList linesAbout(const LogCapture &log, const QString &start)
{
    QStringList found;
    for (const QString &line : log.lines()) {
        if (line.startsWith(start))
            found.append(line);
    }
    return found;
}
}

class TestSystemdUserTimer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_previousConfig;
    // The user's manager on the test bus, for the tests that have one.
    std::unique_ptr<TestSystemdManager> m_manager;

    // Runs `step` on `timer` and waits for the manager's last answer.
    static std::optional<bool> settle(SystemdUserTimer &timer, const std::function<void()> &step)
    {
        QSignalSpy settled(&timer, &SystemdUserTimer::settled);
        step();
        if (!settled.wait(10000))
            return std::nullopt;
        return settled.first().first().toBool();
    }

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
        if (QByteArray(QTest::currentTestFunction()).startsWith("withoutAUserManager"))
            return;
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run the tests through scripts/test");
        m_manager = std::make_unique<TestSystemdManager>();
        QVERIFY(m_manager->start());
    }
    void cleanup()
    {
        m_manager.reset();
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
        m_config.reset();
    }

    void theUnitsStartThisProgramAndTheTimerIsEnabledOnce()
    {
        TestSystemdManager &manager = *m_manager;
        SystemdUserTimer timer;
        QCOMPARE(settle(timer, [&] { timer.install(); }), std::optional<bool>(true));

        QCOMPARE(SystemdUserUnits::userUnitFolder(), m_config->path() + QStringLiteral("/systemd/user"));
        const QString service = unitText(SystemdUserUnits::serviceName);
        QVERIFY2(service.contains(QStringLiteral("\nExecStart=/usr/bin/env \"") + QCoreApplication::applicationFilePath()
                                  + QStringLiteral("\" --run-background-tasks\n")),
                 qPrintable(service));
        QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).isAbsolute());
        QCOMPARE(unitText(SystemdUserUnits::timerName), SystemdUserUnits::timerUnit());

        // Loaded once both units were on disk, the service found loadable, then the timer
        // enabled for every login and started.
        const QList<TestSystemdManager::Call> calls = manager.callsFromThisProcess();
        QCOMPARE(manager.methodsCalledByThisProcess(),
                 (QStringList{QStringLiteral("Reload"), QStringLiteral("LoadUnit"), QStringLiteral("EnableUnitFiles"),
                              QStringLiteral("StartUnit")}));
        QVERIFY(calls.at(0).unitsPresent);
        QCOMPARE(calls.at(1).arguments, QStringList{QLatin1String(SystemdUserUnits::serviceName)});
        QCOMPARE(calls.at(2).arguments, (QStringList{timerUnitName, QStringLiteral("false"), QStringLiteral("true")}));
        QCOMPARE(calls.at(3).arguments, (QStringList{timerUnitName, QStringLiteral("replace")}));

        // Every later scheduling of the same run of the app leaves it as it is.
        QSignalSpy settled(&timer, &SystemdUserTimer::settled);
        timer.install();
        timer.install();
        QCOMPARE(manager.callsFromThisProcess().size(), 4);
        QVERIFY(settled.isEmpty());
    }

    // The next start of the app finds its units as it would write them: nothing is
    // written, the manager needs no reload, and enabling an enabled timer changes nothing.
    void anUnchangedInstallWritesNothing()
    {
        TestSystemdManager &manager = *m_manager;
        {
            SystemdUserTimer first;
            QCOMPARE(settle(first, [&] { first.install(); }), std::optional<bool>(true));
        }
        const QString path = SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(SystemdUserUnits::serviceName);
        const QDateTime written = QFileInfo(path).lastModified();
        manager.clear();

        SystemdUserTimer next;
        QCOMPARE(settle(next, [&] { next.install(); }), std::optional<bool>(true));
        QCOMPARE(QFileInfo(path).lastModified(), written);
        QCOMPARE(manager.methodsCalledByThisProcess(),
                 (QStringList{QStringLiteral("EnableUnitFiles"), QStringLiteral("StartUnit")}));
    }

    // Whatever the program's path holds, systemd reads the service it is written into and
    // would start that path: quotes, a backslash, a tab, a newline, specifier and variable
    // signs, a byte that is not UTF-8.
    void theServiceLoadsForAnyProgramPath_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("double quote") << QByteArray("/opt/velmo \"pedidos\"/velmo-pedidos");
        QTest::newRow("apostrophe") << QByteArray("/home/ana/d'or/velmo-pedidos");
        QTest::newRow("backslash") << QByteArray("/opt/velmo\\pedidos/velmo-pedidos");
        QTest::newRow("tab") << QByteArray("/opt/velmo\tpedidos/velmo-pedidos");
        QTest::newRow("newline") << QByteArray("/opt/velmo\npedidos/velmo-pedidos");
        QTest::newRow("dollar and percent") << QByteArray("/opt/$HOME/100%/velmo-pedidos");
        QTest::newRow("not UTF-8") << QByteArray("/opt/pedidos-\xf1o/velmo-pedidos");
        QTest::newRow("UTF-8") << QByteArray("/opt/pedidos-año/velmo-pedidos");
    }
    void theServiceLoadsForAnyProgramPath()
    {
        QFETCH(QByteArray, path);
        QString error;
        QVERIFY2(!SystemdUserUnits::install(path, &error).isEmpty(), qPrintable(error));
        const QString service = SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(SystemdUserUnits::serviceName);
        QProcess verify;
        verify.start(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), QStringLiteral("--man=no"), service});
        if (!verify.waitForStarted(5000))
            QSKIP("systemd-analyze is not installed");
        QVERIFY(verify.waitForFinished(20000));
        const QByteArray said = verify.readAllStandardError() + verify.readAllStandardOutput();
        QVERIFY2(verify.exitCode() == 0 && said.isEmpty(), said.constData());
        // One ExecStart line, as the resources have it: nothing else got into the unit.
        QCOMPARE(unitText(SystemdUserUnits::serviceName).count(QStringLiteral("\nExecStart=")), 1);
    }

    void logoutDisablesAndRemovesTheUnits()
    {
        TestSystemdManager &manager = *m_manager;
        SystemdUserTimer timer;
        QCOMPARE(settle(timer, [&] { timer.install(); }), std::optional<bool>(true));
        manager.clear();

        QCOMPARE(settle(timer, [&] { timer.remove(); }), std::optional<bool>(true));
        QVERIFY(!unitsPresent());
        const QList<TestSystemdManager::Call> calls = manager.callsFromThisProcess();
        QCOMPARE(manager.methodsCalledByThisProcess(),
                 (QStringList{QStringLiteral("StopUnit"), QStringLiteral("DisableUnitFiles"), QStringLiteral("Reload")}));
        QCOMPARE(calls.at(1).arguments, (QStringList{timerUnitName, QStringLiteral("false")}));
        // Stopped and disabled while the files were there; reloaded once they were gone.
        QVERIFY(calls.at(1).unitsPresent);
        QVERIFY(!calls.at(2).unitsPresent);

        // A removal with nothing in place asks nothing; the next login installs again.
        manager.clear();
        QCOMPARE(settle(timer, [&] { timer.remove(); }), std::optional<bool>(true));
        QVERIFY(manager.callsFromThisProcess().isEmpty());
        QCOMPARE(settle(timer, [&] { timer.install(); }), std::optional<bool>(true));
        QCOMPARE(manager.methodsCalledByThisProcess().size(), 4);
    }

    void withoutAUserManagerItSaysSoOnce_data()
    {
        QTest::addColumn<bool>("sessionBus");
        QTest::newRow("nobody owns the manager's name") << true;
        QTest::newRow("no session bus") << false;
    }
    void withoutAUserManagerItSaysSoOnce()
    {
        QFETCH(bool, sessionBus);
        if (sessionBus && !QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run the tests through scripts/test");
        LogCapture log;
        SystemdUserTimer timer(sessionBus ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("none")));
        QCOMPARE(settle(timer, [&] { timer.install(); }), std::optional<bool>(false));
        const QStringList lines = linesAbout(log, QStringLiteral("No systemd user manager answers"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(QStringLiteral("; the orders waiting for a connection are sent while the app is open")),
                 qPrintable(lines.first()));
        // The units stay for a manager that comes later; the app asks no more this time.
        QVERIFY(unitsPresent());
        timer.install();
        QTest::qWait(50);
        QCOMPARE(linesAbout(log, QStringLiteral("No systemd user manager answers")).size(), 1);

        // Logging out still takes the units away.
        QCOMPARE(settle(timer, [&] { timer.remove(); }), std::optional<bool>(true));
        QVERIFY(!unitsPresent());
    }
};

QTEST_GUILESS_MAIN(TestSystemdUserTimer)
#include "tst_systemdusertimer.moc"
