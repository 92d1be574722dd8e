// The catalogue decoded straight from its bytes must be exactly the catalogue read
// through Qt's parser and tree: the same records, the same written bytes, the same
// error with the same key path. Odd documents the quick scan leaves to Qt's parser
// must come out the same too.

#include "CatalogueFixture.h"

#include "support/LargeCatalogue.h"

#include "core/base/JSONCoders.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace catalogue_fixture;

namespace {
// The ordinary way: Qt's parser, then the records from its tree.
JsonResult<ApplicationInformation> decodeThroughQtTree(const QByteArray &bytes)
{
    // A syntax error leaves here with the path and reason the parser gave it, so compareBothWays
    // can hold it against the error of the direct decoding just like an error found in a record.
    const auto parsed = parseJSON(bytes);
    if (!parsed.ok())
        return parsed.error();
    return decodeJsonValue<ApplicationInformation>(*parsed);
}

// The sample grown to `brands` brands of twelve formats and `prefetchImages` pictures.
QByteArray grownSample(int brands, int prefetchImages)
{
    // Only these two members are set; the rest of the shape keeps its defaults.
    LargeCatalogueShape shape;
    shape.brands = brands;
    shape.prefetchImages = prefetchImages;
    // The file is looked up below the directory named by VELMO_TEST_DATA. With the variable unset
    // the path would start at "/catalogue", so the environment has to be set before the tests run.
    return generateLargeCatalogue(
        qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"), shape);
}

// The sample with the value at `path` written as the JSON text `raw`.
QByteArray sampleWithRawValue(const QString &path, const QByteArray &raw)
{
    // A QJsonValue cannot hold broken numbers, bad escapes or repeated keys, so a marker text
    // stands at the path first. Once the document is written, the marker goes together with its
    // quotes and the raw bytes take its place: "name":"@@raw@@" with raw 01 becomes "name":01.
    // Compact output keeps the marker in one piece.
    const QJsonValue edited = withValueAt(sampleJson(), path, QStringLiteral("@@raw@@"));
    QByteArray bytes = QJsonDocument(edited.toObject()).toJson(QJsonDocument::Compact);
    bytes.replace("\"@@raw@@\"", raw);
    return bytes;
}

// A failing QCOMPARE or QVERIFY returns from this helper only, not from the test that called it. A
// caller that goes on to use the results has to ask QTest::currentTestFailed() first, as
// urlsAreTheSameBothWays does.
void compareBothWays(const QByteArray &bytes)
{
    const auto fromBytes = ApplicationInformation::decode(bytes);
    const auto fromTree = decodeThroughQtTree(bytes);
    // Once this holds, both results are values or both are errors, so fromTree.ok() alone decides
    // below which side of each result may be read.
    QCOMPARE(fromBytes.ok(), fromTree.ok());
    if (fromTree.ok()) {
        QVERIFY(*fromBytes == *fromTree);
        // HashedResource compares by hash only: the written bytes show every value.
        QCOMPARE(*fromBytes->encode(), *fromTree->encode());
    } else {
        QCOMPARE(fromBytes.error().path, fromTree.error().path);
        QCOMPARE(fromBytes.error().reason, fromTree.error().reason);
    }
}

// Tells whether the quick scan accepts the bytes, not whether they make a valid catalogue: "{}" is
// taken as well-formed JSON whatever the records say of it, and refused bytes may still be read by
// Qt's parser.
bool scanTakes(const QByteArray &bytes)
{
    JsonTree tree;
    return tree.parse(bytes);
}
}

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestCatalogueBytes : public QObject {
    Q_OBJECT

private slots:
    void sampleIsReadStraightFromTheBytes();
    void largeCatalogueIsTheSameBothWays();
    void treeValuesAreThoseOfQtsParser();
    void oddValueGivesTheSameResultBothWays_data();
    void oddValueGivesTheSameResultBothWays();
    void oddDocumentGivesTheSameResultBothWays_data();
    void oddDocumentGivesTheSameResultBothWays();
    void badValueFailsWithTheSameErrorBothWays_data();
    void badValueFailsWithTheSameErrorBothWays();
    void emptyTextIsTheSameBothWays();
    void urlsAreTheSameBothWays_data();
    void urlsAreTheSameBothWays();
    void repeatedTextsAreKeptOnce();
};

// The scan is checked first because a refusal would send the sample to Qt's parser. Both results
// would then come from the same parser, and the comparison would pass without touching the direct
// path.
void TestCatalogueBytes::sampleIsReadStraightFromTheBytes()
{
    QVERIFY(scanTakes(sampleBytes()));
    compareBothWays(sampleBytes());
}

void TestCatalogueBytes::largeCatalogueIsTheSameBothWays()
{
    // Forty brands of twelve formats make 480 formats, beside 300 pictures, so repeated keys,
    // texts and URLs occur in quantity.
    const QByteArray bytes = grownSample(40, 300);
    QVERIFY(scanTakes(bytes));
    compareBothWays(bytes);
}

// Compares the generic JSON values instead of the records, so keys that no record reads are
// covered as well.
void TestCatalogueBytes::treeValuesAreThoseOfQtsParser()
{
    // The second document packs the value kinds into one list under an unknown key: integers,
    // fractions, the largest 64-bit integer and a number beyond it, escapes, raw UTF-8, literals
    // and empty containers. The C++ literal is split after \xb1 because a hex escape swallows
    // every hex digit that follows, and the "a" would become part of it.
    for (const QByteArray &bytes :
         {sampleBytes(), sampleWithRawValue(QStringLiteral("clave_desconocida"),
                                            "[1, -0, 1.0, 2.5e3, 9223372036854775807, 12345678901234567890,"
                                            " \"a\\u00e9\\n\\ud83c\\udf7a\", \"ca\xc3\xb1" "a\", true, false, null,"
                                            " {\"\xc3\xb1\": {}, \"b\": []}]")}) {
        JsonTree tree;
        QVERIFY(tree.parse(bytes));
        QVERIFY(tree.toJsonValue(tree.root()) == QJsonValue(QJsonDocument::fromJson(bytes).object()));
    }
}

void TestCatalogueBytes::oddValueGivesTheSameResultBothWays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("scanned"); // taken by the quick scan, else left to Qt's parser

    auto row = [](const char *name, const char *path, const QByteArray &raw, bool scanned) {
        QTest::newRow(name) << QString::fromLatin1(path) << raw << scanned;
    };
    const char *text = "maridaje[0].name";
    row("escapes", text, "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", true);
    row("unicode escapes", text, "\"caf\\u00e9 \\u20AC\"", true);
    // The two escapes are halves of one character: 0x10000 + (0x3c << 10) + 0x37a gives U+1F37A.
    row("escaped surrogate pair", text, "\"\\ud83c\\udf7a\"", true);
    // Half a pair is taken when written as an escape, while the same kind of code point in raw
    // UTF-8 is refused in the "UTF-8 surrogate" row.
    row("escaped lone surrogate", text, "\"x\\ud800y\"", true);
    row("escaped NUL", text, "\"a\\u0000b\"", true);
    row("unknown escape", text, "\"\\x41\"", false);
    row("short unicode escape", text, "\"\\u12\"", false);
    row("UTF-8 text", text, "\"ca\xc3\xb1" "as\"", true);
    // Sequences of two, three and four bytes, with escapes between them, so decoding has to switch
    // between copying and unescaping within one text.
    row("UTF-8 and escapes", text, "\"\xc3\xb1\\n\xe2\x82\xac\\t\xf0\x9f\x8d\xba\"", true);
    // The byte c3 announces a continuation byte in the range 80 to bf, but 28 is a plain "(".
    row("broken UTF-8", text, "\"\xc3\x28\"", false);
    // The payload bits of c0 af give 2f, a "/" spelt in two bytes where UTF-8 allows one.
    row("overlong UTF-8", text, "\"\xc0\xaf\"", false);
    // The payload bits of ed a0 80 give U+D800, which UTF-8 may not encode.
    row("UTF-8 surrogate", text, "\"\xed\xa0\x80\"", false);
    // Here the C++ escape puts a real tab byte into the text, which JSON forbids unescaped; the
    // "escapes" row writes a backslash and a "t" instead.
    row("raw tab in text", text, "\"a\tb\"", false);
    // A well-formed value of the wrong kind is still taken by the scan. Whether it suits the field
    // is a matter for the record decoding, whose outcome is what gets compared.
    row("number for a text", text, "12", true);

    const char *integer = "maridaje[0].position";
    row("integral fraction", integer, "1.0", true);
    row("minus zero", integer, "-0", true);
    row("exponent", integer, "1e2", true);
    row("signed exponent", integer, "1E+2", true);
    // Too large for a signed 64-bit integer, which ends at 9223372036854775807, so the value can
    // only be kept as a double.
    row("beyond 64 bits", integer, "12345678901234567890", true);
    row("largest integer", integer, "9223372036854775807", true);
    row("smallest integer", integer, "-9223372036854775808", true);
    // Qt's parser gives the integer -2^63 for what rounds to it; a double would differ.
    row("one below the smallest integer", integer, "-9223372036854775809", false);
    // Below -2^63 doubles lie 2048 apart, so the next one is -9223372036854777856. This number is
    // exactly halfway, 1024 from either, and the tie goes to the even neighbour, -2^63.
    row("lowest that rounds to -2^63", integer, "-9223372036854776832", false);
    // One further than the halfway point, so it rounds to -9223372036854777856. That does not fit
    // a 64-bit integer, no doubt about the kind of number arises, and the scan can keep it.
    row("highest that rounds below -2^63", integer, "-9223372036854776833", true);
    // Only 192 below -2^63, well within the 1024 that still round to it.
    row("rounds to -2^63, round digits", integer, "-9223372036854776000", false);
    row("long negative integer", integer, "-12345678901234567890", true);
    row("smallest integer with a fraction", integer, "-9223372036854775808.0", false);
    row("smallest integer as an exponent", integer, "-9.223372036854775808e18", false);
    // Positive 2^63 has no signed 64-bit form, so unlike its negative twin it is plainly a double
    // and the scan takes it.
    row("one above the largest integer", integer, "9223372036854775808", true);
    row("fraction", integer, "1.5", true);
    // From here the rows mix spellings that JSON's number grammar forbids with ones it allows. The
    // refused forms must still give the error or value that Qt's parser gives.
    row("leading zero", integer, "01", false);
    row("lone minus", integer, "-", false);
    row("no fraction digits", integer, "1.", false);
    row("no integer digits", integer, ".5", false);
    row("plus sign", integer, "+1", false);
    // Correct by the grammar, but beyond the largest double, about 1.8e308.
    row("huge exponent", integer, "1e400", false);
    row("Boolean", integer, "true", true);
    row("null", integer, "null", true);
    row("cut literal", integer, "tru", false);

    // The same number forms again for a decimal field, where a lost sign of zero or a changed last
    // digit would reach the record instead of being turned into an integer.
    const char *decimal = "productos[0].productlist[0].price_minimal";
    row("decimal minus zero", decimal, "-0", true);
    row("decimal minus zero fraction", decimal, "-0.0", true);
    row("tenth", decimal, "0.1", true);
    // Rounds to the smallest positive double, 2^-1074; the next row lies far below it and would
    // come out as zero.
    row("smallest subnormal", decimal, "4.9e-324", true);
    row("underflow", decimal, "1e-400", false);
    row("largest double", decimal, "1.7976931348623157e308", true);
    row("long integer", decimal, "123456789012345678901234567890", true);
    row("long negative integer", decimal, "-123456789012345678901234567890", true);
    // The scan refuses this for a price just as for an integer field: it judges the number by its
    // text, before any record says what the field should be.
    row("long integer that rounds to -2^63", decimal, "-9223372036854775809", false);
    // Qt's parser keeps a whole value as an integer however it is written; beyond 2^53
    // a double of it is written otherwise ("1e+16"), so the scan leaves those to Qt.
    row("whole exponent within 2^53", decimal, "1e15", true);
    // The limit itself still counts as within: 2^53 is taken, and the next double,
    // 9007199254740994, is refused in the row "whole, just beyond 2^53".
    row("2^53 with a fraction", decimal, "9007199254740992.0", true);
    row("whole exponent beyond 2^53", decimal, "1e16", false);
    row("larger whole exponent", decimal, "2e17", false);
    row("negative whole exponent", decimal, "-4e18", false);
    // Between 2^62 and 2^63 doubles lie 1024 apart, so the .77 is lost in rounding and a whole
    // value is left although the text shows a fraction.
    row("fraction that rounds to a whole value", decimal, "7777777777777777777.77", false);
    row("whole, just beyond 2^53", decimal, "9007199254740994.0", false);
    // Above 2^63, about 9.22e18, a whole value no longer fits a 64-bit integer, so it stays a
    // double on both sides and the scan may take it again.
    row("whole exponent beyond 64 bits", decimal, "1e19", true);

    // This row and the next swap the good and the bad id. A reader that kept a different
    // occurrence than Qt's parser would disagree on whether the record decodes.
    row("duplicate key, last good", "maridaje[0]", "{\"id\":\"x\",\"name\":\"Tapas\",\"position\":1,\"id\":7}", false);
    row("duplicate key, last bad", "maridaje[0]", "{\"id\":7,\"name\":\"Tapas\",\"position\":1,\"id\":\"x\"}", false);
    // Unescaped, the key is "id". Matching the raw key bytes would miss it and report the field as
    // absent.
    row("escaped key", "maridaje[0]", "{\"i\\u0064\":7,\"name\":\"Tapas\",\"position\":1}", false);
    // Fields are found by name, so neither their order nor the white space around them may change
    // the record.
    row("keys reordered and spaced", "maridaje[0]", "{ \"position\" : 2 ,\n\t\"name\":\"T\",\r\n \"id\":3 }", true);
    row("unknown non-ASCII key", "maridaje[0]", "{\"id\":7,\"\xc3\xb1\":1,\"name\":\"Tapas\",\"position\":1}", true);
    row("object for a list", "maridaje", "{}", true);
    row("empty list", "maridaje", "[]", true);
    row("null element", "maridaje", "[null]", true);
    row("trailing comma", "maridaje", "[{\"id\":1,\"name\":\"a\",\"position\":1},]", false);
    row("missing colon", "maridaje", "[{\"id\" 1}]", false);
    // Six hundred levels are too deep for the scan alone, two thousand for Qt's parser too. The
    // first must still come out as Qt reads it, the second must give the same error.
    row("nesting beyond the scan", "clave_desconocida", QByteArray(600, '[') + QByteArray(600, ']'), false);
    row("nesting beyond Qt", "clave_desconocida", QByteArray(2000, '[') + QByteArray(2000, ']'), false);
    row("array for a record", "validaciones", "[]", true);
    row("text for a URL", "productos[0].image.path", "\"http://h/a%20b.png\"", true);
    row("bad URL", "productos[0].image.path", "\"http://[bad\"", true);
    row("escaped URL", "productos[0].image.path", "\"http:\\/\\/h\\/a.png\"", true);
    row("number for a URL", "productos[0].image.path", "3", true);
    row("text for an enumeration", "productos[0].application_father_id", "\"1\"", true);
    row("date text", "activaciones.definiciones[0].activaciones[0].date_from", "\"01-06-2026 10:00:00\"", true);
}

void TestCatalogueBytes::oddValueGivesTheSameResultBothWays()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, raw);
    QFETCH(bool, scanned);

    // Guards the table against a changed sample: a path that leads nowhere would no longer test
    // what the row's name says.
    QVERIFY2(!valueAt(sampleJson(), path).isUndefined(), "the sample has a value there");
    const QByteArray bytes = sampleWithRawValue(path, raw);
    // Compared in both directions, since leaving a document to Qt's parser hides the difference in
    // the results. A scan grown too strict or too lax shows up only here.
    QCOMPARE(scanTakes(bytes), scanned);
    compareBothWays(bytes);
    // The raw tree too, written out: an integer and a double of one value compare
    // equal as JSON values but are written apart.
    JsonTree tree;
    // Refused bytes leave no tree to compare, so those rows end with the comparison above.
    if (tree.parse(bytes))
        QCOMPARE(QJsonDocument(tree.toJsonValue(tree.root()).toObject()).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact));
}

void TestCatalogueBytes::oddDocumentGivesTheSameResultBothWays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("scanned");

    const QByteArray sample = sampleBytes();
    const QByteArray indented = QJsonDocument::fromJson(sample).toJson(QJsonDocument::Indented);
    QTest::newRow("indented") << indented << true;
    // Replacing works in place, hence the copy of the const text. Qt indents by four spaces a
    // level, so each level becomes one tab.
    QTest::newRow("CRLF and tabs") << QByteArray(indented).replace("\n", "\r\n").replace("    ", "\t") << true;
    QTest::newRow("space around") << (" \n" + sample + "\n\t ") << true;
    // The three bytes are the UTF-8 form of U+FEFF, which is not among JSON's white space.
    QTest::newRow("byte order mark") << ("\xef\xbb\xbf" + sample) << false;
    QTest::newRow("garbage after") << (sample + "x") << false;
    QTest::newRow("two documents") << (sample + sample) << false;
    QTest::newRow("cut short") << sample.left(sample.size() / 2) << false;
    // At the top level the scan takes an object or an array, even an empty one. The bare null and
    // bare text rows further down are left to Qt's parser, as is input with no value at all.
    QTest::newRow("empty array") << QByteArray("[]") << true;
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("spaces") << QByteArray("   ") << false;
    QTest::newRow("bare null") << QByteArray("null") << false;
    QTest::newRow("bare text") << QByteArray("\"x\"") << false;
    // The NUL is built by count because a string literal would end at it. The bytes after it must
    // count as part of the document, not be dropped as if the text had ended.
    QTest::newRow("NUL inside") << (sample.left(10) + QByteArray(1, '\0') + sample.mid(10)) << false;
}

void TestCatalogueBytes::oddDocumentGivesTheSameResultBothWays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, scanned);
    QCOMPARE(scanTakes(bytes), scanned);
    compareBothWays(bytes);
}

void TestCatalogueBytes::badValueFailsWithTheSameErrorBothWays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed

    // Undefined and null are different cases: the first takes the key out of the document, the
    // second leaves it there with the value null.
    const QJsonValue removed(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    // A QJsonDocument holds only an object or an array, so the value is wrapped in a list to be
    // printed: a row reads "productos[0].productlist[0].position = [1.5]". An undefined value has
    // no JSON text and is named "(absent)". The temporary bytes live until the end of the
    // statement, long enough for addRow to copy them into the name.
    auto row = [](const char *path, const QJsonValue &value) {
        QTest::addRow("%s = %s", path, value.isUndefined() ? "(absent)" : QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).constData())
            << QString::fromLatin1(path) << value;
    };
    row("validaciones", removed);
    row("validaciones", null);
    row("validaciones.with_print_qr", 1);
    row("productos[2].application_father_id", 11);
    row("productos[0].productlist[1].price_minimal", QStringLiteral("1,5"));
    row("productos[0].productlist[0].position", 1.5);
    row("productos[1].category.property_id", removed);
    row("productos[0].productlist[0].image.path", QStringLiteral(""));
    row("productos[0].productlist[0].image", QStringLiteral("x.png"));
    row("productos[0].productlist[0].image_thumb.download_type", null);
    row("cartas", QJsonObject());
    row("cartas.cartatipos[2].id", 8);
    // The fault sits in a list within lists, so the reported path has to carry several indexes to
    // match.
    row("cartas.brand_qr_types[0].subtypes[0].values[1]", null);
    row("activaciones.definiciones[0].activaciones[0].date_from", QStringLiteral("2026-06-01 00:00:00"));
    row("activaciones.definiciones[0].activaciones[0].archive", QStringLiteral("http://[bad"));
    row("textil.textil[0].by_default", 0);
    row("textil.textil_typography[1].url_font", QStringLiteral(""));
    row("suggestion_mailbox_categories[0]", null);
    row("suggestion_mailbox_categories[0]", 3);
    row("images", QJsonObject());
    row("address_states[0].code", 1);
}

void TestCatalogueBytes::badValueFailsWithTheSameErrorBothWays()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);

    QVERIFY2(!valueAt(sampleJson(), path).isUndefined(), "the sample has a value there");
    const QByteArray bytes =
        QJsonDocument(withValueAt(sampleJson(), path, value).toObject()).toJson(QJsonDocument::Compact);
    // Qt wrote these bytes, so they are well-formed, and the error compared below must come from
    // the direct decoding instead of from the detour through Qt's parser.
    QVERIFY(scanTakes(bytes));
    // Two equal successes would satisfy compareBothWays, so the failure is demanded separately.
    QVERIFY(!ApplicationInformation::decode(bytes).ok());
    compareBothWays(bytes);
}

// QString treats a null and an empty text as equal, so comparing the records or their written
// bytes cannot tell them apart. This test asks isNull() on both sides.
void TestCatalogueBytes::emptyTextIsTheSameBothWays()
{
    const QByteArray bytes = sampleWithRawValue(QStringLiteral("maridaje[0].name"), "\"\"");
    const auto fromBytes = ApplicationInformation::decode(bytes);
    const auto fromTree = decodeThroughQtTree(bytes);
    QVERIFY2(fromBytes.ok(), qPrintable(fromBytes.error().toString()));
    QVERIFY2(fromTree.ok(), qPrintable(fromTree.error().toString()));
    QVERIFY(fromBytes->pairings[0].name.isEmpty());
    QCOMPARE(fromBytes->pairings[0].name.isNull(), fromTree->pairings[0].name.isNull());
}

// The order within a row matters, because the start shared by URLs of one server is parsed in
// common: each URL is read after those before it.
void TestCatalogueBytes::urlsAreTheSameBothWays_data()
{
    QTest::addColumn<QStringList>("paths"); // the "images" of the sample, in this order
    QTest::addColumn<bool>("valid");

    QTest::newRow("one server") << QStringList{QStringLiteral("http://127.0.0.1:8080/images/a.png"),
                                               QStringLiteral("http://127.0.0.1:8080/images/b%20c.png"),
                                               QStringLiteral("http://127.0.0.1:8080//double/slash.png"),
                                               QStringLiteral("http://127.0.0.1:8080/"),
                                               QStringLiteral("http://127.0.0.1:8080/images/a.png")}
                                << true;
    // Neighbours differ in just one part of the start, such as scheme, port, user or letter case,
    // and the first URL returns later. A start kept from an earlier URL must not be used for one
    // that only resembles it.
    QTest::newRow("servers in turn") << QStringList{QStringLiteral("https://cdn.example/a.png"),
                                                    QStringLiteral("http://cdn.example/a.png"),
                                                    QStringLiteral("https://cdn.example:443/a.png"),
                                                    QStringLiteral("https://user:pw@cdn.example/a.png"),
                                                    QStringLiteral("HTTPS://CDN.Example/A.png"),
                                                    QStringLiteral("https://cdn.example/a.png"),
                                                    QStringLiteral("http://xn--bcher-kva.example/x"),
                                                    QStringLiteral("http://127.1/x"),
                                                    QStringLiteral("x+y.z-w://h/p")}
                                     << true;
    QTest::newRow("other shapes") << QStringList{QStringLiteral("http://h"), QStringLiteral("http://h/x?y=1"),
                                                 QStringLiteral("http://h/x#top"), QStringLiteral("http://h?q/x"),
                                                 QStringLiteral("file:///tmp/x"), QStringLiteral("mailto:x@y.example"),
                                                 QStringLiteral("urn:isbn:1"),
                                                 QStringLiteral("http://h/\u00f1.png"),
                                                 QStringLiteral("http://[::1]/x"), QStringLiteral("//h/x"),
                                                 QStringLiteral("http://h/..%2F/x")}
                                  << true;
    // Texts that Qt writes back otherwise than they came: what is kept is Qt's form.
    QTest::newRow("texts Qt rewrites") << QStringList{QStringLiteral("http://h/a/./b/../c.png"),
                                                      QStringLiteral("http://h/%41%7e%2f.png"),
                                                      QStringLiteral("http://H/A.png"),
                                                      QStringLiteral("http://h:80/a.png"),
                                                      QStringLiteral("http://h:/a.png"),
                                                      QStringLiteral("http://h/a.png"),
                                                      QStringLiteral("http://h/!$&'()*+,;=:@.png"),
                                                      QStringLiteral("http://h/a.png?"),
                                                      QStringLiteral("http://bücher.example/x.png"),
                                                      QStringLiteral("http://xn--bcher-kva.example/x.png")}
                                       << true;
    // The good URL comes first so that its server start is already known when the bad one arrives;
    // the fault in the remainder must still be noticed.
    QTest::newRow("space in the path") << QStringList{QStringLiteral("http://h/a.png"), QStringLiteral("http://h/a b.png")}
                                       << false;
    QTest::newRow("scheme starting with a digit") << QStringList{QStringLiteral("1http://h/x")} << false;
    QTest::newRow("bad port after a good one") << QStringList{QStringLiteral("http://h/a.png"),
                                                              QStringLiteral("http://h:99999/x")}
                                               << false;
    QTest::newRow("bad server start") << QStringList{QStringLiteral("http://h:port/x")} << false;
    // A percent sign needs two hex digits after it, and "zz" has none.
    QTest::newRow("bad escape") << QStringList{QStringLiteral("http://h/a.png"), QStringLiteral("http://h/%zz")}
                                << false;
    // Two dots in a row leave an empty label in the host name.
    QTest::newRow("bad host") << QStringList{QStringLiteral("http://h/a.png"), QStringLiteral("http://a..b/x")}
                              << false;
}

void TestCatalogueBytes::urlsAreTheSameBothWays()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, valid);

    QJsonArray images;
    for (qsizetype i = 0; i < paths.size(); ++i)
        images.append(QJsonObject{{QStringLiteral("hash"), QStringLiteral("h%1").arg(i)},
                                  {QStringLiteral("path"), paths.at(i)},
                                  {QStringLiteral("download_type"), 1}});
    const QByteArray bytes =
        QJsonDocument(withValueAt(sampleJson(), QStringLiteral("images"), images).toObject()).toJson(QJsonDocument::Compact);
    // Even the invalid URLs are well-formed JSON texts, so all rows have to go through the direct
    // decoding.
    QVERIFY(scanTakes(bytes));
    compareBothWays(bytes);
    // The checks in compareBothWays return only from there, so without this a row that had already
    // failed would go on to read results that may not exist.
    if (QTest::currentTestFailed())
        return;
    const auto fromBytes = ApplicationInformation::decode(bytes);
    // Agreement alone would let both ways be wrong together, so the outcome is also held against
    // the table.
    QCOMPARE(fromBytes.ok(), valid);
    if (!valid)
        return;
    const auto fromTree = decodeThroughQtTree(bytes);
    // Checked before the loop, which uses the indexes of paths for the decoded pictures too.
    QCOMPARE(fromBytes->images.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // downloadURL is a CompactUrl, so this is the QUrl it gives; the const reference also
        // keeps a temporary alive until the end of the round.
        const QUrl &a = fromBytes->images.at(i).downloadURL;
        const QUrl &b = fromTree->images.at(i).downloadURL;
        QCOMPARE(a, b);
        // Both ways share the parsing of a common start: Qt's reading of the whole text
        // is the reference.
        QCOMPARE(a, QUrl(paths.at(i), QUrl::TolerantMode));
        // The fully encoded form and the default one of toString() can differ for escaped or
        // non-ASCII characters, so both are compared, and then the single parts.
        QCOMPARE(a.toString(QUrl::FullyEncoded), QUrl(paths.at(i), QUrl::TolerantMode).toString(QUrl::FullyEncoded));
        QCOMPARE(a.toString(QUrl::FullyEncoded), b.toString(QUrl::FullyEncoded));
        QCOMPARE(a.toString(), b.toString());
        QCOMPARE(a.host(), b.host());
        QCOMPARE(a.path(), b.path());
        QCOMPARE(a.port(), b.port());
        // What is written back is what the QUrl would write.
        const CompactUrl &kept = fromBytes->images.at(i).downloadURL;
        QCOMPARE(kept.encoded(), QUrl(paths.at(i), QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded));
        QCOMPARE(kept.toString(QUrl::FullyEncoded), a.toString(QUrl::FullyEncoded));
    }
}

void TestCatalogueBytes::repeatedTextsAreKeptOnce()
{
    // Every format of the grown catalogue names the same box picture and icon; the
    // brands' own pictures differ. Repeats share one copy, and what each record holds is
    // still its own value: changing one leaves the others as they were.
    const QByteArray bytes = grownSample(6, 10);
    auto decoded = ApplicationInformation::decode(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    QList<Product> &products = decoded->products;
    // Two brands with two formats each are needed by the indexes below.
    QVERIFY(products.size() >= 2 && products[0].productList.size() >= 2 && products[1].productList.size() >= 2);
    // The formats are taken from different brands and different positions, so sharing is shown
    // across the whole catalogue and not just between neighbours.
    const Product::ProductFormat &first = products[0].productList[0];
    const Product::ProductFormat &other = products[1].productList[1];
    QVERIFY(first.bottleBoxImage && other.bottleBoxImage);
    QCOMPARE(first.bottleBoxImage->cacheKey, other.bottleBoxImage->cacheKey);
    // Equal texts could still be two copies; the same address shows one buffer. constData() is
    // used because it never detaches, whereas data() on a non-const text would make the copy this
    // line is to rule out.
    QVERIFY(first.bottleBoxImage->cacheKey.constData() == other.bottleBoxImage->cacheKey.constData());
    QVERIFY(first.bottleBoxImage->downloadURL.sharesTextWith(other.bottleBoxImage->downloadURL));
    QVERIFY(first.icon.constData() == other.icon.constData());
    QVERIFY(first.image && other.image);
    // The counterpart to the checks above: pictures that differ must not be merged.
    QVERIFY(first.image->downloadURL != other.image->downloadURL);

    // Taken before the changes, as the reference for the value that has to survive them.
    const QUrl boxUrl = other.bottleBoxImage->downloadURL;
    products[0].productList[0].bottleBoxImage->downloadURL = QUrl(QStringLiteral("http://127.0.0.1:8080/otra.png"));
    products[0].productList[0].bottleBoxImage->cacheKey.append(QLatin1Char('x'));
    products[0].productList[0].icon.append(QLatin1Char('x'));
    // Fetched again from the decoded catalogue, so the check reads what the catalogue holds after
    // the changes, whatever the earlier references still point to.
    const Product::ProductFormat &unchanged = decoded->products[1].productList[1];
    QCOMPARE(unchanged.bottleBoxImage->downloadURL, boxUrl);
    // One comparison shows two things: the changed key gained exactly one "x", and the other key
    // did not gain it as well.
    QCOMPARE(unchanged.bottleBoxImage->cacheKey + QLatin1Char('x'),
             decoded->products[0].productList[0].bottleBoxImage->cacheKey);
    QCOMPARE(unchanged.icon + QLatin1Char('x'), decoded->products[0].productList[0].icon);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueBytes)
#include "tst_cataloguebytes.moc"
