// Catalogue selections: stored only when the catalogue has them, handed back only while
// it still has them; the brand limits of the open brochure type; the narrowing of the
// selection to the type's application.

#include "EditingFixture.h"

#include <QTest>

using Pair = BrochureIntermediateData::MainAndSecondary;
// Needed so std::optional<qint64> can serve as a column type in the data tables below. The macro
// has to stand at global scope, so keep it outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// One setter of the family, named for the data table, with the reader that mirrors it.
struct SelectionCase {
    // Passes on the setter's own verdict: true when the identifier was stored, false when it was
    // refused.
    std::function<bool(BrochureIntermediateData &, qint64)> select;
    // Called only after a successful select, because two of the readers dereference the stored
    // optional without testing it first.
    std::function<std::optional<qint64>(const BrochureIntermediateData &)> read;
    // Left null where the reader returns the stored value without asking the catalogue; the test
    // then skips the removal step.
    std::function<void(Brochures &)> removeFromCatalogue; // drops every element of the list
};

// Builds the table that maps a row name to its three callables. The keys must match the names in
// setterStoresOnlyWhatTheCatalogueHas_data letter for letter: value() on an unknown key yields a
// SelectionCase with empty functions, and calling one of those throws std::bad_function_call.
QHash<QString, SelectionCase> selectionCases()
{
    using Order = BrochureIntermediateData;
    QHash<QString, SelectionCase> cases;
    cases["style"] = {[](Order &o, qint64 id) { return o.selectStyle(id); },
                      [](const Order &o) { return o.selectedStyle(); },
                      [](Brochures &b) { b.styles.clear(); }};
    // Shares the styles list with the printed style, so both cases empty the same list yet go
    // through different setters and readers.
    cases["digital style"] = {[](Order &o, qint64 id) { return o.selectStyleDigital(id); },
                              [](const Order &o) { return o.selectedStyleDigital(); },
                              [](Brochures &b) { b.styles.clear(); }};
    cases["pennant brand"] = {[](Order &o, qint64 id) { return o.selectPennantBrand(id); },
                              [](const Order &o) { return o.selectedPennantBrand(); },
                              [](Brochures &b) { b.pennantBrands.clear(); }};
    // This setter takes a whole catalogue element rather than an identifier. Only the id is filled
    // in, so acceptance of 2 and refusal of 99 have to hinge on the id alone.
    cases["brand QR"] = {[](Order &o, qint64 id) {
                             Brochures::BrandQr qr;
                             qr.id = id;
                             return o.selectBrandQr(qr);
                         },
                         [](const Order &o) { return o.selectedBrandQr(); },
                         [](Brochures &b) { b.brandQrs.clear(); }};
    cases["QR type"] = {[](Order &o, qint64 id) {
                            Brochures::BrandQrType type;
                            type.id = id;
                            return o.selectBrandQrType(type);
                        },
                        [](const Order &o) { return o.selectedBrandQrType(); },
                        [](Brochures &b) { b.brandQrTypes.clear(); }};
    cases["print format"] = {[](Order &o, qint64 id) { return o.selectMenuFormatPrint(id); },
                             [](const Order &o) -> std::optional<qint64> {
                                 // There is no plain reader here, so the stored identifier is put
                                 // back into the selectedness query. That query returns an
                                 // optional bool, and comparing with true folds both "not
                                 // selected" and "not in the catalogue" into an empty result.
                                 if (o.isMenuFormatPrintSelected(*o.selectedMenuFormatPrintIdentifier) == true)
                                     return o.selectedMenuFormatPrintIdentifier;
                                 return std::nullopt;
                             },
                             [](Brochures &b) { b.menuFormatPrints.clear(); }};
    cases["blackboard format type"] = {[](Order &o, qint64 id) { return o.selectBlackboardFormatType(id); },
                                       [](const Order &o) -> std::optional<qint64> {
                                           // Goes through the selectedness query and not through
                                           // selectedBlackboardFormatType(), because that one also
                                           // depends on the open section, which this table does
                                           // not set.
                                           if (o.isBlackboardFormatTypeSelected(*o.selectedFormatTypeIdentifier) == true)
                                               return o.selectedFormatTypeIdentifier;
                                           return std::nullopt;
                                       },
                                       [](Brochures &b) { b.blackboardFormatTypes.clear(); }};
    cases["blackboard format"] = {[](Order &o, qint64 id) { return o.selectBlackboardFormat(id); },
                                  [](const Order &o) { return o.selectedBlackboardFormatIdentifier(); },
                                  nullptr}; // handed back as stored
    // Reads the member itself, so emptying the catalogue could not change the answer and there is
    // nothing to remove.
    cases["blackboard type"] = {[](Order &o, qint64 id) { return o.selectBlackboardType(id); },
                                [](const Order &o) { return o.selectedBlackboardTypeIdentifier; },
                                nullptr};
    return cases;
}

} // namespace

// Each test builds its own EditingFixture, takes an order from it and then alters the fixture's
// catalogue or section. The order is expected to see those changes at the next call, without being
// created again. Many tests write the order's fields directly to bypass the setters, which
// isolates the check made by the reader.
class TestBrochureSelections : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // starts with documents left by the one before.
    void init() { EditingFixture::clearDocuments(); }

    void setterStoresOnlyWhatTheCatalogueHas_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"style", "digital style", "pennant brand", "brand QR", "QR type", "print format",
                                    "blackboard format type", "blackboard format", "blackboard type"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Runs one row through four steps that build on each other: store a known identifier, refuse
    // an unknown one, empty the catalogue list, drop the catalogue. The order matters, since the
    // refusal step needs the 2 stored before it to prove that nothing was overwritten.
    void setterStoresOnlyWhatTheCatalogueHas()
    {
        QFETCH(QString, kind);
        const SelectionCase selection = selectionCases().value(kind);
        EditingFixture fixture;
        auto order = fixture.makeOrder();

        // Identifier 2 must exist in the fixture's list for each of the nine kinds, and 99 in none
        // of them.
        QVERIFY(selection.select(*order, 2));
        QCOMPARE(selection.read(*order), std::optional<qint64>(2));
        // An identifier the catalogue lacks is refused and the earlier choice stays.
        QVERIFY(!selection.select(*order, 99));
        QCOMPARE(selection.read(*order), std::optional<qint64>(2));

        if (selection.removeFromCatalogue) {
            // A newer catalogue without it: the reader no longer hands it out.
            selection.removeFromCatalogue(fixture.brochures());
            QVERIFY(!selection.read(*order).has_value());
        }

        // Without a catalogue every setter refuses.
        fixture.catalogue.reset();
        // A new order holds no earlier choice, and identifier 1 is asked for instead of 2.
        auto orphan = fixture.makeOrder();
        if (kind == "pennant brand")
            QVERIFY(!orphan->selectPennantBrand(1));
        else
            QVERIFY(!selection.select(*orphan, 1));
    }

    // Covers readers whose fields are filled directly here, so a missing result can only come from
    // the reader's comparison with the catalogue.
    void readersOfSelectionsCheckTheCurrentCatalogue()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        order->selectedOrderSheetIdentifier = 2;
        order->selectedFormatVisualizeId = 1;
        order->selectedWineFormatVisualizeId = 2;
        // The pennant style is looked up in the general styles list, which is why clearing styles
        // further down makes it unreadable.
        order->selectedStylePennantIdentifier = 5;
        QCOMPARE(order->selectedOrderSheet(), std::optional<qint64>(2));
        QCOMPARE(order->selectedFormatVisualize(), std::optional<qint64>(1));
        QCOMPARE(order->selectedWineFormatVisualize(), std::optional<qint64>(2));
        QCOMPARE(order->selectedStylePennant(), std::optional<qint64>(5));
        // Relies on order sheet 2 being the last in the fixture's list. Appending another sheet
        // there would leave 2 in place and break the check below.
        fixture.brochures().orderSheets.removeLast();
        fixture.brochures().menuFormatVisualize.clear();
        fixture.brochures().menuWineFormatVisualize.clear();
        fixture.brochures().styles.clear();
        QVERIFY(!order->selectedOrderSheet());
        QVERIFY(!order->selectedFormatVisualize());
        QVERIFY(!order->selectedWineFormatVisualize());
        QVERIFY(!order->selectedStylePennant());
        QCOMPARE(order->selectedOrderSheetIdentifier, std::optional<qint64>(2)); // still stored
    }

    void languages_data()
    {
        QTest::addColumn<qint64>("main");
        QTest::addColumn<std::optional<qint64>>("secondary");
        QTest::addColumn<bool>("stored");
        QTest::newRow("main only") << qint64(1) << std::optional<qint64>() << true;
        QTest::newRow("both known") << qint64(1) << std::optional<qint64>(3) << true;
        QTest::newRow("main unknown") << qint64(9) << std::optional<qint64>() << false;
        QTest::newRow("secondary unknown") << qint64(1) << std::optional<qint64>(9) << false;
    }

    // The pair is accepted or refused as a whole. With main 1 and secondary 9 the call returns
    // false and the earlier pair of 2 and nothing stays; the valid main language is not stored on
    // its own.
    void languages()
    {
        QFETCH(qint64, main);
        QFETCH(std::optional<qint64>, secondary);
        QFETCH(bool, stored);
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // Stores a known pair first, so that a refused call can be told apart from one that wiped
        // the selection.
        QVERIFY(order->selectLanguages(2, std::nullopt));
        QCOMPARE(order->selectLanguages(main, secondary), stored);
        const Pair expected = stored ? Pair{main, secondary} : Pair{2, std::nullopt};
        // Compares the raw field as well as the checked reader, since the reader alone could not
        // show what was really stored.
        QCOMPARE(order->selectedLanguageIdentifiers, std::optional<Pair>(expected));
        QCOMPARE(order->selectedLanguages(), std::optional<Pair>(expected));
    }

    void aSecondLanguageThatLeftTheCatalogueSpoilsThePair()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // Counts run parallel to the languages: 100 for the main one, 50 for the secondary. They
        // are reported only once a language pair is stored.
        order->selectedNumberOfBrochures = Pair{100, 50};
        QVERIFY(!order->numberOfBrochures()); // no languages stored yet
        QVERIFY(order->selectLanguages(1, 3));
        // Removes just the secondary language. Main language 1 is still known, yet one missing
        // half is enough for the reader to withhold the pair.
        fixture.brochures().languages.removeIf([](const Brochures::Language &l) { return l.id == 3; });
        QVERIFY(!order->selectedLanguages());
        QVERIFY(order->selectedLanguageIdentifiers);
        // The counts follow the stored pair, not the catalogue check.
        QCOMPARE(order->numberOfBrochures(), std::optional<Pair>(Pair{100, 50}));
    }

    // Logos depend on the printed style. The arguments of selectLogos are three logo identifiers
    // followed by their three positions, so in the accepted call logo 1 takes position 3, logo 2
    // position 1 and logo 4 position 2.
    void styleChoiceClearsTheLogos()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectLogos(1, 2, 3, 1, 2, 3)); // no style yet
        QVERIFY(order->selectStyle(1));
        QVERIFY(!order->selectLogos(1, 2, 9, 1, 2, 3)); // 9 is not a logo of style 1
        QVERIFY(order->selectLogos(1, 2, 4, 3, 1, 2));
        QCOMPARE(order->selectedLogos()->thirdIdentifier, qint64(4));
        QCOMPARE(order->selectedLogos()->firstPosition, qint64(3));

        QVERIFY(order->selectStyleDigital(2)); // leaves the logos alone
        QVERIFY(order->selectedLogos());
        QVERIFY(!order->selectStyle(std::nullopt)); // refused: style and logos stay
        QVERIFY(order->selectedLogos());
        QVERIFY(order->selectStyle(1)); // the same style again still starts the logos afresh
        // Looks at the stored field, which shows that the logos were erased and not merely held
        // back by the reader.
        QVERIFY(!order->selectedLogoIdentifiers);
    }

    void logosNoLongerAcceptedByTheStyleAreNotHandedOut()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectStyle(2));
        QVERIFY(order->selectLogos(1, 2, 3, 1, 2, 3));
        // Index 1 is expected to hold style 2, which the next line confirms. Taking logo 3 off its
        // list leaves 1 and 2 valid, but the reader gives back no partial set, so all three are
        // withheld.
        fixture.brochures().styles[1].logotypeIdentifiers = {1, 2};
        QCOMPARE(fixture.brochures().styles[1].id, qint64(2));
        QVERIFY(!order->selectedLogos());
    }

    void pennantBrandCanBeClearedWithoutACatalogue()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectPennantBrand(1));
        fixture.catalogue.reset();
        // Clearing needs no lookup, so it succeeds where storing an identifier would be refused.
        // The brand QR setter differs: the same empty argument returns false here.
        QVERIFY(order->selectPennantBrand(std::nullopt));
        QVERIFY(!order->selectedPennantBrandIdentifier);
        QVERIFY(!order->selectBrandQr(std::nullopt));
    }

    // The answer has three states: empty for a format the catalogue lacks (7), false for a known
    // one that is not chosen, true for the chosen one. With nothing chosen yet, a known format
    // still gives false and not empty.
    void menuFormatPrintSelectedness()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QCOMPARE(order->isMenuFormatPrintSelected(7), std::optional<bool>());
        QCOMPARE(order->isMenuFormatPrintSelected(1), std::optional<bool>(false));
        QVERIFY(order->selectMenuFormatPrint(2));
        QCOMPARE(order->isMenuFormatPrintSelected(1), std::optional<bool>(false));
        QCOMPARE(order->isMenuFormatPrintSelected(2), std::optional<bool>(true));
    }

    void blackboardFormatTypeOnlyInTheChalkboardSection()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // The setter stores the type whatever section is open; only the reader looks at the
        // section. The same order therefore answers differently as the section changes below, with
        // no second call to the setter.
        QVERIFY(order->selectBlackboardFormatType(2));
        QVERIFY(!order->selectedBlackboardFormatType());
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        QVERIFY(!order->selectedBlackboardFormatType());
        fixture.section = SectionIdentifier::SellingSheet();
        QVERIFY(!order->selectedBlackboardFormatType());
        fixture.section = SectionIdentifier::Brochure(BrochureType::chalkboard);
        QCOMPARE(order->selectedBlackboardFormatType()->id, qint64(2));
        // Works because type 2 is the last in the fixture's list. The section is still the
        // chalkboard, so only the catalogue check can empty the result.
        fixture.brochures().blackboardFormatTypes.removeLast();
        QVERIFY(!order->selectedBlackboardFormatType());
    }

    void secondPriceTypeIsOnlyReportedWhileOffered()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectedSecondPriceType());
        // Written directly to the field; the reader then reports it only while the catalogue's
        // price list contains an entry with that price type.
        order->selectedSecondPriceIdentifier = PriceType::night;
        QCOMPARE(order->selectedSecondPriceType(), std::optional<PriceType>(PriceType::night));
        fixture.brochures().prices.removeIf([](const Brochures::Price &p) { return p.id == PriceType::night; });
        QVERIFY(!order->selectedSecondPriceType());
    }

    // Rows pair a layout situation with the limits expected from a type whose ordinary bounds are
    // 2 to 8 and list bounds 4 to 12. Without menu formats the layout is ignored. With them only
    // layout 1 gives the ordinary bounds; the list layout, no layout and the unknown 77 all give
    // the list bounds.
    void brandLimitsOfTheOpenBrochureType_data()
    {
        QTest::addColumn<bool>("withMenuFormat");
        QTest::addColumn<std::optional<qint64>>("layout");
        QTest::addColumn<bool>("listBoundsAbsent");
        QTest::addColumn<qint64>("lower");
        QTest::addColumn<qint64>("upper");
        const std::optional<qint64> none;
        QTest::newRow("plain menu, no layout") << false << none << false << qint64(2) << qint64(8);
        QTest::newRow("plain menu, list layout") << false << std::optional<qint64>(2) << false << qint64(2) << qint64(8);
        QTest::newRow("layouts, ordinary layout") << true << std::optional<qint64>(1) << false << qint64(2) << qint64(8);
        QTest::newRow("layouts, list layout") << true << std::optional<qint64>(2) << false << qint64(4) << qint64(12);
        QTest::newRow("layouts, none chosen") << true << none << false << qint64(4) << qint64(12);
        QTest::newRow("layouts, unknown layout as stored") << true << std::optional<qint64>(77) << false << qint64(4)
                                                           << qint64(12);
        // Missing list bounds do not fall back to 2 to 8. The caller's own defaults, 0 and 1000,
        // come back instead.
        QTest::newRow("list bounds absent") << true << std::optional<qint64>(2) << true << qint64(0) << qint64(1000);
        QTest::newRow("ordinary bounds kept") << true << std::optional<qint64>(1) << true << qint64(2) << qint64(8);
    }

    void brandLimitsOfTheOpenBrochureType()
    {
        QFETCH(bool, withMenuFormat);
        QFETCH(std::optional<qint64>, layout);
        QFETCH(bool, listBoundsAbsent);
        QFETCH(qint64, lower);
        QFETCH(qint64, upper);
        EditingFixture fixture;
        // A reference into the fixture's catalogue, so the edits below reach the order. The
        // following check guards the assumption that index 0 is the beer type.
        auto &parameters = *fixture.brochures().types[0].parameters; // the beer menu: 2..8, lists 4..12
        QCOMPARE(fixture.brochures().types[0].id, BrochureType::beer);
        parameters.withMenuFormat = withMenuFormat;
        if (listBoundsAbsent) {
            parameters.minBrandListSelection.reset();
            parameters.maxBrandListSelection.reset();
        }
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        auto order = fixture.makeOrder();
        // Set directly so that 77, which the row treats as unknown, reaches the limit calculation.
        order->selectedFormatVisualizeId = layout;
        // The argument is the value returned when no bound applies, which is how the rows without
        // list bounds arrive at 0 and 1000.
        QCOMPARE(order->lowerSelectionLimit(0), lower);
        QCOMPARE(order->upperSelectionLimit(1000), upper);
    }

    void brandLimitsFallBackToTheDefault_data()
    {
        QTest::addColumn<int>("situation");
        QTest::newRow("no section") << 0;
        QTest::newRow("not a brochure section") << 1;
        QTest::newRow("type without parameters") << 2;
        QTest::newRow("type missing from the catalogue") << 3;
        QTest::newRow("no catalogue") << 4;
        QTest::newRow("type without any bound") << 5;
    }

    // Each situation breaks a different link between the open section and the bounds. In every one
    // the arguments must come back unchanged, and the large upper value makes a limit applied by
    // mistake show up.
    void brandLimitsFallBackToTheDefault()
    {
        QFETCH(int, situation);
        EditingFixture fixture;
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        switch (situation) {
        case 0: fixture.section.reset(); break;
        case 1: fixture.section = SectionIdentifier::Activations(); break;
        case 2: fixture.section = SectionIdentifier::Brochure(BrochureType::vitrina); break;
        // Takes the beer type out of the catalogue while the section still names it, so the lookup
        // of the open type finds nothing.
        case 3: fixture.brochures().types.removeFirst(); break;
        case 4: fixture.catalogue.reset(); break;
        case 5: fixture.section = SectionIdentifier::Brochure(BrochureType::encarte); break;
        }
        auto order = fixture.makeOrder();
        // With layout 1 an intact beer type would give 2 to 8, so getting the defaults back proves
        // the fallback and not a missing layout.
        order->selectedFormatVisualizeId = 1;
        QCOMPARE(order->lowerSelectionLimit(0), qint64(0));
        QCOMPARE(order->upperSelectionLimit(1000000), qint64(1000000));
    }

    // Narrowing filters by the application of each brand and returns copies for the open type. A
    // brand the catalogue does not know has no application to compare and is kept, so 9 appears
    // under both types below.
    void selectionNarrowedToTheApplicationOfTheBrochureType()
    {
        EditingFixture fixture;
        // Brand 2 belongs to another application; brand 9 is not in the catalogue.
        fixture.catalogue->products[1].applicationFather = ApplicationFather(8);
        auto order = fixture.makeOrder();
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 201, 2));
        // Inserted straight into the map, since brand 9 has no catalogue entry to select from.
        // Selections map a brand to its products; prices nest brand, product and price type.
        order->selectedBrands.insert(9, {901});
        order->brandPrices[9][901][PriceType::main] = 3;
        order->brandPrices[3][301][PriceType::main] = 1; // priced but not selected
        order->highlightedBrands = {{2, {201}}};

        fixture.section = SectionIdentifier::Brochure(BrochureType::beer); // application 1
        const auto [brands, prices] = order->selectionsForBrochureType();
        QCOMPARE(QSet<qint64>(brands.keyBegin(), brands.keyEnd()), (QSet<qint64>{1, 9}));
        // Prices are filtered on their own and not by what is selected, so brand 3 stays although
        // it has only a price. Brand 2 drops out because its application is 8.
        QCOMPARE(QSet<qint64>(prices.keyBegin(), prices.keyEnd()), (QSet<qint64>{1, 3, 9}));
        QCOMPARE(prices.value(9).value(901).value(PriceType::main), 3.0);
        // The only highlighted brand is 2, which belongs to the other application, so nothing is
        // left.
        QVERIFY(order->highlightedBrandsForBrochureType(order->highlightedBrands).isEmpty());

        fixture.section = SectionIdentifier::Brochure(BrochureType::wineA4); // application 8
        QCOMPARE(order->highlightedBrandsForBrochureType(order->highlightedBrands), order->highlightedBrands);
        const auto wine = order->selectionsForBrochureType();
        // Brand 2 is back and brand 1 is gone, which shows that the earlier call left the stored
        // maps untouched.
        QCOMPARE(QSet<qint64>(wine.first.keyBegin(), wine.first.keyEnd()), (QSet<qint64>{2, 9}));

        fixture.section.reset(); // nothing open: the maps as stored
        const auto unchanged = order->selectionsForBrochureType();
        QCOMPARE(unchanged.first, order->selectedBrands);
        QCOMPARE(unchanged.second, order->brandPrices);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBrochureSelections)
#include "tst_brochureselections.moc"
