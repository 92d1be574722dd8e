// The orderings of the price setter's two tables, on plain lists.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"

#include <QTest>

using Direction = PriceSetterOrderings::Direction;
using Line = SaveBrochuresOrder::Menu::BlackboardProduct;

namespace {
// Position also serves as the brand's identifier, so rows that should share a brand must be given
// the same position. The format text ends up in the product name. A row has no second price and a
// highlight rank of 0 unless told otherwise.
PriceSetterProductRow row(const QString &brand, const QString &format, qint64 position, double price,
                          std::optional<double> second = std::nullopt, qint64 highlightPosition = 0)
{
    // The counter keeps running across tests, so identifiers differ between rows but their values
    // depend on which tests ran before.
    static qint64 next = 1;
    PriceSetterProductRow made;
    made.productIdentifier = next++;
    made.brandIdentifier = position;
    made.brandName = brand;
    made.productName = format;
    made.position = position;
    made.mainPrice = price;
    made.secondaryPrice = second;
    made.highlightablePosition = highlightPosition;
    return made;
}

// Turns rows into "brand/format" texts, so one comparison checks the full sequence and a failure
// shows readable names.
QStringList names(const QList<PriceSetterProductRow> &rows)
{
    QStringList list;
    for (const auto &r : rows)
        list.append(r.brandName + QLatin1Char('/') + r.productName);
    return list;
}

QStringList lineNames(const QList<Line> &lines)
{
    QStringList list;
    for (const auto &line : lines)
        list.append(line.name);
    return list;
}
}

// Sorts small lists in place and compares the resulting names. Several tests sort the same list
// repeatedly, so each sort starts from the sequence left by the one before, and rows with equal
// keys reveal whether it was kept. The last tests leave the lists aside and check how the screen's
// static functions turn texts into enum values and back.
class TestPriceSetterOrderings : public QObject {
    Q_OBJECT
private slots:
    void textsCompareByCodePointsOfTheComposedForm_data();
    void textsCompareByCodePointsOfTheComposedForm();
    void brandNamesSortCaseSensitiveAndAccentsLast();
    void equalKeysKeepTheirOrderInBothDirections();
    void secondPricesMissingGoLast();
    void blackboardLinesWithoutFormatOrPrice();
    void defaultCandidatesLowestRankFirst();
    void rawValuesMapOnlyTheirOwnTexts();
    void featureTypesReadOnlyTheirOwnTexts_data();
    void featureTypesReadOnlyTheirOwnTexts();
};

// The expected number is the sign for left against right.
void TestPriceSetterOrderings::textsCompareByCodePointsOfTheComposedForm_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("expected");
    // "Z" is U+005A and "a" is U+0061, so the capital comes first although a dictionary would put
    // "agua" before "Zeta".
    QTest::newRow("capital before small") << "Zeta" << "agua" << -1;
    QTest::newRow("accented after small z") << "zeta" << QStringLiteral("Ámbar") << -1;
    // "A" followed by a combining acute accent is the same text as "Á".
    QTest::newRow("decomposed equals composed") << QStringLiteral("A\u0301mbar") << QStringLiteral("\u00C1mbar") << 0;
    // U+FF21 is lower than U+1F37A as a code point. Compared by UTF-16 units the result would turn
    // round, because the second text begins with the surrogate 0xD83C, which is below 0xFF21.
    QTest::newRow("beyond the basic plane after its end")
        << QStringLiteral("\uFF21") << QString::fromUcs4(U"\U0001F37A") << -1;
}

void TestPriceSetterOrderings::textsCompareByCodePointsOfTheComposedForm()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, expected);
    QCOMPARE(PriceSetterOrderings::compareTexts(left, right), expected);
    // Swapping the texts must give the exact opposite, which a consistent sort relies on.
    QCOMPARE(PriceSetterOrderings::compareTexts(right, left), -expected);
}

void TestPriceSetterOrderings::brandNamesSortCaseSensitiveAndAccentsLast()
{
    QList<PriceSetterProductRow> rows{row("agua", "cana", 1, 1), row("Zeta", "cana", 2, 1),
                                      row(QStringLiteral("Ámbar"), "cana", 3, 1)};
    PriceSetterOrderings::byBrandName(rows, Direction::ascending);
    QCOMPARE(names(rows), (QStringList{"Zeta/cana", "agua/cana", QStringLiteral("Ámbar/cana")}));
    PriceSetterOrderings::byBrandName(rows, Direction::descending);
    QCOMPARE(names(rows), (QStringList{QStringLiteral("Ámbar/cana"), "agua/cana", "Zeta/cana"}));
    // Positions are 1 for "agua", 2 for "Zeta" and 3 for "Ámbar", so this sequence differs from
    // both sorts by name.
    PriceSetterOrderings::byPosition(rows, Direction::descending);
    QCOMPARE(names(rows), (QStringList{QStringLiteral("Ámbar/cana"), "Zeta/cana", "agua/cana"}));
    PriceSetterOrderings::byPosition(rows, Direction::ascending);
    QCOMPARE(names(rows), (QStringList{"agua/cana", "Zeta/cana", QStringLiteral("Ámbar/cana")}));
}

void TestPriceSetterOrderings::equalKeysKeepTheirOrderInBothDirections()
{
    QList<PriceSetterProductRow> rows{row("B", "1", 1, 2.0), row("A", "2", 2, 1.5), row("C", "3", 3, 2.0),
                                      row("D", "4", 4, 1.5)};
    PriceSetterOrderings::byMainPrice(rows, Direction::ascending);
    QCOMPARE(names(rows), (QStringList{"A/2", "D/4", "B/1", "C/3"}));
    // Descending is not the ascending list reversed: that would give C, B, D, A. Rows with the
    // same price keep their sequence, so B stays before C and A before D.
    PriceSetterOrderings::byMainPrice(rows, Direction::descending);
    QCOMPARE(names(rows), (QStringList{"B/1", "C/3", "A/2", "D/4"}));
    // A brand sort after a price sort leaves each brand's rows in price order.
    QList<PriceSetterProductRow> brands{row("X", "doble", 1, 3.0), row("X", "cana", 1, 1.0), row("Y", "cana", 2, 2.0)};
    PriceSetterOrderings::byMainPrice(brands, Direction::ascending);
    // The price sort leaves X/cana at 1.0 ahead of X/doble at 3.0. Sorting by brand moves Y to the
    // front and must not disturb those two.
    PriceSetterOrderings::byBrandName(brands, Direction::descending);
    QCOMPARE(names(brands), (QStringList{"Y/cana", "X/cana", "X/doble"}));
}

// A missing second price is not treated as a low or high number: A/1 ends last whichever way the
// others are sorted.
void TestPriceSetterOrderings::secondPricesMissingGoLast()
{
    QList<PriceSetterProductRow> rows{row("A", "1", 1, 0, std::nullopt), row("B", "2", 2, 0, 3.0),
                                      row("C", "3", 3, 0, 1.0)};
    PriceSetterOrderings::bySecondaryPrice(rows, Direction::ascending);
    QCOMPARE(names(rows), (QStringList{"C/3", "B/2", "A/1"}));
    PriceSetterOrderings::bySecondaryPrice(rows, Direction::descending);
    QCOMPARE(names(rows), (QStringList{"B/2", "C/3", "A/1"}));
}

void TestPriceSetterOrderings::blackboardLinesWithoutFormatOrPrice()
{
    QList<Line> lines{Line{"tinto", QStringLiteral("copa"), 2.5}, Line{"agua", std::nullopt, std::nullopt},
                      Line{"vermut", QStringLiteral("vaso"), -1.0}, Line{"cava", QString(), 4.0}};
    PriceSetterOrderings::blackboardByFormat(lines, Direction::ascending);
    // No format and an empty format both count as the empty text, before every other.
    QCOMPARE(lineNames(lines), (QStringList{"agua", "cava", "tinto", "vermut"}));
    PriceSetterOrderings::blackboardByFormat(lines, Direction::descending);
    // "agua" and "cava" tie on the empty text, so they move to the end together and keep their
    // sequence.
    QCOMPARE(lineNames(lines), (QStringList{"vermut", "tinto", "agua", "cava"}));
    PriceSetterOrderings::blackboardByPrice(lines, Direction::ascending);
    // Here a missing price ranks as zero would, after -1.0 and before 2.5, unlike the missing
    // second prices of the other table.
    QCOMPARE(lineNames(lines), (QStringList{"vermut", "agua", "tinto", "cava"}));
    PriceSetterOrderings::blackboardByName(lines, Direction::descending);
    QCOMPARE(lineNames(lines), (QStringList{"vermut", "tinto", "cava", "agua"}));
}

// Rank 0 means a row is no candidate, so B is left out. C and D share rank 1 and keep their
// sequence, ahead of A with rank 2.
void TestPriceSetterOrderings::defaultCandidatesLowestRankFirst()
{
    const QList<PriceSetterProductRow> rows{row("A", "1", 1, 0, std::nullopt, 2), row("B", "2", 2, 0, std::nullopt, 0),
                                            row("C", "3", 3, 0, std::nullopt, 1), row("D", "4", 4, 0, std::nullopt, 1)};
    QCOMPARE(names(PriceSetterOrderings::defaultHighlightCandidates(rows)), (QStringList{"C/3", "D/4", "A/1"}));
}

void TestPriceSetterOrderings::rawValuesMapOnlyTheirOwnTexts()
{
    using Screen = BrochurePriceSetterViewController;
    QCOMPARE(Screen::segueIdentifierFromRawValue("ShowPriceAssistantSegueIdentifier"),
             Screen::SegueIdentifier::showPriceAssistant);
    // The match is case sensitive: a small first letter is enough to give no value.
    QCOMPARE(Screen::segueIdentifierFromRawValue("showPriceAssistantSegueIdentifier"), std::nullopt);
    QCOMPARE(Screen::rawValue(Screen::SegueIdentifier::changeVolume), QStringLiteral("changeVolumeIdentifier"));
}

using FeatureType = BrochurePriceSetterViewController::FeatureType;

// The rows without a value show that texts are neither trimmed nor changed in case before
// matching.
void TestPriceSetterOrderings::featureTypesReadOnlyTheirOwnTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<FeatureType>>("expected");
    QTest::newRow("brand") << "brand" << std::optional(FeatureType::brand);
    QTest::newRow("product") << "product" << std::optional(FeatureType::product);
    // The word "empty" names a feature type of its own, while a text with nothing in it, in the
    // last row, gives no value.
    QTest::newRow("empty") << "empty" << std::optional(FeatureType::empty);
    QTest::newRow("capital B") << "Brand" << std::optional<FeatureType>();
    QTest::newRow("trailing space") << "brand " << std::optional<FeatureType>();
    QTest::newRow("no text") << "" << std::optional<FeatureType>();
}

void TestPriceSetterOrderings::featureTypesReadOnlyTheirOwnTexts()
{
    QFETCH(QString, text);
    QFETCH(std::optional<FeatureType>, expected);
    const auto read = BrochurePriceSetterViewController::featureTypeFromRawValue(text);
    QCOMPARE(read, expected);
    // Only a recognised text can be written back, and it must return unchanged, so both directions
    // agree on the spelling.
    if (read)
        QCOMPARE(BrochurePriceSetterViewController::rawValue(*read), text);
}

QTEST_MAIN(TestPriceSetterOrderings)
#include "tst_pricesetterorderings.moc"
