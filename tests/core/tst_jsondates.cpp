// The app's JSON dates read by hand give what QDateTime::fromString gives with the app's
// format, in zones with and without summer time, at the changes of the clocks, for
// impossible dates and for texts of other shapes.
#include "core/base/JSONCoders.h"
#include "core/base/JsonDates.h"
#include "core/base/JsonKeyTable.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {
// Sets TZ for one test and puts the earlier value back.
class ZoneForTest {
public:
    // Both members are filled before the body overwrites TZ. Whether the variable was set is kept
    // apart from its value, because qgetenv gives an empty array both for an unset variable and
    // for one set to nothing.
    explicit ZoneForTest(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its zone data until tzset reads TZ again, so a change to the
        // variable is followed by this call.
        tzset();
    }
    // Runs on an early return from a failed QVERIFY as well, so one test's zone does not reach the
    // next.
    ~ZoneForTest()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// The reference reading. The tables below hold no expected dates, so what this returns under the
// current TZ decides what is right.
QDateTime byQt(const QString &text)
{
    return QDateTime::fromString(text, QLatin1String(jsonDateFormat));
}

// Empty when the two readings agree; else what differs.
QString difference(const QString &text)
{
    const QDateTime qt = byQt(text);
    const QDateTime ours = readJsonDate(QStringView(text));
    // For digits outside ASCII the bytes are longer than the text: "01-01-2024 10:00:0" followed
    // by an Arabic zero is 19 UTF-16 units but 20 bytes. Both overloads must refuse it.
    const QByteArray ascii = text.toUtf8();
    const QDateTime fromBytes = readJsonDate(QByteArrayView(ascii));
    for (const QDateTime &read : {ours, fromBytes}) {
        if (read.isValid() != qt.isValid())
            return QStringLiteral("%1: valid %2, Qt %3").arg(text).arg(read.isValid()).arg(qt.isValid());
        // Both refused the text, which counts as agreement, and an invalid date has nothing more
        // to compare.
        if (!qt.isValid())
            continue;
        // The instant and the offset tell apart the two meanings of a repeated hour: 27-10-2024
        // 02:30:00 in Madrid is 00:30 UTC at +2 and 01:30 UTC at +1.
        if (read.toMSecsSinceEpoch() != qt.toMSecsSinceEpoch() || read.date() != qt.date() || read.time() != qt.time()
            || read.offsetFromUtc() != qt.offsetFromUtc())
            return QStringLiteral("%1: %2, Qt %3").arg(text, read.toString(Qt::ISODate), qt.toString(Qt::ISODate));
    }
    return {};
}

// A record read straight from a document's bytes where it can be.
struct Stamped {
    QDateTime date;
    std::optional<QDateTime> seen;
    static constexpr bool jsonKeyTableOnly = true;
    static JsonResult<Stamped> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        Stamped r;
        in.required("fecha", r.date);
        in.optional("visto", r.seen);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("fecha", date);
        out.optional("visto", seen);
        return out.object();
    }
};

// Formats the fields as they stand, without converting. The callers pass UTC values, so a reading
// that the local zone skips still becomes a text.
QString text(const QDateTime &local)
{
    return local.toString(QLatin1String(jsonDateFormat));
}
}

class TestJsonDates : public QObject {
    Q_OBJECT
private slots:
    void readsAsQtReads_data();
    void readsAsQtReads();
    void everyQuarterHourOfAYearAndEveryMinuteAroundItsChanges_data();
    void everyQuarterHourOfAYearAndEveryMinuteAroundItsChanges();
    void aChangedZoneIsFollowed();
    void documentsReadFromBytesGiveTheSameDates();
};

void TestJsonDates::readsAsQtReads_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    // In Madrid the clocks go from 02:00 to 03:00 on 31-03-2024, so 02:00:00 to 02:59:59 do not
    // exist that day; on 27-10-2024 the same hour comes twice. The entries stand just before,
    // inside and just after such changes.
    const QList<std::pair<const char *, QStringList>> cases{
        {"Europe/Madrid",
         {"05-03-2024 14:07:09", "31-03-2024 01:59:59", "31-03-2024 02:00:00", "31-03-2024 02:30:00",
          "31-03-2024 02:59:59", "31-03-2024 03:00:00", "27-10-2024 01:59:59", "27-10-2024 02:00:00",
          "27-10-2024 02:30:00", "27-10-2024 02:59:59", "27-10-2024 03:00:00", "01-01-1970 00:00:00",
          "31-12-1969 23:59:59", "01-01-1900 12:00:00", "19-01-2038 04:14:08", "31-12-2100 23:59:59",
          "01-01-2101 00:00:00", "31-12-9999 23:59:59", "01-01-0001 00:00:00", "29-02-2024 23:59:59"}},
        {"America/New_York",
         {"10-03-2024 01:59:59", "10-03-2024 02:00:00", "10-03-2024 02:30:00", "10-03-2024 03:00:00",
          "03-11-2024 00:59:59", "03-11-2024 01:00:00", "03-11-2024 01:30:00", "03-11-2024 02:00:00"}},
        // A change of half an hour, and one at midnight.
        {"Australia/Lord_Howe", {"07-04-2024 01:30:00", "07-04-2024 01:45:00", "06-10-2024 02:15:00"}},
        {"America/Sao_Paulo", {"04-11-2018 00:00:00", "04-11-2018 00:30:00", "17-02-2018 23:30:00"}},
        {"UTC", {"05-03-2024 14:07:09", "31-03-2024 02:30:00"}},
        {"Asia/Kolkata", {"05-03-2024 14:07:09"}},
        // Impossible dates and times, and other shapes.
        {"Europe/Madrid",
         {"31-04-2024 10:00:00", "29-02-2023 10:00:00", "00-01-2024 10:00:00", "32-01-2024 10:00:00",
          "01-13-2024 10:00:00", "01-00-2024 10:00:00", "01-01-0000 10:00:00", "01-01-2024 24:00:00",
          "01-01-2024 23:60:00", "01-01-2024 23:59:60", "1-01-2024 10:00:00", "01-01-2024 10:00",
          "01-01-2024 10:00:00Z", "01-01-2024 10:00:00.000", "01/01/2024 10:00:00", "01-01-2024T10:00:00",
          "2024-01-01 10:00:00", " 1-01-2024 10:00:00", "01-01-2024 10:00:0a", "",
          QString::fromUtf8("٠١-٠١-٢٠٢٤ ١٠:٠٠:٠٠"),
          QString::fromUtf8("01-01-2024 10:00:0٠")}},
    };
    // The zone is part of the row name because one text occurs under several zones: 31-03-2024
    // 02:30:00 is skipped in Madrid but is an ordinary time in UTC.
    for (const auto &[zone, texts] : cases)
        for (const QString &t : texts)
            QTest::addRow("%s %s", zone, qPrintable(t)) << QByteArray(zone) << t;
}

void TestJsonDates::readsAsQtReads()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    // Must come before the reading, since both readers take the text as local time in the zone
    // that TZ names.
    ZoneForTest set(zone);
    const QString differs = difference(text);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestJsonDates::everyQuarterHourOfAYearAndEveryMinuteAroundItsChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("year");
    QTest::newRow("Madrid 2024") << QByteArray("Europe/Madrid") << 2024;
    QTest::newRow("New York 2023") << QByteArray("America/New_York") << 2023;
    // This zone moves its clocks by half an hour, so code that assumes a whole hour would differ
    // here.
    QTest::newRow("Lord Howe 2025") << QByteArray("Australia/Lord_Howe") << 2025;
    // A year past January 2038, where a signed 32-bit count of seconds ends.
    QTest::newRow("Madrid 2099") << QByteArray("Europe/Madrid") << 2099;
}

void TestJsonDates::everyQuarterHourOfAYearAndEveryMinuteAroundItsChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, year);
    ZoneForTest set(zone);
    QStringList texts;
    // Local readings of the clock, whether or not they exist there.
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    // Stepping in UTC gives each quarter hour once, with no gap or repeat. The leap year 2024
    // gives 366 * 96 = 35136 texts.
    for (QDateTime at = start; at.date().year() == year; at = at.addSecs(15 * 60))
        texts.append(text(at));
    // Asked for after TZ is set, so that it describes the zone of this row.
    const QTimeZone local = QTimeZone::systemTimeZone();
    const auto changes = local.transitions(start, start.addYears(1));
    // An empty list would silently drop the minute-by-minute texts, so Madrid's two changes a year
    // are required.
    QVERIFY(!zone.startsWith("Europe") || changes.size() == 2);
    for (const QTimeZone::OffsetData &change : changes) {
        // offsetFromUtc is the offset that holds after the change, so this is the clock's reading
        // just after it. Madrid in March 2024: 01:00 UTC plus 7200 seconds reads 03:00.
        const QDateTime reading = change.atUtc.addSecs(change.offsetFromUtc).toUTC();
        const QDateTime readingAsUtc(reading.date(), reading.time(), Qt::UTC);
        // 150 minutes to either side take in the whole skipped or repeated hour: around 03:00 the
        // texts run from 00:30:17 to 05:30:17. The 17 seconds keep them distinct from the quarter
        // hours.
        for (int minute = -150; minute <= 150; ++minute)
            texts.append(text(readingAsUtc.addSecs(minute * 60 + 17)));
    }
    int differing = 0;
    QString first;
    for (const QString &t : std::as_const(texts)) {
        const QString differs = difference(t);
        // differing grows only for a text that differs, and the first such message is kept, so one
        // failure reports the count and one example instead of thousands of lines.
        if (!differs.isEmpty() && differing++ == 0)
            first = differs;
    }
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 of %2 differ, first %3").arg(differing).arg(texts.size()).arg(first)));
}

// Reads one text under two zones in the same process, so zone data kept from the first reading
// must not be used for the second.
void TestJsonDates::aChangedZoneIsFollowed()
{
    const QString noon = QStringLiteral("05-07-2024 12:00:00");
    qint64 madrid = 0;
    {
        ZoneForTest set("Europe/Madrid");
        madrid = readJsonDate(QStringView(noon)).toMSecsSinceEpoch();
        QCOMPARE(madrid, byQt(noon).toMSecsSinceEpoch());
    }
    // The inner block has already put the earlier TZ back, so this object saves that value and not
    // Madrid's.
    ZoneForTest set("America/New_York");
    const QDateTime there = readJsonDate(QStringView(noon));
    // In July noon is 10:00 UTC in Madrid (+2) and 16:00 UTC in New York (-4), hence six hours.
    QCOMPARE(there.toMSecsSinceEpoch() - madrid, qint64(6 * 3600 * 1000));
    QCOMPARE(there.time(), QTime(12, 0));
}

void TestJsonDates::documentsReadFromBytesGiveTheSameDates()
{
    // The same dates, and the same refusal, from the bytes and through Qt's tree.
    ZoneForTest set("Europe/Madrid");
    // The first record has both keys, the second lacks the optional one and the third has it as
    // null, so both ways of leaving it out are covered.
    const QByteArray document = R"([{"fecha":"27-10-2024 02:30:00","visto":"05-03-2024 14:07:09"},
                                    {"fecha":"01-01-1900 00:00:00"},{"fecha":"31-12-2100 23:59:59","visto":null}])";
    const auto fromBytes = decodeJSON<QList<Stamped>>(document);
    QVERIFY2(fromBytes.ok(), qPrintable(fromBytes.error().toString()));
    const auto fromTree = decodeJsonValue<QList<Stamped>>(QJsonDocument::fromJson(document).array());
    QVERIFY(fromTree.ok());
    QCOMPARE(fromBytes->size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fromBytes->at(i).date.toMSecsSinceEpoch(), fromTree->at(i).date.toMSecsSinceEpoch());
        QCOMPARE(fromBytes->at(i).seen.has_value(), fromTree->at(i).seen.has_value());
    }
    // The two routes could agree on a wrong date, so the first record, which falls in the repeated
    // hour, is also held against Qt.
    QCOMPARE(fromBytes->at(0).date.toMSecsSinceEpoch(), byQt(QStringLiteral("27-10-2024 02:30:00")).toMSecsSinceEpoch());
    QCOMPARE(fromBytes->at(0).seen->toMSecsSinceEpoch(), byQt(QStringLiteral("05-03-2024 14:07:09")).toMSecsSinceEpoch());

    // A local time that the change to summer time skips is no date, with the same words
    // and path whichever way the document is read.
    const QByteArray missing = R"([{"fecha":"05-03-2024 14:07:09"},{"fecha":"31-03-2024 02:30:00"}])";
    const auto refusedFromBytes = decodeJSON<QList<Stamped>>(missing);
    const auto refusedFromTree = decodeJsonValue<QList<Stamped>>(QJsonDocument::fromJson(missing).array());
    QVERIFY(!refusedFromBytes.ok() && !refusedFromTree.ok());
    QCOMPARE(refusedFromBytes.error().toString(), refusedFromTree.error().toString());
    // Indexes count from zero. The first element is good, so the path shows that the failing
    // element is the one named.
    QCOMPARE(refusedFromBytes.error().path, QStringLiteral("[1].fecha"));
    // Just the start of the reason is fixed here; what follows it may vary, but the check above
    // requires it to be the same by both routes.
    QVERIFY2(refusedFromBytes.error().reason.startsWith(QStringLiteral("not a date in the form dd-MM-yyyy HH:mm:ss")),
             qPrintable(refusedFromBytes.error().reason));
}

QTEST_GUILESS_MAIN(TestJsonDates)
#include "tst_jsondates.moc"
