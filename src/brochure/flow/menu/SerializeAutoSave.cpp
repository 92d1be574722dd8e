#include "brochure/flow/menu/SerializeAutoSave.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"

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
    auto order = BrochureIntermediateData::shared()->makeWorkingOrder();
    if (!order)
        return false;
    // The working file never keeps the logo picture; it lies in its own file beside it.
    return TemporalBrochureFiles::write(std::move(*order));
}
