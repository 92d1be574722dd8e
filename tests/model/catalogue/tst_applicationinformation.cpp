/*
 * Checks that the catalogue decoder reads the sample, that what it writes decodes to an equal
 * catalogue, and that bad input is refused with the path of the offending value. The data-driven
 * tests change one value of the sample tree through withValueAt, decode the result and look at the
 * catalogue or the error. Other tests read single values of the written tree back through valueAt.
 * The slots share no state, since each loads the sample or builds its input itself, so they can
 * run alone or in any order.
 */
#include "CatalogueFixture.h"

#include "core/base/JSONCoders.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

using namespace catalogue_fixture;

namespace {
// Decodes from a tree rather than from bytes, so an edited sample goes straight to the decoder
// without being written out as text first.
JsonResult<ApplicationInformation> decodeTree(const QJsonValue &json)
{
    return decodeJsonValue<ApplicationInformation>(json);
}

// True when no value anywhere in the tree is null: optionals without a value write no key.
bool hasNoNull(const QJsonValue &value)
{
    if (value.isNull())
        return false;
    // Objects and arrays are searched to the bottom, and the first null found ends the search. Any
    // other value, an empty container included, counts as free of nulls.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!hasNoNull(it.value()))
                return false;
        }
    }
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (!hasNoNull(element))
                return false;
        }
    }
    return true;
}
}

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table for
// the slot of the same name, which then runs once per row. The two names must therefore stay in
// step.
class TestApplicationInformation : public QObject {
    Q_OBJECT

private slots:
    void sampleDecodesWhole();
    void roundTripGivesTheSameCatalogue();
    void reloadsFromTheStoredFile();
    void singleBadValueFailsWithItsPath_data();
    void singleBadValueFailsWithItsPath();
    void absentAndNullOptionalsAreOneAndWriteNoKey_data();
    void absentAndNullOptionalsAreOneAndWriteNoKey();
    void fieldsWithoutKeyStayEmpty();
    void emptyListsAndLooseValues();
    void notJsonFails();
};

void TestApplicationInformation::sampleDecodesWhole()
{
    const auto info = ApplicationInformation::decode(sampleBytes());
    // QVERIFY2 returns from the slot on failure, so the catalogue is dereferenced below only after
    // a successful decode, and the log shows the decoder's error text.
    QVERIFY2(info.ok(), qPrintable(info.error().toString()));
    QCOMPARE(info->products.size(), 6);
    QCOMPARE(info->products[0].productList.size(), 4);
    QVERIFY(info->brochures.has_value());
    QCOMPARE(info->brochures->types.size(), 13);
    // A brochure type may come without parameters; the one looked up here by its kind has none,
    // and that must not fail the decode.
    QVERIFY(!info->brochures->type(BrochureType::vitrina)->parameters.has_value());
    QCOMPARE(info->brochures->prices.size(), 4);
    // Checks the converted enum value as well as the count, so a price column mapped to the wrong
    // kind is noticed.
    QCOMPARE(info->brochures->prices[3].id, PriceType::night);
    QCOMPARE(info->brochures->promotions.promotions.size(), 2);
    QVERIFY(info->promotion.has_value());
    QVERIFY(info->sellingSheet.has_value());
    QCOMPARE(info->activations->definitionsList[0].activationsList.size(), 2);
    QCOMPARE(info->textile->items.size(), 3);
    QCOMPARE(info->textile->items[2].applicationType, ApplicationType::textilWine);
    QCOMPARE(info->orderStates.size(), 7);
    QCOMPARE(info->addressStates[3].name, QStringLiteral("Madrid"));
    QCOMPARE(info->validations.pennantHeltext,
             QStringLiteral("Selecciona los productos que aparecerán en el banderín."));
    QCOMPARE(info->brochures->logos[0].brand, QStringLiteral("Velmo Especial"));
    QCOMPARE(info->brochures->bottleandlogoTypes[0].widthSampleSpp, 120);
    const auto &activation = info->activations->definitionsList[0].activationsList[0];
    // A QDateTime built from a date and a time alone is in local time, so the decoded date has to
    // mean midnight of 1 June 2026 on the local clock.
    QCOMPARE(activation.dateFrom, QDateTime(QDate(2026, 6, 1), QTime(0, 0, 0)));
    QCOMPARE(activation.detailsPDF, QUrl(QStringLiteral("http://127.0.0.1:8080/docs/fiesta.pdf")));
    // A colour text is not checked when the catalogue is read.
    QCOMPARE(info->textile->colors[2].colorString, QStringLiteral("FFFFFF"));
}

void TestApplicationInformation::roundTripGivesTheSameCatalogue()
{
    const auto first = ApplicationInformation::decode(sampleBytes());
    QVERIFY2(first.ok(), qPrintable(first.error().toString()));
    // The second decode works on the encoder's own output, so a key that is written under one name
    // and read under another shows up as an error or a difference.
    const auto bytes = first->encode();
    QVERIFY(bytes.has_value());
    const auto second = ApplicationInformation::decode(*bytes);
    QVERIFY2(second.ok(), qPrintable(second.error().toString()));
    QVERIFY(*first == *second);
    // Resources compare by hash only, so compare the written form too: it must not drift.
    QCOMPARE(*second->encode(), *bytes);
    // The bytes are parsed again because hasNoNull walks a tree. This catches an empty optional
    // written as null, which the comparison of the two catalogues would not show, as null and a
    // missing key decode alike.
    QVERIFY(hasNoNull(QJsonDocument::fromJson(*bytes).object()));
}

void TestApplicationInformation::reloadsFromTheStoredFile()
{
    const auto info = ApplicationInformation::decode(sampleBytes());
    QVERIFY2(info.ok(), qPrintable(info.error().toString()));
    // The directory and the stored file are deleted when dir goes out of scope, also when a check
    // returns early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("QZAPPLICATIONINFORMATION"));
    {
        const auto bytes = encodeJSON(*info);
        QVERIFY(bytes.has_value());
        // QSaveFile writes to a temporary file and puts it at the final path only on commit, so
        // commit has to succeed before the file is opened for reading below.
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
        QVERIFY(file.commit());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto reloaded = decodeJSON<ApplicationInformation>(file.readAll());
    QVERIFY2(reloaded.ok(), qPrintable(reloaded.error().toString()));
    QVERIFY(*reloaded == *info);
    // Equality alone would also hold if both catalogues had wrongly filled these fields, so they
    // are checked to be empty after the reload.
    QVERIFY(!reloaded->products[0].description.has_value());
    QVERIFY(!reloaded->brochures->styles[1].brandId.has_value());
}

// Each row names one value to change, the new value and the path the error must report. The path
// must lead to a value in the sample, and one row holds one fault only, so the reported path is
// unambiguous.
void TestApplicationInformation::singleBadValueFailsWithItsPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
    QTest::addColumn<QString>("expectedPath");

    const QJsonValue removed(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    // Without a fourth argument the error is expected at the edited path itself, which fits when
    // the changed value is the faulty one.
    auto row = [](const char *name, const QString &path, const QJsonValue &value, const QString &expected = QString()) {
        QTest::newRow(name) << path << value << (expected.isEmpty() ? path : expected);
    };
    row("validations absent", "validaciones", removed);
    row("validations null", "validaciones", null);
    row("table-mat text absent", "validaciones.manteleria_support_text", removed);
    // Numbers are not taken for Booleans: 1 is refused here, and so is 0 for the default mark
    // further down.
    row("Boolean given as 1", "validaciones.with_print_qr", 1);
    row("required value null", "validaciones.customer_url", null);
    // A missing list is an error although an empty one is accepted, as emptyListsAndLooseValues
    // shows.
    row("images absent", "images", removed);
    row("unknown parent section", "productos[2].application_father_id", 11);
    row("decimal given as text", "productos[0].productlist[1].price_minimal", QStringLiteral("1,5"));
    // An integer field refuses 1.5 instead of rounding or cutting it.
    row("fraction for an integer", "productos[0].productlist[0].position", 1.5);
    row("category without property", "productos[1].category.property_id", removed);
    row("picture path not a URL", "productos[0].image.path", QStringLiteral("http://[bad"));
    row("empty picture path", "productos[0].productlist[0].image.path", QStringLiteral(""));
    row("style without thumbnail", "cartas.estilos[0].image_thumb", removed);
    // The same key may be null or absent, but a number that is present has to be a known section;
    // 0 does not stand for "none".
    row("style with unknown section", "cartas.estilos[0].application_father_id", 0);
    row("parameters without range", "cartas.cartatipos[0].parametros.pedido_range", removed);
    row("unknown brochure kind", "cartas.cartatipos[2].id", 8);
    row("price column 4", "cartas.precios[1].id", 4);
    row("taste picture without segment", "cartas.product_types[0].image_tastes[1].segment_id", removed);
    row("factor given as text", "cartas.product_types[0].factor_correction", QStringLiteral("2"));
    row("brochure posters null", "cartas.carteleria", null);
    row("language default as number", "cartas.carteleria.promociones[0].languages[0].default", 1);
    // A null inside a list is not skipped: the error names the element by its index, here
    // values[1].
    row("null list element", "cartas.brand_qr_types[0].subtypes[0].values[1]", null);
    row("drink price as text", "cartas.bebidas[0].products[0].price1", QStringLiteral("2,5"));
    row("order type without id", "cartas.languages[0].ordertypes[0].id", removed);
    row("logo picture as plain URL", "cartas.logos[0].image", QStringLiteral("http://127.0.0.1:8080/images/logo_1.png"));
    // The section itself is a valid object, so the error lies one level deeper, at the first
    // required key found missing. This row depends on product_types being reported ahead of the
    // other missing keys.
    row("empty brochure section", "cartas", QJsonObject(), "cartas.product_types");
    row("support icon without download type", "carteleria.support_types[0].icon.download_type", removed);
    row("selling sheet without styles", "hoja_vendedora.estilos", removed);
    // The day and the time are separated by a space here; the decoder refuses this form rather
    // than leaving the optional date empty.
    row("date in another form", "activaciones.definiciones[0].activaciones[0].date_from",
        QStringLiteral("2026-06-01 00:00:00"));
    row("document not a URL", "activaciones.definiciones[0].activaciones[0].archive", QStringLiteral("http://[bad"));
    row("quota as text", "activaciones.definiciones[0].activaciones[0].quota", QStringLiteral("5"));
    row("element picture without position",
        "activaciones.definiciones[0].activaciones[0].items[0].images[0].position", removed);
    row("definition without logo", "activaciones.definiciones[0].image_logo", removed);
    row("default mark as 0", "textil.textil[0].by_default", 0);
    row("unknown application type", "textil.textil[2].application_type_id", 12);
    row("font URL empty", "textil.textil_typography[1].url_font", QStringLiteral(""));
    row("garment type without maximum", "textil.textil_type[0].order_max", removed);
    row("manual without token", "manuales[0].video_token", removed);
    row("question picture as text", "faqs[0].image", QStringLiteral("faq.png"));
    // Digits inside a text are not converted to a number, and the next row shows the reverse, a
    // number where a text is required.
    row("state position as digits", "order_states[1].position", QStringLiteral("2"));
    row("province code as number", "address_states[0].code", 1);
    row("attribute kinds absent", "attribute_types", removed);
    row("null category", "suggestion_mailbox_categories[0]", null);
    row("pairing position as Boolean", "maridaje[0].position", true);
}

void TestApplicationInformation::singleBadValueFailsWithItsPath()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, expectedPath);

    const QJsonValue sample = sampleJson();
    // Guards against a mistyped path: removing a key that does not exist would leave the sample
    // intact, and the row would then test nothing.
    QVERIFY2(!valueAt(sample, path).isUndefined(), "the sample has a value there");
    const auto result = decodeTree(withValueAt(sample, path, value));
    QVERIFY(!result.ok());
    // The path is compared as text, so the decoder has to write keys and indexes in the same form
    // as the table, such as "productos[0].image.path".
    QCOMPARE(result.error().path, expectedPath);
}

// Lists optional values at several depths, from whole sections down to single fields. Each path
// must have a value in the sample, and no column for the value is needed because every row is
// tried both with null and without the key.
void TestApplicationInformation::absentAndNullOptionalsAreOneAndWriteNoKey_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"cartas", "carteleria", "hoja_vendedora", "activaciones", "textil",
                             "validaciones.archive_price", "productos[0].category", "productos[0].image",
                             "productos[0].productlist[0].price", "productos[0].productlist[2].quantity_min",
                             "cartas.cartatipos[0].parametros", "cartas.cartatipos[0].parametros.marca_list_max",
                             "cartas.estilos[0].menu_format_print_id", "cartas.estilos[0].application_father_id",
                             "cartas.product_types[0].image_tastes", "cartas.product_types[0].image_tastes[0].taste_id",
                             "cartas.menu_format_print[0].description",
                             "cartas.carteleria.promociones[0].clasification_id", "faqs[1].video",
                             "attribute_types[0].description",
                             "activaciones.definiciones[0].activaciones[0].date_from",
                             "activaciones.definiciones[0].activaciones[0].items[0].description",
                             "activaciones.definiciones[0].activaciones[0].atributos[0].regex"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestApplicationInformation::absentAndNullOptionalsAreOneAndWriteNoKey()
{
    QFETCH(QString, path);
    const QJsonValue sample = sampleJson();
    QVERIFY2(!valueAt(sample, path).isUndefined(), "the sample has a value there");

    // Both edits start from the same unchanged sample, because withValueAt returns a copy. Null
    // keeps the key with a null value, while undefined removes it.
    const auto withNull = decodeTree(withValueAt(sample, path, QJsonValue::Null));
    const auto withoutKey = decodeTree(withValueAt(sample, path, QJsonValue::Undefined));
    QVERIFY2(withNull.ok(), qPrintable(withNull.error().toString()));
    QVERIFY2(withoutKey.ok(), qPrintable(withoutKey.error().toString()));
    QVERIFY(*withNull == *withoutKey);
    // The result must also differ from the untouched sample; otherwise a field the decoder never
    // reads would pass the comparison above.
    QVERIFY(!(*withNull == *decodeTree(sample)));
    // valueAt returns a null value, not an undefined one, for a key written as null, so this fails
    // unless the key is left out.
    QVERIFY(valueAt(withNull->toJson(), path).isUndefined());
}

void TestApplicationInformation::fieldsWithoutKeyStayEmpty()
{
    // The sample carries "description" on a brand, "brand_id" on a style, "color" on a
    // definition and "background_color" on an activation type: none of them is read.
    const auto info = ApplicationInformation::decode(sampleBytes());
    QVERIFY2(info.ok(), qPrintable(info.error().toString()));
    QVERIFY(!info->products[0].description);
    QVERIFY(!info->brochures->styles[1].brandId);
    QVERIFY(!info->activations->definitionsList[0].color);
    QVERIFY(!info->activations->definitionsList[0].activationsList[0].backgroundColor);
    // The activation has both a color and a backgroundColor member; only the first is filled from
    // the sample, so the two must not be mixed up.
    QCOMPARE(info->activations->definitionsList[0].activationsList[0].color, QStringLiteral("#FF4A4A"));

    // Checks the writing side too: a value that was not read must not reappear in the output under
    // its key.
    const QJsonValue written = info->toJson();
    QVERIFY(valueAt(written, QStringLiteral("productos[0].description")).isUndefined());
    QVERIFY(valueAt(written, QStringLiteral("cartas.estilos[1].brand_id")).isUndefined());
    QVERIFY(valueAt(written, QStringLiteral("activaciones.definiciones[0].color")).isUndefined());
    QVERIFY(valueAt(written, QStringLiteral("activaciones.definiciones[0].activaciones[0].background_color")).isUndefined());
    QVERIFY(valueAt(written, QStringLiteral("cartas.brand_sub_typologies[1].segment_image")).isUndefined());
    QVERIFY(valueAt(written, QStringLiteral("clave_desconocida")).isUndefined());
    // Some members are named differently from their keys: the logo's brand is written as "name",
    // and widthSampleSpp in the next check as "width_sample_app".
    QCOMPARE(valueAt(written, QStringLiteral("cartas.logos[0].name")).toString(), QStringLiteral("Velmo Especial"));
    QCOMPARE(valueAt(written, QStringLiteral("cartas.bottleandlogo_types[0].width_sample_app")).toInt(), 120);
}

void TestApplicationInformation::emptyListsAndLooseValues()
{
    QJsonValue json = sampleJson();
    // Each call takes the tree returned by the one before, so the five edits add up and are
    // decoded together.
    json = withValueAt(json, QStringLiteral("images"), QJsonArray());
    json = withValueAt(json, QStringLiteral("productos[0].productlist"), QJsonArray());
    // The range must be present but may be empty; the same key removed is an error in
    // singleBadValueFailsWithItsPath_data.
    json = withValueAt(json, QStringLiteral("cartas.cartatipos[0].parametros.pedido_range"), QJsonArray());
    // A whole number is accepted for a decimal field, so 1 is read as 1.0, whereas the text "1,5"
    // is refused there.
    json = withValueAt(json, QStringLiteral("productos[1].productlist[0].price_minimal"), 1);
    json = withValueAt(json, QStringLiteral("cartas.product_types[1].factor_correction"), 2);
    const auto info = decodeTree(json);
    QVERIFY2(info.ok(), qPrintable(info.error().toString()));
    QVERIFY(info->images.isEmpty());
    QVERIFY(info->products[0].productList.isEmpty());
    QCOMPARE(info->products[1].productList[0].minimalPrice, 1.0);
    QCOMPARE(info->brochures->productTypes[1].factorCorrection, 2.0);
    // An empty list is written back as an empty list, never left out.
    const QJsonValue written = info->toJson();
    QCOMPARE(valueAt(written, QStringLiteral("images")), QJsonValue(QJsonArray()));
    // Tells an empty optional list from a missing one: product type 1 keeps its empty list, while
    // type 2 has none and gets no key. Neither list is edited above, so both cases come from the
    // sample itself.
    QCOMPARE(valueAt(written, QStringLiteral("cartas.product_types[1].image_tastes")), QJsonValue(QJsonArray()));
    QVERIFY(valueAt(written, QStringLiteral("cartas.product_types[2].image_tastes")).isUndefined());
}

void TestApplicationInformation::notJsonFails()
{
    // The first text breaks off after a key and cannot be parsed. The second is valid JSON, but
    // its top level is an array where the catalogue needs an object.
    QVERIFY(!ApplicationInformation::decode(QByteArray("{\"validaciones\": ")).ok());
    QVERIFY(!ApplicationInformation::decode(QByteArray("[]")).ok());
}

// Starts the tests with a QCoreApplication only, so they run without a display. The moc include
// below is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestApplicationInformation)
#include "tst_applicationinformation.moc"
