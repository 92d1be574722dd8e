/*
 * Gathers, in one pass, the settings the price step works from. Loading first finds the brochure
 * type, since limits, second-price permission and price file all derive from it, then resolves the
 * blackboard's format type and format, and last works out the highlight kind from those results.
 * Missing catalogue, kind or matches leave fields empty or at their defaults instead of failing.
 * The remaining methods answer from the stored fields alone.
 */
#include "brochure/prices/pricesetter/PriceSetterSettings.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "model/catalogue/ApplicationInformation.h"

PriceSetterSettings PriceSetterSettings::load(const ApplicationInformation *catalogue, std::optional<BrochureType> kind,
                                              const BrochureIntermediateData &order)
{
    PriceSetterSettings settings;
    // Points into the catalogue and is used only during this call; the entries found are copied
    // into the settings.
    const Brochures *brochures = catalogue && catalogue->brochures ? &*catalogue->brochures : nullptr;
    if (catalogue)
        settings.validations = catalogue->validations;
    if (kind && brochures) {
        for (const Brochures::Type &type : brochures->types) {
            if (type.id == *kind) {
                settings.orderType = type;
                break;
            }
        }
    }
    const auto parameters = settings.orderType ? settings.orderType->parameters : std::nullopt;
    if (parameters)
        settings.numberOfSelectionSpacesOnHighlight = parameters->highLightedNumber;
    if (settings.orderType)
        settings.isSecondaryPriceAllowed = settings.orderType->isSecondBrochuresPriceAllowed;
    // The type's own limit wins over the catalogue's size: with 40 products, a limit of 5 gives 5,
    // no limit gives 40, and no catalogue gives 0.
    if (parameters && parameters->maxBrandSelection)
        settings.maximumNumberOfProducts = *parameters->maxBrandSelection;
    else
        settings.maximumNumberOfProducts = catalogue ? qint64(catalogue->products.size()) : 0;

    QSet<qint64> priority;
    if (order.customerInformation && order.customerInformation->priorityProductIdentifiers) {
        for (qint64 identifier : *order.customerInformation->priorityProductIdentifiers)
            priority.insert(identifier);
    }
    // Set even when the customer has no priority products, so after loading it holds an empty set,
    // not an empty optional.
    settings.userPriorityProducts = priority;

    // The brochure type names the column of the price file it offers; no other column
    // and no file leave the price file out.
    const auto column = parameters ? parameters->dtColumnFilePriceRecomended : std::nullopt;
    if (column && settings.validations)
        settings.archivePrice = settings.validations->priceDocument(*column);

    // For other brochure kinds both blackboard models stay empty and showMessage keeps its default
    // of true.
    if (kind == BrochureType::chalkboard && order.selectedFormatTypeIdentifier && brochures) {
        for (const auto &formatType : brochures->blackboardFormatTypes) {
            if (formatType.id == *order.selectedFormatTypeIdentifier) {
                settings.blackboardFormatTypeModel = formatType;
                break;
            }
        }
        if (settings.blackboardFormatTypeModel) {
            settings.showMessage = settings.blackboardFormatTypeModel->withBeer;
            // The format is looked up only once its format type was found, so a format model never
            // stands without a type model.
            if (order.selectedFormatIdentifier) {
                for (const auto &format : brochures->blackboardFormats) {
                    if (format.id == *order.selectedFormatIdentifier) {
                        settings.blackboardFormatModel = format;
                        break;
                    }
                }
            }
        }
    }
    // Has to follow the lookups above, because it reads the order type and both blackboard models;
    // run earlier, it would see them empty and return the empty kind.
    settings.typeFeature = settings.featureTypeForOrder();
    return settings;
}

PriceSetterFeatureType PriceSetterSettings::featureTypeForOrder() const
{
    // The featured brand is tested first, so it wins over a highlightable brochure type. A format
    // type without a resolved format falls through to the product test.
    if (blackboardFormatTypeModel && blackboardFormatModel && blackboardFormatTypeModel->withFeaturedBrand)
        return PriceSetterFeatureType::brand;
    const bool highlightable = orderType && orderType->parameters && orderType->parameters->isHighlightable;
    return highlightable ? PriceSetterFeatureType::product : PriceSetterFeatureType::empty;
}

bool PriceSetterSettings::isBlackboardProductListEnabled() const
{
    // Until a format is resolved the list stays disabled, whatever the format type says.
    return blackboardFormatTypeModel && blackboardFormatModel && blackboardFormatTypeModel->withProductList;
}

std::optional<PriceType> PriceSetterSettings::secondPriceTypeFor(std::optional<PriceType> orderSecondPriceType) const
{
    if (orderType && orderType->isSecondBrochuresPriceAllowed && orderSecondPriceType)
        return orderSecondPriceType;
    // Passed on to buildPriceSetterRows, an empty result makes the second column show catalogue
    // prices.
    return std::nullopt;
}
