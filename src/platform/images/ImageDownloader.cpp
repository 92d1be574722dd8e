#include "platform/images/ImageDownloader.h"

#include "platform/images/ImageCache.h"
#include "platform/http/TransferPool.h"
#include "platform/foundation/ThreadOwner.h"

#include <algorithm>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QThread>

namespace {
const char *const requestedKeyProperty = "velmoImageCacheKey";

constexpr qsizetype resultsAtOnce = 6;
// The lists' results reach the main thread at most once a frame of the screen.
constexpr qint64 listDeliveryFrameMs = 16;

QEvent::Type deliverResultsEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The store worker gives the cores to the downloads, the screens and the servers first:
// what it writes is only a copy for later, and the sooner the refresh's requests are over,
// the sooner its connections serve a screen's picture or an order.
void lowerThisThreadsPriority()
{
    thread_local bool lowered = false;
    if (!std::exchange(lowered, true))
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
}

QEvent::Type deliverScreenResultsEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
}

// The download thread's side: its connection pool, the lists taking turns, the screens'
// downloads waiting for a connection, and the lists' answers waiting to be written.
class ImageDownloader::Network : public QObject {
public:
    explicit Network(ImageDownloader *owner) : m_owner(owner), m_pool(poolOptions())
    {
        // The lists' downloads held back by an order resume once the last order is in.
        m_ordersWatch = http::OnceSendsUnderWay::watch(
            [this] { QMetaObject::invokeMethod(this, [this] { takeTurns(); }, Qt::QueuedConnection); });
    }
    ~Network() override { http::OnceSendsUnderWay::unwatch(m_ordersWatch); }

    // A list whose downloads take turns: at most `limit` under way.
    struct Turns {
        QList<std::pair<QString, CompactUrl>> entries;
        qsizetype next = 0;
        int running = 0;
        int limit = 1;
        std::shared_ptr<ImageCache::Lifetime> lifetime;
    };

    void startTurns(std::shared_ptr<Turns> turns)
    {
        m_turns.append(std::move(turns));
        takeTurns();
    }

    // A picture a screen shows: it goes ahead of every list's next download, and waits
    // only when its host's connections are all taken (then for the first that comes free).
    void getForScreen(const QString &cacheKey, const QUrl &url, const std::shared_ptr<ImageCache::Lifetime> &lifetime)
    {
        const QString origin = originOf(url);
        if (m_underWay.value(origin) < http::TransferPool::connectionsPerHost) {
            get(cacheKey, url, origin, true, lifetime);
            return;
        }
        m_screensWaiting.append(ScreenDownload{cacheKey, url, lifetime});
    }

    void abortAll()
    {
        // Entries whose turn has not come and screens' downloads still waiting fail at
        // once; the pool ends the downloads under way synchronously, which posts their
        // failures. Answers already in are stored and complete as usual.
        QList<Result> failed;
        for (const ScreenDownload &waiting : std::as_const(m_screensWaiting))
            failed.append(Result{waiting.cacheKey, false, QImage(), true});
        m_screensWaiting.clear();
        const QList<std::shared_ptr<Turns>> lists = m_turns;
        for (const std::shared_ptr<Turns> &turns : lists) {
            for (qsizetype i = turns->next; i < turns->entries.size(); ++i)
                failed.append(Result{turns->entries.at(i).first, false, QImage(), false});
            turns->next = turns->entries.size();
        }
        m_owner->post(std::move(failed));
        m_pool.abortAll();
    }

private:
    struct ScreenDownload {
        QString cacheKey;
        QUrl url;
        std::shared_ptr<ImageCache::Lifetime> lifetime;
    };
    struct Received {
        QString cacheKey;
        QByteArray bytes;
        std::shared_ptr<ImageCache::Lifetime> lifetime;
    };

    static http::TransferPool::Options poolOptions()
    {
        http::TransferPool::Options options;
        options.silenceTimeout = std::chrono::milliseconds(downloadTimeoutMs);
        options.limits.maximumBodySize = maximumPictureBytes;
        options.limits.totalTimeout = std::chrono::milliseconds(pictureTotalTimeoutMs);
        return options;
    }

    static QString originOf(const QUrl &url)
    {
        return url.scheme() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':')
            + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    }

    // With `decode` (a screen waits for it) the answer is decoded and stored on a worker;
    // else (a list's) it is written here, right after the next requests have gone out.
    // Either way into the cache of `lifetime`, unless that cache is gone by then.
    // `origin` is originOf(url), which the caller has just looked at.
    void get(const QString &cacheKey, const QUrl &url, const QString &origin, bool decode,
             const std::shared_ptr<ImageCache::Lifetime> &lifetime, const std::shared_ptr<Turns> &turns = {})
    {
        ++m_underWay[origin];
        // One pool of at most six connections to a host, for every download of the app's
        // pictures: a refresh's two lists and the screens' own share it.
        m_pool.get(url, [this, cacheKey, decode, lifetime, turns, origin](http::TransferPool::Answer answer) {
            const bool arrived = answer.arrived && answer.status >= 200 && answer.status <= 299;
            if (!arrived) {
                m_owner->post({Result{cacheKey, false, QImage(), decode}});
            } else if (!decode) {
                bool idle = false;
                {
                    QMutexLocker lock(&m_receivedMutex);
                    m_received.append(Received{cacheKey, std::move(answer.body), lifetime});
                    idle = !std::exchange(m_storing, true);
                }
                if (idle)
                    m_owner->m_storePool.start([this] { storeReceived(); });
            } else if (ImageCache *cache = ImageCache::beginUse(lifetime)) {
                ImageDownloader *owner = m_owner;
                owner->m_decodePool.start([owner, cache, cacheKey, bytes = std::move(answer.body)] {
                    QImage image;
                    const bool stored = cache->store(cacheKey, bytes, &image);
                    // A picture that decoded but could not be written is still shown.
                    owner->post({Result{cacheKey, stored || !image.isNull(), image, true}});
                    cache->endBackgroundUse();
                });
            } else {
                m_owner->post({Result{cacheKey, false, QImage(), true}});
            }
            if (--m_underWay[origin] <= 0)
                m_underWay.remove(origin);
            if (turns) {
                --turns->running;
                --m_listsRunning;
            }
            takeTurns();
        });
    }

    // On the store worker: the lists' answers received so far, written to the cache in the
    // order they came, until none is left. A refresh writes thousands of small files into
    // one folder: one writer takes them as they come (several would only take turns at
    // the folder's lock), and it is woken once for all that arrive while it writes, not
    // once a picture.
    void storeReceived()
    {
        lowerThisThreadsPriority();
        for (;;) {
            QList<Received> received;
            {
                QMutexLocker lock(&m_receivedMutex);
                received.swap(m_received);
                if (received.isEmpty()) {
                    m_storing = false;
                    return;
                }
            }
            QList<Result> results;
            results.reserve(received.size());
            for (const Received &answer : std::as_const(received)) {
                bool stored = false;
                if (ImageCache *cache = ImageCache::beginUse(answer.lifetime)) {
                    stored = cache->store(answer.cacheKey, answer.bytes);
                    cache->endBackgroundUse();
                }
                results.append(Result{answer.cacheKey, stored, QImage(), false});
            }
            m_owner->post(std::move(results));
        }
    }

    // The screens' downloads waiting go first, each as soon as its host has a connection
    // free. Then the lists take their turns in the order they came, and all of them
    // together keep no more downloads under way than the pool has connections to a host.
    // curl would park any beyond those, and each time a connection comes free it sets a
    // new connection up for a parked one and for the one just added, only to park one of
    // them again: on a refresh of thousands, work for nothing on the download thread for
    // every picture. While an order goes (OnceSendsUnderWay) no list starts another
    // download: the rep is waiting for the order, a refresh's copy is for later.
    void takeTurns()
    {
        for (qsizetype i = 0; i < m_screensWaiting.size();) {
            const ScreenDownload &waiting = m_screensWaiting.at(i);
            const QString origin = originOf(waiting.url);
            if (m_underWay.value(origin) < http::TransferPool::connectionsPerHost) {
                const ScreenDownload taken = m_screensWaiting.takeAt(i);
                get(taken.cacheKey, taken.url, origin, true, taken.lifetime);
            } else {
                ++i;
            }
        }
        if (http::OnceSendsUnderWay::any())
            return;
        const QList<std::shared_ptr<Turns>> lists = m_turns;
        for (const std::shared_ptr<Turns> &turns : lists) {
            while (m_listsRunning < http::TransferPool::connectionsPerHost && turns->running < turns->limit
                   && turns->next < turns->entries.size()) {
                const auto &[key, url] = turns->entries.at(turns->next);
                const QUrl address = url;
                // Its host's connections are taken (by screens' pictures): curl would park it.
                const QString origin = originOf(address);
                if (m_underWay.value(origin) >= http::TransferPool::connectionsPerHost)
                    break;
                ++turns->next;
                ++turns->running;
                ++m_listsRunning;
                get(key, address, origin, false, turns->lifetime, turns);
            }
        }
        m_turns.removeIf([](const std::shared_ptr<Turns> &turns) {
            return turns->running == 0 && turns->next >= turns->entries.size();
        });
    }

    ImageDownloader *m_owner;
    http::OnceSendsUnderWay::Watch m_ordersWatch = 0;
    QList<std::shared_ptr<Turns>> m_turns;
    // The lists' downloads under way, over all of them.
    int m_listsRunning = 0;
    // Every download under way (the lists' and the screens'), by scheme, host and port.
    QHash<QString, int> m_underWay;
    QList<ScreenDownload> m_screensWaiting;
    QMutex m_receivedMutex;
    QList<Received> m_received;
    // Whether the store worker is taking them.
    bool m_storing = false;
    http::TransferPool m_pool;
};

ImageDownloader::ImageDownloader(ImageCache *cache, QObject *parent) : QObject(parent), m_cache(cache)
{
    // Decoding is short; a few workers keep up with six downloads at once.
    m_decodePool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 4));
    m_storePool.setMaxThreadCount(1);
    // Named, so that a profile or a stack tells them from Qt's own pooled threads.
    m_storePool.setObjectName(QStringLiteral("PictureStore"));
    m_decodePool.setObjectName(QStringLiteral("PictureDecode"));
    m_thread.setObjectName(QStringLiteral("ImageDownloads"));
}

ImageDownloader::~ImageDownloader()
{
    m_waiters.clear();
    cancelAll();
    if (m_network) {
        Network *network = m_network;
        QMetaObject::invokeMethod(network, [network] { delete network; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

ImageDownloader &ImageDownloader::shared()
{
    // Made on first use on the main thread; destroyed at the end of the program, which
    // stops and joins its download thread and its store workers.
    static auto *owner = new ThreadOwner::UntilApplicationEnds<ImageDownloader>(
        [] { return std::make_unique<ImageDownloader>(); });
    if (ImageDownloader *made = owner->get())
        return *made;
    // Refused, the application's end has begun: this one starts no thread, and every
    // download it is asked for fails at once.
    static auto *refusing = [] {
        auto *downloader = new ImageDownloader();
        downloader->m_refuses = true;
        return downloader;
    }();
    return *refusing;
}

ImageCache &ImageDownloader::cache() const
{
    return m_cache ? *m_cache : ImageCache::shared();
}

ImageDownloader::Network *ImageDownloader::network()
{
    // Started at the first download, so a start that downloads nothing pays nothing.
    if (!m_network) {
        m_thread.start();
        QObject context;
        context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &context, [this] { m_network = new Network(this); }, Qt::BlockingQueuedConnection);
    }
    return m_network;
}

bool ImageDownloader::isDownloadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void ImageDownloader::fetch(const ImageResource &resource, QObject *context, Completion completion)
{
    if (const auto held = cache().image(resource.cacheKey)) {
        if (completion)
            completion(Outcome::cached, *held);
        return;
    }
    download(resource, context, std::move(completion));
}

void ImageDownloader::download(const ImageResource &resource, QObject *context, Completion completion)
{
    const QString key = resource.cacheKey;
    if (m_refuses || key.isEmpty() || !isDownloadable(resource.downloadURL)) {
        if (completion)
            completion(Outcome::failed, QImage());
        return;
    }
    m_waiters[key].append(Waiter{context, context != nullptr, true, std::move(completion)});
    if (m_inFlight.contains(key))
        return;
    m_inFlight.insert(key);
    Network *worker = network();
    const QUrl url = resource.downloadURL;
    QMetaObject::invokeMethod(
        worker, [worker, key, url, lifetime = cache().lifetime()] { worker->getForScreen(key, url, lifetime); },
        Qt::QueuedConnection);
}

void ImageDownloader::downloadInTurn(const QList<ImageResource> &resources, int maxAtOnce, QObject *context,
                                     ListCompletion completion)
{
    auto turns = std::make_shared<Network::Turns>();
    turns->limit = qMax(1, maxAtOnce);
    turns->lifetime = cache().lifetime();
    auto shared = std::make_shared<ListCompletion>(std::move(completion));
    for (qsizetype index = 0; index < resources.size(); ++index) {
        const ImageResource &resource = resources.at(index);
        Completion each = [shared, index](Outcome outcome, const QImage &image) {
            if (*shared)
                (*shared)(index, outcome, image);
        };
        const QString key = resource.cacheKey;
        if (m_refuses || key.isEmpty() || !isDownloadable(resource.downloadURL)) {
            each(Outcome::failed, QImage());
            continue;
        }
        m_waiters[key].append(Waiter{context, context != nullptr, false, std::move(each)});
        if (m_inFlight.contains(key))
            continue;
        m_inFlight.insert(key);
        turns->entries.append({key, resource.downloadURL});
    }
    if (turns->entries.isEmpty())
        return;
    Network *worker = network();
    QMetaObject::invokeMethod(worker, [worker, turns] { worker->startTurns(turns); }, Qt::QueuedConnection);
}

void ImageDownloader::post(QList<Result> results)
{
    bool firstForScreens = false;
    bool firstForLists = false;
    {
        QMutexLocker lock(&m_resultsMutex);
        for (Result &result : results) {
            if (result.forScreen) {
                firstForScreens |= m_screenResults.isEmpty();
                m_screenResults.append(std::move(result));
            } else {
                m_results.append(std::move(result));
            }
        }
        firstForLists = !m_results.isEmpty() && !std::exchange(m_listDeliveryAsked, true);
    }
    // One delivery takes every result posted until it runs. A list's waits behind the
    // main thread's other events: during a refresh of thousands of images, the answers to
    // the app's own requests (an order upload, a screen's data) come first. A screen's
    // picture is one of those, and goes ahead of every list's. A refresh stores a picture
    // every few hundred microseconds: a list's results are taken at most once a frame,
    // so the main thread wakes for them some sixty times a second, not once a picture.
    if (firstForScreens)
        QCoreApplication::postEvent(this, new QEvent(deliverScreenResultsEvent()));
    if (firstForLists)
        QCoreApplication::postEvent(this, new QEvent(deliverResultsEvent()), Qt::LowEventPriority);
}

bool ImageDownloader::event(QEvent *event)
{
    if (event->type() == deliverScreenResultsEvent()) {
        QList<Result> results;
        {
            QMutexLocker lock(&m_resultsMutex);
            results.swap(m_screenResults);
        }
        deliver(results);
        return true;
    }
    if (event->type() == deliverResultsEvent()) {
        const qint64 rest = m_sinceListDelivery.isValid() && !m_listDeliveryGoesOn
            ? listDeliveryFrameMs - m_sinceListDelivery.elapsed()
            : 0;
        if (rest > 0)
            m_listDeliveryTimer.start(int(rest), Qt::PreciseTimer, this);
        else
            deliverResults(resultsAtOnce);
        return true;
    }
    return QObject::event(event);
}

void ImageDownloader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_listDeliveryTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_listDeliveryTimer.stop();
    deliverResults(resultsAtOnce);
}

void ImageDownloader::deliverResults(qsizetype limit)
{
    QList<Result> results;
    bool more = false;
    {
        QMutexLocker lock(&m_resultsMutex);
        results.swap(m_screenResults);
        if (limit <= 0 || m_results.size() <= limit) {
            results.append(std::move(m_results));
            m_results.clear();
            // The next result asks for a delivery again.
            m_listDeliveryAsked = false;
        } else {
            results.append(m_results.first(limit));
            m_results.remove(0, limit);
            more = true;
        }
    }
    m_sinceListDelivery.start();
    // A few at a time, so an event of the app's own never waits for a long batch; the
    // rest of the frame's follow in the next turns.
    m_listDeliveryGoesOn = more;
    if (more)
        QCoreApplication::postEvent(this, new QEvent(deliverResultsEvent()), Qt::LowEventPriority);
    deliver(results);
}

void ImageDownloader::deliver(const QList<Result> &results)
{
    for (const Result &result : std::as_const(results)) {
        QList<Waiter> waiters = m_waiters.take(result.cacheKey);
        if (result.stored && result.image.isNull()
            && std::any_of(waiters.cbegin(), waiters.cend(), [](const Waiter &w) { return w.wantsImage; })) {
            // A prefetch stored the bytes without decoding them, and a screen joined it
            // meanwhile: the picture is decoded for it on a worker, the list hears now.
            QList<Waiter> wanting;
            QList<Waiter> others;
            for (Waiter &waiter : waiters)
                (waiter.wantsImage ? wanting : others).append(std::move(waiter));
            m_waiters.insert(result.cacheKey, std::move(wanting));
            decodeStored(result.cacheKey);
            notify(others, Outcome::downloaded, QImage());
            continue;
        }
        m_inFlight.remove(result.cacheKey);
        notify(waiters, result.stored ? Outcome::downloaded : Outcome::failed, result.image);
    }
    // Qt's tables keep the room of their largest size: after a prefetch of thousands,
    // hundreds of kilobytes for nothing.
    if (m_inFlight.isEmpty() && m_waiters.isEmpty()) {
        m_inFlight = {};
        m_waiters = {};
    }
}

void ImageDownloader::decodeStored(const QString &cacheKey)
{
    m_decodePool.start([this, cacheKey, lifetime = cache().lifetime()] {
        std::optional<QImage> image;
        if (ImageCache *cache = ImageCache::beginUse(lifetime)) {
            image = cache->image(cacheKey);
            cache->endBackgroundUse();
        }
        post({Result{cacheKey, image.has_value(), image.value_or(QImage()), true}});
    });
}

void ImageDownloader::notify(const QList<Waiter> &waiters, Outcome outcome, const QImage &image)
{
    for (const Waiter &waiter : waiters) {
        if (waiter.hasContext && !waiter.context)
            continue;
        if (waiter.completion)
            waiter.completion(outcome, image);
    }
}

void ImageDownloader::cancelAll()
{
    if (m_network) {
        // The queued requests start first, then all of them are aborted.
        Network *worker = m_network;
        QMetaObject::invokeMethod(worker, [worker] { worker->abortAll(); }, Qt::BlockingQueuedConnection);
    }
    m_storePool.waitForDone();
    m_decodePool.waitForDone();
    deliverResults();
    // The pictures those answers had decoded for a screen.
    m_decodePool.waitForDone();
    deliverResults();
    // Nothing should be left; whatever is still counts as failed.
    const QSet<QString> left = std::exchange(m_inFlight, {});
    for (const QString &key : left)
        notify(m_waiters.take(key), Outcome::failed, QImage());
}

namespace ImageLoading {

namespace {
template <class Widget, class Apply>
void load(Widget *widget, const ImageResource &resource, const QPixmap &placeholder, ImageDownloader *downloader,
          Apply apply)
{
    if (!widget)
        return;
    widget->setProperty(requestedKeyProperty, resource.cacheKey);
    if (!placeholder.isNull())
        apply(widget, placeholder);
    ImageDownloader &loader = downloader ? *downloader : ImageDownloader::shared();
    QPointer<Widget> guard(widget);
    const QString key = resource.cacheKey;
    loader.fetch(resource, widget, [guard, key, apply](ImageDownloader::Outcome outcome, const QImage &image) {
        if (!guard || outcome == ImageDownloader::Outcome::failed || image.isNull())
            return;
        if (guard->property(requestedKeyProperty).toString() != key)
            return;
        apply(guard.data(), QPixmap::fromImage(image));
    });
}
}

void setImage(QLabel *label, const ImageResource &resource, const QPixmap &placeholder, ImageDownloader *downloader)
{
    load(label, resource, placeholder, downloader, [](QLabel *target, const QPixmap &pixmap) { target->setPixmap(pixmap); });
}

void setImage(QAbstractButton *button, const ImageResource &resource, const QPixmap &placeholder,
              ImageDownloader *downloader)
{
    load(button, resource, placeholder, downloader,
         [](QAbstractButton *target, const QPixmap &pixmap) { target->setIcon(QIcon(pixmap)); });
}

ImageResource resourceForUrl(const QUrl &url)
{
    return ImageResource{url.toString(), url};
}

QString requestedKey(const QObject *widget)
{
    return widget ? widget->property(requestedKeyProperty).toString() : QString();
}

}
