// What the price step decides without its widgets: the brand places a highlight needs,
// where the highlight carousel starts, and which blackboard lines the form refuses.
#include "../../editing/EditingFixture.h"

#include "brochure/prices/pricesetter/PriceSetterBlackboardRules.h"
#include "brochure/prices/pricesetter/PriceSetterHighlightRules.h"

#include <QTest>

namespace Rules = PriceSetterHighlightRules;
using Formats = QList<QPair<qint64, qint64>>;

namespace {
// Rows are marked highlightable here, so the carousel cases differ only in identifiers, rank and
// place in the list.
PriceSetterProductRow row(qint64 brand, qint64 format, qint64 highlightPosition = 0)
{
    PriceSetterProductRow made;
    made.brandIdentifier = brand;
    made.productIdentifier = format;
    made.isHighlightable = true;
    made.highlightablePosition = highlightPosition;
    return made;
}

// The order's selection and highlight written as the selection screens leave them.
void place(BrochureIntermediateData &order, const Formats &chosen, const Formats &highlighted)
{
    // The subscript creates a brand's entry on first use, so {1, 101} and {1, 102} gather as two
    // formats under brand 1.
    for (const auto &[brand, format] : chosen)
        order.selectedBrands[brand].append(format);
    for (const auto &[brand, format] : highlighted)
        order.highlightedBrands[brand].append(format);
}
}

// Calls the rule functions directly with a catalogue, an order and hand-made rows, then compares
// what they return. Tests that need an order make a new one and fill it with place. The data rows
// carry the limits and selections, so a change in a rule shows up as one named case.
class TestPriceSetterRules : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so none starts with documents left by
    // another.
    void init() { EditingFixture::clearDocuments(); }
    void brandPlacesCountBrandsAndHighlights_data();
    void brandPlacesCountBrandsAndHighlights();
    void brandsToGiveUpForAHighlight_data();
    void brandsToGiveUpForAHighlight();
    void carouselStartsOnTheHighlightThenOnTheDefault();
    void blackboardNamesCountCharactersAsPeopleDo_data();
    void blackboardNamesCountCharactersAsPeopleDo();

private:
    EditingFixture fixture;
};

// Each chosen brand takes one place however many formats it has, and a highlighted format that is
// still chosen adds the spaces of a highlight.
void TestPriceSetterRules::brandPlacesCountBrandsAndHighlights_data()
{
    QTest::addColumn<Formats>("chosen");
    QTest::addColumn<Formats>("highlighted");
    QTest::addColumn<qint64>("places");
    QTest::newRow("nothing chosen") << Formats{} << Formats{} << qint64(0);
    QTest::newRow("two formats of one brand take one place") << Formats{{1, 101}, {1, 102}} << Formats{} << qint64(1);
    // Brands 1 and 2 take two places and the highlight of 101 adds three, which makes five.
    QTest::newRow("a highlighted format takes its spaces more")
        << Formats{{1, 101}, {1, 102}, {2, 201}} << Formats{{1, 101}} << qint64(2 + 3);
    // The highlight of a format no longer chosen takes no place.
    QTest::newRow("highlight of an unchosen format") << Formats{{2, 201}} << Formats{{1, 101}} << qint64(1);
}

void TestPriceSetterRules::brandPlacesCountBrandsAndHighlights()
{
    QFETCH(Formats, chosen);
    QFETCH(Formats, highlighted);
    QFETCH(qint64, places);
    auto order = fixture.makeOrder();
    place(*order, chosen, highlighted);
    // The last argument is the number of spaces one highlight adds, the 3 in the data above.
    QCOMPARE(Rules::brandPlacesInUse(fixture.catalogue->products, *order, 3), places);
}

// The number to give up is places in use plus spaces minus the maximum: 9 + 2 - 10 gives 1. When
// the sum just fits, as 8 + 2 in 10, there is no value instead of a zero.
void TestPriceSetterRules::brandsToGiveUpForAHighlight_data()
{
    QTest::addColumn<qint64>("placesInUse");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("spaces");
    QTest::addColumn<std::optional<qint64>>("toGiveUp");
    QTest::newRow("room for the highlight") << qint64(8) << qint64(10) << qint64(2) << std::optional<qint64>();
    QTest::newRow("one place short") << qint64(9) << qint64(10) << qint64(2) << std::optional<qint64>(1);
    // The count starts from what is already in use, even beyond the maximum: 12 + 2 - 10 asks for
    // 4.
    QTest::newRow("a highlight in use counts too") << qint64(12) << qint64(10) << qint64(2) << std::optional<qint64>(4);
    // With nothing in use the answer is still 1, because two spaces cannot fit in a brochure of
    // one.
    QTest::newRow("a highlight larger than the brochure") << qint64(0) << qint64(1) << qint64(2)
                                                          << std::optional<qint64>(1);
}

void TestPriceSetterRules::brandsToGiveUpForAHighlight()
{
    QFETCH(qint64, placesInUse);
    QFETCH(qint64, maximum);
    QFETCH(qint64, spaces);
    QFETCH(std::optional<qint64>, toGiveUp);
    QCOMPARE(Rules::brandsToDeselect(placesInUse, maximum, spaces), toGiveUp);
}

// Checks the precedence of the starting item: an existing highlight, then the default, then none.
// Items count from 1 in the offered list, as 0 means that nothing is highlighted.
void TestPriceSetterRules::carouselStartsOnTheHighlightThenOnTheDefault()
{
    auto order = fixture.makeOrder();
    place(*order, {{1, 101}, {2, 201}, {3, 301}}, {});
    // Ranks 2, 0 and 2 again, then 1: the lowest non-zero rank is the default, and of
    // equal ranks the first offered.
    const QList<PriceSetterProductRow> offered{row(1, 101, 2), row(2, 201, 0), row(3, 301, 2), row(4, 401, 1)};
    auto start = Rules::productStart(offered, *order);
    // The row with rank 1 has index 3 in the list, hence item 4. Its row is also returned as the
    // default choice.
    QCOMPARE(start.item, 4);
    QVERIFY(start.defaultChoice);
    QCOMPARE(start.defaultChoice->productIdentifier, 401);
    // Without that row, the two of rank 2 tie and the first wins; rank 0 is passed over although
    // it is the lowest number.
    QCOMPARE(Rules::productStart({row(1, 101, 2), row(2, 201, 0), row(3, 301, 2)}, *order).item, 1);

    // A default is offered once per order.
    order->defaultHighlightedElementVisited = true;
    // The same rows now give item 0, so the flag alone switches the default off.
    start = Rules::productStart(offered, *order);
    QCOMPARE(start.item, 0);
    QVERIFY(!start.defaultChoice);
    QCOMPARE(Rules::productStart({}, *order).item, 0);

    // The highlighted format wins, on the last row that shows its format.
    order->defaultHighlightedElementVisited = false;
    // The flag was cleared again and the first row below has rank 1, so a default is available and
    // the highlight still has to beat it.
    order->highlightedBrands[2].append(201);
    const QList<PriceSetterProductRow> twice{row(1, 101, 1), row(2, 201), row(3, 301), row(2, 201)};
    start = Rules::productStart(twice, *order);
    // Format 201 appears as items 2 and 4, and the later one is taken. No default choice comes
    // with it.
    QCOMPARE(start.item, 4);
    QVERIFY(!start.defaultChoice);
}

void TestPriceSetterRules::blackboardNamesCountCharactersAsPeopleDo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<std::optional<QString>>("refusal");
    // One character on screen, but four bytes in UTF-8 and two code units in a QString, so five of
    // them have a size of 10.
    const QString beer = QString::fromUtf8("\xF0\x9F\x8D\xBA");
    QTest::newRow("emoji at the limit") << beer.repeated(5) << beer.repeated(3) << std::optional<QString>();
    QTest::newRow("emoji past the limit")
        << beer.repeated(6) << beer.repeated(4)
        << std::optional<QString>("La longitud del producto es superior a lo permitido. Actual: 6 Max: 5\n"
                                  "La longitud del formato es superior a lo permitido. Actual: 4 Max: 3");
    // "Caña" with its "ñ" as an "n" and a combining tilde: four characters, five code units.
    const QString cana = QStringLiteral("Can\u0303a");
    // "Cañas" is five characters in six code units and "cañ" three in four; counting units would
    // refuse both.
    QTest::newRow("combining accents at the limit") << cana + QLatin1Char('s') << QStringLiteral("can\u0303")
                                                    << std::optional<QString>();
    QTest::newRow("combining accents past the limit")
        << cana + QStringLiteral("s!") << cana
        << std::optional<QString>("La longitud del producto es superior a lo permitido. Actual: 6 Max: 5\n"
                                  "La longitud del formato es superior a lo permitido. Actual: 4 Max: 3");
    // The missing name is reported alone, although the format's 11 characters are also over the
    // limit of 3.
    QTest::newRow("a long format without a name")
        << QString() << QStringLiteral("vaso grande")
        << std::optional<QString>("Se han de informar todos los campos obligatorios *");
}

void TestPriceSetterRules::blackboardNamesCountCharactersAsPeopleDo()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(std::optional<QString>, refusal);
    // The limits are 5 for the name and 3 for the format; no value means the line is accepted.
    QCOMPARE(PriceSetterBlackboardRules::lineRefusal(name, format, 5, 3), refusal);
}

// These rules need no widgets, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(TestPriceSetterRules)
#include "tst_pricesetterrules.moc"
