#include "storage/PDFCacheManager.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/http/HttpTypes.h"
#include "platform/http/PdfDocument.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

namespace {
// The least recently read file goes first; a file whose read time is unknown goes before
// any whose time is known, so the order stays consistent.
bool readEarlier(const QFileInfo &a, const QFileInfo &b)
{
    const QDateTime ta = a.lastRead();
    const QDateTime tb = b.lastRead();
    if (!ta.isValid() || !tb.isValid())
        return !ta.isValid() && tb.isValid();
    return ta < tb;
}

// Linux keeps read times only roughly (relatime), so a lookup that hands out the copy
// marks it as read itself; eviction then follows what the screens really opened.
void markAsRead(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileAccessTime);
}
}

PDFCacheManager &PDFCacheManager::shared()
{
    static PDFCacheManager *instance = [] {
        auto *cache = new PDFCacheManager(QString::fromLatin1(defaultCacheFolder), defaultLimitSizeInMegaBytes);
        cache->createCacheFolder();
        return cache;
    }();
    return *instance;
}

PDFCacheManager::PDFCacheManager(const QString &cacheFolder, qint64 limitSizeInMegaBytes, QObject *parent)
    : QObject(parent)
    , m_cacheFolder(cacheFolder)
    , m_limitSizeInMegaBytes(limitSizeInMegaBytes)
{
}

void PDFCacheManager::setTransferLimits(const http::TransferLimits &limits)
{
    m_limits = limits;
    // The pool's bounds are its own: the next download makes one with these.
    if (m_pool && m_running.isEmpty()) {
        delete m_pool;
        m_pool = nullptr;
    }
}

http::TransferPool *PDFCacheManager::pool()
{
    if (!m_pool) {
        http::TransferPool::Options options;
        options.limits = m_limits;
        // A download that hangs would block every later refresh of the same address.
        options.silenceTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(http::requestTimeout);
        m_pool = new http::TransferPool(options, this);
    }
    return m_pool;
}

PDFCacheManager::~PDFCacheManager() = default;

std::optional<QString> PDFCacheManager::folderPath() const
{
    const QString caches = AppPaths::caches();
    if (caches.isEmpty())
        return std::nullopt;
    return QDir(caches).filePath(m_cacheFolder);
}

std::optional<QString> PDFCacheManager::cacheFolderURL() const
{
    const auto path = folderPath();
    if (!path || !QFileInfo(*path).isDir())
        return std::nullopt;
    return path;
}

void PDFCacheManager::createCacheFolder() const
{
    const auto path = folderPath();
    if (!path || QFileInfo(*path).isDir())
        return;
    QDir().mkpath(*path); // a failure shows later as a missing folder
}

QString PDFCacheManager::cachedFileName(const QUrl &remoteURL)
{
    const QByteArray hash = QCryptographicHash::hash(remoteURL.toString(QUrl::FullyEncoded).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex();
    // The extension is kept when it is a plain one, so a viewer or the browser still
    // recognises the document's kind.
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    const QString suffix = QFileInfo(remoteURL.fileName()).suffix();
    QString name = QString::fromLatin1(hash);
    if (plainExtension.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

std::optional<QUrl> PDFCacheManager::cachedFileURL(const QString &remoteAddress)
{
    const auto folder = cacheFolderURL();
    if (!folder)
        return std::nullopt;
    const QUrl remoteURL(remoteAddress, QUrl::StrictMode);
    // Only web addresses: a server-given file: or other scheme must not be copied into
    // the cache and handed out as a document.
    const QString scheme = remoteURL.scheme().toLower();
    if (!remoteURL.isValid() || remoteURL.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;

    const QString localPath = QDir(*folder).filePath(cachedFileName(remoteURL));

    // Eviction runs before the existence check, so a lookup never hands out a copy it
    // is about to remove.
    evictIfNeeded();
    if (!m_running.contains(remoteURL))
        startDownload(remoteURL, localPath);

    if (QFileInfo(localPath).isFile()) {
        markAsRead(localPath);
        return QUrl::fromLocalFile(localPath);
    }
    return remoteURL;
}

bool PDFCacheManager::isDownloading(const QUrl &remoteURL) const
{
    return m_running.contains(remoteURL);
}

void PDFCacheManager::startDownload(const QUrl &remoteURL, const QString &localPath)
{
    m_running.insert(remoteURL);
    http::TransferPool::Request request;
    request.url = remoteURL;
    request.followsToOtherServers = true;
    QPointer<PDFCacheManager> self(this);
    pool()->request(std::move(request), [self, remoteURL, localPath](http::TransferPool::Answer answer) {
        if (self)
            self->handleAnswer(answer, remoteURL, localPath);
    });
}

void PDFCacheManager::handleAnswer(const http::TransferPool::Answer &answer, const QUrl &remoteURL,
                                   const QString &localPath)
{
    m_running.remove(remoteURL);

    const QString fileName = QFileInfo(localPath).fileName();
    const QString url = remoteURL.toString();
    using Failure = http::TransferPool::Failure;
    // A body cut short (the connection closed before its announced end), too large or
    // too slow is no document: the copy on the device stays.
    if (!answer.arrived) {
        const QString why = answer.failure == Failure::tooLarge
            ? QStringLiteral("larger than %1 bytes").arg(m_limits.maximumBodySize)
            : answer.failure == Failure::timedOut ? QStringLiteral("it took too long") : answer.error;
        qInfo().noquote() << QStringLiteral("Failure on downloading file %1 from url: %2 with error: %3.")
                                 .arg(fileName, url, why);
        emit downloadFinished(remoteURL, false);
        return;
    }
    // An error page is no document: only a plain success replaces the copy.
    if (answer.status != 200) {
        qInfo().noquote() << QStringLiteral("Failure on downloading file %1 from url: %2 with error: HTTP status %3.")
                                 .arg(fileName, url)
                                 .arg(answer.status);
        emit downloadFinished(remoteURL, false);
        return;
    }
    const QByteArray &body = answer.body;
    if (body.isEmpty()) {
        emit downloadFinished(remoteURL, false);
        return;
    }
    // A captive portal or a misconfigured server answers 200 with a page of its own;
    // that page must not take the place of a good document.
    QByteArray contentType;
    for (const auto &[name, value] : answer.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = value;
    }
    if (!http::isPdfDocument(body, contentType)) {
        qInfo().noquote() << QStringLiteral("Failure on downloading file %1 from url: %2 with error: %3.")
                                 .arg(fileName, url, QStringLiteral("the answer is not a PDF document"));
        emit downloadFinished(remoteURL, false);
        return;
    }

    if (const CheckedWrite::Outcome stored = CheckedWrite::write(localPath, body); !stored) {
        qInfo().noquote() << QStringLiteral("Failure on storing file: %1 with message: %2.").arg(url, stored.error);
        emit downloadFinished(remoteURL, false);
        return;
    }
    emit downloadFinished(remoteURL, true);
}

void PDFCacheManager::evictIfNeeded() const
{
    const auto folder = cacheFolderURL();
    if (!folder)
        return;

    const QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    qint64 total = 0;
    QList<QFileInfo> files;
    QDirIterator it(*folder, filter, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        total += info.size();
        files.append(info);
    }
    if (total <= m_limitSizeInMegaBytes * bytesPerMegaByte || files.isEmpty())
        return;

    // One file per pass: the next lookup removes the next one.
    const auto oldest = std::min_element(files.cbegin(), files.cend(), readEarlier);
    QFile::remove(oldest->filePath());
}
