// The one conversion through which an order leaves the editing state: the request that
// is posted to print, preview or save in the cloud, and that is kept as a draft file.
//
// The maps of the state have no order of their own; the request walks them in a fixed
// one (brands ascending, a brand's formats in the order the user chose them, price
// columns by number, drinks in the order they were made), so that building twice from
// the same state gives the same bytes.

#include "brochure/editing/BrochureIntermediateData.h"

#include "brochure/editing/DrinkList.h"
#include "brochure/editing/OrderTexts.h"

using Menu = SaveBrochuresOrder::Menu;

namespace {

// The point of sale of an order that has none yet: every text present and empty.
Customer emptyCustomer()
{
    const QString empty(QLatin1String(""));
    Customer customer;
    customer.id = 0;
    customer.name = empty;
    // Each listed field ends up holding a value rather than being unset. A text field of Customer
    // that is not named in this list stays as the constructor left it, so a new optional text has
    // to be added here as well.
    for (std::optional<QString> *text :
         {&customer.email, &customer.telephone, &customer.contact, &customer.orvo, &customer.typeName,
          &customer.canalName, &customer.medalName, &customer.employeeName, &customer.localPhone, &customer.url,
          &customer.facebook, &customer.twitter, &customer.instagram, &customer.freeText1, &customer.freeText2,
          &customer.freeText3, &customer.placePostalCode, &customer.placeLocality, &customer.placeProvinceName,
          &customer.imageLogo, &customer.commentImageLogo})
        *text = empty;
    customer.managedByMe = false;
    customer.placeLocalityId = 0;
    customer.placeProvinceId = 0;
    return customer;
}

} // namespace

// The price table decides which brands go out and, within a brand, which formats; the selection
// only contributes the order of the formats. A brand whose formats are all dropped further down is
// still appended, with an empty list of beers.
QList<Menu::BeerBrand> BrochureIntermediateData::requestBeerBrands(const BrandPriceTable &prices) const
{
    QList<Menu::BeerBrand> brands;
    for (const qint64 brandIdentifier : sortedKeys(prices)) {
        // A brand the catalogue has lost cannot be described to the server; validation
        // reports it before a printed order or a preview gets here.
        const Product *brand = catalogueBrand(brandIdentifier);
        if (!brand)
            continue;
        Menu::BeerBrand beerBrand;
        beerBrand.brand = brandIdentifier;
        // Wine brands come without a classification; they go with none.
        if (brand->category) {
            beerBrand.segment = brand->category->segmentId;
            beerBrand.typology = brand->category->typologyId;
            beerBrand.taste = brand->category->tasteId;
            beerBrand.subTypology = brand->category->subTypologyId;
            beerBrand.age = brand->category->ageId;
        }
        beerBrand.name = brand->name;
        beerBrand.description = brand->description;

        const auto formats = prices.value(brandIdentifier);
        // Two passes build the order: first the user's selection, cut down to formats that have
        // prices and without repeats, then the priced formats the selection does not mention,
        // ascending. With a selection of 7, 3, 7, 9 and prices for 3, 5 and 7 the result is 7, 3,
        // 5.
        QList<qint64> products;
        for (const qint64 product : selectedBrands.value(brandIdentifier)) {
            if (formats.contains(product) && !products.contains(product))
                products.append(product);
        }
        for (const qint64 product : sortedKeys(formats)) {
            if (!products.contains(product))
                products.append(product);
        }

        const auto marks = newProducts.value(brandIdentifier);
        const auto volumes = brandVolumes.value(brandIdentifier);
        for (const qint64 productIdentifier : products) {
            const Product::ProductFormat *format = catalogueFormat(productIdentifier, brandIdentifier);
            // A format without its catalogue entry or its mark was never selected through
            // the catalogue; it is left out rather than sent half known.
            if (!format || !marks.contains(productIdentifier))
                continue;
            Menu::BeerBrand::Beer beer;
            beer.id = productIdentifier;
            beer.productType = format->typeId;
            beer.isNew = marks.value(productIdentifier);
            beer.volume = volumes.value(productIdentifier, std::nullopt);
            const auto columns = formats.value(productIdentifier);
            // The columns are sorted by the same number that is sent with each price, so the order
            // of the list does not depend on how the map happens to store its keys.
            QList<PriceType> ordered = columns.keys();
            std::sort(ordered.begin(), ordered.end(),
                      [](PriceType left, PriceType right) { return rawValue(left) < rawValue(right); });
            for (const PriceType column : ordered)
                beer.prices.append({rawValue(column), columns.value(column)});
            beerBrand.beers.append(beer);
        }
        brands.append(beerBrand);
    }
    return brands;
}

// Walks categories, then their products, then the formats of each product, and skips whatever
// beverageInformation cannot resolve. That lookup fills gaps in the stored entries from the
// catalogue, so building a request can change those shared entries although the method is const. A
// product without any format still goes out, with no prices.
QList<Menu::OtherDrinkCategory> BrochureIntermediateData::requestOtherDrinks(OrderRequestType requestType) const
{
    QList<Menu::OtherDrinkCategory> categories;
    const std::optional<PriceType> second = selectedSecondPriceType();
    const QSet<qint64> categoryKeys(selectedBeverages.keyBegin(), selectedBeverages.keyEnd());
    for (const qint64 categoryIdentifier : drinkIdentifiersInOrder(categoryKeys)) {
        // With isCategory set the product argument plays no part in the lookup, so the 0 is only a
        // filler.
        const BeverageRef categoryEntry = beverageInformation(categoryIdentifier, 0, true, std::nullopt);
        if (!categoryEntry)
            continue;
        // addBeverage numbers typed drinks from -1 downwards, so an identifier below 1 marks a
        // typed category. Only such a category sends its name; a catalogue category is known by
        // its identifier.
        const bool typedCategory = categoryIdentifier < 1;
        Menu::OtherDrinkCategory category;
        // The server numbers a typed category itself; only the cloud copy keeps ours, so
        // that the draft opens again with the same drinks.
        if (!typedCategory || requestType == OrderRequestType::saveCloud)
            category.id = categoryIdentifier;
        if (typedCategory)
            category.name = categoryEntry->name;
        category.position = categoryEntry->position;
        category.description = categoryEntry->description;

        for (const qint64 productIdentifier : drinkIdentifiersInOrder(selectedBeverages.value(categoryIdentifier))) {
            // Without a format name the lookup takes the first stored entry of the product,
            // whichever format that one has. The name, position and description sent for the
            // product come from it.
            const BeverageRef productEntry = beverageInformation(categoryIdentifier, productIdentifier, false, std::nullopt);
            if (!productEntry)
                continue;
            Menu::OtherDrinkCategory::OtherDrink drink;
            // The rule for typed categories does not apply to products: a typed product sends its
            // identifier with every request type, and its name beside it.
            drink.id = productIdentifier;
            if (productIdentifier < 1)
                drink.name = productEntry->name;
            drink.position = productEntry->position;
            drink.description = productEntry->description;
            for (const QString &formatName : sortedNames(selectedProductFormat.value(productIdentifier))) {
                const BeverageRef formatEntry =
                    beverageInformation(categoryIdentifier, productIdentifier, false, formatName);
                if (!formatEntry)
                    continue;
                // The main price line is written even when price1 is unset, so each resolved
                // format appears at least once. The second line needs both a second price column
                // in the state and a price2; a price2 of 0 counts as present, because the test is
                // on the optional and not on the number.
                drink.prices.append({PriceType::main, formatEntry->price1, formatName});
                if (second && formatEntry->price2)
                    drink.prices.append({*second, formatEntry->price2, formatName});
            }
            category.elements.append(drink);
        }
        categories.append(category);
    }
    return categories;
}

// Gives no order when validation is asked for and finds errors, when no brochure type is open, or
// when the type's record or its parameters are missing. With validate off, highlights and prices
// are taken from the state as they stand, not narrowed to the brochure type. The method is not
// const, because it may clear the featured brand.
std::optional<SaveBrochuresOrder> BrochureIntermediateData::makeSaveBrochuresOrder(OrderRequestType requestType,
                                                                                  bool validate)
{
    if (validate && !validationErrors(requestType).isEmpty())
        return std::nullopt;
    const std::optional<MainAndSecondary> languages = selectedLanguages();
    const std::optional<BrochureType> type = openBrochureType();
    if (!type)
        return std::nullopt;

    // The second count starts at 0 and not unset. With a second price column but no languages or
    // numbers chosen, the order therefore gets two lines with count 0. Once numbers are chosen, an
    // unset secondary number suppresses the second line: 50 and nothing gives a single line of 50.
    qint64 mainCount = 0;
    std::optional<qint64> secondCount = 0;
    if (selectedLanguageIdentifiers && selectedNumberOfBrochures) {
        mainCount = selectedNumberOfBrochures->main;
        secondCount = selectedNumberOfBrochures->secondary;
    }
    QList<SaveBrochuresOrder::OrderLine> orderLines{{PriceType::main, mainCount}};
    const std::optional<PriceType> second = selectedSecondPriceType();
    if (second && secondCount)
        orderLines.append({*second, *secondCount});

    const BrandSelection highlighted = validate ? highlightedBrandsForBrochureType(highlightedBrands) : highlightedBrands;
    // Only the brand with the lowest identifier is looked at, and of it only the first product.
    // Brands 4 with 12, 5 and 9 with 3 give 12; if the list of brand 4 is empty there is no
    // candidate, and brand 9 is not tried.
    std::optional<qint64> highlightCandidate;
    if (!highlighted.isEmpty()) {
        const QList<qint64> products = highlighted.value(sortedKeys(highlighted).first());
        if (!products.isEmpty())
            highlightCandidate = products.first();
    }

    const Brochures::Type *typeRecord = openBrochureTypeRecord();
    if (!typeRecord || !typeRecord->parameters)
        return std::nullopt;
    const Brochures::Type::Parameters &parameters = *typeRecord->parameters;

    // A featured brand the catalogue does not have is dropped from the state itself, not just from
    // this request. The early returns above come first, so a refused order leaves the field as it
    // was.
    std::optional<qint64> featuredBrandId;
    if (const Product *brand = highlightedBrand ? catalogueBrand(*highlightedBrand) : nullptr)
        featuredBrandId = brand->id;
    else
        highlightedBrand.reset();

    const BrandPriceTable prices = validate ? selectionsForBrochureType().second : brandPrices;
    const bool chalkboard = *type == BrochureType::chalkboard;

    SaveBrochuresOrder order;
    order.sourceIdentifier = sourceIdentifier;
    order.save = requestType;
    order.orderLines = orderLines;
    order.filename = fileName;
    order.orderIdentifier = orderIdentifier;
    order.includeDigitalBrochure = includeDigitalBrochure;
    order.includeDigitalBrochureTmp = includeDigitalBrochureTmp;
    order.printDigitalBrochure = printDigitalBrochure;
    order.printDigitalBrochureTmp = printDigitalBrochureTmp;
    order.withPennant = withPennant;
    order.includePaperBrochure = includePaperBrochure;
    order.includePaperBrochureTmp = includePaperBrochureTmp;
    order.withPennantTmp = withPennantTmp;
    order.printedMyself = printedMyself;
    order.syncState.reset();

    Menu &menu = order.menu;
    menu.orderType = *type;
    menu.style = selectedStyle();
    menu.styleDigital = selectedStyleDigital();
    menu.stylePennant = selectedStylePennant();
    menu.orderSheetIdentifier = selectedOrderSheet();
    menu.pennantBrandId = selectedPennantBrand();
    menu.formatVisualizeId = selectedFormatVisualize();
    menu.wineFormatVisualizeId = selectedWineFormatVisualize();
    // The candidate was worked out without regard to the type; here the type's parameters decide
    // whether it is sent.
    if (parameters.isHighlightable)
        menu.highlightedProductIdentifier = highlightCandidate;
    menu.featuredBrandId = featuredBrandId;
    // The print format goes along only with a paper brochure, and the three board fields below
    // only with a chalkboard. In other cases they are left untouched in the new order, even if the
    // state still holds a choice.
    if (includePaperBrochure)
        menu.menuFormatPrintId = selectedMenuFormatPrintIdentifier;
    if (chalkboard) {
        menu.orientation = selectedFormatIdentifier;
        menu.blackboardFormatTypeId = selectedFormatTypeIdentifier;
        menu.blackboardTypeId = selectedBlackboardTypeIdentifier;
    }
    // Without selected languages the first one is sent as 0 and the second is left unset. This can
    // only matter where validation was skipped or let it pass.
    menu.language1Id = languages ? languages->main : 0;
    menu.language2Id = languages ? languages->secondary : std::nullopt;
    menu.brandQrId = selectedBrandQr();
    menu.brandQrTypeId = selectedBrandQrType();
    menu.brandQrTableQuantity = selectedQuantityQr;
    menu.brandQrCircleQuantity = selectedQuantityQrCircular;
    menu.brandQrTacoQuantity = selectedQuantityQrTaco;
    menu.brandQrMetaQuantity = selectedQuantityQrMeta;
    menu.showQrOtherMenu = showQrOtherMenu;
    menu.withoutPriceBeer = withoutPriceBeer;
    menu.withoutPricePennant = withoutPricePennant;
    menu.menuHolderQuantity = menuHolderQuantity;
    menu.menuStyleAttributes = valuesMenuStyleAttributes;
    menu.customer = customerInformation ? *customerInformation : emptyCustomer();
    menu.beerBrands = requestBeerBrands(prices);
    // Once logos are selected, the three slots go out together in their fixed order, each with its
    // position; a slot is not left out for being unfilled.
    if (selectedLogoIdentifiers) {
        const LogoIdentifiers &logos = *selectedLogoIdentifiers;
        menu.selectedLogoIdentifiersList = QList<Menu::SelectedLogoIdentifiers>{
            {logos.firstIdentifier, logos.firstPosition},
            {logos.secondIdentifier, logos.secondPosition},
            {logos.thirdIdentifier, logos.thirdPosition}};
    }
    // Only drinks and food menus carry other drinks; every other kind sends an empty list.
    const bool withOtherDrinks = *type == BrochureType::beverage || *type == BrochureType::menu;
    menu.otherDrinks = withOtherDrinks ? requestOtherDrinks(requestType) : QList<Menu::OtherDrinkCategory>();
    menu.promotions = promotions;
    menu.productPennant = productPennant;
    menu.blackboardProducts = blackboardProducts;
    return order;
}
