// Catalogue selections: an identifier is stored only when its catalogue list has it, and
// handed back only while the current catalogue still has it. Also the brand limits of the
// open brochure type and the narrowing of the selection to that type's application.

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/IdLookup.h"

namespace {

// Choices are held as bare identifiers and resolved against the current Brochures lists on both
// write and read. A refused setter leaves the earlier choice in place, and a stale identifier is
// hidden by the getter rather than erased, so it shows again if the catalogue lists it again.
// Logos depend on the printed style, so the style has to be chosen before them. The last methods
// read the open type's record to give brand limits and to filter maps keyed by brand, which
// validation then works on.
template <class Element>
bool contains(const QList<Element> &list, qint64 identifier)
{
    return firstWithId(list, identifier) != nullptr;
}

// The stored identifier while the list still has it.
template <class Element>
std::optional<qint64> stillListed(const Brochures *part, QList<Element> Brochures::*list, std::optional<qint64> stored)
{
    // The tests run left to right, so the list is reached through the member pointer only once the
    // catalogue part and the stored identifier are known to exist.
    if (!part || !stored || !contains(part->*list, *stored))
        return std::nullopt;
    return stored;
}

} // namespace

// Both languages are checked before the assignment, so a bad second language cannot leave a new
// main language beside the old secondary one.
bool BrochureIntermediateData::selectLanguages(qint64 main, std::optional<qint64> secondary)
{
    const Brochures *part = brochures();
    if (!part || !contains(part->languages, main))
        return false;
    if (secondary && !contains(part->languages, *secondary))
        return false;
    selectedLanguageIdentifiers = MainAndSecondary{main, secondary};
    return true;
}

std::optional<BrochureIntermediateData::MainAndSecondary> BrochureIntermediateData::selectedLanguages() const
{
    const Brochures *part = brochures();
    if (!part || !selectedLanguageIdentifiers || !contains(part->languages, selectedLanguageIdentifiers->main))
        return std::nullopt;
    // A second language that has left the catalogue spoils the whole pair.
    if (selectedLanguageIdentifiers->secondary && !contains(part->languages, *selectedLanguageIdentifiers->secondary))
        return std::nullopt;
    return selectedLanguageIdentifiers;
}

// Counts are withheld until languages have been stored. Only the presence of that pair is tested,
// not whether the catalogue still lists it, which is a looser test than the one in
// selectedLanguages.
std::optional<BrochureIntermediateData::MainAndSecondary> BrochureIntermediateData::numberOfBrochures() const
{
    if (!selectedLanguageIdentifiers)
        return std::nullopt;
    return selectedNumberOfBrochures;
}

// No identifier is a refusal here, not a way to clear the style; selectPennantBrand treats the
// same input as a reset.
bool BrochureIntermediateData::selectStyle(std::optional<qint64> identifier)
{
    const Brochures *part = brochures();
    if (!identifier || !part || !contains(part->styles, *identifier))
        return false;
    selectedStyleIdentifier = identifier;
    // The logos belong to the style's cover: a style chosen again starts them afresh.
    selectedLogoIdentifiers.reset();
    return true;
}

// Unlike selectStyle this leaves the logos alone, since they are checked against the printed style
// only.
bool BrochureIntermediateData::selectStyleDigital(std::optional<qint64> identifier)
{
    const Brochures *part = brochures();
    if (!identifier || !part || !contains(part->styles, *identifier))
        return false;
    selectedStyleDigitalIdentifier = identifier;
    return true;
}

bool BrochureIntermediateData::selectPennantBrand(std::optional<qint64> identifier)
{
    // Clearing comes before the catalogue test, so it works even when no catalogue is loaded.
    if (!identifier) {
        selectedPennantBrandIdentifier.reset();
        return true;
    }
    const Brochures *part = brochures();
    if (!part || !contains(part->pennantBrands, *identifier))
        return false;
    selectedPennantBrandIdentifier = identifier;
    return true;
}

std::optional<qint64> BrochureIntermediateData::selectedStyle() const
{
    return stillListed(brochures(), &Brochures::styles, selectedStyleIdentifier);
}

std::optional<qint64> BrochureIntermediateData::selectedStyleDigital() const
{
    return stillListed(brochures(), &Brochures::styles, selectedStyleDigitalIdentifier);
}

// The pennant, digital and printed styles are three separate choices looked up in the same styles
// list.
std::optional<qint64> BrochureIntermediateData::selectedStylePennant() const
{
    return stillListed(brochures(), &Brochures::styles, selectedStylePennantIdentifier);
}

std::optional<qint64> BrochureIntermediateData::selectedOrderSheet() const
{
    return stillListed(brochures(), &Brochures::orderSheets, selectedOrderSheetIdentifier);
}

std::optional<qint64> BrochureIntermediateData::selectedPennantBrand() const
{
    return stillListed(brochures(), &Brochures::pennantBrands, selectedPennantBrandIdentifier);
}

std::optional<qint64> BrochureIntermediateData::selectedBrandQr() const
{
    return stillListed(brochures(), &Brochures::brandQrs, selectedBrandQrIdentifier);
}

// Only the id of the record passed in is used; its other fields are not compared with the
// catalogue's record.
bool BrochureIntermediateData::selectBrandQr(const std::optional<Brochures::BrandQr> &brandQr)
{
    const Brochures *part = brochures();
    if (!brandQr || !part || !contains(part->brandQrs, brandQr->id))
        return false;
    selectedBrandQrIdentifier = brandQr->id;
    return true;
}

std::optional<qint64> BrochureIntermediateData::selectedBrandQrType() const
{
    return stillListed(brochures(), &Brochures::brandQrTypes, selectedBrandQrTypeIdentifier);
}

bool BrochureIntermediateData::selectBrandQrType(const std::optional<Brochures::BrandQrType> &brandQrType)
{
    const Brochures *part = brochures();
    if (!brandQrType || !part || !contains(part->brandQrTypes, brandQrType->id))
        return false;
    selectedBrandQrTypeIdentifier = brandQrType->id;
    return true;
}

std::optional<qint64> BrochureIntermediateData::selectedFormatVisualize() const
{
    return stillListed(brochures(), &Brochures::menuFormatVisualize, selectedFormatVisualizeId);
}

std::optional<qint64> BrochureIntermediateData::selectedWineFormatVisualize() const
{
    return stillListed(brochures(), &Brochures::menuWineFormatVisualize, selectedWineFormatVisualizeId);
}

// Needs a printed style that is still listed, and each of the three logos must be among those it
// accepts. The same logo given twice is stored without complaint, and validationErrors reports it
// later. Positions are stored as given.
bool BrochureIntermediateData::selectLogos(qint64 firstIdentifier, qint64 secondIdentifier, qint64 thirdIdentifier,
                                           qint64 firstPosition, qint64 secondPosition, qint64 thirdPosition)
{
    const auto styleId = selectedStyle();
    const Brochures *part = brochures();
    if (!styleId || !part)
        return false;
    const Brochures::Style *style = firstWithId(part->styles, *styleId);
    if (!style)
        return false;
    const auto &accepted = style->logotypeIdentifiers;
    if (!accepted.contains(firstIdentifier) || !accepted.contains(secondIdentifier) || !accepted.contains(thirdIdentifier))
        return false;
    selectedLogoIdentifiers = LogoIdentifiers{firstIdentifier, secondIdentifier, thirdIdentifier,
                                              firstPosition,   secondPosition,   thirdPosition};
    return true;
}

std::optional<BrochureIntermediateData::LogoIdentifiers> BrochureIntermediateData::selectedLogos() const
{
    if (!selectedLogoIdentifiers)
        return std::nullopt;
    const auto styleId = selectedStyle();
    const Brochures *part = brochures();
    if (!styleId || !part)
        return std::nullopt;
    const Brochures::Style *style = firstWithId(part->styles, *styleId);
    if (!style)
        return std::nullopt;
    // The logos are tested again because the catalogue may have changed since they were stored.
    // One logo the style no longer accepts hides all three.
    const auto &accepted = style->logotypeIdentifiers;
    const LogoIdentifiers &logos = *selectedLogoIdentifiers;
    if (!accepted.contains(logos.firstIdentifier) || !accepted.contains(logos.secondIdentifier)
        || !accepted.contains(logos.thirdIdentifier))
        return std::nullopt;
    return logos;
}

// A stored column the catalogue has stopped offering reads as none, so selectProduct no longer
// fills it and validation stops asking drinks for a second price.
std::optional<PriceType> BrochureIntermediateData::selectedSecondPriceType() const
{
    if (!selectedSecondPriceIdentifier || !offersPriceColumn(*selectedSecondPriceIdentifier))
        return std::nullopt;
    return selectedSecondPriceIdentifier;
}

bool BrochureIntermediateData::selectMenuFormatPrint(qint64 identifier)
{
    const Brochures *part = brochures();
    if (!part || !contains(part->menuFormatPrints, identifier))
        return false;
    selectedMenuFormatPrintIdentifier = identifier;
    return true;
}

std::optional<bool> BrochureIntermediateData::isMenuFormatPrintSelected(qint64 identifier) const
{
    const Brochures *part = brochures();
    if (!part || !contains(part->menuFormatPrints, identifier))
        return std::nullopt;
    // An empty choice compares unequal to any identifier, so a listed format gives false when
    // nothing has been chosen; nullopt is kept for a format that is not listed.
    return selectedMenuFormatPrintIdentifier == identifier;
}

bool BrochureIntermediateData::selectBlackboardFormatType(qint64 identifier)
{
    const Brochures *part = brochures();
    if (!part || !contains(part->blackboardFormatTypes, identifier))
        return false;
    selectedFormatTypeIdentifier = identifier;
    return true;
}

std::optional<bool> BrochureIntermediateData::isBlackboardFormatTypeSelected(qint64 identifier) const
{
    const Brochures *part = brochures();
    if (!part || !contains(part->blackboardFormatTypes, identifier))
        return std::nullopt;
    return selectedFormatTypeIdentifier == identifier;
}

std::optional<Brochures::BlackboardFormatType> BrochureIntermediateData::selectedBlackboardFormatType() const
{
    // A format type chosen earlier stays stored when another brochure type is open, but it must
    // not take effect there: validationErrors would otherwise use its flags to switch off the beer
    // checks.
    if (openBrochureType() != BrochureType::chalkboard || !selectedFormatTypeIdentifier)
        return std::nullopt;
    const Brochures *part = brochures();
    if (!part)
        return std::nullopt;
    if (const auto *record = firstWithId(part->blackboardFormatTypes, *selectedFormatTypeIdentifier))
        return *record;
    return std::nullopt;
}

bool BrochureIntermediateData::selectBlackboardFormat(qint64 identifier)
{
    const Brochures *part = brochures();
    if (!part || !contains(part->blackboardFormats, identifier))
        return false;
    selectedFormatIdentifier = identifier;
    return true;
}

bool BrochureIntermediateData::selectBlackboardType(qint64 identifier)
{
    const Brochures *part = brochures();
    if (!part || !contains(part->blackboardTypes, identifier))
        return false;
    selectedBlackboardTypeIdentifier = identifier;
    return true;
}

// The default comes back when the open type has no record or no parameters. The caller picks one
// that cannot fail: validationErrors passes 0 here and 1000000 for the upper limit.
qint64 BrochureIntermediateData::lowerSelectionLimit(qint64 defaultValue) const
{
    const Brochures::Type *type = openBrochureTypeRecord();
    if (!type || !type->parameters)
        return defaultValue;
    // The bounds are worked out from the stored format identifier itself, not from
    // selectedFormatVisualize, so it is not checked against the catalogue on the way.
    return type->parameters->brandSelectionBounds(selectedFormatVisualizeId, defaultValue, defaultValue).minimum;
}

qint64 BrochureIntermediateData::upperSelectionLimit(qint64 defaultValue) const
{
    const Brochures::Type *type = openBrochureTypeRecord();
    if (!type || !type->parameters)
        return defaultValue;
    return type->parameters->brandSelectionBounds(selectedFormatVisualizeId, defaultValue, defaultValue).maximum;
}

// Works for any map keyed by brand id, and returns a filtered copy so the stored selection keeps
// the brands of other types. The template body lives in this source file, so other files reach it
// through the two methods below.
template <class Map>
Map BrochureIntermediateData::narrowedToOpenBrochureType(const Map &map) const
{
    const Brochures::Type *type = openBrochureTypeRecord();
    // Without an open type or a catalogue there is nothing to filter by, and the map comes back
    // whole rather than empty.
    if (!type || !catalogue())
        return map;
    Map narrowed;
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        // A brand the catalogue no longer has is kept: there is nothing to tell it by.
        const Product *brand = catalogueBrand(entry.key());
        // With a type whose applicationFather is 2, a brand with 2 stays and a brand with 3 is
        // dropped.
        if (!brand || brand->applicationFather == type->applicationFather)
            narrowed.insert(entry.key(), entry.value());
    }
    return narrowed;
}

// Both maps pass through the same filter, so a brand present in both is either kept in both or
// dropped from both.
std::pair<BrochureIntermediateData::BrandSelection, BrochureIntermediateData::BrandPriceTable>
BrochureIntermediateData::selectionsForBrochureType() const
{
    return {narrowedToOpenBrochureType(selectedBrands), narrowedToOpenBrochureType(brandPrices)};
}

BrochureIntermediateData::BrandSelection
BrochureIntermediateData::highlightedBrandsForBrochureType(const BrandSelection &highlighted) const
{
    return narrowedToOpenBrochureType(highlighted);
}
