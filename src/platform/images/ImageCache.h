#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QWaitCondition>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The images the app has downloaded, by cache key: as the downloaded bytes on disk, so
// they survive a restart and work offline, and decoded in memory once a screen has asked
// for them (bounded by size: the least recently used leave first). A download is only
// written to disk: a refresh brings thousands of images that no screen shows yet.
//
// A disk file is named from the SHA-256 of its key, never from the key itself: the key
// comes from the server and must not choose a path. Files are written whole under a
// passing name and renamed into place, without a sync to disk (a lost file is fetched
// again). Bytes that are no image are refused and never stored; a prefetched picture is
// decoded only when a screen asks for it.
//
// store() and image() may run on any thread; the downloader stores from worker threads.
class ImageCache {
public:
    // What one screen of the app can show: its 1024×768 window in 32-bit pixels (3 MiB).
    static constexpr qsizetype screenBytes = qsizetype(1024) * 768 * 4;
    // Memory budget of the decoded images: what about two screens show, so the screen
    // gone back to finds its pictures; beyond it the least recently used leave the memory
    // and are read back from disk when asked for again.
    static constexpr qsizetype defaultMemoryLimitBytes = 2 * screenBytes;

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

    // Decoded in memory now (a screen asked for it and it has not been pushed out since).
    bool holdsInMemory(const QString &cacheKey) const;
    // Held in memory or on disk, without reading the disk file.
    bool contains(const QString &cacheKey) const;
    // contains() for each key, in their order, from one opening of the folder: a
    // catalogue's thousands of pictures are asked about together, on a worker.
    QList<bool> containsEach(const QStringList &cacheKeys) const;
    // Whether an image read from disk stays in memory: a caller that keeps its own copy
    // (a store of ready pixmaps) skips it, so that the picture is not held twice.
    enum class Memory { keep, skip };
    // From memory, else read and decoded from disk (and kept in memory unless skipped);
    // nothing when absent or when the disk file no longer decodes (it is then removed).
    std::optional<QImage> image(const QString &cacheKey, Memory memory = Memory::keep);
    // Writes `data` to disk as it came; false when nothing was written. With `decoded`
    // (a screen waits for the picture) it is decoded first and handed back, and bytes
    // that do not decode are refused; should the disk write fail, the picture then stays
    // in memory for this run only. Without it (a prefetch) nothing is decoded: only bytes
    // that no image format recognises are refused, and a damaged picture is found, and
    // dropped, when a screen first asks for it.
    virtual bool store(const QString &cacheKey, const QByteArray &data, QImage *decoded = nullptr);

    // Work of other threads on this cache: the cache is not destroyed (its destructor
    // waits) between beginBackgroundUse() and the matching endBackgroundUse().
    void beginBackgroundUse();
    void endBackgroundUse();
    // For work that may find the cache gone (a download that ends after it): the
    // lifetime outlives the cache; beginUse() gives the cache with a background use
    // begun, or null once its destructor has started.
    struct Lifetime {
        QMutex mutex;
        ImageCache *cache = nullptr;
    };
    std::shared_ptr<Lifetime> lifetime() const { return m_lifetime; }
    static ImageCache *beginUse(const std::shared_ptr<Lifetime> &lifetime);

    void clearMemory();
    // The bytes of the decoded images held in memory.
    qsizetype memoryBytes() const;
    // Memory and disk.
    void removeAll();

private:
    void keepInMemory(const QString &cacheKey, const QImage &image);
    // Makes the folder once; again only after removeAll() or when it has gone.
    bool ensureFolder(bool again = false);
    bool writeFile(const QString &cacheKey, const QByteArray &data);

    QString m_folder;
    std::atomic<bool> m_folderMade{false};
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_memory;
    std::shared_ptr<Lifetime> m_lifetime;
    QWaitCondition m_jobsEnded;
    int m_jobsRunning = 0;
};
