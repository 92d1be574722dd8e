/*
 * Checks a PDF cache on disk against a scripted server on the loopback. A lookup answers at once,
 * with the remote address while there is no copy and with the local file once there is one, and in
 * both cases starts a download in the background. The tests script the server's answer, look the
 * address up, wait for downloadFinished and then inspect the cache folder. The server is shared by
 * the whole run, while each test gets a new cache with a limit of one megabyte and an empty
 * folder. Waiting has to follow the lookup directly, while its download is still running.
 */
#include "storage/PDFCacheManager.h"

#include "backofficepeer/BackofficePeer.h"
#include "support/LoopbackProxy.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Lets QTest carry a ScriptedAnswer as a data column, as unfinishedTransferKeepsTheCopy_data does.
Q_DECLARE_METATYPE(ScriptedAnswer)

namespace {
// What the document server answers: a PDF unless told otherwise.
ScriptedAnswer document(int status, const QByteArray &body, int delayMs = 0,
                        const QByteArray &contentType = "application/pdf")
{
    // The content type goes before the delay here, the reverse of this helper's own parameters.
    return ScriptedAnswer::of(status, body, contentType, delayMs);
}
} // namespace

class TestPDFCacheManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstLookupAnswersRemoteThenCopy();
    void runningDownloadIsNotStartedTwice();
    void refreshReplacesTheCopy();
    void errorAnswerIsNeverStored_data();
    void errorAnswerIsNeverStored();
    void onlyADocumentReplacesTheCopy_data();
    void onlyADocumentReplacesTheCopy();
    void addressesSharingAFileNameKeepTheirOwnCopies();
    void escapedPathStaysInsideTheFolder();
    void downloadCarriesNoAppHeaders();
    void downloadGoesThroughTheProxy();
    void unusableAddressYieldsNothing_data();
    void unusableAddressYieldsNothing();
    void missingFolderYieldsNothing();
    void evictionAtTheLimit_data();
    void evictionAtTheLimit();
    void lookupOverTheLimitRemovesOneFile();
    void unfinishedTransferKeepsTheCopy_data();
    void unfinishedTransferKeepsTheCopy();

private:
    // Empty when the folder is missing. QDir takes an empty path as the current directory, so the
    // folder has to exist wherever a path is built from this; init makes sure of it.
    QString folder() const { return m_cache->cacheFolderURL().value_or(QString()); }
    QByteArray waitForStoredCopy(const QUrl &url);
    void writeFile(const QString &name, qint64 size, const QDateTime &lastRead);

    // Declared before the cache, so the cache is destroyed first and the server is still there at
    // that moment.
    BackofficePeer m_server;
    std::unique_ptr<PDFCacheManager> m_cache;
};

void TestPDFCacheManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.start());
}

void TestPDFCacheManager::init()
{
    // Answers and requests left from the previous test would otherwise count in this one, as the
    // server keeps running.
    m_server.clearScripts();
    m_server.clearRequests();
    m_cache = std::make_unique<PDFCacheManager>(QStringLiteral("PDFCache"), 1);
    // A copy left in the folder would turn the first lookup of a test into a hit.
    if (const auto existing = m_cache->cacheFolderURL())
        QVERIFY(QDir(*existing).removeRecursively());
    m_cache->createCacheFolder();
    QVERIFY(m_cache->cacheFolderURL().has_value());
}

// Waits for the running download of `url` and returns what the folder then holds for it. The
// result is empty when no download is running, none ends within five seconds or there is no file.
// It does not look at the success flag, so after a failed refresh it returns the older copy. Any
// finished download ends the wait, so a test should have just one running.
QByteArray TestPDFCacheManager::waitForStoredCopy(const QUrl &url)
{
    QSignalSpy finished(m_cache.get(), &PDFCacheManager::downloadFinished);
    // Without a running download no signal would come and the wait would use up its full five
    // seconds.
    if (!m_cache->isDownloading(url))
        return {};
    if (!finished.wait(5000))
        return {};
    QFile file(QDir(folder()).filePath(PDFCacheManager::cachedFileName(url)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Puts a file of a given size and last read time into the cache folder, for the eviction tests. A
// failing QVERIFY leaves just this helper; the calling test is marked as failed but goes on.
void TestPDFCacheManager::writeFile(const QString &name, qint64 size, const QDateTime &lastRead)
{
    QFile file(QDir(folder()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the size matters to the limit, so the file is stretched to it without writing content.
    QVERIFY(file.resize(size));
    // Eviction goes by the access time, so it is set explicitly, after the other steps and while
    // the file is still open, as setFileTime requires.
    QVERIFY(file.setFileTime(lastRead, QFileDevice::FileAccessTime));
}

void TestPDFCacheManager::firstLookupAnswersRemoteThenCopy()
{
    const QUrl url = m_server.url(QStringLiteral("/docs/manual.pdf"));
    m_server.script(url.path(), document(200, QByteArrayLiteral("%PDF-1 first"), 0));

    const auto first = m_cache->cachedFileURL(url.toString());
    // On a miss the caller gets the remote address itself and can show the document without
    // waiting for the copy.
    QCOMPARE(first, std::optional<QUrl>(url));
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("%PDF-1 first"));

    const auto second = m_cache->cachedFileURL(url.toString());
    QVERIFY(second.has_value());
    QVERIFY(second->isLocalFile());
    // The copy lies directly in the cache folder, not in a subfolder.
    QCOMPARE(QFileInfo(second->toLocalFile()).dir().absolutePath(), QDir(folder()).absolutePath());
    // A hit still refreshes the copy.
    QVERIFY(m_cache->isDownloading(url));
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("%PDF-1 first"));
    // One request for the miss and one for the refresh after the hit.
    QCOMPARE(m_server.requestsTo(url.path()).size(), 2);
}

void TestPDFCacheManager::runningDownloadIsNotStartedTwice()
{
    const QUrl url = m_server.url(QStringLiteral("/slow.pdf"));
    // The 300 ms delay keeps the first download running while the second lookup is made.
    m_server.script(url.path(), document(200, QByteArrayLiteral("slow"), 300));

    QCOMPARE(m_cache->cachedFileURL(url.toString()), std::optional<QUrl>(url));
    QCOMPARE(m_cache->cachedFileURL(url.toString()), std::optional<QUrl>(url));
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("slow"));
    QCOMPARE(m_server.requestsTo(url.path()).size(), 1);
}

void TestPDFCacheManager::refreshReplacesTheCopy()
{
    const QUrl url = m_server.url(QStringLiteral("/price-list.pdf"));
    m_server.script(url.path(), document(200, QByteArrayLiteral("old edition"), 0));
    m_cache->cachedFileURL(url.toString());
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("old edition"));

    m_server.script(url.path(), document(200, QByteArrayLiteral("new edition"), 0));
    const auto hit = m_cache->cachedFileURL(url.toString());
    // The hit is answered at once with the old copy; the new edition is there only after the
    // refresh has finished.
    QVERIFY(hit && hit->isLocalFile());
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("new edition"));
}

void TestPDFCacheManager::errorAnswerIsNeverStored_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hadCopy");
    QTest::newRow("404 without a copy") << 404 << false;
    QTest::newRow("500 without a copy") << 500 << false;
    QTest::newRow("404 keeps the copy") << 404 << true;
    QTest::newRow("503 keeps the copy") << 503 << true;
}

void TestPDFCacheManager::errorAnswerIsNeverStored()
{
    QFETCH(int, status);
    QFETCH(bool, hadCopy);
    const QUrl url = m_server.url(QStringLiteral("/flaky.pdf"));
    const QString localPath = QDir(folder()).filePath(PDFCacheManager::cachedFileName(url));
    if (hadCopy) {
        m_server.script(url.path(), document(200, QByteArrayLiteral("good copy"), 0));
        m_cache->cachedFileURL(url.toString());
        QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("good copy"));
    }

    // The error page is sent as application/pdf, the helper's default type, so the status alone
    // has to keep it out of the cache.
    m_server.script(url.path(), document(status, QByteArrayLiteral("<html>error page</html>"), 0));
    // Created before the lookup, so the signal cannot be missed.
    QSignalSpy finished(m_cache.get(), &PDFCacheManager::downloadFinished);
    m_cache->cachedFileURL(url.toString());
    QVERIFY(finished.wait(5000));
    // The second argument of the signal tells whether a copy was stored.
    QCOMPARE(finished.first().at(1).toBool(), false);

    QFile file(localPath);
    // No file may appear where there was none, not even an empty or partial one.
    QCOMPARE(file.exists(), hadCopy);
    if (hadCopy) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArrayLiteral("good copy"));
    }
}

// A 200 that is no document (a captive portal's page, a proxy's notice) leaves the good
// copy, or its absence, as it was; a document is known by its type or its signature.
void TestPDFCacheManager::onlyADocumentReplacesTheCopy_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hadCopy");
    QTest::addColumn<bool>("stored");
    // Has neither a PDF type nor a signature, so nothing marks it as a document although the
    // status is 200.
    const QByteArray portal = "<html><body>Acceso a la red WiFi</body></html>";
    QTest::newRow("portal page after a good copy") << QByteArray("text/html") << portal << true << false;
    QTest::newRow("portal page, no copy yet") << QByteArray("text/html; charset=utf-8") << portal << false << false;
    QTest::newRow("text without a type") << QByteArray() << QByteArray("Service unavailable") << true << false;
    // The type says nothing about the content here; the signature at the start of the body
    // decides.
    QTest::newRow("signed document of a generic type")
        << QByteArray("application/octet-stream") << QByteArray("%PDF-1.7 new edition") << true << true;
    // The signature begins at the third byte, after a line break, and still counts even though the
    // type names plain text.
    QTest::newRow("signature after leading junk")
        << QByteArray("text/plain") << QByteArray("\r\n%PDF-1.4 new edition") << true << true;
    // The body has no signature, so the type decides alone: upper and lower case do not matter,
    // nor does the parameter after the semicolon.
    QTest::newRow("document by its type") << QByteArray("Application/PDF; qs=1") << QByteArray("new edition") << true
                                          << true;
}

void TestPDFCacheManager::onlyADocumentReplacesTheCopy()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, hadCopy);
    QFETCH(bool, stored);
    const QUrl url = m_server.url(QStringLiteral("/docs/tarifas.pdf"));
    const QString localPath = QDir(folder()).filePath(PDFCacheManager::cachedFileName(url));
    const QByteArray good = "%PDF-1.4 good copy";
    if (hadCopy) {
        m_server.script(url.path(), document(200, good, 0));
        m_cache->cachedFileURL(url.toString());
        QCOMPARE(waitForStoredCopy(url), good);
    }

    m_server.script(url.path(), document(200, body, 0, contentType));
    QSignalSpy finished(m_cache.get(), &PDFCacheManager::downloadFinished);
    // The message must be announced before the lookup that causes it. QTest fails a test whose
    // announced message does not come, so this also checks that a refusal is logged, and it must
    // not be set for the rows that store.
    if (!stored)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Failure on downloading file .* "
                                                                          "with error: the answer is not a PDF document\\.$")));
    m_cache->cachedFileURL(url.toString());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(1).toBool(), stored);

    QFile file(localPath);
    // A file exists if there was one before or the new answer was stored. With an earlier copy and
    // a refusal, for instance, it is there and still holds the good bytes.
    QCOMPARE(file.exists(), hadCopy || stored);
    if (file.exists()) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored ? body : good);
    }
}

void TestPDFCacheManager::addressesSharingAFileNameKeepTheirOwnCopies()
{
    // Both paths end in doc.pdf, so a name taken from the last segment alone would let one
    // document overwrite the other.
    const QUrl a = m_server.url(QStringLiteral("/brand-a/doc.pdf"));
    const QUrl b = m_server.url(QStringLiteral("/brand-b/doc.pdf"));
    m_server.script(a.path(), document(200, QByteArrayLiteral("document A"), 0));
    m_server.script(b.path(), document(200, QByteArrayLiteral("document B"), 0));

    m_cache->cachedFileURL(a.toString());
    QCOMPARE(waitForStoredCopy(a), QByteArrayLiteral("document A"));
    m_cache->cachedFileURL(b.toString());
    QCOMPARE(waitForStoredCopy(b), QByteArrayLiteral("document B"));

    // If the lookup answered with the remote address, toLocalFile would be empty and the open
    // below would fail.
    QFile copyOfA(m_cache->cachedFileURL(a.toString())->toLocalFile());
    QVERIFY(copyOfA.open(QIODevice::ReadOnly));
    QCOMPARE(copyOfA.readAll(), QByteArrayLiteral("document A"));
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2);
}

void TestPDFCacheManager::escapedPathStaysInsideTheFolder()
{
    // %2F is an escaped slash. Decoded, the last segment reads ../../../escaped.pdf, which as a
    // file name would lead three levels above the cache folder.
    const QString path = QStringLiteral("/docs/..%2F..%2F..%2Fescaped.pdf");
    const QUrl url = m_server.url(path);
    m_server.script(url.path(), document(200, QByteArrayLiteral("payload"), 0));

    m_cache->cachedFileURL(url.toString());
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("payload"));

    const QStringList inside = QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Hidden files are listed too, so nothing besides the one expected copy can go unnoticed.
    QCOMPARE(inside, QStringList{PDFCacheManager::cachedFileName(url)});
    QVERIFY(!inside.first().contains(QLatin1String("escaped")));
    QVERIFY(!QFile::exists(QDir(folder()).filePath(QStringLiteral("../escaped.pdf"))));
    QVERIFY(!QFile::exists(QDir(folder()).filePath(QStringLiteral("../../escaped.pdf"))));
}

void TestPDFCacheManager::downloadCarriesNoAppHeaders()
{
    const QUrl url = m_server.url(QStringLiteral("/public.pdf"));
    m_server.script(url.path(), document(200, QByteArrayLiteral("public"), 0));
    m_cache->cachedFileURL(url.toString());
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("public"));

    QCOMPARE(m_server.requests().size(), 1);
    const auto &request = m_server.requests().first();
    QCOMPARE(request.method, QByteArrayLiteral("GET"));
    // The download goes to whatever host the address names, so the app's own headers must not
    // travel with it.
    QVERIFY(!request.header("authorization"));
    QVERIFY(!request.header("version"));
    QVERIFY(!request.header("compilation"));
}

// The proxy the environment names carries the document, the server on the loopback
// included (Qt's own client sends a loopback host past any proxy).
void TestPDFCacheManager::downloadGoesThroughTheProxy()
{
    LoopbackProxy proxy;
    QVERIFY(proxy.start());
    // Set up before the variable is changed, so the environment is restored even when a failing
    // check leaves the test early.
    const auto restore = qScopeGuard([] { qunsetenv("http_proxy"); });
    // The cache already exists at this point, made by init, so the proxy has to be picked up when
    // the download starts.
    qputenv("http_proxy", proxy.url().toUtf8());
    const QUrl url = m_server.url(QStringLiteral("/proxied.pdf"));
    m_server.script(url.path(), document(200, QByteArrayLiteral("%PDF-1 through the proxy"), 0));
    m_cache->cachedFileURL(url.toString());
    QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("%PDF-1 through the proxy"));
    QCOMPARE(m_server.requestsTo(url.path()).size(), 1);
    // The Via header is added on the way by the proxy, so its presence at the server shows that
    // the request did not go there directly.
    QVERIFY(m_server.requestsTo(url.path()).first().header("Via").value_or(QByteArray()).contains("tinyproxy"));
    QVERIFY(proxy.log().contains("/proxied.pdf"));
}

void TestPDFCacheManager::unusableAddressYieldsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("not an address") << QStringLiteral("http://exa mple.com/a b.pdf");
    QTest::newRow("relative") << QStringLiteral("doc.pdf");
    QTest::newRow("no host") << QStringLiteral("http:///doc.pdf");
    // A local path must not be handed back as if it were a cached copy.
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/doc.pdf");
}

void TestPDFCacheManager::unusableAddressYieldsNothing()
{
    QFETCH(QString, address);
    QCOMPARE(m_cache->cachedFileURL(address), std::nullopt);
    // Leaves time for a request started by mistake to reach the server before the check that there
    // is none.
    QTest::qWait(50);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(QDir(folder()).isEmpty());
}

void TestPDFCacheManager::missingFolderYieldsNothing()
{
    QVERIFY(QDir(folder()).removeRecursively());
    QCOMPARE(m_cache->cacheFolderURL(), std::nullopt);
    const QUrl url = m_server.url(QStringLiteral("/doc.pdf"));
    // The address itself is good, yet without a folder the lookup gives neither the remote address
    // nor a download, and it does not create the folder again.
    QCOMPARE(m_cache->cachedFileURL(url.toString()), std::nullopt);
    QVERIFY(!m_cache->isDownloading(url));
    m_cache->evictIfNeeded(); // nothing to do, and no crash
}

void TestPDFCacheManager::evictionAtTheLimit_data()
{
    QTest::addColumn<qint64>("extraBytes");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("exactly the limit") << qint64(0) << QStringList{"new.pdf", "old.pdf", "older.pdf"};
    // The sizes are a quarter, a quarter and a half of the limit plus one byte. Removing
    // older.pdf, read two hours ago, brings the total back to three quarters plus one byte, so the
    // other two stay.
    QTest::newRow("one byte over") << qint64(1) << QStringList{"new.pdf", "old.pdf"};
}

void TestPDFCacheManager::evictionAtTheLimit()
{
    QFETCH(qint64, extraBytes);
    QFETCH(QStringList, remaining);
    const qint64 limit = PDFCacheManager::bytesPerMegaByte; // the test cache holds 1 MB
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeFile(QStringLiteral("old.pdf"), limit / 4, now.addSecs(-3600));
    writeFile(QStringLiteral("older.pdf"), limit / 4, now.addSecs(-7200));
    writeFile(QStringLiteral("new.pdf"), limit / 2 + extraBytes, now.addSecs(-60));

    m_cache->evictIfNeeded();
    // Sorted by name, as the expected lists are.
    QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), remaining);
    // Still over the limit or not, one pass removes at most one file.
    m_cache->evictIfNeeded();
    QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), remaining);
}

void TestPDFCacheManager::lookupOverTheLimitRemovesOneFile()
{
    const qint64 limit = PDFCacheManager::bytesPerMegaByte;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QUrl url = m_server.url(QStringLiteral("/kept.pdf"));
    m_server.script(url.path(), document(200, QByteArray(limit / 2, 'k'), 0));
    m_cache->cachedFileURL(url.toString());
    QCOMPARE(waitForStoredCopy(url).size(), limit / 2);
    // From now on refreshes fail, so the copy is only read, never rewritten.
    m_server.script(url.path(), document(503, QByteArrayLiteral("busy"), 0));

    // The name is derived from the address, so it is asked for here and not written out.
    const QString kept = PDFCacheManager::cachedFileName(url);
    QFile keptFile(QDir(folder()).filePath(kept));
    // ReadWrite keeps the content; writeFile opens for writing only, which would empty the file.
    QVERIFY(keptFile.open(QIODevice::ReadWrite));
    // Makes the copy the oldest of the three, so it would be the first to go if the hit below did
    // not mark it as read.
    QVERIFY(keptFile.setFileTime(now.addSecs(-9000), QFileDevice::FileAccessTime));
    keptFile.close();
    // Half the limit is taken by the kept copy, and two quarters fill it exactly.
    writeFile(QStringLiteral("a.pdf"), limit / 4, now.addSecs(-3600));
    writeFile(QStringLiteral("b.pdf"), limit / 4, now.addSecs(-1800));

    // Exactly at the limit: nothing goes, and the hit marks its copy as read.
    QVERIFY(m_cache->cachedFileURL(url.toString())->isLocalFile());
    // Called just to let the refresh end, which fails with the 503; otherwise the next lookup
    // would meet a download still running.
    waitForStoredCopy(url);
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 3);

    // One byte over: the least recently read file goes, and only that one.
    writeFile(QStringLiteral("c.pdf"), 1, now.addSecs(-60));
    QVERIFY(m_cache->cachedFileURL(url.toString())->isLocalFile());
    waitForStoredCopy(url);
    // After the hit the kept copy is the most recently read, so a.pdf, read an hour ago, is the
    // oldest and goes. The place of the derived name in the listing is not known beforehand, hence
    // the sort.
    QStringList expected{QStringLiteral("b.pdf"), QStringLiteral("c.pdf"), kept};
    expected.sort();
    QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(TestPDFCacheManager)
#include "tst_pdfcachemanager.moc"

// A document that is too large, cut mid-way or never finishes is no document: the copy
// on the device, or its absence, stays as it was, and the next refresh starts anew.
void TestPDFCacheManager::unfinishedTransferKeepsTheCopy_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("hadCopy");
    const QByteArray large(64 * 1024, 'x');
    // The body is 64 KB plus the signature, twice the 32 KB the test allows. All three bodies
    // start with the signature, so a refusal comes from the transfer and not from the content.
    ScriptedAnswer oversized = ScriptedAnswer::json(200, "%PDF-" + large);
    ScriptedAnswer cut = ScriptedAnswer::json(200, "%PDF-1 the whole new edition");
    // The beginning of this body already looks like a document, so the missing end has to be
    // noticed by the transfer itself.
    cut.cutAfterBytes = 10;
    ScriptedAnswer drip = ScriptedAnswer::json(200, "%PDF-1 a drip that never ends");
    // Data keeps arriving with pauses of 50 ms, far shorter than the 600 ms total, so it is the
    // overall time that has to stop this transfer.
    drip.dripIntervalMs = 50;
    for (const bool hadCopy : {true, false}) {
        const char *copy = hadCopy ? "keeps the copy" : "stores nothing";
        QTest::addRow("oversized %s", copy) << oversized << hadCopy;
        QTest::addRow("cut mid-way %s", copy) << cut << hadCopy;
        QTest::addRow("over the total time %s", copy) << drip << hadCopy;
    }
}

void TestPDFCacheManager::unfinishedTransferKeepsTheCopy()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, hadCopy);
    // A server of this test's own, so its cut or endless answers do not reach the one the other
    // tests share.
    BackofficePeer peer;
    QVERIFY(peer.start());
    http::TransferLimits limits;
    limits.maximumBodySize = 32 * 1024;
    limits.totalTimeout = std::chrono::milliseconds(600);
    // Applies to this cache alone. The next init builds a new one, so the limits need no
    // resetting. The small good copy below is loaded under the same limits.
    m_cache->setTransferLimits(limits);
    const QUrl url = peer.url(QStringLiteral("/docs/catalogo.pdf"));
    const QString localPath = QDir(folder()).filePath(PDFCacheManager::cachedFileName(url));
    if (hadCopy) {
        peer.script(url.path(), ScriptedAnswer::json(200, "%PDF-1 good copy"));
        m_cache->cachedFileURL(url.toString());
        QCOMPARE(waitForStoredCopy(url), QByteArrayLiteral("%PDF-1 good copy"));
    }

    peer.script(url.path(), answer);
    QSignalSpy finished(m_cache.get(), &PDFCacheManager::downloadFinished);
    m_cache->cachedFileURL(url.toString());
    // Five seconds is well above the 600 ms limit, so the signal shows that the cache gave up by
    // itself.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(1).toBool(), false);
    // An address still marked as downloading would not be fetched again by the next lookup.
    QVERIFY(!m_cache->isDownloading(url));

    QFile file(localPath);
    QCOMPARE(file.exists(), hadCopy);
    if (hadCopy) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArrayLiteral("%PDF-1 good copy"));
    }
}
