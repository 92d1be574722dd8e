#include "platform/images/ImageCache.h"

#include <algorithm>
#include <limits>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/AppPaths.h"

namespace {
std::unique_ptr<ImageCache> &sharedSlot()
{
    static std::unique_ptr<ImageCache> slot;
    return slot;
}

int costOf(const QImage &image)
{
    const qint64 bytes = image.sizeInBytes();
    return int(std::clamp<qint64>(bytes, 1, std::numeric_limits<int>::max()));
}
}

ImageCache::ImageCache(QString folder, qsizetype memoryLimitBytes)
    : m_folder(std::move(folder))
    , m_memory(int(std::clamp<qsizetype>(memoryLimitBytes, 1, std::numeric_limits<int>::max())))
    , m_lifetime(std::make_shared<Lifetime>())
{
    m_lifetime->cache = this;
}

ImageCache::~ImageCache()
{
    {
        QMutexLocker gone(&m_lifetime->mutex);
        m_lifetime->cache = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    while (m_jobsRunning > 0)
        m_jobsEnded.wait(&m_mutex);
}

void ImageCache::beginBackgroundUse()
{
    QMutexLocker lock(&m_mutex);
    ++m_jobsRunning;
}

void ImageCache::endBackgroundUse()
{
    QMutexLocker lock(&m_mutex);
    --m_jobsRunning;
    m_jobsEnded.wakeAll();
}

ImageCache *ImageCache::beginUse(const std::shared_ptr<Lifetime> &lifetime)
{
    if (!lifetime)
        return nullptr;
    QMutexLocker lock(&lifetime->mutex);
    if (lifetime->cache)
        lifetime->cache->beginBackgroundUse();
    return lifetime->cache;
}

QString ImageCache::defaultFolder()
{
    return AppPaths::caches() + QStringLiteral("/ImageCache");
}

ImageCache &ImageCache::shared()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ImageCache>(defaultFolder());
    return *slot;
}

void ImageCache::installShared(std::unique_ptr<ImageCache> cache)
{
    sharedSlot() = std::move(cache);
}

QString ImageCache::diskFileName(const QString &cacheKey)
{
    return QString::fromLatin1(QCryptographicHash::hash(cacheKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ImageCache::diskPath(const QString &cacheKey) const
{
    return m_folder + QLatin1Char('/') + diskFileName(cacheKey);
}

bool ImageCache::contains(const QString &cacheKey) const
{
    if (cacheKey.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_memory.contains(cacheKey))
            return true;
    }
    return QFileInfo(diskPath(cacheKey)).isFile();
}

QList<bool> ImageCache::containsEach(const QStringList &cacheKeys) const
{
    QList<bool> held(cacheKeys.size(), false);
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = 0; i < cacheKeys.size(); ++i)
            held[i] = !cacheKeys.at(i).isEmpty() && m_memory.contains(cacheKeys.at(i));
    }
    // Each name is looked up in the folder, opened once: the folder keeps every picture
    // the rep has seen, many times the keys asked about, so listing it costs more the
    // longer the app is used. No folder (a first start, a cache just emptied) holds
    // nothing.
    const int folder = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return held;
    for (qsizetype i = 0; i < cacheKeys.size(); ++i) {
        if (held.at(i) || cacheKeys.at(i).isEmpty())
            continue;
        const QByteArray name = QFile::encodeName(diskFileName(cacheKeys.at(i)));
        struct stat info = {};
        held[i] = ::fstatat(folder, name.constData(), &info, 0) == 0 && S_ISREG(info.st_mode);
    }
    ::close(folder);
    return held;
}

std::optional<QImage> ImageCache::image(const QString &cacheKey, Memory memory)
{
    if (cacheKey.isEmpty())
        return std::nullopt;
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *held = m_memory.object(cacheKey))
            return *held;
    }
    const QString path = diskPath(cacheKey);
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QImage decoded = QImage::fromData(file.readAll());
    file.close();
    if (decoded.isNull()) {
        // A damaged file would be skipped by every prefetch; dropping it lets the next one
        // download the image again.
        qInfo().noquote() << QStringLiteral("Removing an image cache file that does not decode:") << path;
        QFile::remove(path);
        return std::nullopt;
    }
    if (memory == Memory::keep)
        keepInMemory(cacheKey, decoded);
    return decoded;
}

namespace {
// Whether some image format recognises the start of `data` (its signature), without
// decoding it.
//
// Asked with no format, Qt has every format plugin look at the bytes before its own
// handlers (a PNG goes through the GIF, ICO, JPEG... plugins first), for each of a
// refresh's thousands of pictures, which are nearly all of one format. So the format the
// last picture of this thread had is asked first, alone; only bytes that are not of it
// go through them all. Either way the answer is the same.
bool isImageData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    thread_local QByteArray lastFormat;
    if (!lastFormat.isEmpty()) {
        QImageReader known(&buffer, lastFormat);
        known.setAutoDetectImageFormat(false);
        if (known.canRead())
            return true;
        buffer.seek(0);
    }
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return false;
    lastFormat = reader.format();
    return true;
}
}

bool ImageCache::ensureFolder(bool again)
{
    if (!again && m_folderMade.load(std::memory_order_acquire))
        return true;
    const bool made = QDir().mkpath(m_folder);
    m_folderMade.store(made, std::memory_order_release);
    if (!made)
        qInfo().noquote() << QStringLiteral("Cannot create the image cache folder") << m_folder;
    return made;
}

namespace {
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t step = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

// Writes `data` into an unnamed file of `folder` and gives it its name once whole: one
// change to the folder, where a named passing file and its rename take two, and a refresh
// writes thousands of pictures into that one folder. False when the system cannot (no
// O_TMPFILE or /proc) or a file of that name exists already; nothing is left behind then.
bool writeUnnamedThenLink(const QByteArray &folder, const QByteArray &path, const QByteArray &data)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool linked = false;
    if (writeAll(fd, data)) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        linked = ::linkat(AT_FDCWD, self, AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
    }
    ::close(fd);
    return linked;
}
}

bool ImageCache::writeFile(const QString &cacheKey, const QByteArray &data)
{
    // A cache file is written without a sync to disk: one lost in a crash is only fetched
    // again, and a sync per image would cost more than the download. A reader never sees
    // half a file and two writers of one key never mix their bytes: the bytes get the
    // file's name only once whole, from an unnamed file or from a name of this write alone.
    const QString path = diskPath(cacheKey);
    const QByteArray encodedPath = QFile::encodeName(path);
    if (writeUnnamedThenLink(QFile::encodeName(m_folder), encodedPath, data))
        return true;
    static std::atomic<quint64> writes{0};
    const QString partial = path + QStringLiteral(".part-%1-%2")
                                       .arg(quintptr(QThread::currentThreadId()), 0, 16)
                                       .arg(writes.fetch_add(1));
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The folder went away under the cache (it was cleared from outside): made again.
        if (QFileInfo::exists(m_folder) || !ensureFolder(true) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    bool written = file.write(data) == data.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    // POSIX rename replaces an older file of the key in one step (QFile::rename would not).
    if (!written || std::rename(QFile::encodeName(partial).constData(), encodedPath.constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool ImageCache::store(const QString &cacheKey, const QByteArray &data, QImage *decoded)
{
    if (cacheKey.isEmpty())
        return false;
    QImage image;
    if (decoded) {
        image = QImage::fromData(data);
        if (image.isNull())
            return false;
        *decoded = image;
    } else if (!isImageData(data)) {
        return false;
    }
    if (!ensureFolder() || !writeFile(cacheKey, data)) {
        qInfo().noquote() << QStringLiteral("Cannot write an image cache file:") << diskPath(cacheKey);
        if (!image.isNull())
            keepInMemory(cacheKey, image);
        return false;
    }
    // A picture held from before is the old one of the key.
    QMutexLocker lock(&m_mutex);
    m_memory.remove(cacheKey);
    return true;
}

bool ImageCache::holdsInMemory(const QString &cacheKey) const
{
    QMutexLocker lock(&m_mutex);
    return m_memory.contains(cacheKey);
}

void ImageCache::keepInMemory(const QString &cacheKey, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_memory.insert(cacheKey, new QImage(image), costOf(image));
}

qsizetype ImageCache::memoryBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_memory.totalCost();
}

void ImageCache::clearMemory()
{
    QMutexLocker lock(&m_mutex);
    m_memory.clear();
}

void ImageCache::removeAll()
{
    clearMemory();
    m_folderMade.store(false, std::memory_order_release);
    QDir(m_folder).removeRecursively();
}
