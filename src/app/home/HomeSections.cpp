/*
 * Translates between the login answer, the kinds of section and the scenes they open.
 * allowedOptions turns the answer's optional switches into a map keyed by the kind's raw value,
 * and route gives the destination of a kind. The two are independent lookups that meet only in
 * ApplicationType, so a new kind needs an entry in both.
 */
#include "app/home/HomeSections.h"

#include "platform/ui/Storyboard.h"

namespace HomeSections {

namespace {
const Route brochure{QStringLiteral("showBrochureSegue"), QStringLiteral("Brochures"),
                     QStringLiteral("BrochureMenuViewController"), true};
// Storyboard::mainName() runs here during static initialisation, so it must not depend on a static
// of another source file that may not be set up yet.
const Route promotion{QStringLiteral("showPromotionSegue"), Storyboard::mainName(),
                      QStringLiteral("PromotionStyleSelectorViewController"), false};
const Route sellingSheet{QStringLiteral("showSellingSheetSegue"), Storyboard::mainName(),
                         QStringLiteral("SellingSheetOrderListManagerViewController"), true};
const Route textile{QStringLiteral("showTextileSegue"), Storyboard::mainName(),
                    QStringLiteral("TextileMenuViewController"), true};
const Route activations{QStringLiteral("showActivationsSegue"), Storyboard::mainName(),
                        QStringLiteral("ActivationsBrandSelectionViewController"), false};

// Keeps "switched off" apart from "not answered": a flag of false is stored as false, while an
// unset flag adds no key, so callers must look a kind up with that difference in mind.
void put(QHash<qint64, bool> &map, ApplicationType type, const std::optional<bool> &flag)
{
    if (flag)
        map.insert(rawValue(type), *flag);
}
}

QHash<qint64, bool> allowedOptions(const std::optional<LoginResult> &loginResult)
{
    QHash<qint64, bool> map;
    if (!loginResult)
        return map;
    const LoginResult &r = *loginResult;
    using enum ApplicationType;
    put(map, orderBeer, r.showBeerBrochures);
    put(map, orderVitrina, r.showBeveragesVitrina);
    put(map, orderFlyer, r.showFlyer);
    put(map, orderDrink, r.showBeveragesBrochures);
    put(map, orderFood, r.showFoodBrochures);
    put(map, orderChalkboard, r.showChalkboard);
    put(map, orderMantel, r.showMantelBrochure);
    put(map, orderVideo, r.showVideoBrochure);
    put(map, encarte, r.showEncarteBrochure);
    put(map, orderWineA4, r.appShowWineA4);
    put(map, orderWineOrder, r.appShowWineOrder);
    put(map, carteleria, r.showCarteleria);
    // Shares its switch with carteleria, so the two are allowed or refused together.
    put(map, rrss, r.showCarteleria);
    put(map, hojaVendedora, r.showSellingSheet);
    put(map, textil, r.showTextile);
    put(map, textilWine, r.appShowWineTextil);
    put(map, activaciones, r.showActivations);
    return map;
}

std::optional<Route> route(ApplicationType type)
{
    using enum ApplicationType;
    switch (type) {
    case orderBeer:
    case orderVitrina:
    case orderFlyer:
    case orderDrink:
    case orderFood:
    case orderChalkboard:
    case orderMantel:
    case orderVideo:
    case encarte:
    case orderWineA4:
    case orderWineOrder:
        return brochure;
    case carteleria:
    case rrss:
        return promotion;
    case hojaVendedora:
        return sellingSheet;
    case textil:
    case textilWine:
        return textile;
    case activaciones:
        return activations;
    // These kinds lead nowhere and have no entry in allowedOptions either; callers must cope with
    // the empty result.
    case carteleriaVino:
    case mercado:
        break;
    }
    return std::nullopt;
}

// Kept by hand: a route added above has to be listed here as well.
QList<Route> allRoutes()
{
    return {brochure, promotion, sellingSheet, textile, activations};
}

}
