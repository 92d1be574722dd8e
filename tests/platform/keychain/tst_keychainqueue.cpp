// The keychain's queue: answers on the main thread and in order, each piece of work after
// the one before has answered, none for a receiver that is gone, no wait for it at the end
// of the process, a locked Secret Service that refuses without holding anybody, one that
// does not answer failing at the store's time-out, and one that does not answer at all
// abandoned at the end.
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
    void whenIdleWaitsForTheWorkWithoutHoldingTheLoop_data();
    void whenIdleWaitsForTheWorkWithoutHoldingTheLoop();
    void pendingWorkDoesNotHoldTheEnd();
    void lockedCollectionRefusesAtOnce();
    void unansweringSecretServiceFailsAtTheTimeOut();
    void unansweringSecretServiceLeavesNoThreadAtTheEnd();
};

void TestKeychainQueue::answersComeOnTheMainThreadInOrder()
{
    // A held store: the first piece of work waits on it, and the others wait their turn.
    auto held = std::make_shared<InMemoryKeychain>();
    held->hold(true);
    QList<int> started;
    QList<int> answers;
    for (int i = 0; i < 5; ++i)
        KeychainQueue::run<int>(
            this,
            [i, held, &started](std::function<void(int)> answer) {
                started.append(i);
                held->remove(QStringLiteral("https://queue.example/%1").arg(i),
                             [i, answer](KeychainStatus) { answer(i); });
            },
            [this, &answers](int value) {
                QCOMPARE(QThread::currentThread(), thread());
                answers.append(value);
            });
    // Never inside the call.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(held->heldOperations(), 1, 5000);
    QTest::qWait(50);
    QCOMPARE(started, QList<int>{0});
    held->hold(false);
    QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<int>{0, 1, 2, 3, 4}), 5000);
    QCOMPARE(started, (QList<int>{0, 1, 2, 3, 4}));
}

void TestKeychainQueue::goneReceiverGetsNoAnswer()
{
    auto held = std::make_shared<InMemoryKeychain>();
    held->hold(true);
    bool answered = false;
    auto *receiver = new QObject;
    KeychainQueue::run<KeychainStatus>(
        receiver, [held](std::function<void(KeychainStatus)> answer) { held->remove(QStringLiteral("x"), answer); },
        [&answered](KeychainStatus) { answered = true; });
    QTRY_COMPARE_WITH_TIMEOUT(held->heldOperations(), 1, 5000);
    delete receiver;
    held->hold(false);
    QTRY_VERIFY_WITH_TIMEOUT(KeychainQueue::isIdle(), 5000);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

void TestKeychainQueue::whenIdleWaitsForTheWorkWithoutHoldingTheLoop_data()
{
    QTest::addColumn<int>("workAsked");
    QTest::addColumn<bool>("receiverGoes");
    QTest::newRow("nothing asked") << 0 << false;
    QTest::newRow("one call held") << 1 << false;
    QTest::newRow("three calls held") << 3 << false;
    QTest::newRow("receiver gone first") << 1 << true;
}

void TestKeychainQueue::whenIdleWaitsForTheWorkWithoutHoldingTheLoop()
{
    QFETCH(int, workAsked);
    QFETCH(bool, receiverGoes);
    auto held = std::make_shared<InMemoryKeychain>();
    held->hold(true);
    int answers = 0;
    for (int i = 0; i < workAsked; ++i)
        KeychainQueue::run<KeychainStatus>(
            this, [held](std::function<void(KeychainStatus)> answer) { held->remove(QStringLiteral("x"), answer); },
            [&answers](KeychainStatus) { ++answers; });
    auto receiver = std::make_unique<QObject>();
    int idleSeen = -1;
    bool ran = false;
    KeychainQueue::whenIdle(receiver.get(), [&] {
        ran = true;
        idleSeen = answers;
    });
    // Never inside the call, and the loop goes on meanwhile.
    QVERIFY(!ran);
    bool turned = false;
    QMetaObject::invokeMethod(this, [&turned] { turned = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
    if (workAsked > 0) {
        QCOMPARE(held->heldOperations(), 1);
        QVERIFY(!ran);
        QVERIFY(!KeychainQueue::isIdle());
    }
    if (receiverGoes)
        receiver.reset();
    held->hold(false);
    QTRY_VERIFY_WITH_TIMEOUT(KeychainQueue::isIdle(), 5000);
    QCOMPARE(answers, workAsked);
    if (receiverGoes) {
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
    // After every answer of the work asked before it.
    QCOMPARE(idleSeen, workAsked);
}

void TestKeychainQueue::unansweringSecretServiceFailsAtTheTimeOut()
{
    // A session bus of its own whose Secret Service, a real gnome-keyring, is stopped
    // once it is on the bus: the probe's store gives up on its call at its time-out of
    // one second and says so, while its event loop goes on.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString script = QStringLiteral(
        "gnome-keyring-daemon --foreground --components=secrets >/dev/null 2>&1 & keyring=$!;"
        "if ! gdbus wait --session --timeout 20 org.freedesktop.secrets; then kill $keyring; exit 3; fi;"
        "kill -STOP $keyring;"
        "\"$0\" timeout; code=$?;"
        "kill -CONT $keyring; kill $keyring;"
        "exit $code");
    QProcess probe;
    if (!startInPrivateSession(probe, home, script))
        QSKIP("needs dbus-run-session, gnome-keyring-daemon and gdbus");
    const bool ended = probe.waitForFinished(60000);
    if (!ended)
        probe.kill();
    QVERIFY2(ended, "the store waited for the Secret Service beyond its time-out");
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    QCOMPARE(probe.readAllStandardOutput().trimmed(),
             (describeKeychainStatus(KeychainStatus::failed) + QStringLiteral("\nloop went on")).toUtf8());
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
    // its call, with no thread of the keychain's to wait for.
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
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("abandoned\nno keychain thread"));
}

QTEST_GUILESS_MAIN(TestKeychainQueue)
#include "tst_keychainqueue.moc"
