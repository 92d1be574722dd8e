// A sent order fetched from the server made into an editable copy: every member of the
// copy, the brands added to the catalogue with their formats and placeholders, and the
// copy opened in a fresh editing state.

#include "EditingFixture.h"

#include "brochure/editing/EditableServerOrder.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"

#include <QTest>

using Order = BrochureIntermediateData;

// Lets std::optional<qint64> be a column of placeholderPicture_data(), since addColumn() and
// QFETCH pass values through the meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Decodes the stored answer anew on each call, so a test may change its record without affecting
// another. A decoding error stops the whole run, because value() may only be read after ok().
RetrieveBrochureOrderListResponse fetchedOrder()
{
    auto decoded = decodeJSON<RetrieveBrochureOrderListResponse>(
        EditingFixture::testData(QStringLiteral("brochure/editable_server_order.json")));
    if (!decoded.ok())
        qFatal("fixture does not decode: %s", qPrintable(decoded.error().toString()));
    return decoded.value();
}

// The pointer leads into the catalogue's own product list and holds only until that list changes;
// null means the brand is not there. Callers check it with QVERIFY, which leaves the test before a
// null pointer is used.
const Product *productWithId(const ApplicationInformation &catalogue, qint64 identifier)
{
    for (const auto &product : catalogue.products) {
        if (product.id == identifier)
            return &product;
    }
    return nullptr;
}

// Keeps the order of the product's list, so comparing the result also checks where placeholders
// stand among the server's formats.
QList<qint64> formatIds(const Product &product)
{
    QList<qint64> identifiers;
    for (const auto &format : product.productList)
        identifiers.append(format.id);
    return identifiers;
}

// Reduces a picture to its cache key and keeps "no picture" as an empty optional, which is not
// equal to a picture with an empty key.
std::optional<QString> imageKey(const std::optional<HashedResource> &image)
{
    return image ? std::optional<QString>(image->cacheKey) : std::nullopt;
}

} // namespace

class TestEditableServerOrder : public QObject {
    Q_OBJECT

private slots:
    // Called before each test function and each data row, so the cases do not depend on the order
    // they run in.
    void init() { EditingFixture::clearDocuments(); }

    void copyCarriesTheSentOrder()
    {
        EditingFixture fixture;
        // The last argument is a pointer because the conversion also writes to the catalogue; this
        // test looks only at the returned copy.
        const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(fetchedOrder(), 81234, &*fixture.catalogue);
        // The number passed as second argument ends up in both identifiers, so the copy remembers
        // which sent order it came from.
        QCOMPARE(copy.sourceIdentifier, std::optional<qint64>(81234));
        QCOMPARE(copy.orderIdentifier, std::optional<qint64>(81234));
        QCOMPARE(copy.save, OrderRequestType::sendToPrint);
        QVERIFY(!copy.syncState);
        QCOMPARE(copy.filename, std::optional<QString>(QStringLiteral("Bodega Sur otoño")));
        QCOMPARE(copy.orderLines.size(), 2);
        // The second line holds the copies with the table price. copyOpensForEditing() meets both
        // values again, as the selected second price and as the 10 in {30, 10}.
        QCOMPARE(copy.orderLines[1].priceIdentifier, PriceType::table);
        QCOMPARE(copy.orderLines[1].quantity, qint64(10));

        const auto &menu = copy.menu;
        QCOMPARE(menu.orderType, BrochureType::beverage);
        QCOMPARE(menu.style, std::optional<qint64>(1));
        QCOMPARE(menu.styleDigital, std::optional<qint64>(2));
        QCOMPARE(menu.stylePennant, std::optional<qint64>(5));
        QCOMPARE(menu.orderSheetIdentifier, std::optional<qint64>(1));
        QCOMPARE(menu.pennantBrandId, std::optional<qint64>(2));
        QCOMPARE(menu.highlightedProductIdentifier, std::optional<qint64>(3002));
        QCOMPARE(menu.featuredBrandId, std::optional<qint64>(30));
        QCOMPARE(menu.menuFormatPrintId, std::optional<qint64>(1));
        QCOMPARE(menu.orientation, std::optional<qint64>(1));
        QCOMPARE(menu.blackboardFormatTypeId, std::optional<qint64>(2));
        QCOMPARE(menu.blackboardTypeId, std::optional<qint64>(1));
        QCOMPARE(menu.language1Id, qint64(1));
        QCOMPARE(menu.language2Id, std::optional<qint64>(3));
        QCOMPARE(menu.brandQrId, std::optional<qint64>(1));
        QCOMPARE(menu.brandQrTypeId, std::optional<qint64>(2));
        QCOMPARE(menu.brandQrTableQuantity, std::optional<qint64>(5));
        QCOMPARE(menu.brandQrCircleQuantity, std::optional<qint64>(6));
        QCOMPARE(menu.brandQrTacoQuantity, std::optional<qint64>(7));
        QCOMPARE(menu.showQrOtherMenu, std::optional<bool>(true));
        QCOMPARE(menu.withoutPriceBeer, std::optional<bool>(false));
        QCOMPARE(menu.withoutPricePennant, std::optional<bool>(true));
        // What the edited copy starts without, although the server has it.
        QCOMPARE(menu.formatVisualizeId, std::optional<qint64>());
        QCOMPARE(menu.wineFormatVisualizeId, std::optional<qint64>());
        QCOMPARE(menu.brandQrMetaQuantity, std::optional<qint64>());
        QCOMPARE(menu.menuHolderQuantity, std::optional<qint64>());
        QVERIFY(!menu.menuStyleAttributes);

        QCOMPARE(menu.customer.name, QStringLiteral("Bodega Sur"));
        QCOMPARE(menu.customer.commentImageLogo, std::optional<QString>(QStringLiteral("Logo centrado")));
        QCOMPARE(menu.selectedLogoIdentifiersList->size(), 3);
        QCOMPARE(menu.promotions->value(0).promotionName, QStringLiteral("Otoño"));
        QCOMPARE(menu.productPennant->size(), 1);
        QVERIFY(!menu.blackboardProducts);

        QCOMPARE(menu.otherDrinks->size(), 2);
        const auto &wines = menu.otherDrinks->at(0);
        QCOMPARE(wines.id, std::optional<qint64>(1));
        QCOMPARE(wines.description, std::optional<QString>(QStringLiteral("Vinos de la casa")));
        QCOMPARE(wines.elements[0].prices.size(), 2);
        QCOMPARE(wines.elements[0].prices[1].identifier, PriceType::table);
        // This table price is what the opened order returns as price2 for the same drink.
        QCOMPARE(wines.elements[0].prices[1].value, std::optional<double>(3));
        QCOMPARE(wines.elements[0].prices[1].formatName, QStringLiteral("Copa"));
        const auto &cocktails = menu.otherDrinks->at(1);
        // A category the server sent without an identifier keeps none and is known by its name
        // alone; the conversion does not invent a number.
        QCOMPARE(cocktails.id, std::optional<qint64>());
        QCOMPARE(cocktails.name, std::optional<QString>(QStringLiteral("Cócteles")));
        QCOMPARE(cocktails.elements[0].description, std::optional<QString>(QStringLiteral("Con hierbabuena")));
    }

    // The server keeps only the effective choices: the copy takes the paper menu from the
    // record too, and the user's own choices from the effective ones.
    void flagsComeFromTheRecord()
    {
        EditingFixture fixture;
        RetrieveBrochureOrderListResponse record = fetchedOrder();
        // Both passes use one record and set all five flags again. Neighbouring flags get opposite
        // values, so with on = true the digital menu is included but not printed, and a mix-up
        // between those two would show in either pass.
        for (const bool on : {true, false}) {
            auto &information = record.orderInformation;
            information.includeDigitalBrochure = on;
            information.printDigitalBrochure = !on;
            information.includePaperBrochure = on;
            information.withPennant = !on;
            information.printedMyself = on;
            const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(record, 1, &*fixture.catalogue);
            QCOMPARE(copy.includeDigitalBrochure, on);
            // The members ending in Tmp must equal the plain ones, as the record has only one
            // value to fill both from.
            QCOMPARE(copy.includeDigitalBrochureTmp, on);
            QCOMPARE(copy.printDigitalBrochure, !on);
            QCOMPARE(copy.printDigitalBrochureTmp, !on);
            QCOMPARE(copy.includePaperBrochure, on);
            QCOMPARE(copy.includePaperBrochureTmp, on);
            QCOMPARE(copy.withPennant, !on);
            QCOMPARE(copy.withPennantTmp, !on);
            QCOMPARE(copy.printedMyself, on);
        }
    }

    // The order's brands come over as stored, including empty values, whether or not the catalogue
    // knew the brand before.
    void beerBrandsKeepWhatTheServerStored()
    {
        EditingFixture fixture;
        const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(fetchedOrder(), 81234, &*fixture.catalogue);
        const auto &brands = copy.menu.beerBrands;
        QCOMPARE(brands.size(), 4);
        const auto &especial = brands[0];
        QCOMPARE(especial.brand, std::optional<qint64>(1));
        QCOMPARE(especial.segment, std::optional<qint64>(1));
        QCOMPARE(especial.age, std::optional<qint64>(2));
        // The optional is set and holds an empty string, which is not the same as no value. The
        // name of brands[2] below shows the other case, where nothing is set at all.
        QCOMPARE(especial.description, std::optional<QString>(QString()));
        QCOMPARE(especial.beers.size(), 1);
        QCOMPARE(especial.beers[0].id, std::optional<qint64>(101));
        QCOMPARE(especial.beers[0].productType, std::optional<qint64>(1));
        QCOMPARE(especial.beers[0].volume, std::optional<qint64>(33));
        QVERIFY(!especial.beers[0].isNew);
        QCOMPARE(especial.beers[0].prices.size(), 2);
        QCOMPARE(especial.beers[0].prices[1].id, qint64(3));
        // The same 2.9 is found again in copyOpensForEditing() as the table price of format 101 of
        // brand 1.
        QCOMPARE(especial.beers[0].prices[1].price, 2.9);

        QCOMPARE(brands[1].beers.size(), 2);
        QCOMPARE(brands[1].beers[1].id, std::optional<qint64>(3003));
        QCOMPARE(brands[1].taste, std::optional<qint64>(2));
        QCOMPARE(brands[2].name, std::optional<QString>()); // no name stays none
        QCOMPARE(brands[2].description, std::optional<QString>(QString()));
        QCOMPARE(brands[3].description, std::optional<QString>(QStringLiteral("Tinto joven")));
        QCOMPARE(brands[3].segment, std::optional<qint64>());
    }

    // Brands of the order that the catalogue lacks are appended to it: 30, 31 and 32. Each gets
    // one format for every product type of its application, taken from the server where there is
    // one and otherwise made up as a placeholder.
    void missingBrandsJoinTheCatalogue()
    {
        EditingFixture fixture;
        // Held by value, so it keeps the old products when the conversion extends the catalogue's
        // list. The comparison further down then proves that the new brands went to the end and no
        // earlier one changed.
        const QList<Product> before = fixture.catalogue->products;
        // The returned copy is dropped on purpose; the test is about what the call does to the
        // catalogue.
        makeEditableOrderFromServerOrder(fetchedOrder(), 81234, &*fixture.catalogue);
        const auto &products = fixture.catalogue->products;
        QCOMPARE(products.size(), before.size() + 3);
        QCOMPARE(products.mid(0, before.size()), before); // brand 1 was there: untouched

        // Three product types of the beer application: two formats from the server, one
        // placeholder below every format identifier of the catalogue.
        const Product *roja = productWithId(*fixture.catalogue, 30);
        QVERIFY(roja);
        QCOMPARE(roja->name, QStringLiteral("Velmo Roja"));
        QCOMPARE(roja->nameSanitice, QStringLiteral("velmo-roja"));
        QCOMPARE(roja->bitterness, std::optional<qint64>(20));
        QVERIFY(roja->isSecondary && roja->useColorTypology);
        QCOMPARE(roja->category->tasteId, std::optional<qint64>(2));
        // The placeholder comes first despite its number, because the list follows the product
        // types and not the identifiers. Negative numbers keep placeholders apart from formats the
        // server knows.
        QCOMPARE(formatIds(*roja), (QList<qint64>{-1, 3002, 3003}));
        const auto &placeholder = roja->productList[0];
        QCOMPARE(placeholder.typeId, qint64(1));
        QCOMPARE(placeholder.icon, QStringLiteral("Caña"));
        // With nothing from the server to go by, a placeholder gets neutral values: factor 1,
        // price limits 0.01 and 10, a volume that cannot be edited, and no price. It shows on
        // brochures but neither on the selling sheet nor in the pennant.
        QCOMPARE(placeholder.factorCorrection, 1.0);
        QCOMPARE(placeholder.position, qint64(1));
        // Brand 30 has taste 2, and the type has a picture for segment 1 with that taste. The
        // thumbnail repeats the same picture.
        QCOMPARE(imageKey(placeholder.image), std::optional<QString>(QStringLiteral("h-tipo_cana_s1_t2")));
        QCOMPARE(imageKey(placeholder.imageThumb), imageKey(placeholder.image));
        QVERIFY(placeholder.showOnBrochures && !placeholder.showOnSellingSheet);
        QVERIFY(!placeholder.isBottle && !placeholder.isHighlightable && !placeholder.showInPennant);
        QCOMPARE(placeholder.positionHighlightable, qint64(0));
        QCOMPARE(placeholder.bottlesPerBox, std::optional<qint64>(0));
        QVERIFY(!placeholder.bottleBoxImage);
        QCOMPARE(placeholder.minimalPrice, 0.01);
        QCOMPARE(placeholder.priceMaximumAvise, 10.0);
        QVERIFY(!placeholder.isVolumeEditable);
        QCOMPARE(placeholder.minimumVolume, std::optional<qint64>(0));
        QCOMPARE(placeholder.maximumVolume, std::optional<qint64>(0));
        QCOMPARE(placeholder.price, std::optional<double>());

        const auto &doble = roja->productList[1];
        // Where the server has the format, its values win over the neutral ones: the factor is 1.5
        // here and the lowest price 2.0. Only a value it leaves out is filled in, like the factor
        // of the next format.
        QCOMPARE(doble.factorCorrection, 1.5);
        QCOMPARE(doble.icon, QStringLiteral("doble roja"));
        QCOMPARE(imageKey(doble.image), std::optional<QString>(QStringLiteral("h-f3002")));
        QVERIFY(doble.isHighlightable);
        QCOMPARE(doble.minimalPrice, 2.0);
        QCOMPARE(doble.price, std::optional<double>(3.2));
        const auto &tercio = roja->productList[2];
        QCOMPARE(tercio.factorCorrection, 1.0); // none from the server
        QCOMPARE(tercio.bottlesPerBox, std::optional<qint64>(24));
        QCOMPARE(tercio.maximumVolume, std::optional<qint64>(50));

        // The next missing brand's placeholders continue below.
        const Product *nameless = productWithId(*fixture.catalogue, 31);
        QVERIFY(nameless);
        // A product's name is a plain string, so a brand without a name enters the catalogue with
        // an empty one.
        QCOMPARE(nameless->name, QString());
        // The server has no format for this brand, so all three types get placeholders. The count
        // goes on from -1 instead of starting again, which keeps the identifiers unique across the
        // brands added in one call.
        QCOMPARE(formatIds(*nameless), (QList<qint64>{-2, -3, -4}));
        // Segment 1 without a taste matches the type's picture for segment 1 without a taste.
        QCOMPARE(imageKey(nameless->productList[0].image), std::optional<QString>(QStringLiteral("h-tipo_cana_s1")));
        // The second type has no picture to match and falls back to its thumbnail. The third ends
        // up with no picture at all, which is allowed.
        QCOMPARE(imageKey(nameless->productList[1].image), std::optional<QString>(QStringLiteral("h-tipo_doble_thumb")));
        QCOMPARE(imageKey(nameless->productList[2].image), std::optional<QString>());

        // No product type of the wine application: the brand comes without formats.
        const Product *wine = productWithId(*fixture.catalogue, 32);
        QVERIFY(wine);
        QVERIFY(wine->productList.isEmpty());
        QCOMPARE(wine->description, std::optional<QString>(QStringLiteral("Tinto joven")));

        // A later conversion finds them and adds nothing.
        makeEditableOrderFromServerOrder(fetchedOrder(), 81234, &*fixture.catalogue);
        // The count is still three above the start: brands added by the first call are now found
        // in the catalogue, so converting the same order twice makes no duplicates.
        QCOMPARE(fixture.catalogue->products.size(), before.size() + 3);
    }

    // The rows walk through the choice of picture from best match to last resort: segment and
    // taste together, then the first picture of the segment, then the type's thumbnail.
    void placeholderPicture_data()
    {
        QTest::addColumn<std::optional<qint64>>("segment");
        QTest::addColumn<std::optional<qint64>>("taste");
        QTest::addColumn<QString>("expected");
        QTest::newRow("segment and taste") << std::optional<qint64>(1) << std::optional<qint64>(2)
                                           << QStringLiteral("h-tipo_cana_s1_t2");
        // A missing taste is matched as a value of its own: it picks the picture that has no taste
        // either, not simply the first one of the segment.
        QTest::newRow("segment, no taste") << std::optional<qint64>(1) << std::optional<qint64>()
                                           << QStringLiteral("h-tipo_cana_s1");
        // No picture has taste 9, so the segment alone decides and the first one listed for
        // segment 1 is taken, which happens to be the one for taste 2.
        QTest::newRow("segment, another taste: first of the segment")
            << std::optional<qint64>(1) << std::optional<qint64>(9) << QStringLiteral("h-tipo_cana_s1_t2");
        QTest::newRow("another segment") << std::optional<qint64>(2) << std::optional<qint64>(2)
                                         << QStringLiteral("h-tipo_cana_thumb");
        // Taste alone is never enough. Without a segment the thumbnail is used, even though a
        // picture with taste 2 exists.
        QTest::newRow("no segment") << std::optional<qint64>() << std::optional<qint64>(2)
                                    << QStringLiteral("h-tipo_cana_thumb");
    }

    void placeholderPicture()
    {
        QFETCH(std::optional<qint64>, segment);
        QFETCH(std::optional<qint64>, taste);
        QFETCH(QString, expected);
        const Brochures::ProductType cana = EditingFixture::sampleCatalogue().brochures->productTypes.first();
        ServerBrand brand;
        brand.id = 40;
        // The category is optional and has to be set before its members can be written through the
        // arrow.
        brand.category = Product::Category{};
        brand.category->segmentId = segment;
        brand.category->tasteId = taste;
        // The counter is passed by reference. formatForProductType() lowers it by one and uses the
        // result as the identifier, so -7 becomes -8 in both places; calls sharing one counter get
        // -1, -2, -3 and so on.
        qint64 floor = -7;
        const Product::ProductFormat format = formatForProductType(cana, brand, floor);
        QCOMPARE(format.id, qint64(-8));
        QCOMPARE(floor, qint64(-8));
        QCOMPARE(imageKey(format.image), std::optional<QString>(expected));
        QCOMPARE(imageKey(format.imageThumb), std::optional<QString>(expected));
    }

    void knownBrandsAndNoDrinksLeaveTheCatalogueAlone()
    {
        EditingFixture fixture;
        RetrieveBrochureOrderListResponse record = fetchedOrder();
        // Only the first brand is kept, the one the catalogue already has, so the conversion has
        // no reason to add anything.
        record.orderInformation.beerList.brands = record.orderInformation.beerList.brands.mid(0, 1);
        record.orderInformation.drinkList.reset();
        // A full copy taken before the call, so that the comparison covers the entire catalogue
        // and not just its products.
        const ApplicationInformation before = *fixture.catalogue;
        const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(record, 5, &*fixture.catalogue);
        QVERIFY(*fixture.catalogue == before);
        // An order without a drink list gives a list that is set but empty. The first half of the
        // condition guards the second from reading an optional that is not set.
        QVERIFY(copy.menu.otherDrinks && copy.menu.otherDrinks->isEmpty());

        // Without a catalogue, or without its brochure part, the copy is made and nothing added.
        const SaveBrochuresOrder withoutCatalogue = makeEditableOrderFromServerOrder(fetchedOrder(), 5, nullptr);
        QCOMPARE(withoutCatalogue.menu.beerBrands.size(), 4);
        // The product types belong to the brochure part. Without it the conversion leaves out even
        // the three missing brands, and the product count stays as it was.
        fixture.catalogue->brochures.reset();
        makeEditableOrderFromServerOrder(fetchedOrder(), 5, &*fixture.catalogue);
        QCOMPARE(fixture.catalogue->products.size(), before.products.size());
    }

    void copyOpensForEditing()
    {
        EditingFixture fixture;
        // The conversion has to come before loadOrder(): it puts brand 30 and its formats into the
        // catalogue, where the order made from the same fixture then finds them.
        const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(fetchedOrder(), 81234, &*fixture.catalogue);
        // The section is set from the copy's own order type before the order is made, so the
        // editing state matches the kind of menu being opened.
        fixture.section = SectionIdentifier::Brochure(copy.menu.orderType);
        const auto order = fixture.makeOrder();
        order->loadOrder(copy);
        QCOMPARE(order->sourceIdentifier, std::optional<qint64>(81234));
        QCOMPARE(order->orderIdentifier, std::optional<qint64>(81234));
        // The pair is made of the menu's language1Id and language2Id, 1 and 3.
        QCOMPARE(order->selectedLanguageIdentifiers, std::optional<Order::MainAndSecondary>({1, 3}));
        QCOMPARE(order->selectedSecondPriceIdentifier, std::optional<PriceType>(PriceType::table));
        QCOMPARE(order->selectedNumberOfBrochures, std::optional<Order::MainAndSecondary>({30, 10}));
        QCOMPARE(order->selectedLogoIdentifiers, std::optional<Order::LogoIdentifiers>({1, 2, 3, 1, 2, 3}));
        // The comment on the logo travels with the customer's data in the copy and becomes the
        // order's own support comment on loading.
        QCOMPARE(order->supportComment, std::optional<QString>(QStringLiteral("Logo centrado")));
        // The brand the catalogue gained is selectable, with its prices and the highlight.
        QCOMPARE(order->selectedBrands.value(30), (QList<qint64>{3002, 3003}));
        QCOMPARE(order->price(PriceType::table, 3002, 30), std::optional<double>(3.9));
        QCOMPARE(order->volume(3003, 30), std::optional<qint64>(33));
        // The copy names one highlighted format, 3002, and one featured brand, 30. Loading joins
        // them into a selection by brand and also sets the brand on its own.
        QCOMPARE(order->highlightedBrands, (Order::BrandSelection{{30, {3002}}}));
        QCOMPARE(order->highlightedBrand, std::optional<qint64>(30));
        QCOMPARE(order->price(PriceType::table, 101, 1), std::optional<double>(2.9));
        QVERIFY(order->includePaperBrochure && order->includePaperBrochureTmp);
        QVERIFY(order->withPennant && order->withPennantTmp);
        QVERIFY(!order->printDigitalBrochure && !order->printDigitalBrochureTmp);
        QVERIFY(!order->printedMyself);
        // The Mojito is found under -1 for both category and product, while the catalogue's drink
        // on the next line keeps its identifiers 1 and 1.
        QCOMPARE(order->beverageInformation(-1, -1, false, QStringLiteral("Copa"))->name, QStringLiteral("Mojito"));
        QCOMPARE(order->beverageInformation(1, 1, false, QStringLiteral("Copa"))->price2, std::optional<double>(3));
    }

    // In the app the shared order and the conversion work on the session itself.
    void sessionOrdersReadAndExtendTheSession()
    {
        // The session is filled completely before it is installed, because installShared() takes
        // over ownership and the local pointer is empty afterwards.
        auto session = std::make_unique<AppSingleton>();
        session->applicationInformation = EditingFixture::sampleCatalogue();
        session->actualSection = SectionIdentifier::Brochure(BrochureType::beverage);
        // An empty login result is put in first, as the optional must hold a value before
        // customerCodeRequired can be set in it.
        session->loginResult = LoginResult{};
        session->loginResult->customerCodeRequired = true;
        AppSingleton::installShared(std::move(session));

        // No catalogue is passed, so the conversion extends the one in the shared session; finding
        // brand 30 there proves it.
        const SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(fetchedOrder(), 81234);
        QVERIFY(productWithId(*AppSingleton::shared().applicationInformation, 30));

        // The fresh shared order is made after the conversion and gets nothing from a fixture.
        // That it can select brand 30 shows that it reads the session's extended catalogue.
        const auto order = BrochureIntermediateData::replaceSharedWithFresh();
        order->loadOrder(copy);
        QCOMPARE(order->selectedBrands.value(30), (QList<qint64>{3002, 3003}));
        // With the code removed, the message can appear only if the order also sees that the
        // session's login requires one.
        order->customerInformation->orvo.reset();
        QVERIFY(order->validationErrors(OrderRequestType::sendToPrint)
                    .contains(QStringLiteral("El código cliente debe informarse.")));
        QCOMPARE(order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false)->menu.orderType,
                 BrochureType::beverage);

        // Both shared objects are replaced, the order before the session it reads from, so that
        // later tests find neither this catalogue nor this login.
        BrochureIntermediateData::installShared(nullptr);
        AppSingleton::installShared(std::make_unique<AppSingleton>());
    }
};

// A plain QCoreApplication is enough, since conversion and editing state are tested without any
// window. The include below brings in the moc code for the class defined here.
QTEST_GUILESS_MAIN(TestEditableServerOrder)
#include "tst_editableserverorder.moc"
