#include "brochure/editing/TemporalBrochureFiles.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// Removes the logo file when there is one, without waiting for the writer (on it, or
// once it is done).
void removeLogoNow();

// The writer of these files alone: a read of the working file waits for the writes of
// the working file, not for the catalogue or the login result on the session's writer.
// One thread, so the writes land in the order of the calls.
QThreadPool *writer()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QStringLiteral("WorkingFileWriter"), 1); });
    return owner->get();
}

// Until the writes handed to the writer have landed (none while it is refused).
void waitForWriter()
{
    if (QThreadPool *pool = writer())
        pool->waitForDone();
}

// Set on the writer when a write did not land, taken by the next call that tells it.
std::atomic<bool> &writeFailed()
{
    static std::atomic<bool> failed{false};
    return failed;
}

// The rep hears of a failed write once, until a write lands again: a full disk fails
// every section change.
std::mutex failureHandlerMutex;
std::function<void()> &failureHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::atomic<bool> &failureTold()
{
    static std::atomic<bool> told{false};
    return told;
}

void noteWrite(bool landed)
{
    if (landed) {
        failureTold() = false;
        return;
    }
    if (failureTold().exchange(true))
        return;
    dispatchToMain([] {
        std::function<void()> tell;
        {
            const std::lock_guard<std::mutex> lock(failureHandlerMutex);
            tell = failureHandler();
        }
        if (tell)
            tell();
    });
}

// Set once the app has begun to end (main thread only). The writes asked for so far
// land before the app goes on ending; a screen torn down after that may still save its
// order, and that write lands at the call rather than die with the writer's thread.
bool &appEnding()
{
    static bool ending = false;
    return ending;
}

void watchForTheEnd()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
        appEnding() = true;
        waitForWriter();
    });
}

const QByteArray logoTag = "sha256:";

// What binds a logo file to the working file it was written with.
QByteArray digestOf(const QByteArray &workingFile)
{
    return QCryptographicHash::hash(workingFile, QCryptographicHash::Sha256).toHex();
}

// The digest a logo file names, or nothing for a file without one.
std::optional<QByteArray> namedDigest(const QString &logoFileName)
{
    const auto path = documentFilePath(logoFileName);
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readLine(logoTag.size() + 2 * 32 + 2).trimmed();
    if (!line.startsWith(logoTag))
        return std::nullopt;
    return line.mid(logoTag.size());
}

void removeIfThere(const QString &fileName)
{
    if (const auto path = documentFilePath(fileName); path && QFileInfo::exists(*path))
        deleteDocumentFile(fileName);
}

// Before a new pair is written: the logo of the working file on the disk is kept aside,
// so it is still there, beside that working file, until the new working file has taken
// its place. A logo of no working file on the disk (a write that failed half-way) is
// dropped, and an earlier one kept aside for that working file stays.
bool keepLogoAside()
{
    const auto logoPath = documentFilePath(TemporalBrochureFiles::logoFileName());
    if (!logoPath || !QFileInfo::exists(*logoPath))
        return true;
    const std::optional<QByteArray> current = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    const std::optional<QByteArray> named = namedDigest(TemporalBrochureFiles::logoFileName());
    if (current && (!named || *named == digestOf(*current))) {
        const auto previousPath = documentFilePath(TemporalBrochureFiles::previousLogoFileName());
        // POSIX rename replaces the file kept aside before in one step.
        if (previousPath && std::rename(QFile::encodeName(*logoPath).constData(),
                                        QFile::encodeName(*previousPath).constData()) == 0)
            return true;
        qInfo().noquote() << "The brochure logo could not be kept aside:" << std::strerror(errno);
        return false;
    }
    return deleteDocumentFile(TemporalBrochureFiles::logoFileName());
}

// The logo first, under the digest of the working file about to be written, then the
// working file: a kill or a refused write in between leaves the working file before with
// its logo kept aside, and the one after with its own, never one with the other's.
bool writeFiles(const QByteArray &bytes, const std::optional<QString> &logo)
{
    if (!keepLogoAside())
        return false;
    if (logo && !logo->isEmpty()
        && !writeDocumentFile(TemporalBrochureFiles::logoFileName(), logoTag + digestOf(bytes) + '\n' + logo->toUtf8()))
        return false;
    if (!writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes))
        return false;
    removeIfThere(TemporalBrochureFiles::previousLogoFileName());
    return true;
}

// The picture of the logo file, when it was written with `workingFile`. A logo file
// written before logos named their working file is taken as it is.
std::optional<QString> logoOf(const QByteArray &workingFile, const QByteArray &logoFile)
{
    if (!logoFile.startsWith(logoTag))
        return logoFile.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(logoFile));
    const qsizetype end = logoFile.indexOf('\n');
    if (end < 0 || logoFile.mid(logoTag.size(), end - logoTag.size()) != digestOf(workingFile)) {
        qInfo().noquote() << "The brochure logo file belongs to another working file: it is not put back";
        return std::nullopt;
    }
    const QByteArray picture = logoFile.mid(end + 1);
    return picture.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(picture));
}

// True, or false (logged) when a write handed to the writer failed since it was last told.
bool earlierWritesLanded()
{
    if (!writeFailed().exchange(false))
        return true;
    qInfo().noquote() << "An earlier write of the brochure working file did not land";
    return false;
}
}

Q_COREAPP_STARTUP_FUNCTION(watchForTheEnd)

namespace TemporalBrochureFiles {

QString logoFileName()
{
    return QStringLiteral("temporalBrochureLogo");
}

// The logo written before the one being written now, while the working file it names is
// still the one on the disk: "temporalBrochureLogo.XXXXXX" would be taken for an
// unfinished write and swept.
QString previousLogoFileName()
{
    return QStringLiteral("temporalBrochurePreviousLogo");
}

bool write(SaveBrochuresOrder order)
{
    std::optional<QString> logo = std::move(order.menu.customer.imageLogo);
    order.menu.customer.imageLogo.reset();
    // Encoded now, as the order stands; the disk is the writer's. A section change writes
    // the file, and waiting there for the disk held the next screen (over 100 ms when
    // the disk was busy).
    std::optional<QByteArray> bytes = encodeJSON(encodeJsonValue(order));
    if (!bytes) {
        noteWrite(false);
        return writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes,
                                 QStringLiteral("the value holds a number that JSON cannot carry"));
    }
    const bool landed = earlierWritesLanded();
    if (appEnding()) {
        const bool before = waitForWrites();
        const bool written = writeFiles(*bytes, logo);
        noteWrite(written);
        return written && before && landed;
    }
    runAfterWrites([bytes = std::move(*bytes), logo = std::move(logo)] {
        const bool written = writeFiles(bytes, logo);
        if (!written)
            writeFailed() = true;
        noteWrite(written);
    });
    return landed;
}

void setFailureHandler(std::function<void()> tell)
{
    const std::lock_guard<std::mutex> lock(failureHandlerMutex);
    failureHandler() = std::move(tell);
}

bool waitForWrites()
{
    waitForWriter();
    return earlierWritesLanded();
}

void runAfterWrites(std::function<void()> work)
{
    if (QThreadPool *pool = writer())
        pool->start(std::move(work));
    else
        work(); // the application ending: the write is made here, not lost
}

std::optional<SaveBrochuresOrder> load()
{
    waitForWriter();
    const std::optional<QByteArray> bytes = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    if (!bytes)
        return std::nullopt;
    auto order = decodeJSON<SaveBrochuresOrder>(*bytes).toOptional();
    if (!order)
        return std::nullopt;
    if (const auto logo = readDocumentFile(logoFileName()))
        order->menu.customer.imageLogo = logoOf(*bytes, *logo);
    // A write cut short after the new logo: the working file is still the one before,
    // whose logo was kept aside.
    if (!order->menu.customer.imageLogo) {
        if (const auto previous = readDocumentFile(previousLogoFileName()); previous && previous->startsWith(logoTag))
            order->menu.customer.imageLogo = logoOf(*bytes, *previous);
    }
    return order;
}

void remove()
{
    // After the writes handed over before, or one of them would bring the file back.
    waitForWriter();
    deleteDocumentFile(BrochureIntermediateData::autoSaveFileName());
    removeLogoNow();
}

void removeLogo()
{
    waitForWriter();
    removeLogoNow();
}

}

namespace {

void removeLogoNow()
{
    removeIfThere(TemporalBrochureFiles::logoFileName());
    removeIfThere(TemporalBrochureFiles::previousLogoFileName());
}

}
