/*
 * Checks SaveBrochuresOrder in both directions: decoding stored order files, including older ones,
 * and encoding orders into the compact JSON used for files and request bodies. Decoding tests
 * start from a fixture, often with one place altered by replacedAt, and compare either the members
 * or the path of the error. Encoding and equality tests start from builtOrder, an order put
 * together in code. Older files get fallbacks for missing flags and for a boolean "save", and
 * writing such an order again gives the present form. A price that is not finite makes encoding
 * fail, and equality with it.
 */
#include "BrochureTestData.h"

#include "core/base/JSONCoders.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace brochuretest;

namespace {

// Handed to replacedAt to remove a key, as opposed to a JSON null, which keeps the key. The tables
// below tell the two cases apart.
QJsonValue undefinedValue()
{
    return QJsonValue(QJsonValue::Undefined);
}

// An order as the editing state builds it for a new brochure.
SaveBrochuresOrder builtOrder()
{
    // The brochure flags and printedMyself are not set here, so they keep the defaults of a new
    // order. The expected request body further down depends on those defaults.
    SaveBrochuresOrder order;
    order.save = OrderRequestType::sendPreview;
    order.orderLines = {{PriceType::main, 30}, {PriceType::terrace, 15}};
    order.menu.orderType = BrochureType::beer;
    order.menu.language1Id = 1;
    order.menu.customer.name = QStringLiteral("Bar Manolo");
    // Two switches are false and the third is true, so the expected body shows that false is
    // written out as a value and that the switches are not mixed up.
    order.menu.showQrOtherMenu = false;
    order.menu.withoutPriceBeer = false;
    order.menu.withoutPricePennant = true;
    SaveBrochuresOrder::Menu::BeerBrand brand;
    brand.brand = 30;
    brand.name = QStringLiteral("Velmo Especial");
    SaveBrochuresOrder::Menu::BeerBrand::Beer beer;
    beer.id = 301;
    beer.isNew = true;
    beer.prices = {{1, 2.5}, {2, 2.75}};
    brand.beers = {beer};
    order.menu.beerBrands = {brand};
    // Holds empty lists on purpose of the request: an empty list is written as [], while an
    // optional without a list is a different order, as the equality test shows.
    order.menu.otherDrinks = QList<SaveBrochuresOrder::Menu::OtherDrinkCategory>{};
    order.menu.productPennant = QList<SaveBrochuresOrder::Menu::ProductPennant>{};
    order.menu.blackboardProducts = QList<SaveBrochuresOrder::Menu::BlackboardProduct>{};
    return order;
}

// Text that does not parse gives a null document and so an empty object. A slip in an expected
// literal therefore shows up as a failed comparison and not as an error here.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The slots are independent: each reads its fixture or builds its order anew. Those ending in
// _data supply the rows for the slot of the same name.
class TestSaveBrochuresOrder : public QObject {
    Q_OBJECT

private slots:
    void decodesAFullOrderFile()
    {
        auto order = decodeJSON<SaveBrochuresOrder>(fixture(QStringLiteral("order_full.json")));
        QVERIFY2(order.ok(), qPrintable(order.error().toString()));
        QCOMPARE(order->sourceIdentifier, std::optional<qint64>(5120));
        QCOMPARE(order->save, OrderRequestType::saveCloud);
        QCOMPARE(order->orderLines.size(), 2);
        QCOMPARE(order->orderLines[1].priceIdentifier, PriceType::night);
        QCOMPARE(order->orderLines[1].quantity, 10);
        QCOMPARE(order->filename, std::optional<QString>(QStringLiteral("Alameda verano")));
        QCOMPARE(order->orderIdentifier, std::optional<qint64>(77001));
        // Each flag and its Tmp counterpart are read from separate keys. Here includePaperBrochure
        // is true while its working copy is false, so neither may be derived from the other.
        QCOMPARE(order->includeDigitalBrochure, false);
        QCOMPARE(order->printDigitalBrochure, true);
        QCOMPARE(order->includePaperBrochure, true);
        QCOMPARE(order->withPennant, true);
        QCOMPARE(order->includeDigitalBrochureTmp, false);
        QCOMPARE(order->printDigitalBrochureTmp, true);
        QCOMPARE(order->includePaperBrochureTmp, false);
        QCOMPARE(order->withPennantTmp, true);
        QCOMPARE(order->printedMyself, true);
        // The sync state is not filled by decoding; it has to be set by whoever tracks the order.
        QVERIFY(!order->syncState);

        const auto &menu = order->menu;
        QCOMPARE(menu.orderType, BrochureType::menu);
        QCOMPARE(menu.orientation, std::optional<qint64>(3));
        QCOMPARE(menu.orderSheetIdentifier, std::optional<qint64>(2));
        QCOMPARE(menu.highlightedProductIdentifier, std::optional<qint64>(301));
        QCOMPARE(menu.brandQrTableQuantity, std::optional<qint64>(5));
        QCOMPARE(menu.brandQrMetaQuantity, std::optional<qint64>(8));
        QCOMPARE(menu.showQrOtherMenu, std::optional<bool>(false));
        QCOMPARE(menu.customer.orvo, std::optional<QString>(QStringLiteral("ORV-88120")));
        QCOMPARE(menu.selectedLogoIdentifiersList->size(), 3);
        QCOMPARE(menu.beerBrands.size(), 2);
        QCOMPARE(menu.beerBrands[0].beers[0].volume, std::optional<qint64>(33));
        // A beer price id is a plain integer, so 5 is fine here. Order lines and drink prices use
        // PriceType instead and are limited to its values.
        QCOMPARE(menu.beerBrands[0].beers[0].prices[1].id, 5);
        QCOMPARE(menu.beerBrands[0].beers[0].prices[1].price, 3.1);
        QCOMPARE(menu.otherDrinks->at(0).elements[0].prices[1].identifier, PriceType::night);
        // A drink price without a value keeps its entry and its column, so positions in the list
        // do not shift.
        QVERIFY(!menu.otherDrinks->at(0).elements[0].prices[1].value);
        // A negative id is kept as it is, neither refused nor turned into an empty optional.
        QCOMPARE(menu.otherDrinks->at(1).id, std::optional<qint64>(-1));
        QCOMPARE(menu.promotions->at(0).attributes[1].valueListId, std::optional<qint64>(14));
        // The attribute itself is present in the list; only its value is empty.
        QCOMPARE(menu.menuStyleAttributes->at(1).value, std::optional<QString>());
        QCOMPARE(menu.blackboardProducts->at(0).price, std::optional<double>(1.8));
    }

    void fullOrderRoundTripsThroughAFile()
    {
        const QJsonObject original = fixtureObject(QStringLiteral("order_full.json"));
        auto order = SaveBrochuresOrder::fromJson(original);
        QVERIFY2(order.ok(), qPrintable(order.error().toString()));
        // Compares whole objects, so a key lost, added or changed on the way through the struct
        // makes the test fail. The order of keys does not matter.
        QCOMPARE(order->toJson(), original);

        const auto bytes = encodeJSON(*order);
        // The encoder returns an optional, which is empty when the order cannot be written. It
        // must be checked before the bytes are used.
        QVERIFY(bytes.has_value());
        // The directory and its contents are deleted when this object goes out of scope, so it has
        // to outlive the reading below.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Alameda verano.qzd"));
        // QSaveFile writes to a temporary file and puts it under the final name only on commit.
        // Opening the path for reading before that would not find the order.
        QSaveFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(*bytes);
        QVERIFY(out.commit());

        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        auto reread = decodeJSON<SaveBrochuresOrder>(in.readAll());
        QVERIFY2(reread.ok(), qPrintable(reread.error().toString()));
        // The order is compared as a struct, and its JSON is then compared with the fixture, so an
        // equal but wrongly written order would still be noticed.
        QVERIFY(*reread == *order);
        QCOMPARE(reread->toJson(), original);
    }

    void builtOrderEncodesToTheRequestBody()
    {
        const SaveBrochuresOrder order = builtOrder();
        // The flags come from the defaults of a new order: the digital ones are true, the paper,
        // pennant and printed_myself ones false. The order has no source, id, file name or key of
        // its own, so those members are left out and not written as null.
        const QJsonObject expected = object(
            "{\"save\":2,"
            "\"order_lines\":[{\"price\":1,\"quantity\":30},{\"price\":2,\"quantity\":15}],"
            "\"menu\":{\"order_type\":1,\"language1_id\":1,\"customer\":{\"name\":\"Bar Manolo\"},"
            "\"items\":[{\"brand\":30,\"name\":\"Velmo Especial\",\"sub_items\":[{\"product\":301,\"is_new\":true,"
            "\"sub_item_prices\":[{\"price_type\":1,\"price\":2.5},{\"price_type\":2,\"price\":2.75}]}]}],"
            "\"other_drinks\":[],\"product_pennant\":[],\"blackboard_products\":[],"
            "\"show_qr_other_menu\":false,\"without_price_beer\":false,\"without_price_pennant\":true},"
            "\"with_digital_menu\":true,\"with_digital_menu_print\":true,\"with_default_menu\":false,"
            "\"with_pennant\":false,\"includeDigitalBrochureTmp\":true,\"printDigitalBrochureTmp\":true,"
            "\"includePaperBrochureTmp\":false,\"withPennantTmp\":false,\"printed_myself\":false}");
        QCOMPARE(order.toJson(), expected);

        // Files and request bodies are compact.
        const auto bytes = encodeJSON(order);
        // The encoded text is checked separately because comparing objects says nothing about
        // whitespace.
        QVERIFY(bytes.has_value());
        QVERIFY(!bytes->contains('\n'));
        QVERIFY(bytes->contains("\"save\":2"));
    }

    void decodesOlderFilesWithTheirFallbacks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<OrderRequestType>("save");
        // includeDigitalBrochure, includePaperBrochure, withPennant, includeDigitalBrochureTmp,
        // printDigitalBrochure, printDigitalBrochureTmp, includePaperBrochureTmp, withPennantTmp
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<bool>("printedMyself");

        // Without flag keys all eight count as true, while printedMyself counts as false. This
        // differs from a new order, where paper and pennant start as false, so the fallbacks for
        // files must not be replaced by the struct's defaults.
        QTest::newRow("no flag keys, save true")
            << "order_older_no_flags.json" << OrderRequestType::sendToPrint
            << QList<bool>{true, true, true, true, true, true, true, true} << false;
        // An old boolean false means sendPreview. A null pennant is treated like a missing one and
        // becomes true, while flags that are stored keep their value, such as the false in first
        // place.
        QTest::newRow("save false, some flags, pennant null")
            << "order_older_save_false.json" << OrderRequestType::sendPreview
            << QList<bool>{false, true, true, true, true, true, true, true} << false;
        // With every flag stored no fallback applies, and the false values must survive. Only
        // printedMyself is missing and becomes false.
        QTest::newRow("every flag, no printed_myself")
            << "order_older_no_printed_myself.json" << OrderRequestType::sendPreview
            << QList<bool>{true, false, false, true, false, false, false, false} << false;
    }

    void decodesOlderFilesWithTheirFallbacks()
    {
        QFETCH(QString, file);
        QFETCH(OrderRequestType, save);
        QFETCH(QList<bool>, flags);
        QFETCH(bool, printedMyself);

        auto order = decodeJSON<SaveBrochuresOrder>(fixture(file));
        QVERIFY2(order.ok(), qPrintable(order.error().toString()));
        QCOMPARE(order->save, save);
        // The order of these members must match the order of the "flags" column, which is not the
        // order of the keys in the JSON. A new flag has to be added at the same position in both.
        const QList<bool> decoded{order->includeDigitalBrochure, order->includePaperBrochure, order->withPennant,
                                  order->includeDigitalBrochureTmp, order->printDigitalBrochure,
                                  order->printDigitalBrochureTmp, order->includePaperBrochureTmp, order->withPennantTmp};
        QCOMPARE(decoded, flags);
        QCOMPARE(order->printedMyself, printedMyself);
        QVERIFY(!order->sourceIdentifier);
        QVERIFY(!order->orderIdentifier);
        // Written before orders kept keys.
        QVERIFY(!order->idempotencyKey);

        // Written again, "save" is the integer and every flag is present.
        const QJsonObject written = order->toJson();
        // An older file with true is read as sendToPrint and written back as 1; one with false
        // becomes 2. Saving an old order thus moves it to the integer form.
        QCOMPARE(written.value(QStringLiteral("save")), QJsonValue(rawValue(save)));
        QCOMPARE(written.value(QStringLiteral("with_pennant")), QJsonValue(order->withPennant));
        QCOMPARE(written.value(QStringLiteral("printed_myself")), QJsonValue(printedMyself));
        // Members without a value are left out when writing, so an old file gains no null entries
        // and no invented key.
        QVERIFY(!written.contains(QStringLiteral("order_copy")));
        QVERIFY(!written.contains(QStringLiteral("id")));
        QVERIFY(!written.contains(QStringLiteral("idempotency_key")));
    }

    // The key of a stored order stays in its file, beside the order's own members.
    void keepsItsKeyThroughAFile()
    {
        // The fixture is extended here because it serves other tests as an order to be compared
        // without changes.
        QJsonObject json = fixtureObject(QStringLiteral("order_full.json"));
        json.insert(QStringLiteral("idempotency_key"), QStringLiteral("0b7c6f1e-2a43-4e8d-9c1f-5d2e8a7b3c40"));
        auto order = decodeJSON<SaveBrochuresOrder>(QJsonDocument(json).toJson());
        QVERIFY2(order.ok(), qPrintable(order.error().toString()));
        QCOMPARE(order->idempotencyKey, std::optional<QString>(QStringLiteral("0b7c6f1e-2a43-4e8d-9c1f-5d2e8a7b3c40")));
        // The key has to be written back unchanged; dropping it would make the objects differ.
        QCOMPARE(order->toJson(), json);
    }

    // Null and absent both fall back to false, but a value of another type is an error and not a
    // fallback.
    void readsPrintedMyselfBack_data()
    {
        QTest::addColumn<QByteArray>("value"); // empty: key absent
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << true << false;
        QTest::newRow("null") << QByteArray("null") << true << false;
        QTest::newRow("absent") << QByteArray() << true << false;
        QTest::newRow("a text") << QByteArray("\"si\"") << false << false;
    }

    void readsPrintedMyselfBack()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(bool, expected);
        const QJsonObject json = replacedAt(fixtureObject(QStringLiteral("order_full.json")), QStringLiteral("printed_myself"),
                                            value.isEmpty() ? undefinedValue() : jsonValue(value));
        auto order = SaveBrochuresOrder::fromJson(json);
        QCOMPARE(order.ok(), ok);
        // The result may be dereferenced only after success, and the error is read only after
        // failure, hence the two branches.
        if (ok)
            QCOMPARE(order->printedMyself, expected);
        else
            QCOMPARE(order.error().path, QStringLiteral("printed_myself"));
    }

    // "save" accepts the integers 1 to 3 and the two booleans of older files. Unlike the flags it
    // has no fallback, so null and absent are refused.
    void readsSaveAsIntegerOrOlderBoolean_data()
    {
        QTest::addColumn<QByteArray>("value"); // empty: key absent
        QTest::addColumn<bool>("ok");
        QTest::addColumn<OrderRequestType>("expected");
        QTest::newRow("1") << QByteArray("1") << true << OrderRequestType::sendToPrint;
        QTest::newRow("2") << QByteArray("2") << true << OrderRequestType::sendPreview;
        QTest::newRow("3") << QByteArray("3") << true << OrderRequestType::saveCloud;
        QTest::newRow("true") << QByteArray("true") << true << OrderRequestType::sendToPrint;
        QTest::newRow("false") << QByteArray("false") << true << OrderRequestType::sendPreview;
        // In this and the other failing rows the last column is only a filler; the test body does
        // not look at it when ok is false.
        QTest::newRow("0") << QByteArray("0") << false << OrderRequestType::sendToPrint;
        QTest::newRow("4") << QByteArray("4") << false << OrderRequestType::sendToPrint;
        // A fraction is refused, not cut down to 1.
        QTest::newRow("1.5") << QByteArray("1.5") << false << OrderRequestType::sendToPrint;
        // Text is not converted to a number, even where its digits would make a valid value.
        QTest::newRow("text of a digit") << QByteArray("\"1\"") << false << OrderRequestType::sendToPrint;
        QTest::newRow("null") << QByteArray("null") << false << OrderRequestType::sendToPrint;
        QTest::newRow("absent") << QByteArray() << false << OrderRequestType::sendToPrint;
    }

    void readsSaveAsIntegerOrOlderBoolean()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(OrderRequestType, expected);
        const QJsonObject json = replacedAt(fixtureObject(QStringLiteral("order_full.json")), QStringLiteral("save"),
                                            value.isEmpty() ? undefinedValue() : jsonValue(value));
        auto order = SaveBrochuresOrder::fromJson(json);
        QCOMPARE(order.ok(), ok);
        if (ok) {
            QCOMPARE(order->save, expected);
            // The boolean form is for reading only: true comes in as sendToPrint and must leave as
            // the integer 1.
            QCOMPARE(order->toJson().value(QStringLiteral("save")), QJsonValue(rawValue(expected)));
        } else {
            QCOMPARE(order.error().path, QStringLiteral("save"));
        }
    }

    // Each row spoils one place of an otherwise valid order and names the path the decoder must
    // report. Indexes are plain numbers in the first column and stand in brackets in the third.
    void rejectsBadValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("value"); // empty: key removed
        QTest::addColumn<QString>("errorPath");

        // A flag may be missing or null, but a value that is present must be a boolean. Neither
        // the text "no" nor, in the next row, the number 0 passes for false.
        QTest::newRow("pennant flag a text") << "with_pennant" << QByteArray("\"no\"") << "with_pennant";
        QTest::newRow("pennant flag a number") << "with_pennant" << QByteArray("0") << "with_pennant";
        QTest::newRow("working copy a number") << "withPennantTmp" << QByteArray("1") << "withPennantTmp";
        QTest::newRow("menu absent") << "menu" << QByteArray() << "menu";
        // The list itself is required, though it may be empty, as optionalKeysStayAbsent shows.
        QTest::newRow("order lines absent") << "order_lines" << QByteArray() << "order_lines";
        QTest::newRow("line without quantity") << "order_lines.0.quantity" << QByteArray() << "order_lines[0].quantity";
        // Alters the second line, so the error must carry index 1. Column 4 is no PriceType, while
        // a beer price would accept that number.
        QTest::newRow("line with column 4") << "order_lines.1.price" << QByteArray("4") << "order_lines[1].price";
        // Optional does not mean lenient: null or a missing key is fine, but a value of the wrong
        // type fails the order.
        QTest::newRow("order_copy a text") << "order_copy" << QByteArray("\"5120\"") << "order_copy";
        QTest::newRow("file name a number") << "name_archive_tablet" << QByteArray("3") << "name_archive_tablet";
        QTest::newRow("id a fraction") << "id" << QByteArray("1.5") << "id";
        // The error comes from four lists and objects down, and each level must add its own part
        // to the path: menu, items[0], sub_items[0], then sub_item_prices[1].
        QTest::newRow("deep: beer price a text") << "menu.items.0.sub_items.0.sub_item_prices.1.price"
                                                 << QByteArray("\"3,1\"") << "menu.items[0].sub_items[0].sub_item_prices[1].price";
        QTest::newRow("deep: customer without name") << "menu.customer.name" << QByteArray() << "menu.customer.name";
    }

    void rejectsBadValues()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, value);
        QFETCH(QString, errorPath);
        const QJsonObject json = replacedAt(fixtureObject(QStringLiteral("order_full.json")), path,
                                            value.isEmpty() ? undefinedValue() : jsonValue(value));
        auto order = SaveBrochuresOrder::fromJson(json);
        QVERIFY(!order.ok());
        // The path is compared in full, so an order that fails for some other reason does not pass
        // as the expected refusal.
        QCOMPARE(order.error().path, errorPath);
    }

    void rejectsWhatIsNoObject()
    {
        // The text is valid JSON, so it is the decoding of the order and not the parser that must
        // refuse it. The next line does the same with a bare number and no text at all.
        QVERIFY(!decodeJSON<SaveBrochuresOrder>("[]").ok());
        QVERIFY(!SaveBrochuresOrder::fromJson(QJsonValue(3)).ok());
    }

    void optionalKeysStayAbsent()
    {
        QJsonObject json = fixtureObject(QStringLiteral("order_full.json"));
        // Null and a removed key must lead to the same result: an empty optional that is left out
        // when the order is written. Reading and writing thus drops a null instead of keeping it.
        json.insert(QStringLiteral("order_copy"), QJsonValue::Null);
        json.remove(QStringLiteral("name_archive_tablet"));
        json.remove(QStringLiteral("id"));
        json.insert(QStringLiteral("order_lines"), QJsonArray());
        auto order = SaveBrochuresOrder::fromJson(json);
        QVERIFY2(order.ok(), qPrintable(order.error().toString()));
        QVERIFY(!order->sourceIdentifier && !order->filename && !order->orderIdentifier);
        QVERIFY(order->orderLines.isEmpty());
        const QJsonObject written = order->toJson();
        QVERIFY(!written.contains(QStringLiteral("order_copy")));
        QVERIFY(!written.contains(QStringLiteral("name_archive_tablet")));
        QVERIFY(!written.contains(QStringLiteral("id")));
        // An empty required list is written as [] and not omitted, since an order without
        // "order_lines" could not be read back.
        QCOMPARE(written.value(QStringLiteral("order_lines")), QJsonValue(QJsonArray()));
    }

    void equalityIgnoresOnlyTheSyncState()
    {
        SaveBrochuresOrder a = builtOrder();
        SaveBrochuresOrder b = builtOrder();
        QVERIFY(a == b);

        // The sync state is not part of what an order says, so two orders that differ only in it
        // count as equal.
        b.syncState = OrderSyncState::pendingToSend;
        QVERIFY(a == b);

        // b is built afresh before each change, so every inequality below is caused by that one
        // change alone.
        b = builtOrder();
        b.printedMyself = true;
        QVERIFY(a != b);

        b = builtOrder();
        // Moves the price from 2.5 to 2.51, deep inside the menu. Equality has to reach nested
        // lists and must not round prices.
        b.menu.beerBrands[0].beers[0].prices[0].price = 2.51;
        QVERIFY(a != b);

        b = builtOrder();
        b.menu.otherDrinks.reset(); // none is not the same as an empty list
        QVERIFY(a != b);
    }

    void nonFinitePriceCannotBeEncoded_data()
    {
        QTest::addColumn<double>("price");
        // JSON has no notation for these three values, so an order containing one has no valid
        // written form.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    void nonFinitePriceCannotBeEncoded()
    {
        QFETCH(double, price);
        SaveBrochuresOrder order = builtOrder();
        order.menu.beerBrands[0].beers[0].prices[0].price = price;
        // The encoder must report failure with an empty optional instead of writing some
        // substitute for the price. Callers have to be ready for that before they store or send
        // anything.
        QVERIFY(!encodeJSON(order).has_value());
        QVERIFY(!encodeToJSONData(order).has_value());
        // The order is not even equal to itself, much as NaN is not. Code that looks for changes
        // by comparing orders will therefore see one here each time.
        QVERIFY(!(order == order)); // an order that cannot be encoded equals none
        QVERIFY(order != builtOrder());

        SaveBrochuresOrder blackboard = builtOrder();
        // The third value is the price. It sits in another part of the menu than the beer prices,
        // so the check for finite numbers must cover it too.
        blackboard.menu.blackboardProducts = QList<SaveBrochuresOrder::Menu::BlackboardProduct>{{QStringLiteral("Caña"), std::nullopt, price}};
        QVERIFY(!encodeJSON(blackboard).has_value());
    }
};

// Runs with a QCoreApplication and no GUI. The moc output is included below because this file
// itself defines the Q_OBJECT class.
QTEST_GUILESS_MAIN(TestSaveBrochuresOrder)
#include "tst_savebrochuresorder.moc"
