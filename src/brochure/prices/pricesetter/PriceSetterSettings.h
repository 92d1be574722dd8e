#pragma once

#include "core/base/ApplicationKinds.h"
#include "core/base/PriceType.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Validations.h"

#include <QSet>

#include <optional>

class BrochureIntermediateData;
struct ApplicationInformation;

// What the highlight carousel of the price step offers.
enum class PriceSetterFeatureType { empty, brand, product };

// What the price step fixes when it loads, from the catalogue, the brochure kind of the
// open section and the order: the brochure type with its limits, the customer's priority
// products, the price file, the blackboard's format type and format, and the kind of
// highlight. The screen shows what this holds.
struct PriceSetterSettings {
    std::optional<Validations> validations;
    std::optional<Brochures::Type> orderType;
    qint64 numberOfSelectionSpacesOnHighlight = 0;
    std::optional<bool> isSecondaryPriceAllowed;
    std::optional<qint64> maximumNumberOfProducts;
    std::optional<QSet<qint64>> userPriorityProducts;
    std::optional<HashedResource> archivePrice;
    // The highlight section and its reminder show; not on a blackboard without beer.
    bool showMessage = true;
    std::optional<Brochures::BlackBoardFormat> blackboardFormatModel;
    std::optional<Brochures::BlackboardFormatType> blackboardFormatTypeModel;
    PriceSetterFeatureType typeFeature = PriceSetterFeatureType::empty;

    // `kind` is the brochure kind of the open section, none outside a brochure section.
    static PriceSetterSettings load(const ApplicationInformation *catalogue, std::optional<BrochureType> kind,
                                    const BrochureIntermediateData &order);

    PriceSetterFeatureType featureTypeForOrder() const;
    bool isBlackboardProductListEnabled() const;
    // The second price column the rows show for the order's second price type: only
    // where the brochure type allows a second price.
    std::optional<PriceType> secondPriceTypeFor(std::optional<PriceType> orderSecondPriceType) const;
};
