#include "platform/images/ImagePrefetcher.h"

#include "platform/foundation/ThreadOwner.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {
// The cache is asked about one prefetch's images after another's, so the answers come
// back, and the downloads take their turns, in the order the prefetches started: the
// list the home screen shows progress for goes ahead of the one it starts right after
// for the background, whichever of the two the cache could answer sooner.
QThreadPool *cacheLookups()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QStringLiteral("PrefetchLookups"), 1); });
    return owner->get();
}
}

ImagePrefetcher::ImagePrefetcher(QList<ImageResource> resources, ImageCache *cache, ImageDownloader *downloader,
                                 QObject *parent)
    : QObject(parent), m_resources(std::move(resources)), m_cache(cache), m_downloader(downloader)
{
}

ImagePrefetcher::~ImagePrefetcher()
{
    // The downloads themselves go on (another screen may want the same images); only
    // their answers to this prefetcher are dropped, through the context below.
    m_progress = {};
    m_completion = {};
}

void ImagePrefetcher::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_resources.isEmpty()) {
        QTimer::singleShot(0, this, [this] { handled(); });
        return;
    }
    // Which images the cache holds is thousands of names looked up in its folder for a
    // catalogue: a worker asks, and the answer comes back to this thread. A cache gone
    // meanwhile holds nothing.
    ImageCache &cache = m_cache ? *m_cache : ImageCache::shared();
    QPointer<ImagePrefetcher> self(this);
    QThreadPool *lookups = cacheLookups();
    if (!lookups)
        return; // the application is ending: nothing is prefetched any more
    lookups->start([self, lifetime = cache.lifetime(), resources = m_resources] {
        QList<bool> held(resources.size(), false);
        if (ImageCache *looking = ImageCache::beginUse(lifetime)) {
            QStringList keys;
            keys.reserve(resources.size());
            for (const ImageResource &resource : resources)
                keys.append(resource.cacheKey);
            held = looking->containsEach(keys);
            looking->endBackgroundUse();
        }
        QMetaObject::invokeMethod(qApp, [self, held] {
            if (self)
                self->pump(held);
        });
    });
}

void ImagePrefetcher::pump(const QList<bool> &held)
{
    // Skipped images finish inside this loop; the guard keeps their progress calls from
    // starting a second loop within the first.
    if (m_pumping)
        return;
    m_pumping = true;
    ImageDownloader &downloader = m_downloader ? *m_downloader : ImageDownloader::shared();
    QPointer<ImagePrefetcher> self(this);
    QList<ImageResource> missing;
    while (self && m_next < m_resources.size()) {
        const qsizetype index = m_next++;
        const ImageResource resource = m_resources.at(index);
        if (held.value(index)) {
            m_report.skipped.append(resource);
            handled();
            continue;
        }
        missing.append(resource);
    }
    if (!self)
        return;
    m_pumping = false;
    if (missing.isEmpty())
        return;
    // The downloader takes the turns (at most the limit at once) on its own thread.
    m_running = int(missing.size());
    downloader.downloadInTurn(missing, m_maxConcurrent, this,
                              [this, missing](qsizetype index, ImageDownloader::Outcome outcome, const QImage &) {
                                  --m_running;
                                  if (outcome == ImageDownloader::Outcome::failed)
                                      m_report.failed.append(missing.at(index));
                                  else
                                      m_report.completed.append(missing.at(index));
                                  handled();
                              });
}

void ImagePrefetcher::handled()
{
    if (m_finished)
        return;
    QPointer<ImagePrefetcher> self(this);
    if (m_progress && !m_resources.isEmpty())
        m_progress(m_report);
    if (!self)
        return;
    if (m_report.handled() == m_resources.size()) {
        m_finished = true;
        if (m_completion)
            m_completion(m_report);
    }
}
