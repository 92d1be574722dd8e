// Building the order request from the editing state: order lines, the highlight and the
// featured brand, what only some brochure types send, the narrowing of a validated
// request, drinks typed by the user, the empty customer, and comparing two requests.

#include "EditingFixture.h"

#include "core/base/JSONCoders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using Order = BrochureIntermediateData;
using Line = SaveBrochuresOrder::OrderLine;
using Request = std::optional<SaveBrochuresOrder>;
using LinePairs = QList<std::pair<qint64, qint64>>;

// Both optionals are column types of data-driven tests, so Qt's meta-type system must know them
// before addColumn and QFETCH use them. The macro has to stand outside any namespace, hence its
// place ahead of the anonymous one.
Q_DECLARE_METATYPE(std::optional<PriceType>)
Q_DECLARE_METATYPE(std::optional<Order::MainAndSecondary>)

namespace {

// Lines as (column, quantity) pairs, which QCOMPARE can print.
QList<std::pair<qint64, qint64>> linesOf(const SaveBrochuresOrder &request)
{
    // Lines keep the order in which the request holds them, so comparisons with this list check
    // the order as well as the content.
    QList<std::pair<qint64, qint64>> lines;
    for (const Line &line : request.orderLines)
        lines.append({rawValue(line.priceIdentifier), line.quantity});
    return lines;
}

QList<qint64> brandsOf(const SaveBrochuresOrder &request)
{
    // A brand sent without an id becomes -1 and is not skipped, so it shows up as a mismatch
    // instead of shortening the list unnoticed.
    QList<qint64> brands;
    for (const auto &brand : request.menu.beerBrands)
        brands.append(brand.brand.value_or(-1));
    return brands;
}

} // namespace

// Each test brings an order into some state, often with makeCompleteOrder, and calls
// makeSaveBrochuresOrder on it. The second argument asks for validation: with true, an incomplete
// order gives no request and the content is narrowed to the brochure type; with false, even a
// nearly empty order gives one. The order reads section and catalogue from the fixture at build
// time, so tests change them between two builds. Several fields are written directly, which skips
// the checks the editing methods make.
class TestBrochureRequest : public QObject {
    Q_OBJECT

private slots:
    void init() { EditingFixture::clearDocuments(); }

    void completeOrderBecomesTheRequest()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // The edits touch one format each, so the request must show both sides: 101 keeps the main
        // price 2.2 beside the edited 2.75 and is not marked new, while 201 is.
        order->setPrice(2.75, PriceType::terrace, 101, 1);
        order->setVolume(33, 101, 1);
        order->setNewProductFlag(true, 201, 2);
        order->selectedQuantityQr = 5;
        order->menuHolderQuantity = 3;
        order->sourceIdentifier = 77001;
        order->fileName = QStringLiteral("Alameda");
        const Request request = order->makeSaveBrochuresOrder(OrderRequestType::sendToPrint, true);
        QVERIFY(request);
        QCOMPARE(request->save, OrderRequestType::sendToPrint);
        QCOMPARE(request->sourceIdentifier, std::optional<qint64>(77001));
        QCOMPARE(request->filename, std::optional<QString>(QStringLiteral("Alameda")));
        // The first number is the raw value of the price column, 1 for main and 2 for terrace; the
        // second is the quantity for it, 20 and 15.
        QCOMPARE(linesOf(*request), (QList<std::pair<qint64, qint64>>{{1, 20}, {2, 15}}));
        const auto &menu = request->menu;
        QCOMPARE(menu.orderType, BrochureType::beer);
        QCOMPARE(menu.style, std::optional<qint64>(1));
        QCOMPARE(menu.styleDigital, std::optional<qint64>(2));
        QCOMPARE(menu.language1Id, qint64(1));
        QCOMPARE(menu.language2Id, std::optional<qint64>(2));
        QCOMPARE(menu.menuFormatPrintId, std::optional<qint64>(1));
        QCOMPARE(menu.formatVisualizeId, std::optional<qint64>(1));
        QCOMPARE(menu.highlightedProductIdentifier, std::optional<qint64>(101));
        QCOMPARE(menu.brandQrTableQuantity, std::optional<qint64>(5));
        QCOMPARE(menu.menuHolderQuantity, std::optional<qint64>(3));
        QCOMPARE(menu.showQrOtherMenu, std::optional<bool>(false));
        QCOMPARE(menu.customer.name, QStringLiteral("Cervecería La Alameda"));
        QVERIFY(menu.selectedLogoIdentifiersList);
        QCOMPARE(menu.selectedLogoIdentifiersList->size(), 3);
        QCOMPARE(menu.selectedLogoIdentifiersList->at(2).id, qint64(3));
        // Logo positions count from 1, so the logo at index 2 carries position 3.
        QCOMPARE(menu.selectedLogoIdentifiersList->at(2).position, qint64(3));
        // A beer menu sends its drinks as a present but empty list. The JSON check further down
        // relies on the same distinction.
        QVERIFY(menu.otherDrinks && menu.otherDrinks->isEmpty());

        QCOMPARE(brandsOf(*request), (QList<qint64>{1, 2}));
        const auto &especial = menu.beerBrands[0];
        QCOMPARE(especial.name, std::optional<QString>(QStringLiteral("Velmo Especial")));
        QCOMPARE(especial.segment, std::optional<qint64>(1));
        QCOMPARE(especial.age, std::optional<qint64>(2));
        QCOMPARE(especial.beers.size(), 1);
        const auto &cana = especial.beers[0];
        QCOMPARE(cana.id, std::optional<qint64>(101));
        QCOMPARE(cana.productType, std::optional<qint64>(1));
        QCOMPARE(cana.volume, std::optional<qint64>(33));
        QVERIFY(!cana.isNew);
        // Prices come main first, then the second column, and carry the raw column value as their
        // id.
        QCOMPARE(cana.prices.size(), 2);
        QCOMPARE(cana.prices[0].id, qint64(1));
        QCOMPARE(cana.prices[0].price, 2.2);
        QCOMPARE(cana.prices[1].id, qint64(2));
        QCOMPARE(cana.prices[1].price, 2.75);
        QVERIFY(menu.beerBrands[1].beers[0].isNew);

        // The body as posted.
        const auto body = encodeToJSONData(*request);
        QVERIFY(body);
        const QJsonObject json = QJsonDocument::fromJson(*body).object();
        // toInteger returns 0 for a missing key or a value of another type. The numbers expected
        // here are not 0, so a renamed or dropped key fails the test.
        QCOMPARE(json.value("save").toInteger(), qint64(1));
        QCOMPARE(json.value("order_copy").toInteger(), qint64(77001));
        QCOMPARE(json.value("order_lines").toArray().size(), 2);
        QCOMPARE(json.value("with_default_menu"), QJsonValue(true));
        const QJsonObject jsonMenu = json.value("menu").toObject();
        QCOMPARE(jsonMenu.value("order_type").toInteger(), qint64(1));
        QCOMPARE(jsonMenu.value("product_featured_id").toInteger(), qint64(101));
        // Comparing with an empty array also proves that the key is there, because a missing key
        // yields an undefined value, which is not equal to it.
        QCOMPARE(jsonMenu.value("other_drinks"), QJsonValue(QJsonArray()));
        const QJsonObject firstBeer = jsonMenu.value("items").toArray().at(0).toObject()
                                          .value("sub_items").toArray().at(0).toObject();
        QCOMPARE(firstBeer.value("sub_item_prices").toArray().size(), 2);
        // An absent optional is left out of the body altogether and not sent as null.
        QVERIFY(!jsonMenu.contains("blackboard_format_id"));
    }

    void orderLines_data()
    {
        QTest::addColumn<bool>("languages");
        QTest::addColumn<std::optional<Order::MainAndSecondary>>("counts");
        QTest::addColumn<std::optional<PriceType>>("second");
        QTest::addColumn<LinePairs>("expected");
        using Counts = std::optional<Order::MainAndSecondary>;
        using Lines = QList<std::pair<qint64, qint64>>;
        // Named, typed values spare the rows a bare std::nullopt, whose type would not match the
        // column.
        const auto none = std::optional<PriceType>();
        const auto terrace = std::optional<PriceType>(PriceType::terrace);
        // Without languages each column gets a line with quantity 0, and the next two rows show
        // that a second column adds a second zero line and that counts are ignored.
        QTest::newRow("no languages, no column") << false << Counts() << none << Lines{{1, 0}};
        QTest::newRow("no languages, a column") << false << Counts() << terrace << Lines{{1, 0}, {2, 0}};
        QTest::newRow("counts without languages") << false << Counts({10, 4}) << terrace << Lines{{1, 0}, {2, 0}};
        // With languages chosen, a line needs both a count and a column. Counts 10 and 4 without a
        // second column give just {1, 10}; a single count with terrace also gives just {1, 10};
        // only both together add {2, 4}.
        QTest::newRow("two counts, no column") << true << Counts({10, 4}) << none << Lines{{1, 10}};
        QTest::newRow("one count, a column") << true << Counts({10, std::nullopt}) << terrace << Lines{{1, 10}};
        QTest::newRow("two counts, a column") << true << Counts({10, 4}) << terrace << Lines{{1, 10}, {2, 4}};
    }

    void orderLines()
    {
        QFETCH(bool, languages);
        QFETCH(std::optional<Order::MainAndSecondary>, counts);
        QFETCH(std::optional<PriceType>, second);
        QFETCH(LinePairs, expected);
        EditingFixture fixture;
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        const auto order = fixture.makeOrder();
        if (languages)
            QVERIFY(order->selectLanguages(3, std::nullopt));
        // The counts go straight into the field, so a row can combine them with missing languages.
        // The build below runs without validation for the same reason: these orders have no
        // customer, formats or styles set.
        order->selectedNumberOfBrochures = counts;
        QVERIFY(order->selectSecondPriceType(second));
        const Request request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QVERIFY(request);
        QCOMPARE(linesOf(*request), expected);
        // The first language is not optional in the request, so 0 stands for none chosen, while
        // the second one stays absent.
        QCOMPARE(request->menu.language1Id, qint64(languages ? 3 : 0));
        QCOMPARE(request->menu.language2Id, std::optional<qint64>());
    }

    void unknownFeaturedBrandIsSentAbsentAndCleared()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // Written directly, since setHighlightedBrand refuses a brand the catalogue doesn't have
        // and 99 could not get in that way.
        order->highlightedBrand = 2;
        QCOMPARE(order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false)->menu.featuredBrandId,
                 std::optional<qint64>(2));
        order->highlightedBrand = 99;
        QCOMPARE(order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false)->menu.featuredBrandId,
                 std::optional<qint64>());
        // Building is not read-only: an unknown featured brand is cleared in the order itself.
        // Code that compares or reuses an order after a build has to expect this.
        QCOMPARE(order->highlightedBrand, std::optional<qint64>());
    }

    void membersOnlySomeTypesSend()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        order->selectedFormatIdentifier = 1;
        order->selectedFormatTypeIdentifier = 2;
        order->selectedBlackboardTypeIdentifier = 1;
        auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        // All three fields are set on the order, yet a beer menu sends none of them. The
        // chalkboard build below sends the same stored values, 1 as orientation, 2 and 1 as the
        // blackboard ids.
        QCOMPARE(request->menu.orientation, std::optional<qint64>());
        QCOMPARE(request->menu.blackboardFormatTypeId, std::optional<qint64>());
        QCOMPARE(request->menu.blackboardTypeId, std::optional<qint64>());
        // Without the paper brochure the print format is left out, although the order still stores
        // one.
        order->includePaperBrochure = false;
        QCOMPARE(order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false)->menu.menuFormatPrintId,
                 std::optional<qint64>());

        fixture.section = SectionIdentifier::Brochure(BrochureType::chalkboard);
        request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(request->menu.orderType, BrochureType::chalkboard);
        QCOMPARE(request->menu.orientation, std::optional<qint64>(1));
        QCOMPARE(request->menu.blackboardFormatTypeId, std::optional<qint64>(2));
        QCOMPARE(request->menu.blackboardTypeId, std::optional<qint64>(1));

        // A highlighted product goes only where the type highlights.
        QCOMPARE(request->menu.highlightedProductIdentifier, std::optional<qint64>(101));
        // Changes the type's parameters and not the order: 101 stays highlighted there but is no
        // longer sent.
        fixture.parameters(BrochureType::chalkboard).isHighlightable = false;
        request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(request->menu.highlightedProductIdentifier, std::optional<qint64>());
    }

    void identifiersTheCatalogueLostAreSentAbsent()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // The id 42 is unknown for all three, but they are treated differently: digital style and
        // visualization format are looked up and dropped, whereas the print format passes through
        // unchecked.
        order->selectedMenuFormatPrintIdentifier = 42;
        order->selectedStyleDigitalIdentifier = 42;
        order->selectedFormatVisualizeId = 42;
        const auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(request->menu.styleDigital, std::optional<qint64>());
        QCOMPARE(request->menu.formatVisualizeId, std::optional<qint64>());
        QCOMPARE(request->menu.menuFormatPrintId, std::optional<qint64>(42)); // sent as stored
    }

    void validatedRequestIsNarrowedToTheType()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        QVERIFY(order->selectProduct(true, 301, 3));
        QVERIFY(order->selectProduct(true, 401, 4));
        // The returned pair shows that the complete order had 101 of brand 1 highlighted before.
        // The highlight now sits on a format of brand 3, a brand the validated request is going to
        // lose.
        QVERIFY(order->updateHighlightedProducts(true, 301, 3) == std::make_tuple(true, std::optional<qint64>(1),
                                                                                     std::optional<qint64>(101)));
        // Reclassified after the selection, so brands 3 and 4 are already in a beer order that no
        // longer suits them.
        fixture.brand(3).applicationFather = ApplicationFather::orderWine;
        fixture.brand(4).applicationFather = ApplicationFather::orderWine;

        auto request = order->makeSaveBrochuresOrder(OrderRequestType::sendPreview, true);
        // If validation refuses the order, the message lists its errors, since an empty optional
        // alone would not say why.
        QVERIFY2(request, qPrintable(order->validationErrors(OrderRequestType::sendPreview).join('\n')));
        QCOMPARE(brandsOf(*request), (QList<qint64>{1, 2}));
        // With brand 3 removed, sending 301 as highlighted would point to a format that is not on
        // the menu, so the highlight goes too.
        QCOMPARE(request->menu.highlightedProductIdentifier, std::optional<qint64>());

        // The same order without validation sends all four brands and the highlight. It also shows
        // that narrowing works on the request and takes nothing out of the order.
        request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(brandsOf(*request), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(request->menu.highlightedProductIdentifier, std::optional<qint64>(301));
    }

    void formatsAreSentInTheOrderChosen()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // Selected as 104 and then 102 after the 101 already present, so neither ascending ids nor
        // catalogue order would give the expected 101, 104, 102.
        for (const qint64 product : {104, 102})
            QVERIFY(order->selectProduct(true, product, 1));
        const auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QList<qint64> beers;
        for (const auto &beer : request->menu.beerBrands[0].beers)
            beers.append(beer.id.value_or(-1));
        QCOMPARE(beers, (QList<qint64>{101, 104, 102}));
    }

    void brandsTheCatalogueLacksAreLeftOut()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // selectProduct would refuse both, so the prices are written straight into the table: one
        // for an unknown brand, one for an unknown format of known brand 1. The first must not add
        // a brand, the second must not add a format.
        order->brandPrices[99][9901][PriceType::main] = 3;
        order->brandPrices[1][199][PriceType::main] = 3;
        const auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(brandsOf(*request), (QList<qint64>{1, 2}));
        QCOMPARE(request->menu.beerBrands[0].beers.size(), 1);
    }

    // Wine brands carry no classification in the catalogue; they still go on the menu.
    void brandWithoutClassificationIsSent()
    {
        EditingFixture fixture;
        // Brand 20 is given a copy of beer format 101 under its own id 2001, so that there is
        // something to select. The format's details don't matter; the missing classification of
        // the brand does.
        fixture.brand(20).productList.append(fixture.format(1, 101));
        fixture.brand(20).productList.last().id = 2001;
        fixture.section = SectionIdentifier::Brochure(BrochureType::wineA4);
        const auto order = fixture.makeOrder();
        QVERIFY(order->selectProduct(true, 2001, 20));
        const auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(brandsOf(*request), QList<qint64>{20});
        const auto &wine = request->menu.beerBrands[0];
        QCOMPARE(wine.name, std::optional<QString>(QStringLiteral("Viña Albar Crianza")));
        // Each classification member must be absent and not 0, and the lack of them must not cause
        // the brand to be dropped.
        QVERIFY(!wine.segment && !wine.typology && !wine.taste && !wine.subTypology && !wine.age);
        QCOMPARE(wine.beers.size(), 1);
    }

    void typedDrinks_data()
    {
        QTest::addColumn<OrderRequestType>("request");
        QTest::addColumn<bool>("categoryIdSent");
        // The flag tells whether the id of a category typed by the user is expected in the
        // request, which holds for the cloud copy alone.
        QTest::newRow("print") << OrderRequestType::sendToPrint << false;
        QTest::newRow("preview") << OrderRequestType::sendPreview << false;
        QTest::newRow("cloud") << OrderRequestType::saveCloud << true;
    }

    void typedDrinks()
    {
        QFETCH(OrderRequestType, request);
        QFETCH(bool, categoryIdSent);
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder(BrochureType::menu);
        // The category is added under parent 0 and then selected without a serving format. The
        // drink is added under the category's new identifier, so the category has to exist first.
        const auto cocktails = order->addBeverage(QStringLiteral("Cócteles"), 0, true);
        QVERIFY(order->selectBeverage(true, cocktails->identifier, 0, true, std::nullopt));
        const auto mojito = order->addBeverage(QStringLiteral("Mojito"), cocktails->identifier, false);
        QVERIFY(order->selectBeverage(true, cocktails->identifier, mojito->identifier, false, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::main, mojito->identifier, 7.5, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::terrace, mojito->identifier, 8, QStringLiteral("Copa")));
        // A drink from the catalogue beside the typed one, so a single request shows both ways of
        // sending. Both get a price in each column, as the complete order has a terrace column.
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::main, 1, 2.5, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::terrace, 1, 3, QStringLiteral("Copa")));

        // Print and preview are validated and the cloud copy is not, so typed drinks have to pass
        // validation in two of the three rows.
        const auto built = order->makeSaveBrochuresOrder(request, request != OrderRequestType::saveCloud);
        QVERIFY2(built, qPrintable(order->validationErrors(request).join('\n')));
        const auto &drinks = *built->menu.otherDrinks;
        // The catalogue category comes first although the typed one was selected before it.
        QCOMPARE(drinks.size(), 2);
        // Catalogue category: its id, no name.
        QCOMPARE(drinks[0].id, std::optional<qint64>(1));
        QCOMPARE(drinks[0].name, std::optional<QString>());
        QCOMPARE(drinks[0].elements.size(), 1);
        QCOMPARE(drinks[0].elements[0].id, std::optional<qint64>(1));
        QCOMPARE(drinks[0].elements[0].name, std::optional<QString>());
        QCOMPARE(drinks[0].elements[0].prices.size(), 2);
        // Typed category: its name; its id only in the cloud copy.
        QCOMPARE(drinks[1].id, categoryIdSent ? std::optional<qint64>(cocktails->identifier) : std::nullopt);
        QCOMPARE(drinks[1].name, std::optional<QString>(QStringLiteral("Cócteles")));
        const auto &element = drinks[1].elements.value(0);
        // Unlike its category, a typed drink sends its identifier in all three kinds of request,
        // together with its name.
        QCOMPARE(element.id, std::optional<qint64>(mojito->identifier));
        QCOMPARE(element.name, std::optional<QString>(QStringLiteral("Mojito")));
        QCOMPARE(element.prices.size(), 2);
        // Main comes before terrace, and each price repeats the name of the serving format it
        // belongs to.
        QCOMPARE(element.prices[0].identifier, PriceType::main);
        QCOMPARE(element.prices[0].value, std::optional<double>(7.5));
        QCOMPARE(element.prices[1].identifier, PriceType::terrace);
        QCOMPARE(element.prices[1].formatName, QStringLiteral("Copa"));
    }

    void otherDrinksOnlyOnDrinksAndFoodMenus()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder(BrochureType::flyer);
        // The drink is selected in the order, but a flyer doesn't send it. The list is still
        // present, only empty.
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        const auto request = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QVERIFY(request->menu.otherDrinks);
        QVERIFY(request->menu.otherDrinks->isEmpty());
    }

    void withoutACustomerTheEmptyOneIsSent()
    {
        EditingFixture fixture;
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        const auto request = fixture.makeOrder()->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        const QJsonObject customer = request->menu.customer.toJson();
        // The fallback -1 keeps a missing key from passing as 0, which is the value a plain
        // toInteger would return for it.
        QCOMPARE(customer.value("id").toInteger(-1), qint64(0));
        QCOMPARE(customer.value("managed_by_me"), QJsonValue(false));
        QCOMPARE(customer.value("placeLocalityId").toInteger(-1), qint64(0));
        QCOMPARE(customer.value("placeProvinceId").toInteger(-1), qint64(0));
        QVERIFY(!customer.contains("brands") && !customer.contains("products"));
        int texts = 0;
        for (auto key = customer.begin(); key != customer.end(); ++key) {
            // Only string values are counted, so a text sent as null or left out lowers the total
            // and fails the final check. The loop alone would pass if there were no texts at all.
            if (key.value().isString()) {
                QCOMPARE(key.value().toString(), QString());
                ++texts;
            }
        }
        QCOMPARE(texts, 22); // the name and every optional text, present and empty
    }

    void noRequestWithoutWhatItNeeds()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        order->highlightedBrand = 99;
        order->selectedLanguageIdentifiers.reset();
        QVERIFY(!order->makeSaveBrochuresOrder(OrderRequestType::sendPreview, true));
        // Missing languages stop only the validated build. This one succeeds and clears the
        // unknown featured brand on the way, which is why 99 is set again below.
        QVERIFY(order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false));
        order->highlightedBrand = 99;

        // From here on validation is off, and the build still has to fail: without a brochure
        // section, without parameters for the type, and without a catalogue there is nothing to
        // build from.
        fixture.section = SectionIdentifier::SellingSheet();
        QVERIFY(!order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false));
        fixture.section = SectionIdentifier::Brochure(BrochureType::vitrina); // a type without parameters
        QVERIFY(!order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false));
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        fixture.catalogue.reset();
        QVERIFY(!order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false));
        // The three refused builds must stop before they clear the unknown brand, so 99 is still
        // there, in contrast to a build that succeeds.
        QCOMPARE(order->highlightedBrand, std::optional<qint64>(99)); // nothing changed
    }

    void buildingTwiceGivesTheSameBytes()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder(BrochureType::menu);
        // More formats and drinks give the hash tables several keys per level. With one key each,
        // any iteration order would produce the same bytes.
        for (const qint64 product : {203, 202, 204})
            order->selectProduct(true, product, 2);
        order->selectBeverage(true, 2, 4, false, QStringLiteral("Lata"));
        order->selectBeverage(true, 1, 2, false, QStringLiteral("Botella"));
        const auto first = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        const auto copy = fixture.makeOrder();
        *copy = *order; // the same state in other hash tables
        // The assignment may share its data with the original. Reserving 64 places gives the copy
        // a table of another size, in which the same keys can be visited in another order, so
        // equal bytes mean that the order of the output does not depend on the hash.
        copy->brandPrices.reserve(64);
        copy->selectedBeverages.reserve(64);
        const auto second = copy->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QCOMPARE(encodeJSON(*first), encodeJSON(*second));
    }

    void comparingRequests()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        const SaveBrochuresOrder request = *order->makeSaveBrochuresOrder(OrderRequestType::sendToPrint, true);
        SaveBrochuresOrder copy = request;
        QVERIFY(saveBrochuresOrderEncodedEquals(request, copy));
        QVERIFY(request == copy);
        // The state of synchronization is local bookkeeping for this comparison: two requests that
        // would be posted alike count as equal even if it differs.
        copy.syncState = OrderSyncState::savedLocally; // not part of the encoding
        QVERIFY(request == copy);

        copy = request;
        copy.menu.customer.contact = QStringLiteral("Paco");
        QVERIFY(!(request == copy));
        copy = request;
        copy.save = OrderRequestType::sendPreview;
        QVERIFY(!saveBrochuresOrderEncodedEquals(request, copy));
        copy = request;
        // From 2.2 to 2.21, the smallest kind of edit a user makes, deep inside the menu: the
        // comparison has to reach nested lists and not stop at the top level.
        copy.menu.beerBrands[0].beers[0].prices[0].price = 2.21;
        QVERIFY(!(request == copy));

        copy = request;
        // JSON has no number for NaN, so such a request has no proper encoding to compare. It is
        // expected to be unequal even to itself, and from either side of the comparison, whichever
        // argument holds the NaN.
        copy.menu.beerBrands[0].beers[0].prices[0].price = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!(copy == copy));
        QVERIFY(!saveBrochuresOrderEncodedEquals(request, copy));
        QVERIFY(!saveBrochuresOrderEncodedEquals(copy, request));
    }
};

// The macro defines main, so this test and the one for products each need an executable of their
// own.
QTEST_GUILESS_MAIN(TestBrochureRequest)
#include "tst_brochurerequest.moc"
