#include "brochure/flow/menu/SerializeAutoSave.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QApplication>

namespace {
// The working file lands on a writer of its own, after the call: its failure comes back
// later, and the rep hears it once, not at every section change of a full disk.
void tellFailedWrites()
{
    static const bool installed = [] {
        TemporalBrochureFiles::setFailureHandler([] {
            Alerts::showOneButtonAlert(AlertPresenter::shared(), QApplication::activeWindow(), QStringLiteral("Atención"),
                                       QStringLiteral("No se ha podido guardar el pedido en curso."));
        });
        return true;
    }();
    Q_UNUSED(installed);
}
}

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
    tellFailedWrites();
    auto order = BrochureIntermediateData::shared()->makeWorkingOrder();
    if (!order)
        return false;
    // The working file never keeps the logo picture; it lies in its own file beside it.
    return TemporalBrochureFiles::write(std::move(*order));
}
