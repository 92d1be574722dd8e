#include "platform/images/ImageDownloader.h"

#include "platform/images/ImageCache.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {
const char *const requestedKeyProperty = "velmoImageCacheKey";
}

ImageDownloader::ImageDownloader(ImageCache *cache, QObject *parent) : QObject(parent), m_cache(cache)
{
    m_session.setTransferTimeout(downloadTimeoutMs);
    // A redirect to a plain-text address after a secure one is refused.
    m_session.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Decoding and writing are short; a few workers keep up with six downloads at once.
    m_storePool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 4));
}

ImageDownloader::~ImageDownloader()
{
    m_waiters.clear();
    cancelAll();
}

ImageDownloader &ImageDownloader::shared()
{
    // Made on first use on the main thread and never released.
    static ImageDownloader *instance = new ImageDownloader;
    return *instance;
}

ImageCache &ImageDownloader::cache() const
{
    return m_cache ? *m_cache : ImageCache::shared();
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
    if (key.isEmpty() || !isDownloadable(resource.downloadURL)) {
        if (completion)
            completion(Outcome::failed, QImage());
        return;
    }
    m_waiters[key].append(Waiter{context, context != nullptr, std::move(completion)});
    if (m_inFlight.contains(key) || m_storing.contains(key))
        return;

    QNetworkRequest request(resource.downloadURL);
    QNetworkReply *reply = m_session.get(request);
    m_inFlight.insert(key, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
}

void ImageDownloader::finished(QNetworkReply *reply, const QString &cacheKey)
{
    reply->deleteLater();
    if (m_inFlight.value(cacheKey) != reply)
        return;
    m_inFlight.remove(cacheKey);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        notify(m_waiters.take(cacheKey), Outcome::failed, QImage());
        return;
    }
    // The waiters stay until the worker is done: a request for the key meanwhile joins
    // them instead of downloading it again.
    m_storing.insert(cacheKey);
    ImageCache *target = &cache();
    target->runInBackground(m_storePool, [this, target, cacheKey, bytes = reply->readAll()] {
        QImage image;
        target->store(cacheKey, bytes, &image);
        {
            QMutexLocker lock(&m_storedMutex);
            m_stored.append(StoredImage{cacheKey, image});
        }
        // The destructor waits for the workers, so the downloader is still there.
        QMetaObject::invokeMethod(this, &ImageDownloader::deliverStored, Qt::QueuedConnection);
    });
}

void ImageDownloader::deliverStored()
{
    QList<StoredImage> stored;
    {
        QMutexLocker lock(&m_storedMutex);
        stored.swap(m_stored);
    }
    for (const StoredImage &entry : std::as_const(stored)) {
        m_storing.remove(entry.cacheKey);
        notify(m_waiters.take(entry.cacheKey), entry.image.isNull() ? Outcome::failed : Outcome::downloaded,
               entry.image);
    }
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
    // Aborting finishes each reply synchronously, which runs its waiters with `failed`.
    const auto replies = m_inFlight.values();
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
    m_inFlight.clear();
    m_storePool.waitForDone();
    deliverStored();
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
