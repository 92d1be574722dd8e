#include "brochure/flow/menu/SerializeAutoSave.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/DocumentFiles.h"

QString storyboardIdentifier(BrochureSection section)
{
    switch (section) {
    case BrochureSection::configuration:
        return QStringLiteral("BrochureConfigurationViewController");
    case BrochureSection::style:
        return QStringLiteral("BrochureStyleSelectorViewController");
    case BrochureSection::productList:
        return QStringLiteral("BrochureProductListViewController");
    case BrochureSection::drinkList:
        return QStringLiteral("BrochureDrinkListViewController");
    case BrochureSection::priceSetter:
        return QStringLiteral("BrochurePriceSetterViewController");
    case BrochureSection::orderSheet:
        return QStringLiteral("BrochureOrderSheetViewController");
    case BrochureSection::send:
        return QStringLiteral("BrochureSendViewController");
    case BrochureSection::promotion:
        return QStringLiteral("BrochurePromotionViewController");
    case BrochureSection::orderPennant:
        return QStringLiteral("BrochureOrderPennantViewController");
    case BrochureSection::pennantBrand:
        return QStringLiteral("PennantBrandViewController");
    }
    return {};
}

bool serializeTemporalBrochure()
{
    auto order = BrochureIntermediateData::shared()->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    if (!order)
        return false;
    // The logo picture is large; the working file never holds it. It lies in its own file
    // beside it instead, so that an order resumed after a restart still has the logo.
    const std::optional<QString> logo = std::move(order->menu.customer.imageLogo);
    order->menu.customer.imageLogo.reset();
    if (!saveToDocuments(*order, BrochureIntermediateData::autoSaveFileName()))
        return false;
    if (logo && !logo->isEmpty())
        writeDocumentFile(BrochureIntermediateData::autoSaveLogoFileName(), logo->toUtf8());
    else
        BrochureIntermediateData::deleteAutoSaveLogo();
    return true;
}

std::optional<SaveBrochuresOrder> loadTemporalBrochure()
{
    auto order = loadDocumentJSON<SaveBrochuresOrder>(BrochureIntermediateData::autoSaveFileName());
    if (!order)
        return std::nullopt;
    if (const auto logo = readDocumentFile(BrochureIntermediateData::autoSaveLogoFileName()); logo && !logo->isEmpty())
        order->menu.customer.imageLogo = QString::fromUtf8(*logo);
    return order;
}

void deleteTemporalBrochure()
{
    deleteDocumentFile(BrochureIntermediateData::autoSaveFileName());
    BrochureIntermediateData::deleteAutoSaveLogo();
}
