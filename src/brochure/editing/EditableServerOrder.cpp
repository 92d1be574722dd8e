#include "brochure/editing/EditableServerOrder.h"

#include <algorithm>

using Menu = SaveBrochuresOrder::Menu;
using ServerOrder = RetrieveBrochureOrderListResponse::Order;

namespace {

// The lowest identifier among the catalogue's formats while it is negative; 0 otherwise.
qint64 placeholderFloor(const ApplicationInformation &catalogue)
{
    qint64 floor = 0;
    for (const auto &product : catalogue.products) {
        for (const auto &format : product.productList)
            floor = std::min(floor, format.id);
    }
    return floor;
}

Menu::OtherDrinkCategory otherDrinkCategory(const ServerOrder::Drink &drink)
{
    Menu::OtherDrinkCategory category;
    category.id = drink.id;
    category.name = drink.name;
    category.position = drink.position;
    category.description = drink.description;
    for (const auto &serverProduct : drink.otherProducts) {
        Menu::OtherDrinkCategory::OtherDrink product;
        product.id = serverProduct.id;
        product.name = serverProduct.name;
        product.position = serverProduct.position;
        product.description = serverProduct.description;
        for (const auto &price : serverProduct.prices)
            product.prices.append({price.id, price.price, price.formatName});
        category.elements.append(product);
    }
    return category;
}

} // namespace

Product::ProductFormat formatForProductType(const Brochures::ProductType &type, const ServerBrand &brand,
                                            qint64 &floor)
{
    for (const auto &server : brand.products) {
        if (server.typeId && *server.typeId == type.id)
            return Product::ProductFormat(
                server.id, *server.typeId, server.factorCorrrection.value_or(1.0), server.icon, server.image,
                server.imageThumb, server.position, server.showOnSellingSheet, server.showOnBrochures, server.isBottle,
                server.isHighlightable, server.showInPennant, server.positionHighlightable, server.bottlesPerBox,
                server.bottleBoxImage, server.minimalPrice, server.priceMaximumAvise, server.isVolumeEditable,
                server.minimumVolume, server.maximumVolume, server.price);
    }
    const std::optional<qint64> segment = brand.category ? brand.category->segmentId : std::nullopt;
    const std::optional<qint64> taste = brand.category ? brand.category->tasteId : std::nullopt;
    // The picture for the brand's segment and taste, or its segment, else the type's own.
    const std::optional<HashedResource> image = type.pictureFor(segment, taste);
    --floor;
    return Product::ProductFormat(floor, type.id, type.factorCorrectionOrDefault(), type.name, image, image,
                                  type.position, false, true, false, false, false, 0, 0, std::nullopt, 0.01, 10.0,
                                  false, 0, 0, std::nullopt);
}

void addMissingBrandToCatalogue(const ServerBrand &brand, const QList<Brochures::ProductType> &productTypes,
                                ApplicationInformation *catalogue)
{
    if (!catalogue)
        return;
    if (std::any_of(catalogue->products.cbegin(), catalogue->products.cend(),
                    [&brand](const Product &product) { return product.id == brand.id; }))
        return;
    qint64 floor = placeholderFloor(*catalogue);
    Product product;
    product.id = brand.id;
    product.applicationFather = brand.applicationFather;
    // The catalogue's brands always carry both names; a server brand without them gets
    // empty ones rather than being left out of the catalogue.
    product.name = brand.name.value_or(QString());
    product.nameSanitice = brand.nameSanitice.value_or(QString());
    product.description = brand.description;
    product.position = brand.position;
    product.withLogo = brand.withLogo;
    product.image = brand.image;
    product.bitterness = brand.bitterness;
    product.pairings = brand.pairings;
    product.pairingsLabel = brand.pairingsLabel;
    product.isMain = brand.isMain;
    product.isSecondary = brand.isSecondary;
    product.useColorTypology = brand.useColorTypology;
    product.category = brand.category;
    for (const auto &type : productTypes) {
        if (type.applicationFather == brand.applicationFather)
            product.productList.append(formatForProductType(type, brand, floor));
    }
    catalogue->products.append(product);
}

Menu::BeerBrand beerBrandFromServerBrand(const ServerBrand &brand, const QList<Brochures::ProductType> &productTypes,
                                         ApplicationInformation *catalogue)
{
    addMissingBrandToCatalogue(brand, productTypes, catalogue);
    Menu::BeerBrand beerBrand;
    beerBrand.brand = brand.id;
    if (brand.category) {
        beerBrand.segment = brand.category->segmentId;
        beerBrand.typology = brand.category->typologyId;
        beerBrand.taste = brand.category->tasteId;
        beerBrand.subTypology = brand.category->subTypologyId;
        beerBrand.age = brand.category->ageId;
    }
    beerBrand.name = brand.name;
    beerBrand.description = brand.description.value_or(QString(QLatin1String("")));
    for (const auto &server : brand.products) {
        Menu::BeerBrand::Beer beer;
        beer.id = server.id;
        beer.productType = server.typeId;
        beer.isNew = false;
        beer.volume = server.volume;
        for (const auto &price : server.prices)
            beer.prices.append({price.id, price.price});
        beerBrand.beers.append(beer);
    }
    return beerBrand;
}

SaveBrochuresOrder makeEditableOrderFromServerOrder(const RetrieveBrochureOrderListResponse &record,
                                                    qint64 sourceIdentifier, ApplicationInformation *catalogue)
{
    const ServerOrder &information = record.orderInformation;
    const ServerOrder::Beer &beerList = information.beerList;
    // Without the brochure part there are no product types to make formats from, and so
    // no brand is added.
    ApplicationInformation *extended = catalogue && catalogue->brochures ? catalogue : nullptr;
    const QList<Brochures::ProductType> productTypes =
        extended ? extended->brochures->productTypes : QList<Brochures::ProductType>();

    SaveBrochuresOrder copy;
    copy.sourceIdentifier = sourceIdentifier;
    copy.save = OrderRequestType::sendToPrint;
    for (const auto &line : information.orderLineList)
        copy.orderLines.append({line.priceId, line.quantity});

    Menu &menu = copy.menu;
    menu.orderType = information.typeId;
    menu.style = beerList.styleId;
    menu.styleDigital = beerList.styleDigitalId;
    menu.stylePennant = beerList.stylePennantId;
    menu.orderSheetIdentifier = beerList.orderSheetId;
    menu.pennantBrandId = beerList.pennantBrandId;
    menu.highlightedProductIdentifier = beerList.productFeaturedId;
    menu.featuredBrandId = beerList.featuredBrandId;
    menu.menuFormatPrintId = beerList.menuFormatPrintId;
    menu.orientation = beerList.blackboard_format_id;
    menu.blackboardFormatTypeId = beerList.blackboard_format_type_id;
    menu.blackboardTypeId = beerList.blackboard_type_id;
    menu.language1Id = beerList.language1Id;
    menu.language2Id = beerList.language2Id;
    menu.brandQrId = beerList.brandQrId;
    menu.brandQrTypeId = beerList.brandQrTypeId;
    menu.brandQrTableQuantity = beerList.brandQrTableQuantity;
    menu.brandQrCircleQuantity = beerList.brandQrCircleQuantity;
    menu.brandQrTacoQuantity = beerList.brandQrTacoQuantity;
    menu.showQrOtherMenu = beerList.showQrOtherMenu;
    menu.withoutPriceBeer = beerList.withoutPriceBeer;
    menu.withoutPricePennant = beerList.withoutPricePennant;
    menu.customer = record.customerInformation;
    for (const auto &brand : beerList.brands)
        menu.beerBrands.append(beerBrandFromServerBrand(brand, productTypes, extended));
    QList<Menu::SelectedLogoIdentifiers> logos;
    for (const auto &logo : beerList.menuStyleLogos)
        logos.append({logo.id, logo.position});
    menu.selectedLogoIdentifiersList = logos;
    QList<Menu::OtherDrinkCategory> otherDrinks;
    for (const auto &drink : information.drinkList.value_or(QList<ServerOrder::Drink>()))
        otherDrinks.append(otherDrinkCategory(drink));
    menu.otherDrinks = otherDrinks;
    menu.promotions = beerList.promotions;
    menu.productPennant = beerList.productPennant;
    menu.blackboardProducts = beerList.blackboardProducts;

    copy.filename = information.filename;
    copy.orderIdentifier = information.id;
    copy.includeDigitalBrochure = information.includeDigitalBrochure;
    copy.printDigitalBrochure = information.printDigitalBrochure;
    copy.includePaperBrochure = information.includePaperBrochure;
    copy.withPennant = information.withPennant;
    copy.printedMyself = information.printedMyself;
    // The server keeps only the effective choices; the user's own are taken to be the
    // same, so the configuration screen shows the order as it was sent.
    copy.includeDigitalBrochureTmp = information.includeDigitalBrochure;
    copy.printDigitalBrochureTmp = information.printDigitalBrochure;
    copy.includePaperBrochureTmp = information.includePaperBrochure;
    copy.withPennantTmp = information.withPennant;
    copy.syncState.reset();
    return copy;
}
