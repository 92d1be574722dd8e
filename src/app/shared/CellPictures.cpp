#include "app/shared/CellPictures.h"

#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr char requestedKeyProperty[] = "cellPictureKey";
// Ready pixmaps, costed in KiB: some hundreds of thumbnails, a few screens of rows.
constexpr int readyBudgetKiB = 32 * 1024;

class Loader : public QObject {
public:
    explicit Loader(QObject *parent) : QObject(parent), m_ready(readyBudgetKiB)
    {
        // Two readers keep a row's pictures coming without taking the cores of the
        // downloads and the app's other work.
        m_pool.setMaxThreadCount(2);
    }
    // The readers post their answers to this object: none may still run once it goes.
    ~Loader() override { m_pool.waitForDone(); }

    static Loader &shared()
    {
        static QPointer<Loader> instance;
        if (!instance)
            instance = new Loader(QCoreApplication::instance());
        return *instance;
    }

    void setImage(QLabel *label, const ImageResource &resource)
    {
        const QString key = resource.cacheKey;
        // A reused cell filled again for the picture it shows keeps it as it is.
        if (!key.isEmpty() && label->property(requestedKeyProperty).toString() == key && !label->pixmap().isNull())
            return;
        label->setProperty(requestedKeyProperty, key);
        label->clear();
        if (key.isEmpty())
            return;
        if (const QPixmap *ready = m_ready.object(key)) {
            label->setPixmap(*ready);
            return;
        }
        QList<QPointer<QLabel>> &waiting = m_waiting[key];
        waiting.append(label);
        if (waiting.size() == 1)
            read(resource);
    }

    int pending() const { return int(m_waiting.size()); }
    void clearReady() { m_ready.clear(); }

private:
    void read(const ImageResource &resource)
    {
        m_pool.start([this, resource, lifetime = ImageCache::shared().lifetime()] {
            std::optional<QImage> image;
            if (ImageCache *cache = ImageCache::beginUse(lifetime)) {
                image = cache->image(resource.cacheKey);
                cache->endBackgroundUse();
            }
            QMetaObject::invokeMethod(this, [this, resource, image] { readEnded(resource, image); },
                                      Qt::QueuedConnection);
        });
    }

    void readEnded(const ImageResource &resource, const std::optional<QImage> &image)
    {
        const QString key = resource.cacheKey;
        if (image && !image->isNull()) {
            deliver(key, *image);
            return;
        }
        // Not in the cache (yet): the downloader fetches it, decodes it on a worker and
        // stores it. A failure leaves the labels without a picture, as they are.
        ImageDownloader::shared().download(resource, this, [this, key](ImageDownloader::Outcome outcome, const QImage &got) {
            if (outcome == ImageDownloader::Outcome::failed || got.isNull()) {
                m_waiting.remove(key);
                return;
            }
            deliver(key, got);
        });
    }

    void deliver(const QString &key, const QImage &image)
    {
        const QPixmap pixmap = QPixmap::fromImage(image);
        const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth()) / 8;
        m_ready.insert(key, new QPixmap(pixmap), int(std::clamp<qint64>(bytes / 1024, 1, readyBudgetKiB)));
        for (const QPointer<QLabel> &label : m_waiting.take(key)) {
            if (label && label->property(requestedKeyProperty).toString() == key)
                label->setPixmap(pixmap);
        }
    }

    QThreadPool m_pool;
    QCache<QString, QPixmap> m_ready;
    // The labels waiting for each key being read or downloaded.
    QHash<QString, QList<QPointer<QLabel>>> m_waiting;
};

}

namespace CellPictures {

void setImage(QLabel *label, const ImageResource &resource)
{
    if (label)
        Loader::shared().setImage(label, resource);
}

QString requestedKey(const QLabel *label)
{
    return label ? label->property(requestedKeyProperty).toString() : QString();
}

int pending()
{
    return Loader::shared().pending();
}

void clearReady()
{
    Loader::shared().clearReady();
}

}
