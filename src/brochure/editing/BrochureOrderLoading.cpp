// Opening a stored order again: the reverse of building the request, as far as the stored
// order and the current catalogue allow. Settings the screens keep as they are go in
// directly; everything that names a catalogue element goes through the catalogue-checked
// selections, so an element the catalogue has dropped is quietly left out.

#include "brochure/editing/BrochureIntermediateData.h"

#include "brochure/editing/IdLookup.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "session/DocumentFiles.h"

#include <QFileInfo>

using Menu = SaveBrochuresOrder::Menu;

void BrochureIntermediateData::loadOrder(const SaveBrochuresOrder &order)
{
    // The brochure in progress must not come back later over the order opened now (nor
    // through a write still on its way). Only an existing file is removed, so that
    // opening an order never logs a failed delete.
    TemporalBrochureFiles::waitForWrites();
    if (const auto path = documentFilePath(autoSaveFileName()); path && QFileInfo::exists(*path))
        deleteDocumentFile(autoSaveFileName());
    TemporalBrochureFiles::removeLogo();

    const Menu &menu = order.menu;
    const Brochures *part = brochures();
    sourceIdentifier = order.sourceIdentifier;
    customerInformation = menu.customer;
    selectLanguages(menu.language1Id, menu.language2Id);

    // The three styles: found in the catalogue or left as they are. A printed style starts
    // its cover logos afresh, as choosing it on the style screen does.
    if (part && firstWithId(part->styles, menu.style.value_or(0))) {
        selectedStyleIdentifier = menu.style.value_or(0);
        selectedLogoIdentifiers.reset();
    }
    if (part && firstWithId(part->styles, menu.styleDigital.value_or(0)))
        selectedStyleDigitalIdentifier = menu.styleDigital.value_or(0);
    if (part && firstWithId(part->styles, menu.stylePennant.value_or(0)))
        selectedStylePennantIdentifier = menu.stylePennant.value_or(0);
    if (part && firstWithId(part->orderSheets, menu.orderSheetIdentifier.value_or(0)))
        selectedOrderSheetIdentifier = menu.orderSheetIdentifier.value_or(0);
    else
        selectedOrderSheetIdentifier.reset();
    selectPennantBrand(menu.pennantBrandId.value_or(0));

    // The slots are numbered by list order; the stored positions are not used.
    if (menu.selectedLogoIdentifiersList && menu.selectedLogoIdentifiersList->size() == 3) {
        const auto &logos = *menu.selectedLogoIdentifiersList;
        selectLogos(logos[0].id, logos[1].id, logos[2].id, 1, 2, 3);
    }

    std::optional<qint64> mainCount;
    std::optional<PriceType> secondColumn;
    std::optional<qint64> secondCount;
    for (const auto &line : order.orderLines) {
        if (line.priceIdentifier == PriceType::main) {
            mainCount = line.quantity;
        } else {
            secondColumn = line.priceIdentifier;
            secondCount = line.quantity;
        }
    }

    selectedBrandQrIdentifier = menu.brandQrId;
    selectedBrandQrTypeIdentifier = menu.brandQrTypeId;
    selectedQuantityQr = menu.brandQrTableQuantity;
    selectedQuantityQrCircular = menu.brandQrCircleQuantity;
    selectedQuantityQrTaco = menu.brandQrTacoQuantity;
    selectedQuantityQrMeta = menu.brandQrMetaQuantity;
    withoutPriceBeer = menu.withoutPriceBeer.value_or(false);
    withoutPricePennant = menu.withoutPricePennant.value_or(false);
    showQrOtherMenu = menu.showQrOtherMenu.value_or(false);
    menuHolderQuantity = menu.menuHolderQuantity;

    if (secondColumn)
        selectSecondPriceType(secondColumn);
    // As the style page leaves it: no second count without a second price column. A 0
    // there would fail the second count's minimum of an order that never had one.
    if (mainCount && selectedLanguageIdentifiers)
        selectedNumberOfBrochures = MainAndSecondary{
            *mainCount, selectedSecondPriceType() ? std::optional<qint64>(secondCount.value_or(0)) : std::nullopt};

    highlightedBrand = menu.featuredBrandId;
    selectedFormatVisualizeId = menu.formatVisualizeId;
    selectedWineFormatVisualizeId = menu.wineFormatVisualizeId;
    selectedMenuFormatPrintIdentifier = menu.menuFormatPrintId;
    selectedFormatTypeIdentifier = menu.blackboardFormatTypeId;
    selectedFormatIdentifier = menu.orientation;
    selectedBlackboardTypeIdentifier = menu.blackboardTypeId;
    valuesMenuStyleAttributes = menu.menuStyleAttributes;

    for (const auto &beerBrand : menu.beerBrands) {
        // Without a brand or a format identifier there is nothing to select.
        if (!beerBrand.brand)
            continue;
        const qint64 brand = *beerBrand.brand;
        for (const auto &beer : beerBrand.beers) {
            if (!beer.id)
                continue;
            const qint64 product = *beer.id;
            selectProduct(true, product, brand);
            setNewProductFlag(beer.isNew, product, brand);
            setVolume(beer.volume, product, brand);
            // Succeeds only for the brand that owns the highlighted product, once that
            // product is selected; each success puts the same single highlight in place.
            if (menu.highlightedProductIdentifier)
                updateHighlightedProducts(true, *menu.highlightedProductIdentifier, brand);
            for (const auto &price : beer.prices)
                setPrice(price.price, priceTypeFromRawValue(price.id).value_or(PriceType::main), product, brand);
        }
    }

    loadOtherDrinks(menu.otherDrinks.value_or(QList<Menu::OtherDrinkCategory>()));

    promotions.append(menu.promotions.value_or(QList<MenuPromotion>()));
    productPennant.append(menu.productPennant.value_or(QList<Menu::ProductPennant>()));
    blackboardProducts.append(menu.blackboardProducts.value_or(QList<Menu::BlackboardProduct>()));
    supportComment = menu.customer.commentImageLogo;
    orderIdentifier = order.orderIdentifier;

    includeDigitalBrochure = order.includeDigitalBrochure;
    includeDigitalBrochureTmp = order.includeDigitalBrochureTmp;
    printDigitalBrochure = order.printDigitalBrochure;
    printDigitalBrochureTmp = order.printDigitalBrochureTmp;
    includePaperBrochure = order.includePaperBrochure;
    includePaperBrochureTmp = order.includePaperBrochureTmp;
    withPennant = order.withPennant;
    withPennantTmp = order.withPennantTmp;
}

void BrochureIntermediateData::loadOtherDrinks(const QList<Menu::OtherDrinkCategory> &categories)
{
    // Drinks the user typed are numbered again, categories and products each from -1 down;
    // the product numbers run on across all categories of the order.
    qint64 categoryCounter = 0;
    qint64 productCounter = 0;
    for (const auto &stored : categories) {
        const qint64 category = stored.id && *stored.id >= 1 ? *stored.id : --categoryCounter;
        const Brochures::Drink *catalogueCategory = catalogueDrinkCategory(category);
        if (category >= 1 && !catalogueCategory)
            continue;
        const QString name = stored.name ? *stored.name : catalogueCategory ? catalogueCategory->name : QString();
        if (name.isEmpty())
            continue;
        if (!catalogueCategory)
            beverageCategoryInformation.append(std::make_shared<BeverageIdentifier>(
                category, true, name, stored.position, stored.description, std::nullopt, std::nullopt, std::nullopt));
        selectBeverage(true, category, 0, true, std::nullopt);
        if (stored.description) {
            for (const auto &entry : beverageCategoryInformation) {
                if (entry->identifier == category) {
                    entry->description = stored.description;
                    break;
                }
            }
        }

        for (const auto &element : stored.elements) {
            const qint64 product = element.id && *element.id >= 1 ? *element.id : --productCounter;
            const Brochures::Drink::Product *catalogueProduct =
                catalogueCategory ? firstWithId(catalogueCategory->products, product) : nullptr;
            if (product >= 1 && !catalogueProduct)
                continue;
            const QString productName =
                element.name ? *element.name : catalogueProduct ? catalogueProduct->name : QString();
            if (productName.isEmpty())
                continue;
            // The product-level entry is the template from which its formats are made.
            if (product < 1)
                beverageProductInformation.append(std::make_shared<BeverageIdentifier>(
                    product, false, productName, element.position, element.description, std::nullopt, std::nullopt,
                    std::nullopt));
            for (const auto &price : element.prices) {
                selectBeverage(true, category, product, false, price.formatName);
                for (const auto &entry : beverageProductInformation) {
                    if (entry->identifier == product && entry->formatName == price.formatName) {
                        if (price.identifier == PriceType::main)
                            entry->price1 = price.value;
                        else
                            entry->price2 = price.value;
                        break;
                    }
                }
            }
            if (element.description) {
                for (const auto &entry : beverageProductInformation) {
                    if (entry->identifier == product)
                        entry->description = element.description;
                }
            }
        }
    }
}

std::optional<SaveBrochuresOrder> BrochureIntermediateData::makeWorkingOrder()
{
    auto order = makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    if (order)
        order->idempotencyKey = placingKey;
    return order;
}

void BrochureIntermediateData::resumeOrder(const SaveBrochuresOrder &order)
{
    loadOrder(order);
    // A placing whose answer never came, tapped again after the restart, is not placed
    // twice. Files written before they kept the key start a new one.
    if (order.idempotencyKey && !order.idempotencyKey->isEmpty())
        placingKey = *order.idempotencyKey;
}
