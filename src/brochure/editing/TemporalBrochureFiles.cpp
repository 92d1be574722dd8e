#include "brochure/editing/TemporalBrochureFiles.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppSingleton.h"
#include "core/DocumentFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Removes the logo file when there is one, without waiting for the writer (on it, or
// once it is done).
void removeLogoNow();

// Set once the app has begun to end (main thread only). The termination waits for the
// session writer; a screen torn down after that may still save its order, and that
// write must land before the process ends rather than die with the writer's thread.
bool &appEnding()
{
    static bool ending = false;
    return ending;
}

void watchForTheEnd()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { appEnding() = true; });
}

void writeFiles(const QByteArray &bytes, const std::optional<QString> &logo)
{
    if (!writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes))
        return;
    if (logo && !logo->isEmpty())
        writeDocumentFile(TemporalBrochureFiles::logoFileName(), logo->toUtf8());
    else
        removeLogoNow();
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
    // Encoded now, as the order stands; the disk is the session writer's. A section change
    // writes the file, and waiting there for the disk held the next screen (over 100 ms
    // when the disk was busy).
    std::optional<QByteArray> bytes = encodeJSON(encodeJsonValue(order));
    if (!bytes)
        return writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), bytes,
                                 QStringLiteral("the value holds a number that JSON cannot carry"));
    if (appEnding()) {
        waitForWrites();
        writeFiles(*bytes, logo);
        return true;
    }
    AppSingleton::writeInBackground(
        [bytes = std::move(*bytes), logo = std::move(logo)] { writeFiles(bytes, logo); });
    return true;
}

void waitForWrites()
{
    AppSingleton::waitForStoredSession();
}

std::optional<SaveBrochuresOrder> load()
{
    waitForWrites();
    auto order = loadDocumentJSON<SaveBrochuresOrder>(BrochureIntermediateData::autoSaveFileName());
    if (!order)
        return std::nullopt;
    if (const auto logo = readDocumentFile(logoFileName()); logo && !logo->isEmpty())
        order->menu.customer.imageLogo = QString::fromUtf8(*logo);
    return order;
}

void remove()
{
    // After the writes handed over before, or one of them would bring the file back.
    waitForWrites();
    deleteDocumentFile(BrochureIntermediateData::autoSaveFileName());
    removeLogoNow();
}

void removeLogo()
{
    waitForWrites();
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
