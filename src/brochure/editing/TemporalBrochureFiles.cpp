#include "brochure/editing/TemporalBrochureFiles.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/session/DocumentFiles.h"
#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>

namespace {
// Removes the logo file when there is one, without waiting for the writer (on it, or
// once it is done).
void removeLogoNow();

// The writer of these files alone: a read of the working file waits for the writes of
// the working file, not for the catalogue or the login result on the session's writer.
// One thread, so the writes land in the order of the calls.
QThreadPool &writer()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QStringLiteral("WorkingFileWriter"), 1); });
    return owner->get();
}

// Set on the writer when a write did not land, taken by the next call that tells it.
std::atomic<bool> &writeFailed()
{
    static std::atomic<bool> failed{false};
    return failed;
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
        writer().waitForDone();
    });
}

const QByteArray logoTag = "sha256:";

// What binds a logo file to the working file it was written with.
QByteArray digestOf(const QByteArray &workingFile)
{
    return QCryptographicHash::hash(workingFile, QCryptographicHash::Sha256).toHex();
}

// The working file first, then its logo: a kill in between leaves a logo naming the
// working file before, which is then not put back.
bool writeFiles(const QByteArray &bytes, const std::optional<QString> &logo)
{
    if (!writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes))
        return false;
    if (logo && !logo->isEmpty())
        return writeDocumentFile(TemporalBrochureFiles::logoFileName(),
                                 logoTag + digestOf(bytes) + '\n' + logo->toUtf8());
    removeLogoNow();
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

bool write(SaveBrochuresOrder order)
{
    std::optional<QString> logo = std::move(order.menu.customer.imageLogo);
    order.menu.customer.imageLogo.reset();
    // Encoded now, as the order stands; the disk is the writer's. A section change writes
    // the file, and waiting there for the disk held the next screen (over 100 ms when
    // the disk was busy).
    std::optional<QByteArray> bytes = encodeJSON(encodeJsonValue(order));
    if (!bytes)
        return writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes,
                                 QStringLiteral("the value holds a number that JSON cannot carry"));
    const bool landed = earlierWritesLanded();
    if (appEnding()) {
        const bool before = waitForWrites();
        return writeFiles(*bytes, logo) && before && landed;
    }
    runAfterWrites([bytes = std::move(*bytes), logo = std::move(logo)] {
        if (!writeFiles(bytes, logo))
            writeFailed() = true;
    });
    return landed;
}

bool waitForWrites()
{
    writer().waitForDone();
    return earlierWritesLanded();
}

void runAfterWrites(std::function<void()> work)
{
    writer().start(std::move(work));
}

std::optional<SaveBrochuresOrder> load()
{
    writer().waitForDone();
    const std::optional<QByteArray> bytes = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    if (!bytes)
        return std::nullopt;
    auto order = decodeJSON<SaveBrochuresOrder>(*bytes).toOptional();
    if (!order)
        return std::nullopt;
    if (const auto logo = readDocumentFile(logoFileName()))
        order->menu.customer.imageLogo = logoOf(*bytes, *logo);
    return order;
}

void remove()
{
    // After the writes handed over before, or one of them would bring the file back.
    writer().waitForDone();
    deleteDocumentFile(BrochureIntermediateData::autoSaveFileName());
    removeLogoNow();
}

void removeLogo()
{
    writer().waitForDone();
    removeLogoNow();
}

}

namespace {

void removeLogoNow()
{
    if (const auto path = documentFilePath(TemporalBrochureFiles::logoFileName()); path && QFileInfo::exists(*path))
        deleteDocumentFile(TemporalBrochureFiles::logoFileName());
}

}
