#pragma once

#include "platform/http/TransferBounds.h"
#include "platform/http/TransferPool.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The device copy of documents the server publishes at fixed addresses. A lookup
// answers at once with the local copy when there is one, otherwise with the remote
// address, and refreshes the copy in the background either way; while the folder is
// over its limit every lookup removes the least recently read file. Only a whole PDF
// document replaces a copy: an error status, a cut or oversized body and a page that
// is no document (a captive portal's) leave it as it was.
//
// Documents are fetched over a connection pool of the cache's own (libcurl, through the
// system's proxy like every request of the app): they are public files, so neither the
// app's headers nor its token go with them, and a redirect to another server is followed
// (never from https to plain http).
class PDFCacheManager : public QObject {
    Q_OBJECT

public:
    static constexpr const char *defaultCacheFolder = "PDFCache";
    static constexpr qint64 defaultLimitSizeInMegaBytes = 1024;
    static constexpr qint64 bytesPerMegaByte = 1024 * 1024;

    // The one instance of the app ("PDFCache", 1024 MB), made with its folder on first use.
    static PDFCacheManager &shared();

    // Touches no file; the screens reach the cache through shared(), tests make their own.
    PDFCacheManager(const QString &cacheFolder, qint64 limitSizeInMegaBytes, QObject *parent = nullptr);
    ~PDFCacheManager() override;

    // The cache folder, or nothing when there is no caches directory or the folder
    // does not exist as a directory.
    std::optional<QString> cacheFolderURL() const;
    void createCacheFolder() const;

    // The local copy (a file URL) when there is one, else the remote URL; nothing when
    // the folder is missing or the text is no URL. Starts a refresh unless one of the
    // same address is already running.
    std::optional<QUrl> cachedFileURL(const QString &remoteAddress);

    // Removes at most one file, the least recently read, when the folder is over the limit.
    void evictIfNeeded() const;

    // Where the copy of `remoteURL` lives inside the cache folder: named after a hash of
    // the whole address, so two addresses ending in the same file name keep their own
    // copies and nothing the server puts in a path reaches the file system.
    static QString cachedFileName(const QUrl &remoteURL);

    QString cacheFolder() const { return m_cacheFolder; }
    qint64 limitSizeInMegaBytes() const { return m_limitSizeInMegaBytes; }
    bool isDownloading(const QUrl &remoteURL) const;

    // Bounds of each download (the REST answers' by default); a download that passes
    // them, or ends in any error, leaves the copy as it was. Downloads started later keep
    // to them.
    void setTransferLimits(const http::TransferLimits &limits);

signals:
    // A download of `remoteURL` ended; `stored` tells whether the copy was replaced.
    void downloadFinished(const QUrl &remoteURL, bool stored);

private:
    std::optional<QString> folderPath() const;
    void startDownload(const QUrl &remoteURL, const QString &localPath);
    void handleAnswer(const http::TransferPool::Answer &answer, const QUrl &remoteURL, const QString &localPath);
    http::TransferPool *pool();

    QString m_cacheFolder;
    qint64 m_limitSizeInMegaBytes;
    // Made at the first download, with the limits of then.
    http::TransferPool *m_pool = nullptr;
    QSet<QUrl> m_running;
    http::TransferLimits m_limits;
};
