// Fonts downloaded from a local HTTP server, stored in the caches folder and registered
// with the application's font database on the offscreen platform.
#include "session/FontDownloader.h"

#include "LogCapture.h"
#include "backofficepeer/BackofficePeer.h"
#include "support/LoopbackProxy.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QStandardPaths>
#include <QTest>

namespace {
// A real font is needed, since the first test expects the font database to accept it and to list
// its family.
const QString fontPath = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
}

// One HTTP server and one notification observer, both set up in initTestCase(), serve all tests.
// Route handlers and observer write into the members below, runUpdate() waits on the announcement
// count, and init() resets these records before each test and data row.
class TestFontDownloader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunDownloadsAndRegisters();
    void secondRunDownloadsNothingAndStillAnnounces();
    void emptyListAnnouncesAtOnce();
    void notFoundIsNotStored();
    void nonFontBodyIsDeletedAfterFailedRegistration();
    void unreachableServerIsLogged();
    void fontComesThroughTheProxy();
    void unusableNamesAndAddressesAreSkipped_data();
    void unusableNamesAndAddressesAreSkipped();
    void unfinishedTransferIsNotStored_data();
    void unfinishedTransferIsNotStored();

private:
    // Built afresh at each call, so it follows the test mode that initTestCase() switches on.
    QString folder() const { return AppPaths::caches() + QStringLiteral("/ApplicationFonts"); }
    FontResource font(const QString &filename, const QString &route, const QString &mimetype) const
    {
        return {filename, QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(route)), mimetype};
    }
    // Runs one update and waits for its announcement.
    bool runUpdate(FontDownloader &downloader, const QList<FontResource> &fonts);

    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_fontBytes;
    QList<QHttpServerRequest *> m_unused;
    // The last path segment of each request that reached the server, in order of arrival,
    // including those answered with 404.
    QStringList m_requests;
    QList<QByteArray> m_authorizationHeaders;
    int m_announcements = 0;
    // Once an announcement arrives off the main thread this stays false until the next init().
    bool m_announcedOnMain = true;
    QObject m_observerContext;
};

void TestFontDownloader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile file(fontPath);
    // A skip in initTestCase() skips all tests of the class, since each of them relies on the
    // server set up further down.
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("fonts-dejavu-core is not installed");
    m_fontBytes = file.readAll();

    m_server.route(QStringLiteral("/font/<arg>"), [this](const QString &name, const QHttpServerRequest &request) {
        m_requests.append(name);
        // Three headers are joined into one value: it is empty only if the request carried none of
        // them.
        m_authorizationHeaders.append(request.value("Authorization") + request.value("version") + request.value("compilation"));
        return QHttpServerResponse(QByteArray("font/ttf"), m_fontBytes);
    });
    m_server.route(QStringLiteral("/missing/<arg>"), [this](const QString &name) {
        m_requests.append(name);
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    });
    // Status and content type claim a good font, so nothing but the registration can find out that
    // the bytes are none.
    m_server.route(QStringLiteral("/garbage/<arg>"), [this](const QString &name) {
        m_requests.append(name);
        return QHttpServerResponse(QByteArray("font/ttf"), QByteArray("this is no font"));
    });
    // Port 0 lets the system pick a free port, which listen() returns; 0 stands for failure.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(m_port != 0);

    // Added once for the whole run; adding it for each test would raise the count several times
    // per announcement.
    NotificationCenter::shared().addObserver(QStringLiteral("UpdatingResourcesDidEnd"), &m_observerContext,
                                             [this](const Notification &) {
                                                 ++m_announcements;
                                                 m_announcedOnMain = m_announcedOnMain && isMainThread();
                                             });
}

void TestFontDownloader::init()
{
    // Also clears what a broken-off run may have left: a stored font would not be downloaded
    // again.
    QDir(folder()).removeRecursively();
    m_requests.clear();
    m_authorizationHeaders.clear();
    m_announcements = 0;
    m_announcedOnMain = true;
}

void TestFontDownloader::cleanup()
{
    QDir(folder()).removeRecursively();
}

bool TestFontDownloader::runUpdate(FontDownloader &downloader, const QList<FontResource> &fonts)
{
    // Read before the download starts, so an announcement made inside downloadFonts() counts as
    // well.
    const int before = m_announcements;
    downloader.downloadFonts(fonts);
    // Waiting runs the event loop, which the server in this same thread needs to answer. The count
    // must have grown by exactly one; after 20 seconds the result is false.
    return QTest::qWaitFor([&] { return m_announcements == before + 1; }, 20000);
}

void TestFontDownloader::firstRunDownloadsAndRegisters()
{
    FontDownloader downloader;
    LogCapture log;
    QVERIFY(runUpdate(downloader, {font(QStringLiteral("mono.ttf"), QStringLiteral("font/mono"), QStringLiteral("DejaVuSansMono")),
                                   font(QStringLiteral("other.ttf"), QStringLiteral("font/other"), QStringLiteral("Other"))}));
    QCOMPARE(log.lines().first(), QStringLiteral("New fonts to download: [\"DejaVuSansMono\", \"Other\"]."));
    // Compares the order as well as the number: the fonts are asked for as listed.
    QCOMPARE(m_requests, (QStringList{QStringLiteral("mono"), QStringLiteral("other")}));
    // The plain session carries none of the app's headers.
    QCOMPARE(m_authorizationHeaders, (QList<QByteArray>{QByteArray(), QByteArray()}));
    QFile stored(folder() + QStringLiteral("/mono.ttf"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), m_fontBytes);
    QVERIFY(!log.text().contains(QStringLiteral("Error registering font")));
    // The family name comes from inside the font file and has blanks, unlike the name given in the
    // resource.
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")));
    QVERIFY(m_announcedOnMain);
}

void TestFontDownloader::secondRunDownloadsNothingAndStillAnnounces()
{
    FontDownloader downloader;
    const QList<FontResource> fonts{font(QStringLiteral("mono.ttf"), QStringLiteral("font/mono"), QStringLiteral("DejaVuSansMono"))};
    QVERIFY(runUpdate(downloader, fonts));
    // Forgets the request of the first update, so the check below counts the second one alone.
    m_requests.clear();

    LogCapture log;
    QVERIFY(runUpdate(downloader, fonts));
    QCOMPARE(m_requests, QStringList());
    QCOMPARE(log.lines().first(), QStringLiteral("New fonts to download: []."));
    // Registered again from the file, replacing the first registration.
    QVERIFY(!log.text().contains(QStringLiteral("Error registering font")));
    QVERIFY(m_announcedOnMain);
}

void TestFontDownloader::emptyListAnnouncesAtOnce()
{
    FontDownloader downloader;
    LogCapture log;
    QVERIFY(runUpdate(downloader, {}));
    QCOMPARE(m_requests, QStringList());
    // The whole log is compared, so an empty list may write this line and nothing else.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("New fonts to download: [].")});
}

void TestFontDownloader::notFoundIsNotStored()
{
    FontDownloader downloader;
    LogCapture log;
    const FontResource missing = font(QStringLiteral("gone.ttf"), QStringLiteral("missing/gone"), QStringLiteral("Gone"));
    QVERIFY(runUpdate(downloader, {missing}));
    QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/gone.ttf")));
    // A 404 leaves two lines: one for the download with the status code, one for the registration,
    // which is still reported as failed.
    QVERIFY(log.lines().contains(QStringLiteral("Failure on the download of the font Gone from url: ")
                                 + missing.fontURL.toString() + QStringLiteral(" with status code: 404.")));
    QVERIFY(log.lines().contains(QStringLiteral("Error registering font Gone")));
}

void TestFontDownloader::nonFontBodyIsDeletedAfterFailedRegistration()
{
    FontDownloader downloader;
    LogCapture log;
    QVERIFY(runUpdate(downloader, {font(QStringLiteral("bad.ttf"), QStringLiteral("garbage/bad"), QStringLiteral("Bad"))}));
    QVERIFY(log.lines().contains(QStringLiteral("Error registering font Bad")));
    // If the file stayed, the next update would take the font as present and not ask for it again.
    QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/bad.ttf")));
    // So the next update fetches it again.
    m_requests.clear();
    QVERIFY(runUpdate(downloader, {font(QStringLiteral("bad.ttf"), QStringLiteral("garbage/bad"), QStringLiteral("Bad"))}));
    QCOMPARE(m_requests, QStringList{QStringLiteral("bad")});
}

void TestFontDownloader::unreachableServerIsLogged()
{
    FontDownloader downloader;
    LogCapture log;
    // Nothing is expected to listen on port 1, so the connection fails without any HTTP status.
    // That failure has its own wording, different from the one for a 404.
    const FontResource unreachable{QStringLiteral("far.ttf"), QUrl(QStringLiteral("http://127.0.0.1:1/far.ttf")), QStringLiteral("Far")};
    QVERIFY(runUpdate(downloader, {unreachable}));
    const QString prefix = QStringLiteral("Failure parsing download font Far from url: http://127.0.0.1:1/far.ttf with error: ");
    QVERIFY2(std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const QString &l) { return l.startsWith(prefix); }),
             qPrintable(log.text()));
    QVERIFY(log.lines().contains(QStringLiteral("Error registering font Far")));
}

// The proxy the environment names carries the font, the server on the loopback included
// (Qt's own client sends a loopback host past any proxy).
void TestFontDownloader::fontComesThroughTheProxy()
{
    LoopbackProxy proxy;
    QVERIFY(proxy.start());
    // The guard is set before the variable, so it is removed even when a check returns early;
    // otherwise later tests would be sent to a proxy that is gone.
    const auto restore = qScopeGuard([] { qunsetenv("http_proxy"); });
    qputenv("http_proxy", proxy.url().toUtf8());
    FontDownloader downloader;
    QVERIFY(runUpdate(downloader, {font(QStringLiteral("mono.ttf"), QStringLiteral("font/mono"), QStringLiteral("DejaVuSansMono"))}));
    QCOMPARE(m_requests, QStringList{QStringLiteral("mono")});
    QVERIFY(QFileInfo::exists(folder() + QStringLiteral("/mono.ttf")));
    // A direct download would store the same file, so only the proxy's log shows which way it
    // came.
    QVERIFY2(proxy.log().contains("/font/mono"), proxy.log().constData());
}

void TestFontDownloader::unusableNamesAndAddressesAreSkipped_data()
{
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("url");
    // An empty address keeps the one on the test server, so only the name is at fault. The last
    // two rows turn this round: a plain name with an address that is not HTTP.
    QTest::newRow("parent folder") << QStringLiteral("../evil.ttf") << QString();
    QTest::newRow("subfolder") << QStringLiteral("sub/evil.ttf") << QString();
    QTest::newRow("backslash") << QStringLiteral("..\\evil.ttf") << QString();
    QTest::newRow("dot-dot") << QStringLiteral("..") << QString();
    QTest::newRow("NUL") << QStringLiteral("evil") + QChar(0) + QStringLiteral(".ttf") << QString();
    QTest::newRow("file address") << QStringLiteral("local.ttf") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("ftp address") << QStringLiteral("ftp.ttf") << QStringLiteral("ftp://127.0.0.1/x.ttf");
}

void TestFontDownloader::unusableNamesAndAddressesAreSkipped()
{
    QFETCH(QString, filename);
    QFETCH(QString, url);
    FontDownloader downloader;
    FontResource bad = font(filename, QStringLiteral("font/evil"), QStringLiteral("Evil"));
    if (!url.isEmpty())
        bad.fontURL = QUrl(url);
    const FontResource good = font(QStringLiteral("mono.ttf"), QStringLiteral("font/mono"), QStringLiteral("DejaVuSansMono"));
    // The good font comes after the bad one, which shows that a skipped entry does not end the
    // update.
    QVERIFY(runUpdate(downloader, {bad, good}));
    QCOMPARE(m_requests, QStringList{QStringLiteral("mono")});
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("mono.ttf")});
    // This is where "../evil.ttf" would land when joined to the fonts folder.
    QVERIFY(!QFileInfo::exists(AppPaths::caches() + QStringLiteral("/evil.ttf")));
}

// A font too large, cut mid-way or never finished is not stored: the next update
// downloads it again instead of registering a part of it.
void TestFontDownloader::unfinishedTransferIsNotStored_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("oversized") << 0;
    QTest::newRow("cut mid-way") << 1;
    QTest::newRow("over the total time") << 2;
}

void TestFontDownloader::unfinishedTransferIsNotStored()
{
    QFETCH(int, kind);
    BackofficePeer peer;
    QVERIFY(peer.start());
    // The slow answer is only 40 bytes long, so time and not size is what stops it.
    ScriptedAnswer answer = ScriptedAnswer::json(200, kind == 2 ? m_fontBytes.left(40) : m_fontBytes);
    answer.contentType = "font/ttf";
    if (kind == 1)
        answer.cutAfterBytes = int(m_fontBytes.size() / 2);
    if (kind == 2)
        answer.dripIntervalMs = 50;
    peer.script(QStringLiteral("/font/mono"), answer);
    FontDownloader downloader;
    http::TransferLimits limits;
    // For kind 0 the limit is half the font; for the others it is twice the font, so size cannot
    // be the cause of their failure.
    limits.maximumBodySize = kind == 0 ? m_fontBytes.size() / 2 : m_fontBytes.size() * 2;
    limits.totalTimeout = std::chrono::milliseconds(600);
    downloader.setTransferLimits(limits);
    LogCapture log;
    // The address is that of the scripted peer and not of m_server, because the peer can break off
    // an answer or send it slowly.
    const FontResource mono{QStringLiteral("mono.ttf"), peer.url(QStringLiteral("/font/mono")), QStringLiteral("DejaVuSansMono")};
    QVERIFY(runUpdate(downloader, {mono}));
    QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/mono.ttf")));
    const QString prefix = QStringLiteral("Failure parsing download font DejaVuSansMono from url: ");
    QVERIFY2(std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const QString &l) { return l.startsWith(prefix); }),
             qPrintable(log.text()));
}

int main(int argc, char **argv)
{
    // QGuiApplication picks its platform plugin while it is constructed, so the variable must be
    // set first. The font database needs a QGuiApplication, and offscreen lets it run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestFontDownloader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontdownloader.moc"
