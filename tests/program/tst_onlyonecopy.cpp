// One copy of the app per data folder: the program itself, started twice on one data
// folder as real processes, runs once; the second start hands its link to the copy that
// runs or, when it cannot reach it (another session of the same user, with a runtime
// folder of its own), says the app is already open. A start while a copy is ending waits
// for it and runs; a lock file a kill left behind holds no start back.
#include "support/AbandonedLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {
// A link of another scheme: the copy that gets it only notes it, so the run makes no
// request to any server.
const QString otherSchemeLink = QStringLiteral("mailto:ana@velmo.es");
}

class TestOnlyOneCopy : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSecondStartHandsItsLinkOverOrSaysTheAppIsOpen_data();
    void aSecondStartHandsItsLinkOverOrSaysTheAppIsOpen();
    void twoCopiesStartedAtOnceNeverBothRun_data();
    void twoCopiesStartedAtOnceNeverBothRun();
    void aStartWhileACopyEndsWaitsForItAndRuns();
    void aLockFileAKillLeftHoldsNoStartBack_data();
    void aLockFileAKillLeftHoldsNoStartBack();

private:
    // The program on the test's data folder, with the runtime folder `runtime` (one of
    // the user's sessions).
    QProcess *start(const QString &runtime, const QStringList &arguments = {},
                    const QString &program = QStringLiteral(VELMO_PROGRAM_BINARY));
    QString runtimeFolder(const QString &name) const;
    // Whether the copy that runs with `runtime` listens for links there: it then holds the
    // data folder.
    bool listens(const QString &runtime) const;

    std::unique_ptr<QTemporaryDir> m_home;
    QList<QProcess *> m_started;
};

void TestOnlyOneCopy::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestOnlyOneCopy::cleanup()
{
    for (QProcess *process : std::as_const(m_started)) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    m_started.clear();
    m_home.reset();
}

QString TestOnlyOneCopy::runtimeFolder(const QString &name) const
{
    const QString folder = m_home->filePath(name);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

bool TestOnlyOneCopy::listens(const QString &runtime) const
{
    return QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("velmo-pedidos-%1").arg(uint(::getuid()))));
}

QProcess *TestOnlyOneCopy::start(const QString &runtime, const QStringList &arguments, const QString &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(variable), m_home->filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto *process = new QProcess;
    m_started.append(process);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    return process;
}

void TestOnlyOneCopy::aSecondStartHandsItsLinkOverOrSaysTheAppIsOpen_data()
{
    QTest::addColumn<bool>("sameSession");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("heard");
    QTest::newRow("the same session: the link is handed over")
        << true << otherSchemeLink << 0 << QString() << QStringLiteral("Ignored an opened URL of another scheme: mailto");
    QTest::newRow("another session of the user: the app is open")
        << false << otherSchemeLink << 1 << QStringLiteral("Velmo Pedidos ya está abierto.") << QString();
    QTest::newRow("a link too long to hand over")
        << true << QStringLiteral("mailto:") + QString(9000, QLatin1Char('a')) << 1
        << QStringLiteral("Velmo Pedidos ya está abierto y el enlace es demasiado largo para entregárselo.")
        << QString();
}

void TestOnlyOneCopy::aSecondStartHandsItsLinkOverOrSaysTheAppIsOpen()
{
    QFETCH(bool, sameSession);
    QFETCH(QString, url);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, heard);
    const QString firstRuntime = runtimeFolder(QStringLiteral("runtime-1"));
    const QString secondRuntime = sameSession ? firstRuntime : runtimeFolder(QStringLiteral("runtime-2"));
    QProcess *first = start(firstRuntime);
    QVERIFY(first->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(listens(firstRuntime), 30000);

    QProcess *second = start(secondRuntime, {url});
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 20000);
    const QString secondSaid = QString::fromUtf8(second->readAll());
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY2(second->exitCode() == exitCode, qPrintable(secondSaid));
    if (!said.isEmpty())
        QVERIFY2(secondSaid.contains(said), qPrintable(secondSaid));
    if (!heard.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(first->peek(1 << 20)).contains(heard), 10000);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestOnlyOneCopy::twoCopiesStartedAtOnceNeverBothRun_data()
{
    QTest::addColumn<bool>("sameSession");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("one session") << true << 0;
    QTest::newRow("two sessions of the user") << false << 1;
}

// Neither finds the other listening yet: the data folder's lock decides.
void TestOnlyOneCopy::twoCopiesStartedAtOnceNeverBothRun()
{
    QFETCH(bool, sameSession);
    QFETCH(int, exitCode);
    const QString firstRuntime = runtimeFolder(QStringLiteral("runtime-1"));
    const QString secondRuntime = sameSession ? firstRuntime : runtimeFolder(QStringLiteral("runtime-2"));
    QProcess *first = start(firstRuntime);
    QProcess *second = start(secondRuntime);
    QVERIFY(first->waitForStarted(10000));
    QVERIFY(second->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning,
                             30000);
    QProcess *ended = first->state() == QProcess::NotRunning ? first : second;
    QProcess *running = ended == first ? second : first;
    QVERIFY2(ended->exitCode() == exitCode, ended->readAll().constData());
    QCOMPARE(running->state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(listens(running == first ? firstRuntime : secondRuntime), 30000);
}

// The copy that is ending holds its end open (its keychain has not answered) until the
// test lets it go: the start made meanwhile must neither hand its link to it nor give up.
void TestOnlyOneCopy::aStartWhileACopyEndsWaitsForItAndRuns()
{
    const QString runtime = runtimeFolder(QStringLiteral("runtime-1"));
    QProcess *ending = start(runtime, {}, QStringLiteral(ENDING_COPY_BINARY));
    QVERIFY(ending->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(listens(runtime), 30000);
    ending->write("close\n");
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(ending->peek(1 << 20)).contains(QStringLiteral("closing")), 20000);
    QCOMPARE(ending->state(), QProcess::Running);

    QProcess *next = start(runtime, {otherSchemeLink});
    QVERIFY(next->waitForStarted(10000));
    const QString waits = QStringLiteral("this start waits for its lock");
    QTRY_VERIFY_WITH_TIMEOUT(next->state() == QProcess::NotRunning
                                 || QString::fromUtf8(next->peek(1 << 20)).contains(waits),
                             20000);
    QVERIFY2(next->state() == QProcess::Running, next->peek(1 << 20).constData());
    QCOMPARE(ending->state(), QProcess::Running);

    ending->write("answer\n");
    QTRY_COMPARE_WITH_TIMEOUT(ending->state(), QProcess::NotRunning, 30000);
    const QString endingSaid = QString::fromUtf8(ending->readAll());
    QCOMPARE(ending->exitStatus(), QProcess::NormalExit);
    QVERIFY2(ending->exitCode() == 0, qPrintable(endingSaid));
    // The link is the new copy's own.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(next->peek(1 << 20))
                                 .contains(QStringLiteral("Ignored an opened URL of another scheme: mailto")),
                             30000);
    QVERIFY2(!endingSaid.contains(QStringLiteral("Ignored an opened URL")), qPrintable(endingSaid));
    QTRY_VERIFY_WITH_TIMEOUT(listens(runtime), 30000);
    QCOMPARE(next->state(), QProcess::Running);
}

void TestOnlyOneCopy::aLockFileAKillLeftHoldsNoStartBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("empty, just made") << int(AbandonedLock::Kind::emptyAndFresh);
    QTest::newRow("empty, a minute old") << int(AbandonedLock::Kind::emptyAndOld);
    QTest::newRow("naming a process that has ended") << int(AbandonedLock::Kind::deadOwner);
}

void TestOnlyOneCopy::aLockFileAKillLeftHoldsNoStartBack()
{
    QFETCH(int, kind);
    const QString lock = m_home->filePath(
        QStringLiteral("XDG_DATA_HOME/Velmo/Velmo Pedidos/Application Support/VelmoPedidos.lock"));
    QVERIFY(AbandonedLock::make(lock, AbandonedLock::Kind(kind)));
    const QString runtime = runtimeFolder(QStringLiteral("runtime-1"));
    QProcess *copy = start(runtime);
    QVERIFY(copy->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(copy->state() == QProcess::NotRunning || listens(runtime), 30000);
    QVERIFY2(copy->state() == QProcess::Running, copy->readAll().constData());
}

QTEST_GUILESS_MAIN(TestOnlyOneCopy)
#include "tst_onlyonecopy.moc"
