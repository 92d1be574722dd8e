// The keychain thread: answers on the main thread and in order, none for a receiver that
// is gone, no wait for it at the end of the process, a locked Secret Service that refuses
// without holding anybody, and one that does not answer at all leaving no thread behind.
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// Starts `script` (sh, with the probe as its $0) under a session bus of its own, with a
// home and runtime folder in `home` and no display. False when a tool it needs is missing.
bool startInPrivateSession(QProcess &probe, const QTemporaryDir &home, const QString &script)
{
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runSession.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        return false;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    probe.setProcessEnvironment(environment);
    probe.start(runSession, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                             QStringLiteral(KEYCHAIN_PROBE)});
    return true;
}
}

class TestKeychainQueue : public QObject {
    Q_OBJECT

private slots:
    void answersComeOnTheMainThreadInOrder();
    void goneReceiverGetsNoAnswer();
    void pendingWorkDoesNotHoldTheEnd();
    void lockedCollectionRefusesAtOnce();
    void unansweringSecretServiceLeavesNoThreadAtTheEnd();
};

void TestKeychainQueue::answersComeOnTheMainThreadInOrder()
{
    QList<int> answers;
    QList<QThread *> workers;
    for (int i = 0; i < 5; ++i)
        KeychainQueue::run<int>(
            this,
            [i, &workers] {
                workers.append(QThread::currentThread());
                return i;
            },
            [this, &answers](int value) {
                QCOMPARE(QThread::currentThread(), thread());
                answers.append(value);
            });
    // Never inside the call.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<int>{0, 1, 2, 3, 4}), 5000);
    for (QThread *worker : workers)
        QVERIFY(worker != thread());
}

void TestKeychainQueue::goneReceiverGetsNoAnswer()
{
    auto held = std::make_shared<InMemoryKeychain>();
    held->hold(true);
    bool answered = false;
    auto *receiver = new QObject;
    KeychainQueue::run<KeychainStatus>(
        receiver, [held] { return held->remove(QStringLiteral("x")); }, [&answered](KeychainStatus) { answered = true; });
    QTRY_COMPARE_WITH_TIMEOUT(held->heldOperations(), 1, 5000);
    delete receiver;
    held->hold(false);
    QVERIFY(KeychainQueue::waitForPending(std::chrono::seconds(5)));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!answered);
}

void TestKeychainQueue::pendingWorkDoesNotHoldTheEnd()
{
    // The probe's keychain never answers: a process that waited for it would never end.
    QProcess probe;
    probe.start(QStringLiteral(KEYCHAIN_PROBE), {QStringLiteral("abandon")});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("pending"));
}

void TestKeychainQueue::lockedCollectionRefusesAtOnce()
{
    // A session bus of its own with a gnome-keyring whose login collection is locked;
    // there is no display, so the unlock prompt fails as a refused one does.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString script = QStringLiteral(
        "eval \"$(head -c 18 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)\";"
        "eval \"$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)\";"
        "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets"
        " --method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/collection/login']\" >/dev/null"
        " || exit 3;"
        "exec \"$0\" save");
    QProcess probe;
    if (!startInPrivateSession(probe, home, script))
        QSKIP("needs dbus-run-session, gnome-keyring-daemon and gdbus");
    QVERIFY(probe.waitForFinished(60000));
    const QByteArray output = probe.readAllStandardOutput().trimmed();
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    // Refused and not stored, long before the probe store's own time-out of ten minutes.
    QCOMPARE(QString::fromUtf8(output), describeKeychainStatus(KeychainStatus::failed));
}

void TestKeychainQueue::unansweringSecretServiceLeavesNoThreadAtTheEnd()
{
    // A session bus of its own whose Secret Service, a real gnome-keyring, is stopped
    // once it is on the bus: a call to it is never answered. The probe's end gives up on
    // its call and joins both keychain threads.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString script = QStringLiteral(
        "gnome-keyring-daemon --foreground --components=secrets >/dev/null 2>&1 & keyring=$!;"
        "if ! gdbus wait --session --timeout 20 org.freedesktop.secrets; then kill $keyring; exit 3; fi;"
        "kill -STOP $keyring;"
        "\"$0\" stalled; code=$?;"
        "kill -CONT $keyring; kill $keyring;"
        "exit $code");
    QProcess probe;
    if (!startInPrivateSession(probe, home, script))
        QSKIP("needs dbus-run-session, gnome-keyring-daemon and gdbus");
    // Far below the probe store's own time-out of ten minutes.
    const bool ended = probe.waitForFinished(60000);
    if (!ended)
        probe.kill();
    QVERIFY2(ended, "the end waited for the Secret Service");
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("joined"));
}

QTEST_GUILESS_MAIN(TestKeychainQueue)
#include "tst_keychainqueue.moc"
