// Three flows a user feels, each against a yardstick measured in the same run:
//  - the cold image refresh of the large catalogue (every image downloaded into an empty
//    cache, as the home screen's refresh does it) against curl fetching the same URLs
//    six at a time; then a second refresh, which must send nothing;
//  - the chain upload of 100 pending orders against the same 100 POSTs by curl in
//    sequence, once on a quiet app and once started together with a cold refresh (as
//    in the first second after a login);
//  - the main-thread stall of a focus loss with the large catalogue in memory (nothing
//    changed, then a changed catalogue) against the 50 ms a frame may be late.

#include "BenchSupport.h"
#include "LargeCatalogue.h"

#include "app/launch/AppDelegate.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "core/AppNotifications.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/images/ImagePrefetcher.h"
#include "storage/NetworkRawOrderSender.h"
#include "storage/OrderUploadManager.h"
#include "support/BackofficePeer.h"
#include "support/TestImages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int ordersInChain = 100;
constexpr int imageDownloadsAtOnce = 5; // as the home screen's refresh

QList<ImageResource> imageResources(const QList<HashedResource> &resources)
{
    QList<ImageResource> images;
    for (const HashedResource &resource : resources)
        images.append(ImageResource{resource.cacheKey, resource.downloadURL});
    return images;
}

struct Refresh {
    QList<ImageResource> withProgress;
    QList<ImageResource> inBackground;
    qsizetype size() const { return withProgress.size() + inBackground.size(); }
};

// The home screen's two prefetchers over the catalogue's images.
class RunningRefresh {
public:
    explicit RunningRefresh(const Refresh &refresh)
        : m_progress(refresh.withProgress), m_silent(refresh.inBackground)
    {
        m_progress.setMaxConcurrentDownloads(imageDownloadsAtOnce);
        m_silent.setMaxConcurrentDownloads(imageDownloadsAtOnce);
        m_progress.start();
        m_silent.start();
    }
    bool finished() const { return m_progress.isFinished() && m_silent.isFinished(); }
    QList<ImageResource> failed() const { return m_progress.report().failed + m_silent.report().failed; }
    // Every image downloaded (a key in both lists is downloaded once, then skipped).
    bool allDownloaded(qsizetype total) const
    {
        return failed().isEmpty() && m_progress.report().handled() + m_silent.report().handled() == total;
    }
    qsizetype completed() const
    {
        return m_progress.report().completed.size() + m_silent.report().completed.size();
    }

private:
    ImagePrefetcher m_progress;
    ImagePrefetcher m_silent;
};

// One order as the disk holds it, and as the client sends it (with its file name).
QByteArray sampleOrder()
{
    QFile file(QStringLiteral(VELMO_SAMPLE_ORDER));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample order missing");
    return file.readAll();
}

std::optional<double> chainUpload(NetworkManager &client, const QByteArray &order)
{
    // The manager hands the REST client the order's object, as the app's chain does.
    const QJsonObject object = QJsonDocument::fromJson(order).object();
    QList<OrderUploadManager::PendingOrder> orders;
    for (int i = 0; i < ordersInChain; ++i)
        orders.append({QStringLiteral("Pedido %1").arg(i), [object] { return std::optional<QJsonObject>(object); }});
    NetworkRawOrderSender sender(client);
    auto group = std::make_shared<DispatchGroup>();
    for (int i = 0; i < ordersInChain; ++i)
        group->enter();
    bool done = false;
    group->notify([&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    auto manager = OrderUploadManager::create(orders, group, sender);
    NotificationCenter::shared().post(AppNotification::UploadOrder);
    if (!spinUntil([&] { return done; }, 120000))
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

QList<QUrl> refreshUrls(const Refresh &refresh)
{
    QList<QUrl> urls;
    for (const QList<ImageResource> *list : {&refresh.withProgress, &refresh.inBackground}) {
        for (const ImageResource &image : *list)
            urls.append(image.downloadURL);
    }
    return urls;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

int benchRefreshAndUpload()
{
    const QByteArray png = TestImages::png(Qt::darkRed, 48);
    PeerOnThread peer([png](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, png, 0, "image/png", {}, 0};
        return ScriptedAnswer::json(200, "{}");
    });
    if (!peer.isListening()) {
        std::fprintf(stderr, "the back-office peer cannot listen\n");
        return 1;
    }
    QByteArray catalogueBytes = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    catalogueBytes.replace("http://127.0.0.1:8080", peer.baseAddress().toUtf8());
    auto catalogue = decodeJSON<ApplicationInformation>(catalogueBytes);
    if (!catalogue.ok()) {
        std::fprintf(stderr, "the large catalogue does not decode\n");
        return 1;
    }
    const Refresh refresh{imageResources(catalogue->imagesToPrefetch(HashedResource::prefetchWithProgress)),
                          imageResources(catalogue->imagesToPrefetch(HashedResource::prefetchInBackground))};

    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress();
    endpoints.paths.insert(QStringLiteral("sendRawOrder"), QStringLiteral("/api/sendRawOrder"));
    NetworkManager client(endpoints);
    const QByteArray order = sampleOrder();
    const QString orderUrl = peer.baseAddress() + QStringLiteral("/api/sendRawOrder");

    // Warm both sides once (connections, first-use costs), then take medians.
    chainUpload(client, order);
    curlChain(orderUrl, order, ordersInChain);
    if (qEnvironmentVariableIsSet("VELMO_BENCH_PROFILE_UPLOAD")) {
        // For a profiler: the quiet chain alone, many times.
        for (int i = 0; i < 30; ++i)
            chainUpload(client, order);
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELMO_BENCH_PROFILE_REFRESH")) {
        for (int i = 0; i < 3; ++i) {
            QTemporaryDir dir;
            ImageCache::installShared(std::make_unique<ImageCache>(dir.filePath(QStringLiteral("ImageCache"))));
            RunningRefresh cold(refresh);
            spinUntil([&] { return cold.finished(); }, 300000);
            ImageCache::installShared(nullptr);
        }
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELMO_BENCH_PROFILE_BUSY")) {
        QTemporaryDir dir;
        ImageCache::installShared(std::make_unique<ImageCache>(dir.filePath(QStringLiteral("ImageCache"))));
        RunningRefresh cold(refresh);
        const auto ms = chainUpload(client, order);
        std::printf("busy chain %.1f ms\n", ms.value_or(-1));
        spinUntil([&] { return cold.finished(); }, 300000);
        ImageCache::installShared(nullptr);
        return 0;
    }

    QList<double> refreshes, curlRefreshes, quietUploads, curlUploads, busyUploads, busyCurlUploads;
    int secondRefreshRequests = -1;
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir dir;
        ImageCache::installShared(std::make_unique<ImageCache>(dir.filePath(QStringLiteral("ImageCache"))));
        QElapsedTimer clock;
        clock.start();
        {
            RunningRefresh cold(refresh);
            if (!spinUntil([&] { return cold.finished(); }, 300000) || !cold.allDownloaded(refresh.size())) {
                std::fprintf(stderr, "the cold refresh did not complete (%lld of %lld)\n",
                             qlonglong(cold.completed()), qlonglong(refresh.size()));
                for (const ImageResource &image : cold.failed())
                    std::fprintf(stderr, "  failed: %s\n", qPrintable(image.downloadURL.toString()));
                return 1;
            }
        }
        refreshes.append(double(clock.nsecsElapsed()) / 1e6);
        peer.resetRequestCount();
        {
            ImageCache::shared().clearMemory();
            RunningRefresh warm(refresh);
            spinUntil([&] { return warm.finished(); }, 60000);
        }
        secondRefreshRequests = peer.requestCount();

        QTemporaryDir curlDir;
        if (const auto ms = curlImages(refreshUrls(refresh), curlDir.path()))
            curlRefreshes.append(*ms);

        if (const auto ms = chainUpload(client, order))
            quietUploads.append(*ms);
        if (const auto ms = curlChain(orderUrl, order, ordersInChain))
            curlUploads.append(*ms);

        // The upload started together with a cold refresh, as right after a login.
        QTemporaryDir busyDir;
        ImageCache::installShared(std::make_unique<ImageCache>(busyDir.filePath(QStringLiteral("ImageCache"))));
        {
            RunningRefresh cold(refresh);
            if (const auto ms = chainUpload(client, order))
                busyUploads.append(*ms);
            ImageDownloader::shared().cancelAll();
        }
        // The yardstick under the same load: curl's chain beside the same cold refresh.
        QTemporaryDir busyCurlDir;
        ImageCache::installShared(std::make_unique<ImageCache>(busyCurlDir.filePath(QStringLiteral("ImageCache"))));
        {
            RunningRefresh cold(refresh);
            if (const auto ms = curlChain(orderUrl, order, ordersInChain))
                busyCurlUploads.append(*ms);
            ImageDownloader::shared().cancelAll();
        }
        ImageCache::installShared(nullptr);
    }

    printRow(QStringLiteral("cold image refresh (%1 images)").arg(refresh.size()), median(refreshes),
             QStringLiteral("curl --parallel-max 6"), median(curlRefreshes), 2.0);
    std::printf("| second refresh | %d requests | — | — | 0 requests %s |\n", secondRefreshRequests,
                secondRefreshRequests == 0 ? "ok" : "OVER");
    printRow(QStringLiteral("chain upload of %1 orders").arg(ordersInChain), median(quietUploads),
             QStringLiteral("curl in sequence"), median(curlUploads), 2.0);
    printRow(QStringLiteral("chain upload during a cold refresh"), median(busyUploads),
             QStringLiteral("curl in sequence during one"), median(busyCurlUploads), 2.0);
    std::printf("| (the same, against quiet curl) | %.1f ms | curl in sequence %.1f ms | %.2f× | — |\n",
                median(busyUploads), median(curlUploads), median(busyUploads) / median(curlUploads));
    return 0;
}

bool writeDocument(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(AppPaths::documents());
    QFile file(AppPaths::documents() + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int benchFocusLoss()
{
    const QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    LoginResult login;
    login.msg = QStringLiteral("ok");
    if (!writeDocument(AppSingleton::applicationInformationFileName(), catalogue)
        || !writeDocument(AppSingleton::loginResultFileName(), encodeJSON(login).value_or(QByteArray()))) {
        std::fprintf(stderr, "the session files cannot be written\n");
        return 1;
    }
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    if (!AppSingleton::shared().restoreStoredSession()) {
        std::fprintf(stderr, "the stored session does not read back\n");
        return 1;
    }
    AppDelegate delegate;
    auto stall = [&delegate] {
        QElapsedTimer clock;
        clock.start();
        delegate.applicationDidEnterBackground();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    double unchanged = 0;
    for (int i = 0; i < 3; ++i)
        unchanged = std::max(unchanged, stall());
    // A downloaded catalogue: a new value, so the write is due.
    ApplicationInformation downloaded = decodeJSON<ApplicationInformation>(catalogue).value();
    downloaded.images.removeLast();
    AppSingleton::shared().applicationInformation = downloaded;
    const double changed = stall();
    QElapsedTimer writing;
    writing.start();
    AppSingleton::waitForStoredSession();
    const double backgroundWrite = double(writing.nsecsElapsed()) / 1e6;
    QElapsedTimer quitting;
    quitting.start();
    delegate.applicationWillTerminate();
    const double quit = double(quitting.nsecsElapsed()) / 1e6;

    printRow(QStringLiteral("focus loss, nothing changed (worst of 3)"), unchanged,
             QStringLiteral("frame budget"), 50.0, 1.0);
    printRow(QStringLiteral("focus loss, catalogue changed (write %1 ms off the main thread)")
                 .arg(backgroundWrite, 0, 'f', 0),
             changed, QStringLiteral("frame budget"), 50.0, 1.0);
    printRow(QStringLiteral("quit with nothing to write"), quit, QStringLiteral("frame budget"), 50.0, 1.0);
    return 0;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session files go to the test folders, never to a real user's documents.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool all = arguments.size() < 2;
    int status = 0;
    if (all || arguments.contains(QStringLiteral("focus")))
        status |= benchFocusLoss();
    if (all || arguments.contains(QStringLiteral("network")))
        status |= benchRefreshAndUpload();
    return status;
}
