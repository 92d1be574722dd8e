/*
 * Brings the catalogue's fonts into the caches folder and registers them with the application.
 * downloadFonts sorts out unusable names, requests the files not yet there and ties the requests
 * together in a DispatchGroup; downloadFont stores a good answer and leaves the group in either
 * case. When the last one has left, registerFonts runs on a worker over the whole usable list,
 * then announces the end on the main thread. m_registered, shared between such runs, maps a
 * typography's mimetype to its font id and is touched under its mutex.
 */
#include "session/FontDownloader.h"
#include "session/PostScriptFonts.h"

#include "core/base/AppNotifications.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/http/TransferBounds.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace {
// The platform's default request time-out for plain downloads.
constexpr int downloadTimeoutMs = 60 * 1000;

bool isDownloadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString quotedList(const QList<FontResource> &fonts)
{
    QStringList names;
    for (const FontResource &font : fonts)
        names.append(QLatin1Char('"') + font.mimetype + QLatin1Char('"'));
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void log(const QString &line)
{
    qInfo().noquote() << line;
}
}

FontDownloader::FontDownloader(QObject *parent) : QObject(parent)
{
}

void FontDownloader::setTransferLimits(const http::TransferLimits &limits)
{
    m_limits = limits;
    // The pool's bounds are its own: the next download makes one with these.
    if (m_pool && m_downloading == 0) {
        // m_downloading goes up before each request and down as its answer arrives, so zero means
        // that no download still waits on this pool.
        delete m_pool;
        m_pool = nullptr;
    }
}

http::TransferPool *FontDownloader::pool()
{
    if (!m_pool) {
        http::TransferPool::Options options;
        options.limits = m_limits;
        options.silenceTimeout = std::chrono::milliseconds(downloadTimeoutMs);
        m_pool = new http::TransferPool(options, this);
    }
    return m_pool;
}

FontDownloader &FontDownloader::shared()
{
    // Created on first use on the main thread and never released.
    static FontDownloader *instance = new FontDownloader;
    return *instance;
}

void FontDownloader::downloadFonts(const QList<FontResource> &typographies)
{
    const QString caches = AppPaths::caches();
    if (caches.isEmpty() || !QFileInfo(caches).isDir())
        return;
    const QString folder = caches + QLatin1Char('/') + fontsFolderName();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return;
    if (!QFileInfo(folder).isDir())
        return;

    // A name from the catalogue that is not one plain file name would place the file
    // outside the fonts folder: such a typography is left out altogether.
    QList<FontResource> usable;
    for (const FontResource &typography : typographies) {
        if (isPlainFileName(typography.filename))
            usable.append(typography);
        else
            log(QStringLiteral("Skipping font ") + typography.mimetype + QStringLiteral(": its file name is not a plain file name."));
    }

    QList<FontResource> missing;
    // Only the file's presence counts, not its content or address: a stored font is not fetched
    // again until its file is gone.
    for (const FontResource &typography : std::as_const(usable)) {
        if (!QFileInfo::exists(folder + QLatin1Char('/') + typography.filename))
            missing.append(typography);
    }
    log(QStringLiteral("New fonts to download: ") + quotedList(missing) + QLatin1Char('.'));

    auto group = std::make_shared<DispatchGroup>();
    // Every enter comes before the notify and the first request, so early answers cannot empty the
    // group too soon. With three fonts missing, one of them at an ftp address, it is entered three
    // times: the ftp one leaves at once, the others with their answers.
    for (qsizetype i = 0; i < missing.size(); ++i)
        group->enter();
    group->notify([this, usable, folder] {
        // The whole usable list, not just the missing ones: files stored by an earlier run have to
        // be registered in this process too. A worker does it, as each file is read in full.
        GlobalQueue::start([this, usable, folder] { registerFonts(usable, folder); });
    });

    for (const FontResource &typography : std::as_const(missing)) {
        if (!isDownloadable(typography.fontURL)) {
            log(QStringLiteral("Failure parsing download font ") + typography.mimetype + QStringLiteral(" from url: ")
                + typography.fontURL.toString() + QStringLiteral(" with error: only http and https addresses are downloaded."));
            group->leave();
            continue;
        }
        http::TransferPool::Request request;
        request.url = typography.fontURL;
        request.followsToOtherServers = true;
        // Counted before the request goes out, so an answer given straight away cannot take the
        // count below zero.
        ++m_downloading;
        pool()->request(std::move(request), [this, typography, folder, group](http::TransferPool::Answer answer) {
            --m_downloading;
            downloadFont(answer, typography, folder, group);
        });
    }
}

void FontDownloader::downloadFont(const http::TransferPool::Answer &answer, const FontResource &typography,
                                  const QString &folder, const std::shared_ptr<DispatchGroup> &group)
{
    using Failure = http::TransferPool::Failure;
    if (answer.failure == Failure::tooLarge || answer.failure == Failure::timedOut) {
        log(QStringLiteral("Failure parsing download font ") + typography.mimetype + QStringLiteral(" from url: ")
            + typography.fontURL.toString() + QStringLiteral(" with error: ")
            + (answer.failure == Failure::tooLarge
                   ? QStringLiteral("the file is larger than %1 bytes").arg(m_limits.maximumBodySize)
                   : QStringLiteral("the download took too long"))
            + QLatin1Char('.'));
    } else if (!answer.arrived) {
        // Unreachable, or cut short after a good start: a part of a font must not take
        // the file's place.
        log(QStringLiteral("Failure parsing download font ") + typography.mimetype + QStringLiteral(" from url: ")
            + typography.fontURL.toString() + QStringLiteral(" with error: ") + answer.error + QLatin1Char('.'));
    } else if (answer.status != 200) {
        log(QStringLiteral("Failure on the download of the font ") + typography.mimetype + QStringLiteral(" from url: ")
            + typography.fontURL.toString() + QStringLiteral(" with status code: ") + QString::number(answer.status)
            + QLatin1Char('.'));
    } else if (!answer.body.isEmpty()) {
        // An empty 200 answer falls past this branch: nothing is stored or logged here, and the
        // next update finds the font still missing.
        const QByteArray &body = answer.body;
        if (const CheckedWrite::Outcome stored = CheckedWrite::write(folder + QLatin1Char('/') + typography.filename, body);
            !stored) {
            log(QStringLiteral("Failure on storing font: ") + typography.filename + QStringLiteral(" with message: ")
                + stored.error + QLatin1Char('.'));
        }
    }
    // Reached from every branch, once per request: an enter without its leave would hold back the
    // registration of all fonts.
    group->leave();
}

void FontDownloader::registerFonts(const QList<FontResource> &typographies, const QString &folder)
{
    for (const FontResource &typography : typographies) {
        const QString path = folder + QLatin1Char('/') + typography.filename;
        {
            // A font registered by an earlier update is replaced by the file as it is now.
            QMutexLocker lock(&m_registeredMutex);
            // Of two typographies with one mimetype the later wins: it finds the earlier's id here
            // and takes that font out again.
            const auto it = m_registered.find(typography.mimetype);
            if (it != m_registered.end()) {
                QFontDatabase::removeApplicationFont(*it);
                PostScriptFonts::forgetRegisteredFont(*it);
                // Last, because erasing ends `it`; should the registration below fail, no stale id
                // stays behind.
                m_registered.erase(it);
            }
        }
        QFile file(path);
        // Noted so the failure below can tell a stored file that is no font from a download that
        // did not arrive.
        const bool exists = file.exists();
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Recorded by PostScript name too, the name the catalogue asks for it by.
        const int id = PostScriptFonts::registerFontData(data);
        if (id < 0) {
            log(QStringLiteral("Error registering font ") + typography.mimetype);
            // A stored file that is no font would never be downloaded again.
            if (exists)
                QFile::remove(path);
            continue;
        }
        // Taken anew for the insert alone, so the mutex is not held while the file is read and
        // registered.
        QMutexLocker lock(&m_registeredMutex);
        m_registered.insert(typography.mimetype, id);
    }
    // Posted once per run, after the last font and also when some failed; it goes through the main
    // thread because this runs on a worker.
    dispatchToMain([] { NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd); });
}
