// One app per user: a second start hands its URL to the first through the local socket.
#include "app/launch/UrlSchemeServer.h"

#include "app/launch/LaunchOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

// Runs UrlSchemeServer as both the listening first instance and the second start that contacts it,
// over real local sockets. init() picks a fresh socket name, the tests listen on it, and
// handOver() or a plain QLocalSocket plays the other side while signal spies record what arrives.
// Further tests check who may reach the socket and its folder, using file modes and a changed
// XDG_RUNTIME_DIR. The last one covers how LaunchOptions reads the command line.
class TestUrlSchemeServer : public QObject {
    Q_OBJECT

private slots:
    void init();

    void secondStartHandsItsUrlOver();
    void secondStartWithoutUrlAsksForTheWindow();
    void onlyOneInstanceListens();
    void nobodyListeningMeansNoHandOver();
    void foreignMessagesAreIgnored_data();
    void foreignMessagesAreIgnored();
    void theSocketIsTheUsersAlone();
    void aFolderOthersMayEnterIsMadePrivate();
    void aFolderOfAnotherUserIsNotUsed();
    void optionsAreRead_data();
    void optionsAreRead();

private:
    // Runs the blocking hand-over of a second start on a thread of its own, while this
    // thread's loop serves the first instance.
    bool handOver(const std::optional<QUrl> &url);

    // Socket name shared by both sides of a test; init() replaces it before the next one.
    QString m_name;
};

void TestUrlSchemeServer::init()
{
    // Qt Test calls init() before every test function and data row, so a random name keeps a
    // socket from an earlier run, or a running app, from answering.
    m_name = QStringLiteral("velmo-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

bool TestUrlSchemeServer::handOver(const std::optional<QUrl> &url)
{
    bool handed = false;
    // The lambda writes to a local of this function by reference, so the function must not return
    // while the thread runs.
    QThread *second = QThread::create([&] { handed = UrlSchemeServer::handToRunningInstance(m_name, url, 3000); });
    second->start();
    // qWaitFor keeps processing events, which lets the first instance answer. Its 5000 ms outlast
    // the 3000 ms given to the hand-over, so a normal timeout there still ends as false. Past that
    // the process aborts, because returning would leave the thread with dangling references.
    if (!QTest::qWaitFor([&] { return second->isFinished(); }, 5000))
        qFatal("the hand-over did not end");
    // Joining the thread makes its write to handed visible here and must come before the delete.
    second->wait();
    delete second;
    return handed;
}

void TestUrlSchemeServer::secondStartHandsItsUrlOver()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    // The spy is connected before the hand-over, as it records only signals emitted after its
    // creation.
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    const QUrl url(QStringLiteral("velmopedidos://login?login=ana@velmo.es&token=T0K"));
    QVERIFY(handOver(url));
    // The hand-over can return before the first instance has emitted its signal, so the count is
    // polled while events are processed.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 3000);
    QCOMPARE(received.first().first().toUrl(), url);
}

void TestUrlSchemeServer::secondStartWithoutUrlAsksForTheWindow()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QSignalSpy activation(&first, &UrlSchemeServer::activationRequested);
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    QVERIFY(handOver(std::nullopt));
    QTRY_COMPARE_WITH_TIMEOUT(activation.count(), 1, 3000);
    // Checked once the activation has arrived, when a URL signal sent in its place would have
    // shown up.
    QCOMPARE(received.count(), 0);
}

void TestUrlSchemeServer::onlyOneInstanceListens()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    // The first server is still in scope and listening on the same name, so this listen() must
    // fail and not take the socket over.
    UrlSchemeServer second(m_name);
    QVERIFY(!second.listen());
}

void TestUrlSchemeServer::nobodyListeningMeansNoHandOver()
{
    QVERIFY(!UrlSchemeServer::handToRunningInstance(m_name, QUrl(QStringLiteral("velmopedidos://x")), 200));
}

void TestUrlSchemeServer::foreignMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown verb") << QByteArray("delete everything\n");
    QTest::newRow("not a URL") << QByteArray("open ::::\n");
    // The message is 20,023 bytes long: 22 before the filler, 20,000 letters and the newline. It
    // uses the scheme of the accepted URLs, so its length sets it apart.
    QTest::newRow("too long") << QByteArray("open velmopedidos://x?") + QByteArray(20000, 'a') + '\n';
}

void TestUrlSchemeServer::foreignMessagesAreIgnored()
{
    QFETCH(QByteArray, message);
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    QLocalSocket socket;
    // A plain socket bypasses handToRunningInstance(), so the bytes reach the server exactly as
    // the row gives them.
    socket.connectToServer(first.name());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(message);
    socket.flush();
    // This side never closes the connection, so the disconnect comes from the server. Waiting for
    // it gives the zero count below its meaning: the server has had its chance to act on the
    // message.
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 3000);
    QCOMPARE(received.count(), 0);
}

// The socket (and the link token it carries) stays out of the shared temporary folder.
void TestUrlSchemeServer::theSocketIsTheUsersAlone()
{
    const auto folder = UrlSchemeServer::socketFolder();
    QVERIFY(folder);
    QCOMPARE(*folder, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // A folder under the temporary path is accepted only when XDG_RUNTIME_DIR is set. The added
    // slash keeps a sibling such as /tmpfoo from matching /tmp.
    QVERIFY(!folder->startsWith(QDir::tempPath() + QLatin1Char('/')) || !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    QCOMPARE(UrlSchemeServer::socketPath(m_name), QDir(*folder).filePath(m_name));
    QVERIFY(UrlSchemeServer::defaultName().startsWith(QStringLiteral("velmo-pedidos-")));

    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QCOMPARE(first.name(), QDir(*folder).filePath(m_name));
    struct stat info {};
    // lstat() does not follow symbolic links, so a link in place of the folder would be judged by
    // itself and not by its target.
    QCOMPARE(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QCOMPARE(info.st_uid, ::getuid());
    QCOMPARE(::lstat(QFile::encodeName(first.name()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // The mask keeps the group and other bits: 0700 gives 0 and passes, 0660 gives 060 and fails.
    QCOMPARE(int(info.st_mode & 077), 0);
    // QLocalServer places a bare name in the temporary folder, so a file here would mean that the
    // full path was not used.
    QVERIFY(!QFileInfo::exists(QDir(QDir::tempPath()).filePath(m_name)));

    QLocalSocket socket;
    socket.connectToServer(first.name());
    QVERIFY(socket.waitForConnected(2000));
    QVERIFY(UrlSchemeServer::peerIsThisUser(socket));
}

void TestUrlSchemeServer::aFolderOthersMayEnterIsMadePrivate()
{
    const auto folder = UrlSchemeServer::socketFolder();
    QVERIFY(folder);
    // These flags make mode 0705: others may list and enter the folder.
    QVERIFY(QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther));
    // Made private again (by Qt or by the server), or not used at all: never used open.
    const auto again = UrlSchemeServer::socketFolder();
    struct stat info {};
    // No folder at all is also an accepted outcome, so the mode is checked only when one is
    // returned.
    if (again) {
        QCOMPARE(::lstat(QFile::encodeName(*again).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }
    // Puts back 0700, since the folder is the real one that other tests use too.
    QVERIFY(QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// A runtime folder set to one that is not the user's own (a shared one) is not used:
// nothing listens, and nothing is handed over there.
void TestUrlSchemeServer::aFolderOfAnotherUserIsNotUsed()
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    // For an ordinary user the root folder serves as the foreign one, as it belongs to root.
    QByteArray foreign = "/";
    if (::getuid() == 0) {
        // Root owns "/": a folder handed to "nobody" stands for another user's.
        QVERIFY(::chown(QFile::encodeName(shared.path()).constData(), 65534, 65534) == 0);
        foreign = QFile::encodeName(shared.path());
    }
    qputenv("XDG_RUNTIME_DIR", foreign);
    const auto folder = UrlSchemeServer::socketFolder();
    const QString path = UrlSchemeServer::socketPath(m_name);
    UrlSchemeServer first(m_name);
    const bool listened = first.listen();
    const bool handed = UrlSchemeServer::handToRunningInstance(m_name, QUrl(QStringLiteral("velmopedidos://x")), 200);
    // The variable is restored before the checks because a failing QVERIFY returns at once and
    // would leave the foreign folder set for later tests. The results above are therefore
    // collected first.
    qputenv("XDG_RUNTIME_DIR", saved);
    // Nothing goes into the foreign folder: the socket has none, or a private one of
    // this user's elsewhere (Qt falls back to one of its own making).
    QVERIFY(!folder || *folder != QFile::decodeName(foreign));
    // Every absolute path starts with "/", so the prefix says nothing in that case and the check
    // is waived.
    QVERIFY(!path.startsWith(QFile::decodeName(foreign)) || foreign == "/");
    QVERIFY(QDir(shared.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // A fallback folder must belong to this user and be closed to everyone else; without a folder,
    // both listening and handing over must have failed.
    if (folder) {
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
        QCOMPARE(info.st_uid, ::getuid());
        QCOMPARE(int(info.st_mode & 077), 0);
    } else {
        QVERIFY(!listened);
        QVERIFY(!handed);
    }
}

void TestUrlSchemeServer::optionsAreRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("quitWhenHomePainted");
    QTest::addColumn<QString>("url");

    // The first entry is the program name, as in the argument list of a real start.
    QTest::newRow("nothing") << QStringList{"velmo-pedidos"} << true << false << "";
    QTest::newRow("url") << QStringList{"velmo-pedidos", "velmopedidos://login?login=a&token=b"} << true << false
                         << "velmopedidos://login?login=a&token=b";
    QTest::newRow("timing hook") << QStringList{"velmo-pedidos", "--quit-when-home-painted"} << true << true << "";
    QTest::newRow("unknown option") << QStringList{"velmo-pedidos", "--frobnicate"} << false << false << "";
    QTest::newRow("not a url") << QStringList{"velmo-pedidos", "hola"} << false << false << "";
}

void TestUrlSchemeServer::optionsAreRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(bool, quitWhenHomePainted);
    QFETCH(QString, url);
    QString error;
    const auto options = LaunchOptions::parse(arguments, &error);
    QCOMPARE(options.has_value(), valid);
    // The error text must be filled exactly when parsing fails: a valid row leaves it empty.
    QCOMPARE(error.isEmpty(), valid);
    if (!options)
        return;
    QCOMPARE(options->quitWhenHomePainted, quitWhenHomePainted);
    // A missing URL becomes an empty QUrl, whose text matches the "" in the rows without one.
    QCOMPARE(options->url.value_or(QUrl()).toString(), url);
}

// Local sockets and signals need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestUrlSchemeServer)
#include "tst_urlschemeserver.moc"
