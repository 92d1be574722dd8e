#include "brochure/editing/TemporalBrochureFiles.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/DocumentFiles.h"

#include <QFileInfo>

namespace TemporalBrochureFiles {

QString logoFileName()
{
    return QStringLiteral("temporalBrochureLogo");
}

bool write(SaveBrochuresOrder order)
{
    const std::optional<QString> logo = std::move(order.menu.customer.imageLogo);
    order.menu.customer.imageLogo.reset();
    if (!saveToDocuments(order, BrochureIntermediateData::autoSaveFileName()))
        return false;
    if (logo && !logo->isEmpty())
        writeDocumentFile(logoFileName(), logo->toUtf8());
    else
        removeLogo();
    return true;
}

std::optional<SaveBrochuresOrder> load()
{
    auto order = loadDocumentJSON<SaveBrochuresOrder>(BrochureIntermediateData::autoSaveFileName());
    if (!order)
        return std::nullopt;
    if (const auto logo = readDocumentFile(logoFileName()); logo && !logo->isEmpty())
        order->menu.customer.imageLogo = QString::fromUtf8(*logo);
    return order;
}

void remove()
{
    deleteDocumentFile(BrochureIntermediateData::autoSaveFileName());
    removeLogo();
}

void removeLogo()
{
    if (const auto path = documentFilePath(logoFileName()); path && QFileInfo::exists(*path))
        deleteDocumentFile(logoFileName());
}

}
