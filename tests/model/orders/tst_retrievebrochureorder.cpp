/*
 * Checks how the JSON of a fetched order is decoded into RetrieveBrochureOrderListResponse,
 * starting from one stored answer, fetched_order.json. One slot decodes the untouched answer and
 * compares its values; the others change one or a few places with replacedAt and pass the result
 * to Answer::fromJson. Missing optional parts must still give a usable answer, while a missing or
 * wrong required part must fail it as a whole and report its path. The slots share no state beyond
 * the fixture, so they can run in any order.
 */
#include "BrochureTestData.h"

#include "core/base/JSONCoders.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"

#include <QTest>

using namespace brochuretest;
using Answer = RetrieveBrochureOrderListResponse;

namespace {

// Gives the caller its own object by value, so a test can change it without affecting the next
// one.
QJsonObject fetched()
{
    return fixtureObject(QStringLiteral("fetched_order.json"));
}

// Stands for "remove this key" when handed to replacedAt. Undefined is not the same as JSON null:
// null leaves the key in place with a null value, and the tables below use both.
QJsonValue undefinedValue()
{
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name and is not a test itself.
class TestRetrieveBrochureOrder : public QObject {
    Q_OBJECT

private slots:
    void decodesAWholeAnswer()
    {
        // This slot starts from the raw bytes, so it covers parsing the text too; the other slots
        // start from an already parsed object.
        auto answer = decodeJSON<Answer>(fixture(QStringLiteral("fetched_order.json")));
        // QVERIFY2 leaves the slot on failure, so the result is dereferenced below only when it
        // holds an answer. The decoder's own error text, path included, goes into the test log.
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        QCOMPARE(answer->code, 200);
        QCOMPARE(answer->errorMessage, QStringLiteral("OK"));
        QCOMPARE(answer->customerInformation.orvo, std::optional<QString>(QStringLiteral("ORV-88120")));

        const auto &order = answer->orderInformation;
        QCOMPARE(order.id, 77001);
        // Built without a time zone, so the expected moment is 14:07:09 in local time.
        QCOMPARE(order.date, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(order.typeId, BrochureType::beer);
        QCOMPARE(order.pdv, std::optional<QString>(QStringLiteral("Alameda")));
        QCOMPARE(order.stateId, 3);
        QCOMPARE(order.orderLineList.size(), 2);
        QCOMPARE(order.orderLineList[1].priceId, PriceType::terrace);
        QCOMPARE(order.orderLineList[1].quantity, 50);
        QCOMPARE(order.filename, std::optional<QString>(QStringLiteral("Alameda verano")));
        QCOMPARE(order.includeDigitalBrochure, true);
        QCOMPARE(order.printDigitalBrochure, false);
        QCOMPARE(order.includePaperBrochure, true);
        QCOMPARE(order.withPennant, false);
        QCOMPARE(order.printedMyself, true);

        const auto &beer = order.beerList;
        QCOMPARE(beer.id, 900);
        QCOMPARE(beer.styleId, std::optional<qint64>(11));
        // An optional id without a value must stay empty and not turn into 0, which could pass for
        // a real id.
        QVERIFY(!beer.stylePennantId);
        QCOMPARE(beer.orderSheetId, std::optional<qint64>(2));
        QCOMPARE(beer.menuStyleLogos.size(), 1);
        QCOMPARE(beer.menuStyleLogos[0].position, 2);
        QCOMPARE(beer.blackboard_format_id, std::optional<qint64>(3));
        QCOMPARE(beer.promotions.size(), 1);
        QCOMPARE(beer.productPennant[0].product, std::optional<qint64>(301));
        QCOMPARE(beer.blackboardProducts->at(0).name, QStringLiteral("Caña"));
        QCOMPARE(beer.withoutPricePennant, true);
        QCOMPARE(beer.menuStyleAttributes->at(0).value, std::optional<QString>(QStringLiteral("Azul")));

        QCOMPARE(beer.brands.size(), 2);
        const auto &brand = beer.brands[0];
        QCOMPARE(brand.applicationFather, ApplicationFather::orderBeer);
        QCOMPARE(brand.pairings, std::optional<QList<qint64>>(QList<qint64>{3, 5}));
        QCOMPARE(brand.category->typologyId, std::optional<qint64>(3));
        QCOMPARE(brand.image->cacheKey, QStringLiteral("b30"));
        const auto &format = brand.products[0];
        QCOMPARE(format.typeId, std::optional<qint64>(7));
        QCOMPARE(format.factorCorrrection, std::optional<double>(1.25));
        QCOMPARE(format.imageThumb.downloadURL, QUrl(QStringLiteral("https://cdn.example/t301.png")));
        QCOMPARE(format.bottlesPerBox, std::optional<qint64>(24));
        QVERIFY(!format.bottleBoxImage);
        QCOMPARE(format.volume, std::optional<qint64>(33));
        QCOMPARE(format.prices[1].id, 4); // any integer for a beer price's column
        QCOMPARE(beer.brands[1].applicationFather, ApplicationFather::orderWine);
        // The second brand has neither name nor category and still decodes, so code using a brand
        // must check both before reading them.
        QVERIFY(!beer.brands[1].name && !beer.brands[1].category);

        QCOMPARE(order.drinkList->size(), 2);
        // Drink prices carry a PriceType, unlike beer prices, whose id is a plain integer. That is
        // why 4 is accepted for a beer price above but refused for a drink price in the failure
        // table.
        QCOMPARE(order.drinkList->at(0).otherProducts[0].prices[1].id, PriceType::night);
        // The second category lacks id and name. Its position and its drinks are still required,
        // as the failure table shows.
        QVERIFY(!order.drinkList->at(1).id && !order.drinkList->at(1).name);
    }

    void workingCopiesAreAlwaysFalse()
    {
        QJsonObject json = fetched();
        // The answer is given true under all four keys, yet the decoded members must be false:
        // what the server sends there is not taken over. replacedAt returns a changed copy, so the
        // result has to be assigned back for the four changes to add up.
        for (const char *key : {"includeDigitalBrochureTmp", "printDigitalBrochureTmp", "includePaperBrochureTmp", "withPennantTmp"})
            json = replacedAt(json, QStringLiteral("order.") + QLatin1String(key), QJsonValue(true));
        auto answer = Answer::fromJson(json);
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        const auto &order = answer->orderInformation;
        QVERIFY(!order.includeDigitalBrochureTmp && !order.printDigitalBrochureTmp);
        QVERIFY(!order.includePaperBrochureTmp && !order.withPennantTmp);
    }

    void optionalPartsMayBeMissing_data()
    {
        // Paths use dots throughout, with a list index as a plain number: order.beer.brands.0.name
        // is the name of the first brand.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("value"); // empty: key removed
        QTest::newRow("no drinks") << "order.drinks" << QByteArray();
        QTest::newRow("null drinks") << "order.drinks" << QByteArray("null");
        QTest::newRow("no pdv") << "order.pdv" << QByteArray();
        QTest::newRow("no file name") << "order.name_archive_tablet" << QByteArray();
        QTest::newRow("null blackboard lines") << "order.beer.blackboard_products" << QByteArray("null");
        // Besides losing styleId, this row gets the value under "style", which the test body adds.
        // The answer must not read that key.
        QTest::newRow("style under the request's key") << "order.beer.styleId" << QByteArray();
        QTest::newRow("brand without names") << "order.beer.brands.0.name" << QByteArray();
        QTest::newRow("format without box image") << "order.beer.brands.0.products.0.bottles_box_image" << QByteArray();
        QTest::newRow("format without type") << "order.beer.brands.0.products.0.product_type" << QByteArray();
    }

    void optionalPartsMayBeMissing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, value);
        // The cell holds JSON text, so "null" becomes a JSON null while an empty cell removes the
        // key.
        QJsonObject json = replacedAt(fetched(), path, value.isEmpty() ? undefinedValue() : jsonValue(value));
        // Puts 11, the style id the fixture decodes to, under the other key. An empty styleId
        // afterwards shows that the key was ignored, not that the value was unusable.
        if (path == QLatin1String("order.beer.styleId"))
            json = replacedAt(json, QStringLiteral("order.beer.style"), QJsonValue(11));
        auto answer = Answer::fromJson(json);
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        const auto &order = answer->orderInformation;
        // Three paths also have their member checked for emptiness; for the remaining rows a
        // successful decode is the whole expectation.
        if (path == QLatin1String("order.drinks"))
            QVERIFY(!order.drinkList);
        if (path == QLatin1String("order.beer.styleId"))
            QVERIFY(!order.beerList.styleId);
        if (path == QLatin1String("order.beer.blackboard_products"))
            QVERIFY(!order.beerList.blackboardProducts);
    }

    void emptyListsDecode()
    {
        QJsonObject json = fetched();
        // Covers required lists (order lines, brands) and optional ones (drinks, blackboard
        // products) alike: empty is valid for both.
        for (const char *path : {"order.drinks", "order.orderLines", "order.beer.menuStyleLogos", "order.beer.brands",
                                 "order.beer.blackboard_products"})
            json = replacedAt(json, QLatin1String(path), QJsonArray());
        auto answer = Answer::fromJson(json);
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        // An empty drinks list gives an optional that holds an empty list, whereas a missing or
        // null one gives no list at all. Callers can tell the two apart.
        QVERIFY(answer->orderInformation.drinkList && answer->orderInformation.drinkList->isEmpty());
        QVERIFY(answer->orderInformation.orderLineList.isEmpty());
        QVERIFY(answer->orderInformation.beerList.brands.isEmpty());
        QVERIFY(answer->orderInformation.beerList.blackboardProducts->isEmpty());
    }

    void requiredPartsFailTheWholeAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("value"); // empty: key removed
        // Error paths write list indexes in brackets, so order.orderLines.0.priceId in the first
        // column is reported as order.orderLines[0].priceId.
        QTest::addColumn<QString>("errorPath");

        QTest::newRow("no order") << "order" << QByteArray() << "order";
        // For a required part null counts as a failure just like a missing key.
        QTest::newRow("null customer") << "customer" << QByteArray("null") << "customer";
        // These switches have no fallback in an answer, so leaving out any one of them is an
        // error. The path contains no list index, so both columns hold the same text.
        for (const char *key : {"with_digital_menu", "with_digital_menu_print", "with_default_menu", "with_pennant", "printed_myself"})
            QTest::newRow(key) << QStringLiteral("order.") + QLatin1String(key) << QByteArray() << QStringLiteral("order.") + QLatin1String(key);
        QTest::newRow("brochure kind 8") << "order.tipoId" << QByteArray("8") << "order.tipoId";
        // The date and time are the ones the fixture decodes to; only the notation with a T is
        // refused.
        QTest::newRow("date in another form") << "order.fecha" << QByteArray("\"2024-03-05T14:07:09\"") << "order.fecha";
        QTest::newRow("line in column 4") << "order.orderLines.0.priceId" << QByteArray("4") << "order.orderLines[0].priceId";
        // Has the same path as the row before, but an empty value; the test body relies on that
        // difference to add "price" for this row only.
        QTest::newRow("line spelt like the request") << "order.orderLines.0.priceId" << QByteArray() << "order.orderLines[0].priceId";
        QTest::newRow("settings without first language") << "order.beer.language1Id" << QByteArray() << "order.beer.language1Id";
        QTest::newRow("settings without QR switch") << "order.beer.show_qr_other_menu" << QByteArray() << "order.beer.show_qr_other_menu";
        QTest::newRow("settings without beer price switch") << "order.beer.without_price_beer" << QByteArray() << "order.beer.without_price_beer";
        QTest::newRow("settings without pennant price switch") << "order.beer.without_price_pennant" << QByteArray() << "order.beer.without_price_pennant";
        QTest::newRow("settings without brands") << "order.beer.brands" << QByteArray() << "order.beer.brands";
        QTest::newRow("logo without position") << "order.beer.menuStyleLogos.0.position" << QByteArray() << "order.beer.menuStyleLogos[0].position";
        // Alters the second brand while the next row alters the first, so the reported index must
        // be the real position and not a constant 0.
        QTest::newRow("brand without is_main") << "order.beer.brands.1.is_main" << QByteArray() << "order.beer.brands[1].is_main";
        QTest::newRow("brand without with_logo") << "order.beer.brands.0.with_logo" << QByteArray() << "order.beer.brands[0].with_logo";
        // The number is an integer but matches no ApplicationFather, so the brand is refused
        // instead of being kept with an unknown section.
        QTest::newRow("brand of no section") << "order.beer.brands.0.application_father_id" << QByteArray("11") << "order.beer.brands[0].application_father_id";
        QTest::newRow("format without image") << "order.beer.brands.0.products.0.image" << QByteArray() << "order.beer.brands[0].products[0].image";
        QTest::newRow("format without thumbnail") << "order.beer.brands.0.products.0.image_thumb" << QByteArray() << "order.beer.brands[0].products[0].image_thumb";
        QTest::newRow("drink price in column 4") << "order.drinks.0.otherProducts.0.prices.0.id" << QByteArray("4") << "order.drinks[0].otherProducts[0].prices[0].id";
        QTest::newRow("drink price without format") << "order.drinks.0.otherProducts.0.prices.1.format_name" << QByteArray() << "order.drinks[0].otherProducts[0].prices[1].format_name";
        QTest::newRow("category without position") << "order.drinks.1.position" << QByteArray() << "order.drinks[1].position";
        QTest::newRow("category without drinks") << "order.drinks.1.otherProducts" << QByteArray() << "order.drinks[1].otherProducts";
    }

    void requiredPartsFailTheWholeAnswer()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, value);
        QFETCH(QString, errorPath);
        QJsonObject json = replacedAt(fetched(), path, value.isEmpty() ? undefinedValue() : jsonValue(value));
        // Only the row that removes priceId gets the "price" key; the row with column 4 must fail
        // on its own value. The decoder must still report priceId as the culprit.
        if (path == QLatin1String("order.orderLines.0.priceId") && value.isEmpty())
            json = replacedAt(json, QStringLiteral("order.orderLines.0.price"), QJsonValue(1));
        auto answer = Answer::fromJson(json);
        QVERIFY(!answer.ok());
        // Comparing the path shows that decoding failed at the altered place and not for some
        // unrelated reason.
        QCOMPARE(answer.error().path, errorPath);
    }
};

// Starts a QCoreApplication without a GUI, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRetrieveBrochureOrder)
#include "tst_retrievebrochureorder.moc"
