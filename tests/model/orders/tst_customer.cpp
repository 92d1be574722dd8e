/*
 * Checks how a customer record is read from JSON and written back, and how its logo travels as
 * text inside that record. The decoding slots start from a stored fixture or a short inline
 * object, look at the typed fields, and compare what toJson writes with what came in. Absent and
 * present-but-empty values are kept apart, since the optional fields carry that difference. The
 * logo slots go from image to text, through the record and back to an image. Slots ending in _data
 * feed rows to the slot of the same name, which Qt Test runs once per row.
 */
#include "BrochureTestData.h"

#include "core/base/JSONCoders.h"
#include "model/orders/Customer.h"
#include "model/orders/CustomerLogo.h"

#include <QColor>
#include <QImage>
#include <QTest>

using namespace brochuretest;

class TestCustomer : public QObject {
    Q_OBJECT

private slots:
    void decodesEveryKeyOfTheTable()
    {
        auto customer = decodeJSON<Customer>(fixture(QStringLiteral("customer_full.json")));
        QVERIFY2(customer.ok(), qPrintable(customer.error().toString()));
        QCOMPARE(customer->id, std::optional<qint64>(4411));
        QCOMPARE(customer->name, QStringLiteral("Cervecería La Alameda"));
        QCOMPARE(customer->orvo, std::optional<QString>(QStringLiteral("ORV-88120")));
        QCOMPARE(customer->managedByMe, std::optional<bool>(true));
        QCOMPARE(customer->freeText3, std::optional<QString>(QString()));
        QCOMPARE(customer->placeLocalityId, std::optional<qint64>(4109));
        QCOMPARE(customer->placeProvinceName, std::optional<QString>(QStringLiteral("Sevilla")));
        QCOMPARE(customer->commentImageLogo, std::optional<QString>(QStringLiteral("Logo en blanco")));
        // Both lists are present in the fixture: one keeps its order, 3 before 17, and the other
        // is an engaged optional around an empty list, which is not the same as a missing key.
        QCOMPARE(customer->priorityBrandIdentifiers, std::optional<QList<qint64>>(QList<qint64>{3, 17}));
        QCOMPARE(customer->priorityProductIdentifiers, std::optional<QList<qint64>>(QList<qint64>{}));
    }

    void reencodesTheSameKeysAndValues()
    {
        QJsonObject original = fixtureObject(QStringLiteral("customer_full.json"));
        auto customer = Customer::fromJson(original);
        QVERIFY2(customer.ok(), qPrintable(customer.error().toString()));
        // The decoder ignores keys it does not know, so the output cannot hold this one; without
        // removing it the comparison would fail although nothing known was lost.
        original.remove(QStringLiteral("unknown_key"));
        QCOMPARE(customer->toJson(), original);
    }

    void aNameAloneIsACompleteCustomer()
    {
        auto customer = decodeJSON<Customer>("{\"name\":\"Bar Manolo\"}");
        QVERIFY2(customer.ok(), qPrintable(customer.error().toString()));
        QVERIFY(!customer->id && !customer->orvo && !customer->managedByMe && !customer->imageLogo);
        QVERIFY(!customer->priorityBrandIdentifiers && !customer->priorityProductIdentifiers);
        // An unset optional is left out of the output rather than written as null, so exactly one
        // key remains.
        QCOMPARE(customer->toJson(), QJsonObject({{QStringLiteral("name"), QStringLiteral("Bar Manolo")}}));
    }

    void emptyTextsAndNullsKeepTheirMeaning()
    {
        // Null counts as absent and is not written again, while a present text or list stays
        // present even with nothing in it.
        auto customer = decodeJSON<Customer>("{\"name\":\"B\",\"cod_orvo\":\"\",\"email\":null,\"brands\":[]}");
        QVERIFY2(customer.ok(), qPrintable(customer.error().toString()));
        QCOMPARE(customer->orvo, std::optional<QString>(QString()));
        QVERIFY(!customer->email);
        const QJsonObject written = customer->toJson();
        QCOMPARE(written.value(QStringLiteral("cod_orvo")), QJsonValue(QString()));
        QCOMPARE(written.value(QStringLiteral("brands")), QJsonValue(QJsonArray()));
        QVERIFY(!written.contains(QStringLiteral("email")));
    }

    void rejectsWrongTypes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: key removed

        QTest::newRow("name absent") << "name" << QByteArray();
        QTest::newRow("name null") << "name" << QByteArray("null");
        QTest::newRow("name a number") << "name" << QByteArray("12");
        QTest::newRow("managed_by_me a text") << "managed_by_me" << QByteArray("\"true\"");
        QTest::newRow("placeLocalityId a text") << "placeLocalityId" << QByteArray("\"4109\"");
        QTest::newRow("text among brands") << "brands" << QByteArray("[1,\"2\"]");
        // Identifiers are whole numbers, so 1.5 fails instead of being cut to 1.
        QTest::newRow("id a fraction") << "id" << QByteArray("1.5");
    }

    void rejectsWrongTypes()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        const QJsonObject json = replacedAt(fixtureObject(QStringLiteral("customer_full.json")), key,
                                            value.isEmpty() ? QJsonValue(QJsonValue::Undefined) : jsonValue(value));
        auto customer = Customer::fromJson(json);
        QVERIFY(!customer.ok());
        // The path may go deeper than the changed key: for brands [1,"2"] the wrong element sits
        // inside the list. Hence startsWith and not equality.
        QVERIFY2(customer.error().path.startsWith(key), qPrintable(customer.error().toString()));
    }

    void lookupAnswerFailsWholeWhenOneElementLacksAName()
    {
        auto list = decodeJSON<QList<Customer>>(fixture(QStringLiteral("customer_lookup.json")));
        QVERIFY2(list.ok(), qPrintable(list.error().toString()));
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0).orvo, std::optional<QString>(QString()));
        QCOMPARE(list->at(0).managedByMe, std::optional<bool>(false));

        // The first element is valid, but one bad element fails the whole list. Indexes count from
        // 0, so the second element's missing name is reported as [1].name.
        auto broken = decodeJSON<QList<Customer>>("[{\"name\":\"A\"},{\"cod_orvo\":\"X\"}]");
        QVERIFY(!broken.ok());
        QCOMPARE(broken.error().path, QStringLiteral("[1].name"));
    }

    void logoRoundTripsThroughItsText()
    {
        // Three by two with one odd pixel in the last corner, (2, 1): a swap of width and height
        // or a mirrored image would show up in the checks below.
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 40));
        image.setPixelColor(2, 1, QColor(10, 220, 90));

        const auto text = customerLogoText(image);
        QVERIFY(text.has_value());
        QVERIFY(text->startsWith(QStringLiteral("data:image/png;base64,")));
        QVERIFY(!text->contains(QLatin1Char('\n')));

        Customer customer;
        customer.name = QStringLiteral("Bar");
        customer.imageLogo = text;
        auto decoded = decodeJSON<Customer>(*encodeJSON(customer));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
        QCOMPARE(decoded->imageLogo, text);

        const auto back = customerLogoImage(*decoded->imageLogo);
        QVERIFY(back.has_value());
        QCOMPARE(back->size(), image.size());
        QCOMPARE(back->pixelColor(2, 1), QColor(10, 220, 90));
        QCOMPARE(back->pixelColor(0, 0), QColor(200, 30, 40));
    }

    void fixtureLogoDecodes()
    {
        auto customer = decodeJSON<Customer>(fixture(QStringLiteral("customer_full.json")));
        QVERIFY(customer.ok() && customer->imageLogo);
        const auto image = customerLogoImage(*customer->imageLogo);
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), QSize(1, 1));
    }

    void badLogoTextGivesNoLogo_data()
    {
        QTest::addColumn<QString>("text");
        const QString png = QString::fromLatin1(customerLogoPrefix);
        QTest::newRow("empty") << QString();
        QTest::newRow("no comma") << QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ");
        QTest::newRow("nothing after the comma") << png;
        // Qt's Base64 decoder by default skips characters it does not know; here a stray * or !
        // must lead to no image.
        QTest::newRow("not Base64") << png + QStringLiteral("iVBOR*w0KG!!");
        QTest::newRow("bad padding") << png + QStringLiteral("iVBORw0=KGgo");
        // Well-formed Base64 is not enough: the decoded bytes must also load as an image.
        QTest::newRow("Base64 of text, not PNG") << png + QString::fromLatin1(QByteArray("hola mundo").toBase64());
        QTest::newRow("truncated PNG") << png + QStringLiteral("iVBORw0KGgoAAAANSUhEUg==");
    }

    void badLogoTextGivesNoLogo()
    {
        QFETCH(QString, text);
        QVERIFY(!customerLogoImage(text).has_value());
        // The record itself keeps any text as it came.
        Customer customer;
        customer.name = QStringLiteral("Bar");
        customer.imageLogo = text;
        auto decoded = Customer::fromJson(customer.toJson());
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->imageLogo, std::optional<QString>(text));
    }

    void nullImageHasNoLogoText()
    {
        QVERIFY(!customerLogoText(QImage()).has_value());
    }
};

// A QCoreApplication is enough: QImage and QColor work without a GUI application, unlike QPixmap.
QTEST_GUILESS_MAIN(TestCustomer)
#include "tst_customer.moc"
