#include "app/kit/CellPictures.h"

#include "app/kit/FittedPictureLabel.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"

#include <QCache>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr char requestedKeyProperty[] = "cellPictureKey";
// Ready pixmaps, costed in KiB: one app window of 32-bit pixels. The pictures are kept
// at the size their labels draw them, and a screen of cells gives its pictures less room
// than the whole window, so this holds the pictures of about two screens of rows.
static_assert(ImageCache::screenBytes == qint64(AppWindow::defaultSize.width()) * AppWindow::defaultSize.height() * 4,
              "the image cache's screen is the app's window");
constexpr int readyBudgetKiB = int(ImageCache::screenBytes / 1024);

int costKiB(const QPixmap &pixmap)
{
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth()) / 8;
    // Rounded up, so the store's pixels never add up to more than its budget.
    return int(std::clamp<qint64>((bytes + 1023) / 1024, 1, readyBudgetKiB));
}

// The format a pixmap of the window's kind stores: converted on the worker, the pixmap
// then takes the image's pixels as they are instead of converting a copy on the main thread.
QImage forPixmap(QImage image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

// The most of a picture a label ever draws, in device pixels; invalid where the label
// draws it as it is. A fitted picture is scaled into its label, and the tiles' labels
// have a fixed height: a thumbnail taller than that is only ever drawn smaller, so its
// extra pixels would be held for nothing.
QSize drawnBound(const QLabel *label)
{
    if (!qobject_cast<const FittedPictureLabel *>(label))
        return {};
    const QSize most = label->maximumSize();
    if (most.width() >= QWIDGETSIZE_MAX && most.height() >= QWIDGETSIZE_MAX)
        return {};
    const qreal ratio = label->devicePixelRatioF();
    const auto scaled = [ratio](int length) {
        return length >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : qMax(1, qCeil(length * ratio));
    };
    return QSize(scaled(most.width()), scaled(most.height()));
}

// The picture no larger than its label draws it: scaled down once on the reader instead
// of at every paint, never up.
QImage fitted(QImage image, QSize bound)
{
    if (!bound.isValid() || (image.width() <= bound.width() && image.height() <= bound.height()))
        return image;
    return image.scaled(image.size().scaled(bound, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

// Where the store keeps a picture: one picture drawn at two sizes is two entries.
QString slotOf(const QString &key, QSize bound)
{
    if (!bound.isValid())
        return key;
    return key + QChar(u'\x1f') + QString::number(bound.width()) + QChar(u'x') + QString::number(bound.height());
}

class Loader : public QObject {
public:
    // Two readers keep a row's pictures coming without taking the cores of the downloads
    // and the app's other work.
    Loader() : m_pool(ThreadOwner::namedPool(QStringLiteral("CellPictures"), 2)), m_ready(readyBudgetKiB) {}
    // The readers post their answers to this object: none may still run once it goes.
    ~Loader() override { m_pool.reset(); }

    // Destroyed with the application object, its readers joined then; null once the
    // application's end has begun and it has gone (nothing is read then).
    static Loader *shared()
    {
        static auto *owner = new ThreadOwner::UntilApplicationEnds<Loader>([] { return std::make_unique<Loader>(); });
        return owner->get();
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
        const QSize bound = drawnBound(label);
        const QString slot = slotOf(key, bound);
        if (const QPixmap *ready = m_ready.object(slot)) {
            label->setPixmap(*ready);
            return;
        }
        QList<QPointer<QLabel>> &waiting = m_waiting[slot];
        waiting.append(label);
        if (waiting.size() == 1)
            read(resource, bound, slot);
    }

    int pending() const { return int(m_waiting.size()); }
    void clearReady() { m_ready.clear(); }
    void giveBack()
    {
        m_ready.clear();
        // What is read or downloaded from now on for the labels waiting still reaches them,
        // but stays out of the store.
        ++m_generation;
        // Once the closing screen's cells, and the pixmaps their labels hold, are gone too.
        QMetaObject::invokeMethod(this, [] { returnFreedMemoryToSystemSoon(); }, Qt::QueuedConnection);
    }
    int readyCount() const { return int(m_ready.count()); }
    qint64 readyBytes() const
    {
        qint64 bytes = 0;
        for (const QString &key : m_ready.keys()) {
            const QPixmap *pixmap = m_ready.object(key);
            bytes += qint64(pixmap->width()) * pixmap->height() * qMax(1, pixmap->depth()) / 8;
        }
        return bytes;
    }

private:
    void read(const ImageResource &resource, QSize bound, const QString &slot)
    {
        m_pool->start([this, resource, bound, slot, generation = m_generation,
                      lifetime = ImageCache::shared().lifetime()] {
            std::optional<QImage> image;
            if (ImageCache *cache = ImageCache::beginUse(lifetime)) {
                // The store keeps the picture: the cache's memory need not keep it too.
                image = cache->image(resource.cacheKey, ImageCache::Memory::skip);
                cache->endBackgroundUse();
            }
            if (image && !image->isNull())
                image = forPixmap(fitted(std::move(*image), bound));
            // Moved all the way into the pixmap, so that it takes the pixels without a copy.
            QMetaObject::invokeMethod(
                this,
                [this, resource, slot, generation, image = std::move(image)]() mutable {
                    readEnded(resource, slot, generation, std::move(image));
                },
                Qt::QueuedConnection);
        });
    }

    void readEnded(const ImageResource &resource, const QString &slot, quint64 generation, std::optional<QImage> image)
    {
        const QString key = resource.cacheKey;
        if (image && !image->isNull()) {
            deliver(key, slot, generation, std::move(*image));
            return;
        }
        // Not in the cache (yet): the downloader fetches it, decodes it on a worker and
        // stores it. A failure leaves the labels without a picture, as they are. The
        // downloaded picture is shown as it came (scaling it here would take the main
        // thread); read from the cache again later, it is fitted like the others.
        ImageDownloader::shared().download(
            resource, this, [this, key, slot, generation](ImageDownloader::Outcome outcome, const QImage &got) {
                if (outcome == ImageDownloader::Outcome::failed || got.isNull()) {
                    m_waiting.remove(slot);
                    pictureDone(0);
                    return;
                }
                deliver(key, slot, generation, got);
            });
    }

    void deliver(const QString &key, const QString &slot, quint64 generation, QImage image)
    {
        const QPixmap pixmap = QPixmap::fromImage(std::move(image));
        if (generation == m_generation)
            m_ready.insert(slot, new QPixmap(pixmap), costKiB(pixmap));
        for (const QPointer<QLabel> &label : m_waiting.take(slot)) {
            if (label && label->property(requestedKeyProperty).toString() == key)
                label->setPixmap(pixmap);
        }
        pictureDone(qint64(costKiB(pixmap)) * 1024);
    }

    // Decoding leaves freed blocks among live ones in the arenas of the readers and the
    // downloads, and the C library keeps them resident: a scroll through a full catalogue
    // left tens of megabytes so. They go back when a burst of pictures is over, and after
    // every store's worth of pictures during a long one.
    void pictureDone(qint64 bytes)
    {
        constexpr qint64 burstWorthTrimming = 1024 * 1024;
        m_decodedSinceTrim += bytes;
        const bool burstOver = m_waiting.isEmpty() && m_decodedSinceTrim >= burstWorthTrimming;
        if (burstOver || m_decodedSinceTrim >= qint64(readyBudgetKiB) * 1024) {
            m_decodedSinceTrim = 0;
            returnFreedMemoryToSystemSoon();
        }
    }

    std::unique_ptr<QThreadPool> m_pool;
    QCache<QString, QPixmap> m_ready;
    // Raised by each giveBack(): reads begun before it do not fill the store again.
    quint64 m_generation = 0;
    // Pictures decoded since the freed memory last went back to the system.
    qint64 m_decodedSinceTrim = 0;
    // The labels waiting for each key being read or downloaded.
    QHash<QString, QList<QPointer<QLabel>>> m_waiting;
};

}

namespace CellPictures {

void setImage(QLabel *label, const ImageResource &resource)
{
    if (Loader *loader = label ? Loader::shared() : nullptr)
        loader->setImage(label, resource);
}

QString requestedKey(const QLabel *label)
{
    return label ? label->property(requestedKeyProperty).toString() : QString();
}

int pending()
{
    Loader *loader = Loader::shared();
    return loader ? loader->pending() : 0;
}

void clearReady()
{
    if (Loader *loader = Loader::shared())
        loader->clearReady();
}

void giveBack()
{
    if (Loader *loader = Loader::shared())
        loader->giveBack();
}

int readyCount()
{
    Loader *loader = Loader::shared();
    return loader ? loader->readyCount() : 0;
}

qint64 readyBytes()
{
    Loader *loader = Loader::shared();
    return loader ? loader->readyBytes() : 0;
}

qint64 budgetBytes()
{
    return qint64(readyBudgetKiB) * 1024;
}

}
