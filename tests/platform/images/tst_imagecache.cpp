// The image cache, its downloader and the list prefetcher against PNGs served by the
// back-office peer on 127.0.0.1, with the cache on a real disk folder.
#include "backofficepeer/BackofficePeer.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/http/TransferPool.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Notes the thread of every store, then stores as usual.
class ThreadNotingCache : public ImageCache {
public:
    using ImageCache::ImageCache;
    bool store(const QString &cacheKey, const QByteArray &data, QImage *decoded = nullptr) override
    {
        {
            QMutexLocker lock(&m_threadsMutex);
            m_threads.append(QThread::currentThread());
        }
        return ImageCache::store(cacheKey, data, decoded);
    }
    QList<QThread *> threads() const
    {
        QMutexLocker lock(&m_threadsMutex);
        return m_threads;
    }

private:
    mutable QMutex m_threadsMutex;
    QList<QThread *> m_threads;
};

// A disk that writes a list's pictures slowly (a screen's at once), noting the order of
// the writes: a refresh then leaves answers waiting to be written.
class SlowDiskCache : public ImageCache {
public:
    using ImageCache::ImageCache;
    bool store(const QString &cacheKey, const QByteArray &data, QImage *decoded = nullptr) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_keys.append(cacheKey);
        }
        if (!decoded)
            QThread::msleep(30);
        return ImageCache::store(cacheKey, data, decoded);
    }
    QStringList keys() const
    {
        QMutexLocker lock(&m_mutex);
        return m_keys;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_keys;
};

ScriptedAnswer png(QColor colour = Qt::red, int side = 4, int delayMs = 0)
{
    return ScriptedAnswer::of(200, TestImages::png(colour, side), "image/png", delayMs);
}

// A PNG's signature and header with no pixels after them: it names its format, it does
// not decode.
QByteArray damagedPng()
{
    return TestImages::png(Qt::green, 8).left(33);
}

// The home screen's refresh: the list it shows progress for, then the background one,
// five downloads at once each.
void startAsHomeDoes(ImagePrefetcher &withProgress, ImagePrefetcher &silent)
{
    withProgress.setMaxConcurrentDownloads(5);
    silent.setMaxConcurrentDownloads(5);
    withProgress.start();
    silent.start();
}
}

class TestImageCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void diskFileIsNamedFromTheKeyHash_data();
    void diskFileIsNamedFromTheKeyHash();
    void containsEachAnswersAsContainsDoes();
    void singleImageOutcome_data();
    void singleImageOutcome();
    void prefetchReportsEveryImageAndCompletesOnce();
    void secondPrefetchWithWarmCacheDownloadsNothing();
    void downloadedImagesAreStoredOnAWorkerThread();
    void cancelAllCompletesAnswersBeingStored();
    void replacingAFileLeavesNoPartialFile();
    void downloadWhoseCacheIsGoneFails();
    void prefetchKeepsToTheConcurrencyLimit();
    void emptyListCompletesAfterStartReturns();
    void damagedDiskFileIsDownloadedAgain();
    void labelAndButtonGetTheImage();
    void lateAnswerDoesNotReplaceANewerRequest();
    void memoryKeepsToItsBudgetAndTheDiskServesTheRest();
    void aRefreshKeepsToSixConnectionsToOneHost();
    void listsTakeTheirTurnsInTheOrderTheyCame();
    void prefetchesTakeTheirTurnsInTheOrderTheyStarted();
    void aScreensPictureGoesAheadOfARefreshFromItsHost();
    void aScreensPictureIsNotWrittenBehindARefresh();
    void anOrderGoesAheadOfARefreshsWaitingPictures_data();
    void anOrderGoesAheadOfARefreshsWaitingPictures();
    void prefetchStoresTheBytesAsReceived_data();
    void prefetchStoresTheBytesAsReceived();
    void eachOfASeriesIsToldByItsOwnBytes_data();
    void eachOfASeriesIsToldByItsOwnBytes();
    void aScreenJoiningAPrefetchGetsThePicture();
    void theFolderIsMadeAgainWhenItHasGone();

private:
    ImageResource resource(const QString &key, const QString &path) const
    {
        return ImageResource{key, m_peer->url(path)};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BackofficePeer> m_peer;
    std::unique_ptr<ImageCache> m_cache;
    std::unique_ptr<ImageDownloader> m_downloader;
};

void TestImageCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_peer = std::make_unique<BackofficePeer>();
    QVERIFY(m_peer->start());
    m_cache = std::make_unique<ImageCache>(m_dir->filePath(QStringLiteral("ImageCache")));
    m_downloader = std::make_unique<ImageDownloader>(m_cache.get());
}

void TestImageCache::cleanup()
{
    m_downloader.reset();
    m_cache.reset();
    m_peer.reset();
    m_dir.reset();
}

void TestImageCache::diskFileIsNamedFromTheKeyHash_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << QStringLiteral("h-marca_1");
    QTest::newRow("climbs out") << QStringLiteral("../../etc/passwd");
    QTest::newRow("absolute") << QStringLiteral("/tmp/x.png");
    QTest::newRow("nul and accents") << QStringLiteral("a\u0000b ñ");
}

void TestImageCache::diskFileIsNamedFromTheKeyHash()
{
    QFETCH(QString, key);
    QVERIFY(m_cache->store(key, TestImages::png(Qt::blue, 2)));
    const QString path = m_cache->diskPath(key);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_cache->folder()).absolutePath());
    QCOMPARE(QFileInfo(path).fileName().size(), 64);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QDir(m_cache->folder()).entryList(QDir::Files).size(), 1);
    m_cache->clearMemory();
    QCOMPARE(m_cache->image(key)->size(), QSize(2, 2));
}

void TestImageCache::containsEachAnswersAsContainsDoes()
{
    const QStringList keys{QStringLiteral("on-disk"), QStringLiteral("in-memory-only"), QStringLiteral("absent"),
                           QString(), QStringLiteral("a-folder")};
    // Before the cache has a folder at all.
    QCOMPARE(m_cache->containsEach(keys), QList<bool>(keys.size(), false));

    QVERIFY(m_cache->store(QStringLiteral("on-disk"), TestImages::png(Qt::blue, 2)));
    QVERIFY(m_cache->store(QStringLiteral("in-memory-only"), TestImages::png(Qt::red, 2)));
    QVERIFY(m_cache->image(QStringLiteral("in-memory-only")).has_value());
    QVERIFY(QFile::remove(m_cache->diskPath(QStringLiteral("in-memory-only"))));
    // A folder under a key's file name is no picture of it.
    QVERIFY(QDir().mkpath(m_cache->diskPath(QStringLiteral("a-folder"))));

    QList<bool> one;
    for (const QString &key : keys)
        one.append(m_cache->contains(key));
    QCOMPARE(one, (QList<bool>{true, true, false, false, false}));
    QCOMPARE(m_cache->containsEach(keys), one);
}

void TestImageCache::singleImageOutcome_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<int>("requests");

    const QByteArray image = TestImages::png(Qt::green, 3);
    QTest::newRow("png") << "k1" << "peer:/images/a.png" << 200 << image << true << 1;
    QTest::newRow("not found") << "k2" << "peer:/images/a.png" << 404 << image << false << 1;
    QTest::newRow("not an image") << "k3" << "peer:/images/a.png" << 200 << QByteArray("<html>") << false << 1;
    // A screen's download is decoded before it is stored.
    QTest::newRow("damaged png") << "k5" << "peer:/images/a.png" << 200 << damagedPng() << false << 1;
    QTest::newRow("file address") << "k4" << "file:///etc/hostname" << 200 << image << false << 0;
    QTest::newRow("no key") << "" << "peer:/images/a.png" << 200 << image << false << 0;
}

void TestImageCache::singleImageOutcome()
{
    QFETCH(QString, key);
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, downloaded);
    QFETCH(int, requests);

    m_peer->script(QStringLiteral("/images/a.png"), ScriptedAnswer::of(status, body, "image/png"));
    const QUrl url = address.startsWith(QLatin1String("peer:")) ? m_peer->url(address.mid(5)) : QUrl(address);
    std::optional<ImageDownloader::Outcome> outcome;
    m_downloader->fetch(ImageResource{key, url}, nullptr,
                        [&](ImageDownloader::Outcome o, const QImage &) { outcome = o; });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QCOMPARE(*outcome == ImageDownloader::Outcome::downloaded, downloaded);
    QCOMPARE(int(m_peer->requests().size()), requests);
    QCOMPARE(m_cache->contains(key), downloaded);
    QCOMPARE(QFileInfo::exists(m_cache->diskPath(key)), downloaded);
}

void TestImageCache::prefetchReportsEveryImageAndCompletesOnce()
{
    m_peer->script(QStringLiteral("/images/missing.png"), ScriptedAnswer::json(404, "{}"));
    m_peer->setFallback([](const RecordedRequest &) { return png(); });
    const QList<ImageResource> list{resource("a", "/images/a.png"), resource("b", "/images/missing.png"),
                                    resource("c", "/images/c.png"), ImageResource{"d", QUrl("ftp://x/d.png")}};
    ImagePrefetcher prefetcher(list, m_cache.get(), m_downloader.get());
    prefetcher.setMaxConcurrentDownloads(5);
    QList<qsizetype> progress;
    int completions = 0;
    ImagePrefetcher::Report final;
    prefetcher.setProgress([&](const ImagePrefetcher::Report &r) { progress.append(r.handled()); });
    prefetcher.setCompletion([&](const ImagePrefetcher::Report &r) {
        ++completions;
        final = r;
    });
    prefetcher.start();
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 5000);
    QCOMPARE(progress, (QList<qsizetype>{1, 2, 3, 4}));
    QCOMPARE(final.completed.size(), 2);
    QCOMPARE(final.failed.size(), 2);
    QCOMPARE(final.skipped.size(), 0);
    QTest::qWait(50);
    QCOMPARE(completions, 1);
}

void TestImageCache::secondPrefetchWithWarmCacheDownloadsNothing()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(); });
    QList<ImageResource> list;
    for (int i = 0; i < 6; ++i)
        list.append(resource(QStringLiteral("img-%1").arg(i), QStringLiteral("/images/%1.png").arg(i)));
    {
        ImagePrefetcher first(list, m_cache.get(), m_downloader.get());
        bool done = false;
        first.setCompletion([&](const ImagePrefetcher::Report &) { done = true; });
        first.start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(first.report().completed.size(), 6);
    }
    QCOMPARE(m_peer->requests().size(), 6);

    // As after a restart: a new cache over the same folder, nothing in memory.
    ImageCache reopened(m_cache->folder());
    ImageDownloader downloader(&reopened);
    ImagePrefetcher second(list, &reopened, &downloader);
    bool done = false;
    second.setCompletion([&](const ImagePrefetcher::Report &) { done = true; });
    second.start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QCOMPARE(second.report().skipped.size(), 6);
    QCOMPARE(m_peer->requests().size(), 6);
}

void TestImageCache::downloadedImagesAreStoredOnAWorkerThread()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::blue, 8); });
    ThreadNotingCache cache(m_dir->filePath(QStringLiteral("Noted")));
    ImageDownloader downloader(&cache);
    QList<ImageResource> list;
    for (int i = 0; i < 8; ++i)
        list.append(resource(QStringLiteral("w-%1").arg(i), QStringLiteral("/images/w%1.png").arg(i)));
    ImagePrefetcher prefetcher(list, &cache, &downloader);
    QList<QThread *> completionThreads;
    prefetcher.setProgress([&](const ImagePrefetcher::Report &) { completionThreads.append(QThread::currentThread()); });
    prefetcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(prefetcher.isFinished(), 5000);
    QCOMPARE(prefetcher.report().completed.size(), 8);

    const QList<QThread *> threads = cache.threads();
    QCOMPARE(threads.size(), 8);
    for (QThread *thread : threads)
        QVERIFY(thread != QThread::currentThread());
    // The answers still come back on the main thread, with the files on disk.
    QCOMPARE(completionThreads.size(), 8);
    for (QThread *thread : std::as_const(completionThreads))
        QCOMPARE(thread, QThread::currentThread());
    for (const ImageResource &image : std::as_const(list))
        QVERIFY(QFileInfo(cache.diskPath(image.cacheKey)).isFile());
    QCOMPARE(downloader.downloadsInFlight(), 0);
}

void TestImageCache::cancelAllCompletesAnswersBeingStored()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::green, 64); });
    int outcomes = 0;
    int downloaded = 0;
    for (int i = 0; i < 4; ++i) {
        m_downloader->download(resource(QStringLiteral("c-%1").arg(i), QStringLiteral("/images/c%1.png").arg(i)),
                               nullptr, [&](ImageDownloader::Outcome outcome, const QImage &) {
                                   ++outcomes;
                                   if (outcome == ImageDownloader::Outcome::downloaded)
                                       ++downloaded;
                               });
    }
    // Once every answer has arrived, cancelling must not leave a completion for later.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), 4, 5000);
    QTest::qWait(100);
    m_downloader->cancelAll();
    QCOMPARE(outcomes, 4);
    QCOMPARE(m_downloader->downloadsInFlight(), 0);
    QTest::qWait(50);
    QCOMPARE(outcomes, 4);
    QVERIFY(downloaded > 0);
}

void TestImageCache::replacingAFileLeavesNoPartialFile()
{
    QVERIFY(m_cache->store(QStringLiteral("k"), TestImages::png(Qt::red, 2)));
    QVERIFY(m_cache->store(QStringLiteral("k"), TestImages::png(Qt::blue, 3)));
    m_cache->clearMemory();
    const auto image = m_cache->image(QStringLiteral("k"));
    QVERIFY(image.has_value());
    QCOMPARE(image->width(), 3);
    QCOMPARE(QDir(m_cache->folder()).entryList(QDir::Files),
             QStringList{ImageCache::diskFileName(QStringLiteral("k"))});
}

void TestImageCache::downloadWhoseCacheIsGoneFails()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 300); });
    auto cache = std::make_unique<ImageCache>(m_dir->filePath(QStringLiteral("Gone")));
    ImageDownloader downloader(cache.get());
    std::optional<ImageDownloader::Outcome> outcome;
    downloader.download(resource("gone", "/images/gone.png"), nullptr,
                        [&](ImageDownloader::Outcome o, const QImage &) { outcome = o; });
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), 1, 5000);
    // The cache goes while its download waits for the answer: that must neither wait
    // for the download nor have the answer written into a cache that is no more. The
    // peer answers from this thread's event loop, so the cache went before the answer.
    cache.reset();
    QVERIFY(!outcome.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QCOMPARE(*outcome, ImageDownloader::Outcome::failed);
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("Gone"))).exists()
            || QDir(m_dir->filePath(QStringLiteral("Gone"))).isEmpty());
}

void TestImageCache::prefetchKeepsToTheConcurrencyLimit()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 1000); });
    QList<ImageResource> list;
    for (int i = 0; i < 7; ++i)
        list.append(resource(QStringLiteral("slow-%1").arg(i), QStringLiteral("/images/slow%1.png").arg(i)));
    ImagePrefetcher prefetcher(list, m_cache.get(), m_downloader.get());
    prefetcher.setMaxConcurrentDownloads(3);
    int maxRunning = 0;
    prefetcher.setProgress([&](const ImagePrefetcher::Report &) { maxRunning = qMax(maxRunning, prefetcher.downloadsRunning()); });
    prefetcher.start();
    // The cache is asked on a worker first; then three go out at once.
    QTRY_COMPARE_WITH_TIMEOUT(prefetcher.downloadsRunning(), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), 3, 5000);
    QTest::qWait(100);
    QCOMPARE(m_peer->requests().size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(prefetcher.isFinished(), 10000);
    QCOMPARE(m_peer->requests().size(), 7);
    QVERIFY(maxRunning <= 3);
}

void TestImageCache::emptyListCompletesAfterStartReturns()
{
    ImagePrefetcher prefetcher({}, m_cache.get(), m_downloader.get());
    int completions = 0;
    int progress = 0;
    prefetcher.setProgress([&](const ImagePrefetcher::Report &) { ++progress; });
    prefetcher.setCompletion([&](const ImagePrefetcher::Report &) { ++completions; });
    prefetcher.start();
    QCOMPARE(completions, 0);
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 2000);
    QCOMPARE(progress, 0);
}

void TestImageCache::damagedDiskFileIsDownloadedAgain()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(); });
    QVERIFY(m_cache->store(QStringLiteral("k"), TestImages::png(Qt::red, 2)));
    m_cache->clearMemory();
    QFile file(m_cache->diskPath(QStringLiteral("k")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("broken");
    file.close();

    std::optional<ImageDownloader::Outcome> outcome;
    m_downloader->fetch(resource("k", "/images/k.png"), nullptr,
                        [&](ImageDownloader::Outcome o, const QImage &) { outcome = o; });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QCOMPARE(*outcome, ImageDownloader::Outcome::downloaded);
    QCOMPARE(m_peer->requests().size(), 1);
    m_cache->clearMemory();
    QVERIFY(m_cache->image(QStringLiteral("k")).has_value());
}

void TestImageCache::labelAndButtonGetTheImage()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::blue, 8); });
    QLabel label;
    QToolButton button;
    ImageLoading::setImage(&label, resource("lbl", "/images/l.png"), {}, m_downloader.get());
    ImageLoading::setImage(&button, resource("btn", "/images/b.png"), {}, m_downloader.get());
    QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!button.icon().isNull(), 5000);
    QCOMPARE(label.pixmap().size(), QSize(8, 8));
    QCOMPARE(button.icon().availableSizes().value(0), QSize(8, 8));

    // From the cache: at once, without a request.
    const auto before = m_peer->requests().size();
    QLabel again;
    ImageLoading::setImage(&again, resource("lbl", "/images/l.png"), {}, m_downloader.get());
    QVERIFY(!again.pixmap().isNull());
    QCOMPARE(m_peer->requests().size(), before);
}

void TestImageCache::lateAnswerDoesNotReplaceANewerRequest()
{
    m_peer->script(QStringLiteral("/images/slow.png"), png(Qt::red, 5, 300));
    m_peer->script(QStringLiteral("/images/fast.png"), png(Qt::green, 7));
    QLabel label;
    ImageLoading::setImage(&label, resource("slow", "/images/slow.png"), {}, m_downloader.get());
    ImageLoading::setImage(&label, resource("fast", "/images/fast.png"), {}, m_downloader.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_cache->contains(QStringLiteral("slow")), 5000);
    QCOMPARE(ImageLoading::requestedKey(&label), QStringLiteral("fast"));
    QCOMPARE(label.pixmap().size(), QSize(7, 7));
}

void TestImageCache::memoryKeepsToItsBudgetAndTheDiskServesTheRest()
{
    // 16x16 ARGB pictures of 1 KiB each, a budget of three.
    const QByteArray bytes = TestImages::png(Qt::green, 16);
    const qsizetype pictureBytes = QImage::fromData(bytes).sizeInBytes();
    ImageCache cache(m_dir->filePath(QStringLiteral("Budget")), 3 * pictureBytes);
    const int count = 10;
    for (int i = 0; i < count; ++i) {
        QImage decoded;
        QVERIFY(cache.store(QStringLiteral("k%1").arg(i), bytes, &decoded));
        QCOMPARE(decoded.size(), QSize(16, 16));
    }
    // A download goes to disk only: a refresh of thousands fills no memory.
    for (int i = 0; i < count; ++i) {
        QVERIFY(cache.contains(QStringLiteral("k%1").arg(i)));
        QVERIFY(!cache.holdsInMemory(QStringLiteral("k%1").arg(i)));
    }
    // What screens ask for is held, up to the budget, the latest first.
    for (int i = 0; i < count; ++i)
        QCOMPARE(cache.image(QStringLiteral("k%1").arg(i)).value_or(QImage()).size(), QSize(16, 16));
    int held = 0;
    for (int i = 0; i < count; ++i)
        held += cache.holdsInMemory(QStringLiteral("k%1").arg(i)) ? 1 : 0;
    QCOMPARE(held, 3);
    QVERIFY(cache.holdsInMemory(QStringLiteral("k%1").arg(count - 1)));
    QVERIFY(!cache.holdsInMemory(QStringLiteral("k0")));
    // A picture pushed out is still served, from its disk copy.
    QCOMPARE(cache.image(QStringLiteral("k0")).value_or(QImage()).size(), QSize(16, 16));
    QVERIFY(cache.holdsInMemory(QStringLiteral("k0")));
    // A fresh cache over the folder (a restart) serves them all from disk.
    ImageCache reopened(cache.folder(), 3 * pictureBytes);
    QVERIFY(!reopened.holdsInMemory(QStringLiteral("k5")));
    QCOMPARE(reopened.image(QStringLiteral("k5")).value_or(QImage()).size(), QSize(16, 16));
}

void TestImageCache::aRefreshKeepsToSixConnectionsToOneHost()
{
    // As the home screen refreshes: two lists of five downloads at once each, and a screen
    // asking for a picture of its own meanwhile.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 20); });
    QList<ImageResource> first;
    QList<ImageResource> second;
    for (int i = 0; i < 30; ++i) {
        first.append(resource(QStringLiteral("one-%1").arg(i), QStringLiteral("/images/one%1.png").arg(i)));
        second.append(resource(QStringLiteral("two-%1").arg(i), QStringLiteral("/images/two%1.png").arg(i)));
    }
    ImagePrefetcher withProgress(first, m_cache.get(), m_downloader.get());
    ImagePrefetcher silent(second, m_cache.get(), m_downloader.get());
    startAsHomeDoes(withProgress, silent);
    QLabel label;
    ImageLoading::setImage(&label, resource("shown", "/images/shown.png"), {}, m_downloader.get());
    QTRY_VERIFY_WITH_TIMEOUT(withProgress.isFinished() && silent.isFinished(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 5000);
    QCOMPARE(withProgress.report().completed.size() + silent.report().completed.size(), 60);
    QCOMPARE(m_peer->requests().size(), 61);
    // Six at once, and the same six all along.
    QCOMPARE(m_peer->mostConnectionsAtOnce(), 6);
    QCOMPARE(m_peer->connectionsAccepted(), 6);
}

void TestImageCache::listsTakeTheirTurnsInTheOrderTheyCame()
{
    // Two lists of six at once each, as many as the pool's connections to the host: the
    // second list waits until every download of the first has gone out.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 50); });
    QList<ImageResource> first;
    QList<ImageResource> second;
    for (int i = 0; i < 12; ++i) {
        first.append(resource(QStringLiteral("one-%1").arg(i), QStringLiteral("/images/one%1.png").arg(i)));
        second.append(resource(QStringLiteral("two-%1").arg(i), QStringLiteral("/images/two%1.png").arg(i)));
    }
    int done = 0;
    const auto count = [&](qsizetype, ImageDownloader::Outcome outcome, const QImage &) {
        QCOMPARE(outcome, ImageDownloader::Outcome::downloaded);
        ++done;
    };
    m_downloader->downloadInTurn(first, 6, nullptr, count);
    m_downloader->downloadInTurn(second, 6, nullptr, count);
    QTRY_COMPARE_WITH_TIMEOUT(done, 24, 10000);
    const QList<RecordedRequest> requests = m_peer->requests();
    QCOMPARE(requests.size(), 24);
    QStringList paths;
    for (const RecordedRequest &request : requests)
        paths.append(request.path);
    for (qsizetype i = 0; i < requests.size(); ++i)
        QVERIFY2(paths.at(i).startsWith(i < 12 ? QLatin1String("/images/one") : QLatin1String("/images/two")),
                 qPrintable(paths.join(QLatin1Char(' '))));
    QCOMPARE(m_peer->mostConnectionsAtOnce(), 6);
}

void TestImageCache::prefetchesTakeTheirTurnsInTheOrderTheyStarted()
{
    // As the home screen starts them: the list it shows progress for, then the background
    // one. The first holds thousands of pictures that a refresh before stored, so the
    // cache takes far longer to tell what it lacks than for the second's six; its
    // downloads still go first, five at once, with the second taking the sixth connection.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 30); });
    const QByteArray stored = TestImages::png(Qt::blue, 2);
    QList<ImageResource> first;
    for (int i = 0; i < 3000; ++i) {
        const QString key = QStringLiteral("held-%1").arg(i);
        QVERIFY(m_cache->store(key, stored));
        first.append(resource(key, QStringLiteral("/images/held%1.png").arg(i)));
    }
    QList<ImageResource> second;
    for (int i = 0; i < 6; ++i) {
        first.append(resource(QStringLiteral("one-%1").arg(i), QStringLiteral("/images/one%1.png").arg(i)));
        second.append(resource(QStringLiteral("two-%1").arg(i), QStringLiteral("/images/two%1.png").arg(i)));
    }
    m_cache->clearMemory();
    ImagePrefetcher withProgress(first, m_cache.get(), m_downloader.get());
    ImagePrefetcher silent(second, m_cache.get(), m_downloader.get());
    startAsHomeDoes(withProgress, silent);
    QTRY_VERIFY_WITH_TIMEOUT(withProgress.isFinished() && silent.isFinished(), 10000);
    QCOMPARE(withProgress.report().skipped.size(), 3000);

    const QList<RecordedRequest> requests = m_peer->requests();
    QCOMPARE(requests.size(), 12);
    QStringList paths;
    for (const RecordedRequest &request : requests)
        paths.append(request.path);
    for (qsizetype i = 0; i < 5; ++i)
        QVERIFY2(paths.at(i).startsWith(QLatin1String("/images/one")), qPrintable(paths.join(QLatin1Char(' '))));
    QCOMPARE(m_peer->mostConnectionsAtOnce(), 6);
}

void TestImageCache::aScreensPictureGoesAheadOfARefreshFromItsHost()
{
    // A refresh's two lists keep the host's six connections busy with slow answers and
    // have dozens waiting; a screen then asks for a picture of the same host. It takes one
    // of the next connections to come free, not a place behind the lists' entries.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 40); });
    QList<ImageResource> first;
    QList<ImageResource> second;
    for (int i = 0; i < 24; ++i) {
        first.append(resource(QStringLiteral("one-%1").arg(i), QStringLiteral("/images/one%1.png").arg(i)));
        second.append(resource(QStringLiteral("two-%1").arg(i), QStringLiteral("/images/two%1.png").arg(i)));
    }
    ImagePrefetcher withProgress(first, m_cache.get(), m_downloader.get());
    ImagePrefetcher silent(second, m_cache.get(), m_downloader.get());
    withProgress.start();
    silent.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests().size() >= 6, 5000);
    const qsizetype askedAfter = m_peer->requests().size();
    QLabel label;
    ImageLoading::setImage(&label, resource("shown", "/images/shown.png"), {}, m_downloader.get());
    QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(withProgress.isFinished() && silent.isFinished(), 10000);

    const QList<RecordedRequest> requests = m_peer->requests();
    QCOMPARE(requests.size(), 49);
    qsizetype shownAt = -1;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests.at(i).path == QLatin1String("/images/shown.png"))
            shownAt = i;
    }
    QVERIFY(shownAt >= 0);
    // Asked for while `askedAfter` requests had gone out: at most the six under way then
    // end (and are followed by the lists' next) before the screen's goes.
    QVERIFY2(shownAt <= askedAfter + 6,
             qPrintable(QStringLiteral("the screen's picture went %1th, asked after %2").arg(shownAt).arg(askedAfter)));
    QCOMPARE(m_peer->mostConnectionsAtOnce(), 6);
}

void TestImageCache::aScreensPictureIsNotWrittenBehindARefresh()
{
    // The refresh's answers come faster than the disk takes them; a screen's picture that
    // comes meanwhile is decoded and stored beside them, not after every one waiting.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4); });
    SlowDiskCache cache(m_dir->filePath(QStringLiteral("Slow")));
    ImageDownloader downloader(&cache);
    QList<ImageResource> list;
    for (int i = 0; i < 24; ++i)
        list.append(resource(QStringLiteral("l-%1").arg(i), QStringLiteral("/images/l%1.png").arg(i)));
    ImagePrefetcher prefetcher(list, &cache, &downloader);
    prefetcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests().size() >= 18, 5000);
    QLabel label;
    ImageLoading::setImage(&label, resource("shown", "/images/shown.png"), {}, &downloader);
    QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(prefetcher.isFinished(), 10000);
    QCOMPARE(prefetcher.report().completed.size(), 24);

    const QStringList keys = cache.keys();
    QCOMPARE(keys.size(), 25);
    const qsizetype shownAt = keys.indexOf(QStringLiteral("shown"));
    // At least 18 of the list's answers were in when the screen asked.
    QVERIFY2(shownAt >= 0 && shownAt < 12, qPrintable(keys.join(QLatin1Char(' '))));
}

void TestImageCache::anOrderGoesAheadOfARefreshsWaitingPictures_data()
{
    QTest::addColumn<int>("orders");

    QTest::newRow("one order") << 1;
    // Each sent from the previous one's answer, as the upload chain sends them.
    QTest::newRow("a chain of three") << 3;
}

void TestImageCache::anOrderGoesAheadOfARefreshsWaitingPictures()
{
    QFETCH(int, orders);

    // A refresh of sixty pictures, six at a time, dozens of them waiting; the rep's order
    // then goes over a pool of its own (as the upload chain's), and the server takes its
    // time to answer it.
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::red, 4, 20); });
    m_peer->script(QStringLiteral("/api/raw-orders"), ScriptedAnswer::json(201, "{}", 300));
    QList<ImageResource> list;
    for (int i = 0; i < 60; ++i)
        list.append(resource(QStringLiteral("p-%1").arg(i), QStringLiteral("/images/p%1.png").arg(i)));
    ImagePrefetcher refresh(list, m_cache.get(), m_downloader.get());
    refresh.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests().size() >= 6, 5000);

    http::TransferPool pool;
    const auto order = [this](int n) {
        http::TransferPool::Request request;
        request.method = "POST";
        request.url = m_peer->url(QStringLiteral("/api/raw-orders"));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QByteArrayLiteral("{\"order\":") + QByteArray::number(n) + '}';
        return request;
    };
    int answered = 0;
    qsizetype requestsAtTheLastAnswer = -1;
    std::function<void(http::TransferPool::Answer)> next = [&](http::TransferPool::Answer answer) {
        QVERIFY(answer.arrived);
        QCOMPARE(answer.status, 201);
        if (++answered < orders) {
            pool.send(order(answered), next);
            return;
        }
        requestsAtTheLastAnswer = m_peer->requests().size();
    };
    const qsizetype requestsAtTheSend = m_peer->requests().size();
    QVERIFY2(!refresh.isFinished() && requestsAtTheSend < 30, "the refresh had dozens of pictures waiting");
    pool.send(order(0), next);
    QTRY_COMPARE_WITH_TIMEOUT(answered, orders, 10000);

    // From the order's send to its (the chain's last) answer, only the pictures under way
    // at the send went out: none of those waiting started while an order was on its way.
    const qsizetype picturesMeanwhile = requestsAtTheLastAnswer - requestsAtTheSend - orders;
    QVERIFY2(picturesMeanwhile <= http::TransferPool::connectionsPerHost,
             qPrintable(QStringLiteral("%1 pictures went while the orders did").arg(picturesMeanwhile)));

    // Then the refresh goes on to its end: every picture fetched once and stored once, every
    // order sent once.
    QTRY_VERIFY_WITH_TIMEOUT(refresh.isFinished(), 10000);
    QCOMPARE(refresh.report().completed.size(), 60);
    QCOMPARE(m_peer->requestsTo(QStringLiteral("/api/raw-orders")).size(), orders);
    QStringList pictures;
    for (const RecordedRequest &request : m_peer->requests()) {
        if (request.path.startsWith(QLatin1String("/images/")))
            pictures.append(request.path);
    }
    QCOMPARE(pictures.size(), 60);
    QCOMPARE(QSet<QString>(pictures.cbegin(), pictures.cend()).size(), 60);
    for (const ImageResource &picture : std::as_const(list))
        QVERIFY(QFileInfo(m_cache->diskPath(picture.cacheKey)).isFile());
    QCOMPARE(QDir(m_cache->folder()).entryList(QDir::Files).size(), 60);
}

void TestImageCache::prefetchStoresTheBytesAsReceived_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("showable");

    QTest::newRow("png") << TestImages::png(Qt::blue, 6) << true << true;
    QTest::newRow("not an image") << QByteArray("<html><body>Mantenimiento</body></html>") << false << false;
    // Its header says PNG: it is stored undecoded, and refused when a screen asks for it.
    QTest::newRow("damaged png") << damagedPng() << true << false;
}

void TestImageCache::prefetchStoresTheBytesAsReceived()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, stored);
    QFETCH(bool, showable);

    m_peer->script(QStringLiteral("/images/p.png"), ScriptedAnswer::of(200, body, "image/png"));
    const QString key = QStringLiteral("p");
    ImagePrefetcher prefetcher({resource(key, "/images/p.png")}, m_cache.get(), m_downloader.get());
    prefetcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(prefetcher.isFinished(), 5000);
    QCOMPARE(prefetcher.report().completed.size(), stored ? 1 : 0);
    QCOMPARE(prefetcher.report().failed.size(), stored ? 0 : 1);
    // Nothing is decoded for a list: the bytes lie on disk as they came.
    QVERIFY(!m_cache->holdsInMemory(key));
    QFile file(m_cache->diskPath(key));
    QCOMPARE(file.exists(), stored);
    if (stored) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        file.close();
    }

    // A screen asking for it decodes it then; a damaged picture is dropped, so that the
    // next refresh fetches it again.
    const std::optional<QImage> shown = m_cache->image(key);
    QCOMPARE(shown.has_value(), showable);
    if (showable)
        QCOMPARE(shown->size(), QSize(6, 6));
    QCOMPARE(QFileInfo::exists(m_cache->diskPath(key)), showable);
}

void TestImageCache::eachOfASeriesIsToldByItsOwnBytes_data()
{
    // Pictures stored one after another on one thread, as a refresh's: each is stored when
    // its own bytes are of an image format, whatever the one before it was.
    QTest::addColumn<QStringList>("series");

    QTest::newRow("png, then jpeg") << QStringList{"PNG", "JPEG"};
    QTest::newRow("jpeg, then png") << QStringList{"JPEG", "PNG", "PNG"};
    QTest::newRow("png, then no picture, then png") << QStringList{"PNG", "text", "PNG"};
    QTest::newRow("bmp, png, no picture, jpeg, bmp") << QStringList{"BMP", "PNG", "text", "JPEG", "BMP"};
}

void TestImageCache::eachOfASeriesIsToldByItsOwnBytes()
{
    QFETCH(QStringList, series);

    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (qsizetype i = 0; i < series.size(); ++i) {
        const QString &format = series.at(i);
        QByteArray bytes;
        if (format == QLatin1String("text")) {
            bytes = "<html><body>Mantenimiento</body></html>";
        } else {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(image.save(&buffer, qPrintable(format)));
        }
        const QString key = QStringLiteral("series-%1").arg(i);
        const bool picture = format != QLatin1String("text");
        QCOMPARE(m_cache->store(key, bytes), picture);
        QCOMPARE(QFileInfo::exists(m_cache->diskPath(key)), picture);
        if (picture)
            QCOMPARE(m_cache->image(key)->size(), QSize(5, 5));
    }
}

void TestImageCache::aScreenJoiningAPrefetchGetsThePicture()
{
    m_peer->setFallback([](const RecordedRequest &) { return png(Qt::blue, 9, 300); });
    const ImageResource picture = resource("joined", "/images/joined.png");
    ImagePrefetcher prefetcher({picture}, m_cache.get(), m_downloader.get());
    prefetcher.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), 1, 5000);
    // The screen comes while the list's download is under way: it joins it.
    QLabel label;
    ImageLoading::setImage(&label, picture, {}, m_downloader.get());
    QTRY_VERIFY_WITH_TIMEOUT(prefetcher.isFinished(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 5000);
    QCOMPARE(label.pixmap().size(), QSize(9, 9));
    QCOMPARE(prefetcher.report().completed.size(), 1);
    QCOMPARE(m_peer->requests().size(), 1);
}

void TestImageCache::theFolderIsMadeAgainWhenItHasGone()
{
    QVERIFY(m_cache->store(QStringLiteral("before"), TestImages::png(Qt::red, 2)));
    // Cleared from outside while the app runs (a system cleaner, the user).
    QVERIFY(QDir(m_cache->folder()).removeRecursively());
    QVERIFY(m_cache->store(QStringLiteral("after"), TestImages::png(Qt::red, 3)));
    QVERIFY(QFileInfo(m_cache->diskPath(QStringLiteral("after"))).isFile());
    m_cache->removeAll();
    QVERIFY(!QDir(m_cache->folder()).exists());
    QVERIFY(m_cache->store(QStringLiteral("again"), TestImages::png(Qt::red, 4)));
    QCOMPARE(m_cache->image(QStringLiteral("again"))->size(), QSize(4, 4));
}

QTEST_MAIN(TestImageCache)
#include "tst_imagecache.moc"
