/*
 * Checks how AppFormatter's number, currency and date formatters turn values into text and text
 * back into values. Data tables name a formatter, formatterNamed picks it from a newly built
 * AppFormatter, and the test compares the result with the expected text or number. The default
 * QLocale is state shared by the whole process: init sets it before a row runs, the region test
 * overrides it, and cleanup puts the C locale back. Each AppFormatter is therefore built after the
 * locale is set, so a rule borrowed from the region would show up as a wrong result.
 */
#include "core/base/AppFormatter.h"

#include <QTest>

#include <cmath>

namespace {

// The currency formatter writes a no-break space before the euro sign, and an ordinary space would
// not compare equal to it.
const QString nbsp = QString(QChar(0x00A0));

// Returns a reference into f, so f must outlive its use. A name outside the five compared here
// yields machineNumberFormatter, so the tables must spell names exactly.
NumberFormatter &formatterNamed(AppFormatter &f, const QByteArray &name)
{
    if (name == "number")
        return f.numberFormatter;
    if (name == "integer")
        return f.integerFormatter;
    if (name == "unsigned")
        return f.unsignedIntegerFormatter;
    if (name == "currency")
        return f.currencyFormatter;
    if (name == "negative")
        return f.negativeFormatter;
    return f.machineNumberFormatter;
}

} // namespace

class TestAppFormatter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The device's region must not matter where the formatter fixes its own rules.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Without this, a region set by one test would stay in force for whatever runs next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void writes_data()
    {
        QTest::addColumn<QByteArray>("formatter");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("number pi") << QByteArray("number") << 3.14159 << "3,14";
        QTest::newRow("number half") << QByteArray("number") << 0.5 << "0,5";
        QTest::newRow("number twelve") << QByteArray("number") << 12.0 << "12";
        QTest::newRow("number ungrouped") << QByteArray("number") << 1234.5 << "1234,5";
        // 0.125 is exact in binary, so this is a true tie between 0,12 and 0,13, and the even last
        // digit wins.
        QTest::newRow("number half to even") << QByteArray("number") << 0.125 << "0,12";
        // The stored double lies slightly below 2.675, and rounding that exact value would give
        // 2,67. The expected 2,68 needs rounding on the short decimal form, where the tie goes to
        // the even 8.
        QTest::newRow("number rounds up") << QByteArray("number") << 2.675 << "2,68";
        // Rounding to two decimals gives 10.00, and the trailing zeros are then dropped.
        QTest::newRow("number carries") << QByteArray("number") << 9.999 << "10";
        QTest::newRow("number zero") << QByteArray("number") << 0.0 << "0";
        QTest::newRow("integer") << QByteArray("integer") << 1234.0 << "1234";
        QTest::newRow("integer rounds") << QByteArray("integer") << 12.7 << "13";
        QTest::newRow("unsigned") << QByteArray("unsigned") << 12.0 << "12";
        QTest::newRow("currency small") << QByteArray("currency") << 0.5 << "0,50" + nbsp + "€";
        // Grouping starts at five whole digits: 1234 stays together, while 12345 becomes 12.345.
        // The two decimals are written even when they end in zero.
        QTest::newRow("currency four digits") << QByteArray("currency") << 1234.5 << "1234,50" + nbsp + "€";
        QTest::newRow("currency five digits") << QByteArray("currency") << 12345.5 << "12.345,50" + nbsp + "€";
        QTest::newRow("currency millions") << QByteArray("currency") << 1234567.891 << "1.234.567,89" + nbsp + "€";
        QTest::newRow("currency negative") << QByteArray("currency") << -1234.5 << "-1234,50" + nbsp + "€";
        QTest::newRow("negative") << QByteArray("negative") << -3.0 << "-3";
        // -0.2 rounds to zero, which must lose its sign instead of coming out as "-0".
        QTest::newRow("negative zero after rounding") << QByteArray("negative") << -0.2 << "0";
    }
    void writes()
    {
        QFETCH(QByteArray, formatter);
        QFETCH(double, value);
        QFETCH(QString, text);
        AppFormatter f;
        QCOMPARE(formatterNamed(f, formatter).string(value), text);
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("formatter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: no number
        const double none = qQNaN();
        QTest::newRow("number comma") << QByteArray("number") << "3,5" << 3.5;
        // Half-typed input must already read as a number, so a trailing or leading comma is
        // accepted, but a comma with no digit is not.
        QTest::newRow("number being typed") << QByteArray("number") << "3," << 3.0;
        QTest::newRow("number leading comma") << QByteArray("number") << ",5" << 0.5;
        QTest::newRow("number point is no separator") << QByteArray("number") << "3.5" << none;
        QTest::newRow("number two commas") << QByteArray("number") << "3,5,1" << none;
        QTest::newRow("number letters") << QByteArray("number") << "3a" << none;
        QTest::newRow("number blank") << QByteArray("number") << " 3" << none;
        QTest::newRow("number empty") << QByteArray("number") << "" << none;
        QTest::newRow("number separator alone") << QByteArray("number") << "," << none;
        QTest::newRow("integer") << QByteArray("integer") << "42" << 42.0;
        QTest::newRow("integer fraction") << QByteArray("integer") << "3.5" << none;
        QTest::newRow("integer comma fraction") << QByteArray("integer") << "3,5" << none;
        QTest::newRow("integer grouped") << QByteArray("integer") << "1,000" << none;
        QTest::newRow("currency written") << QByteArray("currency") << "1234,50" + nbsp + "€" << 1234.5;
        // Reading takes an ordinary space before the symbol too, although writing uses the
        // no-break one.
        QTest::newRow("currency grouped") << QByteArray("currency") << "12.345,50 €" << 12345.5;
        QTest::newRow("currency negative") << QByteArray("currency") << "-3,20" + nbsp + "€" << -3.2;
        QTest::newRow("currency typed without symbol") << QByteArray("currency") << "3,5" << 3.5;
        // The point only groups thousands here, so it needs three digits after it; "3.5" is
        // refused and not read as 35 or 3.5.
        QTest::newRow("currency bad grouping") << QByteArray("currency") << "3.5 €" << none;
        QTest::newRow("currency words") << QByteArray("currency") << "tres €" << none;
        QTest::newRow("negative") << QByteArray("negative") << "-3,5" << -3.5;
        QTest::newRow("negative plain") << QByteArray("negative") << "7" << 7.0;
        QTest::newRow("negative not a number") << QByteArray("negative") << "-" << none;
    }
    void reads()
    {
        QFETCH(QByteArray, formatter);
        QFETCH(QString, text);
        QFETCH(double, value);
        AppFormatter f;
        const std::optional<double> read = formatterNamed(f, formatter).number(text);
        // NaN equals nothing, itself included, so the marker for "no number" has to be found with
        // isnan.
        if (std::isnan(value)) {
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        } else {
            QVERIFY(read.has_value());
            QCOMPARE(*read, value);
        }
    }

    // These regions differ in minus sign, decimal separator and grouping, so a formatter that
    // followed the default locale would fail in at least one of them.
    void fixedRulesHoldInAnyRegion_data()
    {
        QTest::addColumn<QLocale>("region");
        QTest::newRow("Sweden (Unicode minus, comma)") << QLocale(QLocale::Swedish, QLocale::Sweden);
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Switzerland") << QLocale(QLocale::German, QLocale::Switzerland);
    }
    void fixedRulesHoldInAnyRegion()
    {
        QFETCH(QLocale, region);
        // Replaces the locale set by init and has to come before f is built, in case a formatter
        // reads the default on construction.
        QLocale::setDefault(region);
        AppFormatter f;
        QCOMPARE(f.negativeFormatter.string(-12.0), "-12");
        QCOMPARE(f.negativeFormatter.number("-12"), -12.0);
        QCOMPARE(f.currencyFormatter.string(1234.5), "1234,50" + nbsp + "€");
        QCOMPARE(f.currencyFormatter.string(12345.5), "12.345,50" + nbsp + "€");
        QCOMPARE(f.numberFormatter.string(3.14159), "3,14");
        QCOMPARE(f.numberFormatter.number("3,5"), 3.5);
    }

    // The formatter holds one format at a time, and each setDateFormat replaces it for writing and
    // reading alike. Callers must set theirs before use, since without a format the text is empty.
    void dateFormatIsTheLastCallersToSet()
    {
        AppFormatter f;
        const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 30));
        QCOMPARE(f.genericDateFormatter.string(when), QString()); // no format yet
        f.genericDateFormatter.setDateFormat("HH:mm");
        QCOMPARE(f.genericDateFormatter.string(when), "09:05");
        f.genericDateFormatter.setDateFormat("dd-MM-yyyy");
        QCOMPARE(f.genericDateFormatter.string(when), "07-03-2024");
        // The format has no time fields, so the time read back is midnight and not the original
        // 09:05:30.
        QCOMPARE(f.genericDateFormatter.date("07-03-2024"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
        QVERIFY(!f.genericDateFormatter.date("2024-03-07"));
        f.genericDateFormatter.setDateFormat("yyyy-MM-dd-HH-mm-ss");
        QCOMPARE(f.genericDateFormatter.string(when), "2024-03-07-09-05-30");
    }

    // Compares addresses, not contents. Being one object, it also shares the date format among its
    // callers.
    void sharedIsOneInstance() { QCOMPARE(&AppFormatter::shared(), &AppFormatter::shared()); }
};

QTEST_APPLESS_MAIN(TestAppFormatter)
#include "tst_appformatter.moc"
