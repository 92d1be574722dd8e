#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QWaitCondition>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The images the app has downloaded, by cache key: decoded in memory (bounded by size)
// and as the downloaded bytes on disk, so they survive a restart and work offline.
//
// A disk file is named from the SHA-256 of its key, never from the key itself: the key
// comes from the server and must not choose a path. Files are written whole under a
// passing name and renamed into place, without a sync to disk (a lost file is fetched
// again). Bytes that do not decode as an image are refused and never stored.
//
// store() and image() may run on any thread; the downloader stores from worker threads.
class QThreadPool;

class ImageCache {
public:
    // Memory budget of the decoded images.
    static constexpr qsizetype defaultMemoryLimitBytes = 128 * 1024 * 1024;

    explicit ImageCache(QString folder, qsizetype memoryLimitBytes = defaultMemoryLimitBytes);
    virtual ~ImageCache();

    // The app's cache, in the caches folder under "ImageCache".
    static ImageCache &shared();
    // Tests put a cache of their own in place (null makes the next shared() a fresh default one).
    static void installShared(std::unique_ptr<ImageCache> cache);
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    // Where the image of `cacheKey` lies (or would lie) on disk.
    QString diskPath(const QString &cacheKey) const;
    static QString diskFileName(const QString &cacheKey);

    // Held in memory or on disk, without reading the disk file.
    bool contains(const QString &cacheKey) const;
    // From memory, else read and decoded from disk (and kept in memory); nothing when
    // absent or when the disk file no longer decodes (it is then removed).
    std::optional<QImage> image(const QString &cacheKey);
    // Decodes `data` and keeps both; false (nothing stored) when it is not an image or
    // the disk write fails (the image then stays in memory for this run only).
    virtual bool store(const QString &cacheKey, const QByteArray &data, QImage *decoded = nullptr);

    // Runs `job` (which may use this cache) on `pool`; the cache is not destroyed before
    // every job handed to it this way has ended.
    void runInBackground(QThreadPool &pool, std::function<void()> job);

    void clearMemory();
    // Memory and disk.
    void removeAll();

private:
    void keepInMemory(const QString &cacheKey, const QImage &image);

    QString m_folder;
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_memory;
    QWaitCondition m_jobsEnded;
    int m_jobsRunning = 0;
};
