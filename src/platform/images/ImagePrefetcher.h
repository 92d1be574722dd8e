#pragma once

#include "platform/images/ImageResource.h"

#include <QList>
#include <QObject>

#include <functional>

class ImageCache;
class ImageDownloader;

// Brings a list of images into the cache, a few downloads at a time. An image the cache
// holds when the prefetch starts is skipped (nothing is downloaded; the cache is asked on a
// worker, so the reports begin after start() has returned); a failed one counts as handled, so
// a bad address never stops the list. After each image the progress callback hears the
// three lists so far; when every image has been handled the completion callback runs
// once, also for an empty list (then on the next turn of the event loop, never inside
// start()). Runs on the main thread; destroying the prefetcher stops it silently.
class ImagePrefetcher : public QObject {
    Q_OBJECT
public:
    struct Report {
        QList<ImageResource> skipped;
        QList<ImageResource> failed;
        QList<ImageResource> completed;
        qsizetype handled() const { return skipped.size() + failed.size() + completed.size(); }
    };
    using Callback = std::function<void(const Report &)>;

    static constexpr int defaultMaxConcurrentDownloads = 6;

    // `cache` and `downloader` null mean the shared ones.
    explicit ImagePrefetcher(QList<ImageResource> resources, ImageCache *cache = nullptr,
                             ImageDownloader *downloader = nullptr, QObject *parent = nullptr);
    ~ImagePrefetcher() override;

    void setMaxConcurrentDownloads(int count) { m_maxConcurrent = qMax(1, count); }
    void setProgress(Callback progress) { m_progress = std::move(progress); }
    void setCompletion(Callback completion) { m_completion = std::move(completion); }

    // Only the first call does anything.
    void start();

    const QList<ImageResource> &resources() const { return m_resources; }
    const Report &report() const { return m_report; }
    bool isFinished() const { return m_finished; }
    // Downloads under way (the downloader keeps them to the limit).
    int downloadsRunning() const { return qMin(m_running, m_maxConcurrent); }

private:
    // Skips the images `held` marks (what the cache held at the start), downloads the rest.
    void pump(const QList<bool> &held);
    void handled();

    QList<ImageResource> m_resources;
    ImageCache *m_cache = nullptr;
    ImageDownloader *m_downloader = nullptr;
    int m_maxConcurrent = defaultMaxConcurrentDownloads;
    Callback m_progress;
    Callback m_completion;
    qsizetype m_next = 0;
    int m_running = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_pumping = false;
    Report m_report;
};
