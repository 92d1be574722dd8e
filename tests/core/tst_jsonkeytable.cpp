/*
 * Tests decoding from JSON and encoding to it with two small records, and then CompactUrl against
 * the QUrl it is made of. Leaf and Root pass their members through a JsonKeyReader and a
 * JsonKeyWriter; Root holds Leaf both in a list and as an optional, which gives error paths such
 * as leaves[1].colour. The failure cases take one good document and spoil a single key. One test
 * changes TZ for the whole process and unsets it at its end.
 */
#include "core/base/JSONCoders.h"
#include "core/base/JsonKeyTable.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// The numbers are what stands in the JSON. A new case must also be let through by the check in
// jsonDecodeEnum, which lists the accepted values.
enum class Colour { red = 1, green = 2 };

// On failure out is left untouched and the caller gets false.
bool jsonDecodeEnum(const QJsonValue &json, Colour &out)
{
    if (!json.isDouble())
        return false;
    // toInteger returns its default for a number with a fraction, and -1 is no case, so 1.5 is
    // refused by the same test as 7.
    const qint64 raw = json.toInteger(-1);
    if (raw != 1 && raw != 2)
        return false;
    out = Colour(raw);
    return true;
}

QJsonValue jsonEncodeEnum(Colour c)
{
    return qint64(c);
}

struct Leaf {
    qint64 id = 0;
    std::optional<QString> label;
    std::optional<Colour> colour;
    bool operator==(const Leaf &) const = default;

    static JsonResult<Leaf> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        Leaf r;
        in.required("id", r.id);
        in.optional("label", r.label);
        in.optional("colour", r.colour);
        // The calls above report nothing back, so failures stay in the reader until finish, which
        // gives the record or the error. A partly filled record does not get out.
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("id", id);
        // An optional without a value writes no key at all, not a null.
        out.optional("label", label);
        out.optional("colour", colour);
        return out.object();
    }
};

struct Root {
    QString name;
    bool active = false;
    double price = 0;
    QUrl link;
    QDateTime when;
    QList<Leaf> leaves;
    std::optional<Leaf> extra;
    // Compares member by member, which lets the round trip be checked with one comparison.
    bool operator==(const Root &) const = default;

    static JsonResult<Root> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        Root r;
        // The order of these calls decides which error is reported when several keys are bad;
        // firstFailureStopsTheRecord relies on name coming before active.
        in.required("name", r.name);
        in.required("active", r.active);
        in.required("price", r.price);
        in.required("link", r.link);
        in.required("when", r.when);
        in.required("leaves", r.leaves);
        in.optional("extra", r.extra);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("name", name);
        out.required("active", active);
        out.required("price", price);
        out.required("link", link);
        out.required("when", when);
        out.required("leaves", leaves);
        out.optional("extra", extra);
        return out.object();
    }
};

// A valid Root that the tests start from. It omits "extra", carries a key the record does not
// know, and has one leaf without its optional keys and one with both.
QByteArray goodRoot()
{
    return "{\"name\":\"Bar Manolo\",\"active\":true,\"price\":2.5,\"link\":\"https://example.org/a.png\","
           "\"when\":\"05-03-2024 14:07:09\",\"leaves\":[{\"id\":1},{\"id\":2,\"label\":\"x\",\"colour\":2}],"
           "\"unknown\":{\"ignored\":true}}";
}

// Returns goodRoot with one key changed. The value is JSON text, so a string needs its own quotes,
// and the text null stores a JSON null while an empty array removes the key.
QByteArray withReplaced(const QByteArray &key, const QByteArray &value)
{
    QJsonObject o = QJsonDocument::fromJson(goodRoot()).object();
    // The value is parsed inside brackets because a document is an object or an array, not a bare
    // 1 or null. Text that does not parse yields an undefined element, and inserting that removes
    // the key, so the rows must hold valid JSON.
    if (value.isEmpty())
        o.remove(QString::fromUtf8(key));
    else
        o.insert(QString::fromUtf8(key), QJsonDocument::fromJson("[" + value + "]").array().at(0));
    return QJsonDocument(o).toJson();
}

} // namespace

class TestJsonKeyTable : public QObject {
    Q_OBJECT

private slots:
    void decodesAndIgnoresUnknownKeys()
    {
        auto root = decodeJSON<Root>(goodRoot());
        QVERIFY2(root.ok(), qPrintable(root.error().toString()));
        QCOMPARE(root->name, QStringLiteral("Bar Manolo"));
        QCOMPARE(root->leaves.size(), 2);
        QCOMPARE(root->leaves[1].colour, std::optional<Colour>(Colour::green));
        QVERIFY(!root->leaves[0].label.has_value());
        QVERIFY(!root->extra.has_value());
    }

    void rejectsBadValuesWithTheirPath_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value"); // empty: key removed
        QTest::addColumn<QString>("path");

        QTest::newRow("required absent") << QByteArray("name") << QByteArray() << "name";
        // A null counts as a failure for a required key, whereas for an optional one it means no
        // value.
        QTest::newRow("required null") << QByteArray("name") << QByteArray("null") << "name";
        QTest::newRow("digit string for integer") << QByteArray("leaves") << QByteArray("[{\"id\":\"12\"}]") << "leaves[0].id";
        QTest::newRow("fraction for integer") << QByteArray("leaves") << QByteArray("[{\"id\":1.5}]") << "leaves[0].id";
        QTest::newRow("digit for Boolean") << QByteArray("active") << QByteArray("1") << "active";
        QTest::newRow("string for Boolean") << QByteArray("active") << QByteArray("\"true\"") << "active";
        QTest::newRow("string for number") << QByteArray("price") << QByteArray("\"2,5\"") << "price";
        // The first leaf is good, so the index in the path must come from the element that failed.
        QTest::newRow("unknown enumeration case") << QByteArray("leaves") << QByteArray("[{\"id\":1},{\"id\":2,\"colour\":7}]") << "leaves[1].colour";
        // The path ends at the index because the element itself is refused before its keys are
        // looked up.
        QTest::newRow("null list element") << QByteArray("leaves") << QByteArray("[{\"id\":1},null]") << "leaves[1]";
        QTest::newRow("list is an object") << QByteArray("leaves") << QByteArray("{\"id\":1}") << "leaves";
        QTest::newRow("optional record is a string") << QByteArray("extra") << QByteArray("\"x\"") << "extra";
        // An optional record may be left out, but once present it must be complete.
        QTest::newRow("optional record missing its key") << QByteArray("extra") << QByteArray("{\"label\":\"x\"}") << "extra.id";
        QTest::newRow("URL that does not parse") << QByteArray("link") << QByteArray("\"http://exa mple.org/%zz\"") << "link";
        QTest::newRow("empty URL") << QByteArray("link") << QByteArray("\"\"") << "link";
        // The date rows pin the exact shape dd-MM-yyyy HH:mm:ss: nothing may follow the seconds,
        // and the day needs two digits.
        QTest::newRow("date in another order") << QByteArray("when") << QByteArray("\"2024-03-05 14:07:09\"") << "when";
        QTest::newRow("date with zone") << QByteArray("when") << QByteArray("\"05-03-2024 14:07:09Z\"") << "when";
        QTest::newRow("date with fractions") << QByteArray("when") << QByteArray("\"05-03-2024 14:07:09.250\"") << "when";
        QTest::newRow("date with one-digit day") << QByteArray("when") << QByteArray("\"5-03-2024 14:07:09\"") << "when";
    }

    void rejectsBadValuesWithTheirPath()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, path);
        auto root = decodeJSON<Root>(withReplaced(key, value));
        QVERIFY(!root.ok());
        // A refusal alone is not enough, since a document spoiled in some other place would be
        // refused too; the path shows that the intended value was the cause.
        QCOMPARE(root.error().path, path);
    }

    void integralNumbersAndEmptyListsAreAccepted()
    {
        auto root = decodeJSON<Root>(withReplaced("leaves", "[]"));
        QVERIFY(root.ok());
        QVERIFY(root->leaves.isEmpty());
        // 3.0 is an integral JSON number.
        auto leaf = decodeJSON<Leaf>("{\"id\":3.0}");
        QVERIFY(leaf.ok());
        QCOMPARE(leaf->id, 3);
    }

    void nullAndAbsentOptionalAreTheSameAndWriteNoKey()
    {
        auto a = decodeJSON<Leaf>("{\"id\":4,\"label\":null,\"colour\":null}");
        auto b = decodeJSON<Leaf>("{\"id\":4}");
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(*a, *b);
        const QJsonObject written = a->toJson();
        // Once decoded, a null and an absent key cannot be told apart, so writing the record back
        // drops the null.
        QCOMPARE(written.keys(), QStringList{QStringLiteral("id")});
    }

    void roundTripGivesAnEqualRecord()
    {
        auto root = decodeJSON<Root>(goodRoot());
        QVERIFY(root.ok());
        const auto bytes = encodeJSON(*root);
        QVERIFY(bytes.has_value());
        auto again = decodeJSON<Root>(*bytes);
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        // The format keeps whole seconds and the sample date has no fraction, so the date survives
        // the trip unchanged.
        QCOMPARE(*again, *root);
    }

    void keyOrderOfTheInputDoesNotMatter()
    {
        auto a = decodeJSON<Leaf>("{\"id\":4,\"label\":\"a\",\"colour\":1}");
        auto b = decodeJSON<Leaf>("{\"colour\":1,\"label\":\"a\",\"id\":4}");
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(*a, *b);
    }

    void firstFailureStopsTheRecord()
    {
        // Both "name" and "active" are bad: the error names the first in table order.
        auto root = decodeJSON<Root>("{\"name\":1,\"active\":\"no\"}");
        QVERIFY(!root.ok());
        // The document also lacks required keys such as price and link, yet the error still names
        // the earliest bad one.
        QCOMPARE(root.error().path, QStringLiteral("name"));
    }

    void notAnObjectOrNotJson()
    {
        // This is valid JSON of the wrong kind, while the next text is cut short and must be
        // reported as a parsing failure.
        QVERIFY(!decodeJSON<Leaf>("[1,2]").ok());
        auto broken = decodeJSON<Leaf>("{\"id\":");
        QVERIFY(!broken.ok());
        QVERIFY(broken.error().reason.startsWith(QStringLiteral("not JSON")));
    }

    void datesAreLocalTimeWithoutZone()
    {
        qputenv("TZ", "Europe/Madrid");
        tzset();
        const QDateTime madrid(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
        QCOMPARE(encodeJsonValue(madrid).toString(), QStringLiteral("05-03-2024 14:07:09"));
        auto back = decodeJsonValue<QDateTime>(QStringLiteral("05-03-2024 14:07:09"));
        QVERIFY(back.ok());
        // Kept as a plain number before TZ changes, so the subtraction below does not depend on
        // how a local QDateTime behaves in another zone.
        const qint64 madridSecs = madrid.toSecsSinceEpoch();
        QCOMPARE(back->toSecsSinceEpoch(), madridSecs);

        // The same text read on a device in another zone is another instant.
        qputenv("TZ", "America/New_York");
        tzset();
        auto elsewhere = decodeJsonValue<QDateTime>(QStringLiteral("05-03-2024 14:07:09"));
        QVERIFY(elsewhere.ok());
        // On 5 March Madrid is at +1 and New York at -5, so 14:07:09 is 13:07:09 UTC in one and
        // 19:07:09 UTC in the other: 21600 seconds.
        QCOMPARE(elsewhere->toSecsSinceEpoch() - madridSecs, qint64(6 * 3600));
        // The tests that follow run with TZ unset, and tzset makes the C library drop New York.
        qunsetenv("TZ");
        tzset();
    }

    void prettyEncodingIsSortedAndDeterministic()
    {
        auto root = decodeJSON<Root>(goodRoot());
        QVERIFY(root.ok());
        const auto first = encodeToJSONData(*root);
        const auto second = encodeToJSONData(*root);
        QVERIFY(first.has_value());
        QCOMPARE(*first, *second);
        QVERIFY(first->contains('\n'));
        QVERIFY(first->contains("    \"active\""));
        // Root writes name first, so finding active, then leaves, then name shows that the output
        // is sorted by key and not in table order.
        QVERIFY(first->indexOf("\"active\"") < first->indexOf("\"leaves\""));
        QVERIFY(first->indexOf("\"leaves\"") < first->indexOf("\"name\""));
    }

    void nonFiniteNumbersYieldNothing_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    void nonFiniteNumbersYieldNothing()
    {
        QFETCH(double, value);
        auto root = decodeJSON<Root>(goodRoot());
        QVERIFY(root.ok());
        // Set after decoding because JSON has no notation for NaN or infinity, so no document
        // could bring such a price in.
        root->price = value;
        // Qt's own JSON writer turns such numbers into null, which would lose the value unnoticed.
        // Both encoders must return nothing instead.
        QVERIFY(!encodeToJSONData(*root).has_value());
        QVERIFY(!encodeJSON(*root).has_value());
    }

    void compactUrlIsTheUrlItWasMadeOf_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("plain") << QUrl(QStringLiteral("http://127.0.0.1:8080/images/a.png"));
        // Holds what encoding could disturb: a user and password, a port, a space in the path, and
        // an encoded slash in the query that must not become a plain one.
        QTest::newRow("query and fragment") << QUrl(QStringLiteral("https://u:p@h.example:8443/a b?x=1&y=%2F#top"));
        QTest::newRow("international server") << QUrl(QStringLiteral("http://b\u00fccher.example/\u00f1.png"));
        QTest::newRow("IPv6") << QUrl(QStringLiteral("http://[::1]:99/x"));
        QTest::newRow("no server") << QUrl(QStringLiteral("mailto:x@y.example"));
        QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral("/tmp/a b.pdf"));
    }

    void compactUrlIsTheUrlItWasMadeOf()
    {
        QFETCH(QUrl, url);
        // Guards the test data: an invalid QUrl would make the comparisons below meaningless.
        QVERIFY(url.isValid());
        const CompactUrl compact(url);
        QVERIFY(compact.isValid());
        QCOMPARE(compact.toUrl(), url);
        QVERIFY(compact == url);
        QCOMPARE(compact.encoded(), url.toEncoded(QUrl::FullyEncoded));
        QCOMPARE(compact.toString(), url.toString());
        QCOMPARE(compact.scheme(), url.scheme());
        // Both types must produce the same JSON, so a record's member can change from one to the
        // other without changing its documents.
        QCOMPARE(JsonCodec<CompactUrl>::encode(compact), JsonCodec<QUrl>::encode(url));

        CompactUrl decoded;
        JsonError error;
        QVERIFY(JsonCodec<CompactUrl>::decode(JsonCodec<QUrl>::encode(url), decoded, error));
        QCOMPARE(decoded, compact);
    }

    void compactUrlCopiesShareOneText()
    {
        QCOMPARE(CompactUrl(QUrl()).isValid(), false);
        // Ports end at 65535, so this QUrl is invalid, and an invalid QUrl becomes an empty
        // CompactUrl.
        QCOMPARE(CompactUrl(QUrl(QStringLiteral("http://h:99999/x"))).isEmpty(), true);
        QCOMPARE(JsonCodec<CompactUrl>::encode(CompactUrl()), QJsonValue(QString()));
        QCOMPARE(CompactUrl().toUrl(), QUrl());

        const QUrl url(QStringLiteral("http://h/a.png"));
        // Held in an optional so that the original can be destroyed midway while its copies are
        // still in use.
        std::optional<CompactUrl> first(url);
        CompactUrl copy = *first;
        CompactUrl assigned;
        assigned = copy;
        QVERIFY(copy.sharesTextWith(*first) && assigned.sharesTextWith(*first));
        first.reset(); // the copies keep the text alive
        QCOMPARE(copy.toUrl(), url);
        CompactUrl moved = std::move(copy);
        // Read after the move on purpose: the source must be left empty, which is more than C++
        // asks of a moved-from object in general.
        QVERIFY(copy.isEmpty());
        QCOMPARE(moved, assigned);
        // Gives one holder a new text. The others that shared the old one must keep it, so moved
        // still reads a.png.
        assigned = QUrl(QStringLiteral("http://h/b.png"));
        QCOMPARE(moved.toUrl(), url);
        QVERIFY(!(assigned == moved));

        JsonError error;
        CompactUrl bad;
        QVERIFY(!JsonCodec<CompactUrl>::decode(QJsonValue(QStringLiteral("http://exa mple.org/%zz")), bad, error));
        QVERIFY(!JsonCodec<CompactUrl>::decode(QJsonValue(3), bad, error));
        // Neither the unparsable URL nor the number may leave anything in the output.
        QVERIFY(bad.isEmpty());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestJsonKeyTable)
#include "tst_jsonkeytable.moc"
