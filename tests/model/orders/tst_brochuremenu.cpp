/*
 * Checks how menu orders and their nested records are read from JSON and written back. Rows name a
 * record by a short text; decodeAndWrite finds the matching decoder, decodes, and either writes
 * the record again or returns the decoding error. One table compares the written form with the
 * input, the other compares the error's path. Tests that look at single fields decode a menu
 * directly, and the price columns are checked on their own as bare numbers.
 */
#include "BrochureTestData.h"

#include "core/base/JSONCoders.h"
#include "model/orders/MenuPromotion.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QTest>

#include <functional>

using namespace brochuretest;
using Menu = SaveBrochuresOrder::Menu;

namespace {

// Decodes `json` as the record named by `kind` and writes it again; a failed decoding
// gives its error.
JsonResult<QJsonObject> decodeAndWrite(const QString &kind, const QJsonValue &json)
{
    using Step = std::function<JsonResult<QJsonObject>(const QJsonValue &)>;
    // Builds the step for one record type. std::type_identity carries the type as an argument
    // without creating a record, and returning Step hides the type, so that different records fit
    // into one table.
    auto step = []<class T>(std::type_identity<T>) -> Step {
        return [](const QJsonValue &value) -> JsonResult<QJsonObject> {
            auto decoded = T::fromJson(value);
            if (!decoded.ok())
                return decoded.error();
            return decoded->toJson();
        };
    };
    // Built on the first call and kept. The stored lambdas capture nothing, so they do not depend
    // on the local step that made them.
    static const QHash<QString, Step> steps{
        {QStringLiteral("menu"), step(std::type_identity<Menu>())},
        {QStringLiteral("logo"), step(std::type_identity<Menu::SelectedLogoIdentifiers>())},
        {QStringLiteral("styleAttribute"), step(std::type_identity<Menu::MenuStyleAttribute>())},
        {QStringLiteral("beerBrand"), step(std::type_identity<Menu::BeerBrand>())},
        {QStringLiteral("beer"), step(std::type_identity<Menu::BeerBrand::Beer>())},
        {QStringLiteral("beerPrice"), step(std::type_identity<Menu::BeerBrand::Beer::SubItemPrice>())},
        {QStringLiteral("category"), step(std::type_identity<Menu::OtherDrinkCategory>())},
        {QStringLiteral("drink"), step(std::type_identity<Menu::OtherDrinkCategory::OtherDrink>())},
        {QStringLiteral("drinkPrice"), step(std::type_identity<Menu::OtherDrinkCategory::OtherDrink::SubItemPrice>())},
        {QStringLiteral("pennant"), step(std::type_identity<Menu::ProductPennant>())},
        {QStringLiteral("blackboard"), step(std::type_identity<Menu::BlackboardProduct>())},
        {QStringLiteral("promotion"), step(std::type_identity<MenuPromotion>())},
        {QStringLiteral("promotionAttribute"), step(std::type_identity<MenuPromotion::PromotionAttribute>())},
    };
    // A name that is not in the table gives an empty std::function, and calling that throws
    // std::bad_function_call. Each kind used in a row therefore needs an entry above.
    return steps.value(kind)(json);
}

// Holds just the keys a menu cannot do without. It is also the expected output wherever an
// additional key is meant to be dropped.
const QByteArray smallMenu = "{\"order_type\":1,\"language1_id\":0,\"customer\":{\"name\":\"Bar\"},\"items\":[]}";

// extra is raw JSON text for one or more members, without a comma at either end. It goes after the
// required keys, which matters when it repeats one of them.
QByteArray menuWith(const QByteArray &extra)
{
    return "{\"order_type\":1,\"language1_id\":0,\"customer\":{\"name\":\"Bar\"},\"items\":[]," + extra + "}";
}

} // namespace

class TestBrochureMenu : public QObject {
    Q_OBJECT

private slots:
    // Decoding then encoding gives `written` (the input itself when `written` is empty).
    void decodesAndWritesBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("menu with its four required keys") << "menu" << smallMenu << QByteArray();
        QTest::newRow("pennant kind") << "menu" << QByteArray("{\"order_type\":101,\"language1_id\":3,\"customer\":{\"name\":\"Bar\"},\"items\":[]}") << QByteArray();
        // The number ends up in the field called orientation, as smallMenuHoldsNothingElse shows,
        // but its JSON key is blackboard_format_id in both directions. The next row makes sure
        // that the field's own name is not read as a key.
        QTest::newRow("blackboard format under its key") << "menu" << menuWith("\"blackboard_format_id\":3") << QByteArray();
        QTest::newRow("a key named orientation is ignored") << "menu" << menuWith("\"orientation\":3") << smallMenu;
        // An empty list is not the same as an absent one: it is written back as [], while the
        // small menu gets no bottles key.
        QTest::newRow("empty bottles stay empty") << "menu" << menuWith("\"bottles\":[]") << QByteArray();
        // Null is read as absent, so the key disappears on writing. An explicit false, in the next
        // row, is an answer and has to be kept.
        QTest::newRow("null switch is none") << "menu" << menuWith("\"show_qr_other_menu\":null") << smallMenu;
        QTest::newRow("false switch is written back") << "menu" << menuWith("\"show_qr_other_menu\":false") << QByteArray();
        QTest::newRow("unknown menu keys are ignored") << "menu" << menuWith("\"style_name\":\"x\",\"extra\":[1]") << smallMenu;
        QTest::newRow("style answer without value") << "styleAttribute" << QByteArray("{\"attribute_id\":4,\"menu_style_id\":9,\"other\":1}")
                                                    << QByteArray("{\"attribute_id\":4,\"menu_style_id\":9}");
        QTest::newRow("style answer with both values") << "styleAttribute"
                                                       << QByteArray("{\"attribute_id\":4,\"menu_style_id\":9,\"value\":\"Rojo\",\"value_list_id\":2}") << QByteArray();
        QTest::newRow("logo") << "logo" << QByteArray("{\"id\":7,\"position\":2}") << QByteArray();

        // sub_items may be empty but not missing or null; rejectsBadRecords has the rows for those
        // two.
        QTest::newRow("brand with no formats") << "beerBrand" << QByteArray("{\"sub_items\":[]}") << QByteArray();
        QTest::newRow("format without type and volume") << "beer" << QByteArray("{\"product\":7,\"is_new\":false,\"sub_item_prices\":[]}") << QByteArray();
        QTest::newRow("format with null volume") << "beer" << QByteArray("{\"product\":7,\"is_new\":false,\"quantity\":null,\"sub_item_prices\":[]}")
                                                 << QByteArray("{\"product\":7,\"is_new\":false,\"sub_item_prices\":[]}");
        QTest::newRow("terrace beer price") << "beerPrice" << QByteArray("{\"price_type\":2,\"price\":2.5}") << QByteArray();
        // A beer price lets column 4 through, whereas a drink price refuses it in
        // rejectsBadRecords. The two price records therefore cannot share one column check.
        QTest::newRow("beer price keeps column 4") << "beerPrice" << QByteArray("{\"price_type\":4,\"price\":1}") << QByteArray();
        QTest::newRow("whole number as a price") << "beerPrice" << QByteArray("{\"price_type\":1,\"price\":3}") << QByteArray();

        QTest::newRow("category with no drinks") << "category" << QByteArray("{\"category_position\":2,\"other_products\":[]}") << QByteArray();
        // The negative id has to survive decoding and writing unchanged, as does the -2 of the
        // promotion below.
        QTest::newRow("user-added category") << "category"
                                             << QByteArray("{\"category_id\":-1,\"category_name\":\"Zumos\",\"category_position\":1,\"other_products\":[]}")
                                             << QByteArray();
        QTest::newRow("drink price without price") << "drinkPrice" << QByteArray("{\"price_type\":1,\"format_name\":\"Copa\"}") << QByteArray();
        QTest::newRow("terrace drink price") << "drinkPrice" << QByteArray("{\"price_type\":2,\"price\":3,\"format_name\":\"Botella\"}") << QByteArray();
        // A pennant line has no required key, so an empty object is a complete record.
        QTest::newRow("empty pennant line") << "pennant" << QByteArray("{}") << QByteArray();
        QTest::newRow("blackboard line with a name alone") << "blackboard" << QByteArray("{\"name\":\"Caña\"}") << QByteArray();
        QTest::newRow("empty blackboard list") << "menu" << menuWith("\"blackboard_products\":[]") << QByteArray();

        QTest::newRow("promotion without attributes") << "promotion"
                                                      << QByteArray("{\"id\":-2,\"promotion_id\":9,\"promotion_name\":\"Verano\",\"brand_name\":\"Velmo\",\"attributes\":[]}")
                                                      << QByteArray();
        // The null list value is dropped, but the empty text stays, since value is a required key.
        QTest::newRow("attribute with null list value") << "promotionAttribute" << QByteArray("{\"id\":1,\"value\":\"\",\"value_list_id\":null}")
                                                        << QByteArray("{\"id\":1,\"value\":\"\"}");
    }

    void decodesAndWritesBack()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        // Text that is not valid JSON becomes an empty object here without any error, so a slip in
        // a row's text shows up only as a confusing result further on.
        auto result = decodeAndWrite(kind, QJsonDocument::fromJson(json).object());
        QVERIFY2(result.ok(), qPrintable(result.error().toString()));
        const QByteArray expected = written.isEmpty() ? json : written;
        // Compared as objects, so key order and spacing in the row texts do not matter.
        QCOMPARE(*result, QJsonDocument::fromJson(expected).object());
    }

    void rejectsBadRecords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");

        QTest::newRow("no brochure kind 8") << "menu" << QByteArray("{\"order_type\":8,\"language1_id\":0,\"customer\":{\"name\":\"B\"},\"items\":[]}") << "order_type";
        QTest::newRow("null main language") << "menu" << QByteArray("{\"order_type\":1,\"language1_id\":null,\"customer\":{\"name\":\"B\"},\"items\":[]}") << "language1_id";
        QTest::newRow("menu without customer") << "menu" << QByteArray("{\"order_type\":1,\"language1_id\":0,\"items\":[]}") << "customer";
        QTest::newRow("menu without items") << "menu" << QByteArray("{\"order_type\":1,\"language1_id\":0,\"customer\":{\"name\":\"B\"}}") << "items";
        // The first bottle is complete and the second is not, which proves that the path counts
        // from zero and points at the faulty entry rather than at the list.
        QTest::newRow("bottle without position") << "menu" << menuWith("\"bottles\":[{\"id\":1,\"position\":1},{\"id\":2}]") << "bottles[1].position";
        // A number is not converted to a switch: 0 is an error and not false.
        QTest::newRow("switch as a number") << "menu" << menuWith("\"without_price_beer\":0") << "without_price_beer";
        QTest::newRow("brand without formats") << "beerBrand" << QByteArray("{\"brand\":3}") << "sub_items";
        // Null counts as an error for a required list, unlike the optional switch, where it means
        // absent.
        QTest::newRow("brand with null formats") << "beerBrand" << QByteArray("{\"sub_items\":null}") << "sub_items";
        QTest::newRow("format without is_new") << "beer" << QByteArray("{\"product\":7,\"sub_item_prices\":[]}") << "is_new";
        QTest::newRow("beer price without price") << "beerPrice" << QByteArray("{\"price_type\":1}") << "price";
        QTest::newRow("drink price in column 4") << "drinkPrice" << QByteArray("{\"price_type\":4,\"price\":1,\"format_name\":\"Copa\"}") << "price_type";
        // The missing price is not the fault, as a drink price may come without one. Only the
        // column 0 is.
        QTest::newRow("drink price in column 0") << "drinkPrice" << QByteArray("{\"price_type\":0,\"format_name\":\"Copa\"}") << "price_type";
        QTest::newRow("drink price without format") << "drinkPrice" << QByteArray("{\"price_type\":1,\"price\":1}") << "format_name";
        QTest::newRow("category without position") << "category" << QByteArray("{\"other_products\":[]}") << "category_position";
        QTest::newRow("drink without prices") << "drink" << QByteArray("{\"product_format_position\":1}") << "sub_item_prices";
        QTest::newRow("blackboard line without name") << "blackboard" << QByteArray("{\"price\":2}") << "name";
        QTest::newRow("promotion with null attributes") << "promotion"
                                                        << QByteArray("{\"id\":1,\"promotion_id\":9,\"promotion_name\":\"V\",\"brand_name\":\"B\",\"attributes\":null}")
                                                        << "attributes";
        // Digits in quotes are not turned into a number.
        QTest::newRow("promotion id as text") << "promotion"
                                              << QByteArray("{\"id\":1,\"promotion_id\":\"9\",\"promotion_name\":\"V\",\"brand_name\":\"B\",\"attributes\":[]}")
                                              << "promotion_id";
        QTest::newRow("attribute without value") << "promotionAttribute" << QByteArray("{\"id\":1}") << "value";
        QTest::newRow("attribute value as a number") << "promotionAttribute" << QByteArray("{\"id\":1,\"value\":2}") << "value";
    }

    void rejectsBadRecords()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        auto result = decodeAndWrite(kind, QJsonDocument::fromJson(json).object());
        // QVERIFY leaves the test when it fails, so the error is read only from a result that has
        // one.
        QVERIFY(!result.ok());
        QCOMPARE(result.error().path, path);
    }

    void smallMenuHoldsNothingElse()
    {
        auto menu = decodeJSON<Menu>(smallMenu);
        QVERIFY2(menu.ok(), qPrintable(menu.error().toString()));
        QCOMPARE(menu->orderType, BrochureType::beer);
        QCOMPARE(menu->language1Id, 0);
        // Absent optional keys must stay absent rather than become 0 or false. language1Id above
        // is a real 0, whereas language2Id is not there at all.
        QVERIFY(!menu->style && !menu->orientation && !menu->language2Id && !menu->showQrOtherMenu);
        QVERIFY(!menu->selectedLogoIdentifiersList && !menu->otherDrinks && !menu->promotions);
        QVERIFY(!menu->productPennant && !menu->blackboardProducts && !menu->menuStyleAttributes);
        // The brands are a plain list and not an optional one, so a menu without brands is simply
        // empty here.
        QVERIFY(menu->beerBrands.isEmpty());

        // order_type now appears twice, as 1 and then as 101. Qt's parser keeps the last value, so
        // the menu is read as a pennant.
        auto blackboard = decodeJSON<Menu>(menuWith("\"blackboard_format_id\":3,\"order_type\":101"));
        QVERIFY(blackboard.ok());
        QCOMPARE(blackboard->orientation, std::optional<qint64>(3));
        QCOMPARE(blackboard->orderType, BrochureType::pennant);
    }

    void priceColumnsAreBareIntegers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // For refused rows the 0 is only a filler, as raw is compared solely when decoding
        // succeeds.
        QTest::addColumn<int>("raw");
        QTest::newRow("1 main") << QByteArray("1") << true << 1;
        QTest::newRow("2 terrace") << QByteArray("2") << true << 2;
        QTest::newRow("3 table") << QByteArray("3") << true << 3;
        QTest::newRow("5 night") << QByteArray("5") << true << 5;
        // The valid columns have a gap: 1, 2, 3 and 5 exist, so a simple range check from 1 to 5
        // would be wrong.
        QTest::newRow("4 is none") << QByteArray("4") << false << 0;
        QTest::newRow("0 is none") << QByteArray("0") << false << 0;
        QTest::newRow("6 is none") << QByteArray("6") << false << 0;
        QTest::newRow("negative") << QByteArray("-1") << false << 0;
        // Only a bare JSON number will do. Digits as text, a Boolean and an object holding an id
        // are all refused.
        QTest::newRow("text of digits") << QByteArray("\"2\"") << false << 0;
        QTest::newRow("Boolean") << QByteArray("true") << false << 0;
        QTest::newRow("object") << QByteArray("{\"id\":2}") << false << 0;
    }

    void priceColumnsAreBareIntegers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(int, raw);
        auto type = decodeJsonValue<PriceType>(jsonValue(json));
        QCOMPARE(type.ok(), ok);
        if (ok) {
            QCOMPARE(rawValue(*type), raw);
            // Writing gives back the same bare number, so a column survives the round trip.
            QCOMPARE(encodeJsonValue(*type), QJsonValue(raw));
        } else {
            // Only the presence of a reason is required; its wording is left open.
            QVERIFY(!type.error().reason.isEmpty());
        }
    }

    void priceColumnsFromIntegers()
    {
        // The plain conversion follows the same rule as the decoder, but reports an unknown column
        // as an empty optional instead of an error.
        QCOMPARE(priceTypeFromRawValue(1), std::optional<PriceType>(PriceType::main));
        QCOMPARE(priceTypeFromRawValue(5), std::optional<PriceType>(PriceType::night));
        for (qint64 raw : {0, 4, 6, -1})
            QVERIFY(!priceTypeFromRawValue(raw));

        QHash<PriceType, double> prices{{PriceType::terrace, 2.0}, {PriceType::table, 3.0}};
        QCOMPARE(prices.size(), 2);
        // A decoded column has to find the entry stored under the named one: 2 is terrace, which
        // gives 2.0. If hashing or equality failed, value() would return 0.0.
        QCOMPARE(prices.value(*decodeJsonValue<PriceType>(QJsonValue(2))), 2.0);
        QCOMPARE(prices.value(PriceType::table), 3.0);
    }
};

QTEST_GUILESS_MAIN(TestBrochureMenu)
#include "tst_brochuremenu.moc"
