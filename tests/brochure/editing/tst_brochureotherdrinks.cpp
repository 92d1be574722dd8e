// Other drinks of the menu: selection of categories, products and formats, typed drinks
// with their identifiers and positions, look-ups, descriptions and prices, and the bulk
// removal of product entries.

#include "EditingFixture.h"

#include "brochure/editing/DrinkList.h"

#include <QTest>

using Order = BrochureIntermediateData;
using Ref = BrochureIntermediateData::BeverageRef;

namespace {

// Passed where a call concerns a category or a product as a whole and not one of its formats.
const std::optional<QString> noFormat;

// Gives the optional string that selectBeverage and beverageInformation take, and that an entry's
// formatName can be compared with directly.
std::optional<QString> format(const char *name)
{
    return QString::fromUtf8(name);
}

// Counts the stored product entries of one identifier. There is one for each selected format, so a
// product in two formats counts as 2.
qsizetype entriesOf(const Order &order, qint64 identifier)
{
    return std::count_if(order.beverageProductInformation.cbegin(), order.beverageProductInformation.cend(),
                         [identifier](const Ref &entry) { return entry->identifier == identifier; });
}

// Makes an entry by hand, without going through selectBeverage, so a test can set up product
// entries that no selection backs. Beyond the identifier and the format its content does not
// matter to the tests that use it.
Ref productEntry(qint64 identifier, const std::optional<QString> &formatName)
{
    return std::make_shared<Order::BeverageIdentifier>(identifier, false, QStringLiteral("x"), 1, std::nullopt,
                                                       std::nullopt, std::nullopt, formatName);
}

} // namespace


// A selection is spread over several fields of the order: selectedBeverages holds the products by
// category, selectedProductFormat the formats by product, and two lists hold the category and
// product entries with their names and prices. The tests make one call at a time and check that
// these fields change together, or which of them is meant to stay behind.
class TestBrochureOtherDrinks : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so that no documents file from an earlier case is
    // picked up.
    void init() { EditingFixture::clearDocuments(); }

    // The arguments of selectBeverage are select or deselect, category, product, whether the
    // category itself is meant, and the format. Its answer tells whether the call took effect:
    // deselecting what is not selected and selecting twice both give false.
    void categorySelection()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectBeverage(false, 1, 0, true, noFormat));
        QVERIFY(order->selectBeverage(true, 1, 0, true, noFormat));
        QVERIFY(!order->selectBeverage(true, 1, 0, true, noFormat));
        QCOMPARE(order->beverageCategoryInformation.size(), 1);
        const Ref vinos = order->beverageCategoryInformation.first();
        QCOMPARE(vinos->name, QStringLiteral("Vinos"));
        QCOMPARE(vinos->position, qint64(1));
        QCOMPARE(vinos->description, std::optional<QString>(QStringLiteral("Vinos de la casa")));

        QVERIFY(order->selectBeverage(false, 1, 0, true, noFormat));
        QVERIFY(order->selectBeverage(true, 1, 0, true, noFormat));
        QCOMPARE(order->beverageCategoryInformation.size(), 1); // the entry is reused
        // Compares pointers, not contents: after deselecting and selecting again the look-up
        // returns the very entry made the first time, so changes made to it would still be there.
        QCOMPARE(order->beverageInformation(1, 0, true, noFormat), vinos);
    }

    // A category the catalogue lacks is accepted, but without a name. Its position is the largest
    // among the selected ones, not one more: 50 comes first and gets 0, category 2 brings its own
    // 2, and 51 then gets 2 as well.
    void unknownCategoryTakesTheLargestSelectedPosition()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 50, 0, true, noFormat));
        QCOMPARE(order->beverageCategoryInformation.last()->position, qint64(0)); // nothing else selected
        QVERIFY(order->selectBeverage(true, 2, 0, true, noFormat));
        QVERIFY(order->selectBeverage(true, 51, 0, true, noFormat));
        const Ref unknown = order->beverageCategoryInformation.last();
        QCOMPARE(unknown->identifier, qint64(51));
        QCOMPARE(unknown->name, QString());
        QCOMPARE(unknown->position, qint64(2));
    }

    void formatsOfAProduct()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // A catalogue product is selected by format, so without one the call is refused and
        // nothing is added.
        QVERIFY(!order->selectBeverage(true, 1, 1, false, noFormat));
        // A pair in a category that is not selected selects the category too.
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Copa")));
        QCOMPARE(order->selectedBeverages.value(1), QSet<qint64>{1});
        QCOMPARE(order->beverageCategoryInformation.size(), 1);
        QVERIFY(!order->selectBeverage(true, 1, 1, false, format("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Botella")));
        QCOMPARE(order->selectedProductFormat.value(1), (QSet<QString>{"Copa", "Botella"}));
        QCOMPARE(entriesOf(*order, 1), 2);
        const Ref bottle = order->beverageInformation(1, 1, false, format("Botella"));
        QCOMPARE(bottle->name, QStringLiteral("Rioja Crianza"));
        QCOMPARE(bottle->formatName, format("Botella"));
        QVERIFY(!bottle->price1); // the catalogue's prices are not taken
        // The pairs are product and format, sorted: Botella comes before Copa although Copa was
        // selected first.
        QCOMPARE(order->selectedBeverageFormats(1),
                 (QList<std::pair<qint64, QString>>{{1, "Botella"}, {1, "Copa"}}));

        // Taking away one of two formats removes that format's entry but leaves the product
        // selected.
        QVERIFY(order->selectBeverage(false, 1, 1, false, format("Copa")));
        QCOMPARE(order->selectedBeverages.value(1), QSet<qint64>{1});
        QCOMPARE(entriesOf(*order, 1), 1);
        // With the last format gone the product goes too, and as it was the category's one
        // product, the category leaves the selection with it.
        QVERIFY(order->selectBeverage(false, 1, 1, false, format("Botella")));
        QVERIFY(!order->selectedBeverages.contains(1));
        QVERIFY(!order->selectedProductFormat.contains(1));
        QCOMPARE(entriesOf(*order, 1), 0);
        QCOMPARE(order->beverageCategoryInformation.size(), 1); // the category's entry stays
        QVERIFY(!order->selectBeverage(false, 1, 1, false, format("Copa")));
    }

    // Without a format, deselecting applies to the product as a whole: Lata and Vaso of product 3
    // go in one call. Product 4 shares the category and the format name and has to stay.
    void deselectingAWholeProductRemovesEveryEntry()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("Lata")));
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("Vaso")));
        QVERIFY(order->selectBeverage(true, 2, 4, false, format("Vaso")));
        QVERIFY(order->selectBeverage(false, 2, 3, false, noFormat));
        QCOMPARE(entriesOf(*order, 3), 0);
        QVERIFY(!order->selectedProductFormat.contains(3));
        QCOMPARE(order->selectedBeverages.value(2), QSet<qint64>{4});
    }

    void deselectingACategoryLeavesNothingOfItsProducts()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Botella")));
        QVERIFY(order->selectBeverage(true, 1, 2, false, format("Copa")));
        // A typed product is put in beside the catalogue ones because it gets an entry before it
        // has a format; deselecting the category has to clear that kind as well.
        const Ref typed = order->addBeverage(QStringLiteral("Tinto de verano"), 1, false);
        QVERIFY(order->selectBeverage(true, 1, typed->identifier, false, format("Jarra")));
        // Belongs to another category, to show that the clean-up stops at the one deselected.
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("Lata")));

        QVERIFY(order->selectBeverage(false, 1, 0, true, noFormat));
        QVERIFY(!order->selectedBeverages.contains(1));
        for (const qint64 product : {qint64(1), qint64(2), typed->identifier}) {
            QCOMPARE(entriesOf(*order, product), 0);
            QVERIFY(!order->selectedProductFormat.contains(product));
        }
        // The other category and the category's own entry are untouched.
        QCOMPARE(entriesOf(*order, 3), 1);
        QCOMPARE(order->selectedProductFormat.value(3), QSet<QString>{"Lata"});
        QCOMPARE(order->beverageCategoryInformation.size(), 2);
    }

    void deselectingACategoryWithAnOutOfStepProductAnswersFalseButCleansUp()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 4, false, format("Vaso")));
        // Puts the selection out of step by hand. Product 3 is listed in category 2 but has
        // neither an entry nor a format, so removing its entries cannot succeed.
        order->selectedBeverages[2].insert(3); // listed, but without any entry
        // False here does not mean that nothing happened: the category is deselected and product
        // 4, which was in order, is removed completely. Callers cannot take the answer as a sign
        // that the order is unchanged.
        QVERIFY(!order->selectBeverage(false, 2, 0, true, noFormat));
        QVERIFY(!order->selectedBeverages.contains(2));
        QCOMPARE(entriesOf(*order, 4), 0);
        QVERIFY(order->selectedProductFormat.isEmpty());
    }

    void typedCategoryMatchingTheCatalogueIsTheCatalogueOne()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // Case and accents are ignored in the comparison, so the catalogue's category 2 is
        // returned with the catalogue's spelling. It is neither stored nor selected; that is left
        // to a later selectBeverage call.
        const Ref found = order->addBeverage(QStringLiteral("REFRÉSCOS"), 0, true);
        QCOMPARE(found->identifier, qint64(2));
        QCOMPARE(found->name, QStringLiteral("Refrescos"));
        QVERIFY(order->beverageCategoryInformation.isEmpty());
        QVERIFY(order->selectedBeverages.isEmpty());
    }

    void typedCategoriesGetTheirOwnIdentifiers()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 1, 0, true, noFormat));
        const Ref first = order->addBeverage(QStringLiteral("Cócteles"), 0, true);
        QCOMPARE(first->identifier, qint64(-1));
        QCOMPARE(first->position, qint64(3)); // one above the catalogue's largest (2)
        QVERIFY(!order->selectedBeverages.contains(-1));
        // The same name again is the stored one; a second name, while the first typed one
        // is still not selected, gets an identifier of its own.
        QCOMPARE(order->addBeverage(QStringLiteral("cocteles"), 0, true), first);
        // Numbering has to look at the stored entries and not at the selection: neither typed
        // category is selected, so going by the selection would give -1 twice.
        const Ref second = order->addBeverage(QStringLiteral("Cafés"), 0, true);
        QCOMPARE(second->identifier, qint64(-2));
        // Lists typed categories in the order they were added. Vinos has an entry too, but comes
        // from the catalogue and is left out.
        QCOMPARE(order->customBeverages(0, true), (QList<Ref>{first, second}));
    }

    void typedProductInAnEmptyCatalogue()
    {
        EditingFixture fixture;
        // Emptied before the order is made. With no catalogue positions to go above, the first
        // typed category and the first typed product both start at 1.
        fixture.brochures().drinks.clear();
        auto order = fixture.makeOrder();
        const Ref category = order->addBeverage(QStringLiteral("Cafés"), 0, true);
        QCOMPARE(category->identifier, qint64(-1));
        QCOMPARE(category->position, qint64(1));
        const Ref product = order->addBeverage(QStringLiteral("Cortado"), category->identifier, false);
        // Products and categories are numbered separately, so -1 here is no clash with the
        // category's -1.
        QCOMPARE(product->identifier, qint64(-1));
        QCOMPARE(product->position, qint64(1));
        QVERIFY(!product->formatName);
        // Unlike a typed category, a typed product is selected as soon as it is added, and that
        // puts its category in the selection as well. It has no format yet, so
        // selectedProductFormat knows nothing of it.
        QCOMPARE(order->selectedBeverages.value(-1), QSet<qint64>{-1});
        QVERIFY(!order->selectedProductFormat.contains(-1));
        QCOMPARE(order->customBeverages(-1, false), QList<Ref>{product});
        QVERIFY(order->customBeverages(-7, false).isEmpty());

        // The same name (accents and case aside) is the stored product.
        QCOMPARE(order->addBeverage(QStringLiteral("CORTADÓ"), -1, false), product);
        // A second typed product, also without formats yet, gets an identifier of its own.
        const Ref other = order->addBeverage(QStringLiteral("Solo"), -1, false);
        QCOMPARE(other->identifier, qint64(-2));

        // Its formats take the product-level entry as their template.
        product->description = QStringLiteral("Con leche");
        QVERIFY(order->selectBeverage(true, -1, -1, false, format("Taza")));
        const Ref cup = order->beverageInformation(-1, -1, false, format("Taza"));
        QCOMPARE(cup->name, QStringLiteral("Cortado"));
        QCOMPARE(cup->description, std::optional<QString>(QStringLiteral("Con leche")));
        QCOMPARE(cup->position, qint64(1));
        // A format it does not have: a typed product has no catalogue entry to fall back on.
        QVERIFY(!order->beverageInformation(-1, -1, false, format("Vaso")));
    }

    void typedProductMatchingTheCatalogueIsTheCatalogueOne()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        const Ref found = order->addBeverage(QStringLiteral("albarino"), 1, false);
        QCOMPARE(found->identifier, qint64(2));
        // What comes back is the catalogue's own entry, with its price; an entry made by selecting
        // a format starts without prices.
        QCOMPARE(found->price1, std::optional<double>(3));
        QVERIFY(order->beverageProductInformation.isEmpty());
        // A catalogue product of another category is no match: it is typed anew.
        const Ref typed = order->addBeverage(QStringLiteral("Cola"), 1, false);
        QCOMPARE(typed->identifier, qint64(-1));
        QCOMPARE(typed->position, qint64(3)); // one above every catalogue product position
    }

    void lookupsFallBackOnTheCatalogueAndCompleteStoredEntries()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // Without an entry and without a format the look-up finds nothing, although the catalogue
        // has the product. Asked for a format, as further down, it falls back on the catalogue.
        QVERIFY(!order->beverageInformation(1, 2, false, noFormat));
        QVERIFY(order->selectBeverage(true, 1, 2, false, format("Copa")));
        const Ref stored = order->beverageProductInformation.first();
        // Cleared by hand to show that looking up is not read-only: the missing description is
        // filled in from the catalogue, in the stored entry itself.
        stored->description.reset();
        const Ref looked = order->beverageInformation(1, 2, false, format("Copa"));
        QCOMPARE(looked, stored);
        QCOMPARE(stored->description, std::optional<QString>(QStringLiteral("Rías Baixas")));
        // A format the product does not have: the catalogue's entry, not stored.
        const Ref other = order->beverageInformation(1, 2, false, format("Botella"));
        // The fallback is recognised by its missing format name. It is not added to the order, so
        // changing it would not change the selection.
        QVERIFY(other && other != stored);
        QVERIFY(!other->formatName);
        QCOMPARE(order->beverageProductInformation.size(), 1);
    }

    void descriptionsAndPrices()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 4, false, format("Vaso")));
        QVERIFY(!order->setBeverageDescription(QStringLiteral("x"), 99, false)); // not in the catalogue
        // Being in the catalogue is not enough: a description needs a stored entry to go into, and
        // category 1 has none here. Category 2 got its entry when product 4 was selected in it.
        QVERIFY(!order->setBeverageDescription(QStringLiteral("x"), 1, true));   // known, never selected
        QVERIFY(order->setBeverageDescription(QString(), 2, true));
        QCOMPARE(order->beverageCategoryInformation.first()->description, std::optional<QString>(QString()));

        const Ref typed = order->addBeverage(QStringLiteral("Mosto"), 2, false);
        QVERIFY(order->selectBeverage(true, 2, typed->identifier, false, format("Vaso")));
        QVERIFY(order->selectBeverage(true, 2, typed->identifier, false, format("Jarra")));
        // Given by product and not by format, so the one call has to reach the Vaso and the Jarra
        // entries alike.
        QVERIFY(order->setBeverageDescription(QStringLiteral("Sin alcohol"), typed->identifier, false));
        for (const auto &entry : order->beverageProductInformation) {
            if (entry->identifier == typed->identifier)
                QCOMPARE(entry->description, std::optional<QString>(QStringLiteral("Sin alcohol")));
        }

        QVERIFY(order->setBeveragePrice(PriceType::main, 4, 2.5, QStringLiteral("Vaso")));
        // Main goes to price1, while night and terrace share price2. That is why the terrace call
        // below, with no value, clears the 3.0 set here for night.
        QVERIFY(order->setBeveragePrice(PriceType::night, 4, 3.0, QStringLiteral("Vaso")));
        const Ref glass = order->beverageInformation(2, 4, false, format("Vaso"));
        QCOMPARE(glass->price1, std::optional<double>(2.5));
        QCOMPARE(glass->price2, std::optional<double>(3.0));
        QVERIFY(order->setBeveragePrice(PriceType::terrace, 4, std::nullopt, QStringLiteral("Vaso")));
        QVERIFY(!glass->price2);
        // The price is looked for by product and format together: Jarra is in use for the typed
        // drink but not for product 4, so the call is refused.
        QVERIFY(!order->setBeveragePrice(PriceType::main, 4, 1.0, QStringLiteral("Jarra")));
    }

    void setSelectedBeveragesReplacesTheSelection()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Copa")));
        const auto category = std::make_shared<Order::BeverageIdentifier>(2, true, QStringLiteral("Refrescos"), 2,
                                                                          std::nullopt, std::nullopt, std::nullopt,
                                                                          std::nullopt);
        // The given categories take the place of the whole selection, so category 1 disappears
        // from it. The formats are not part of the exchange: product 1 keeps its Copa and has to
        // be cleared separately if that is not wanted.
        order->setSelectedBeverages({{category, {productEntry(3, format("Lata")), productEntry(4, format("Vaso"))}}});
        QCOMPARE(order->selectedBeverages, (QHash<qint64, QSet<qint64>>{{2, {3, 4}}}));
        QCOMPARE(order->selectedProductFormat.value(1), QSet<QString>{"Copa"}); // untouched
    }

    void removeBeveragesWithIdentifiers_data()
    {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<QSet<qint64>>("identifiers");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<qint64>>("left");
        // Stored entries: 9 twice (two formats), 11 once, -2 once.
        QTest::newRow("empty set answers the initial value") << false << QSet<qint64>{} << false
                                                             << QList<qint64>{9, 9, 11, -2};
        // An initial false is passed straight through, so a caller can chain the removal to an
        // earlier step and have nothing removed when that step failed.
        QTest::newRow("initial false removes nothing") << false << QSet<qint64>{9} << false
                                                       << QList<qint64>{9, 9, 11, -2};
        QTest::newRow("every entry of an identifier") << true << QSet<qint64>{9, -2} << true << QList<qint64>{11};
        // Identifiers are taken in ascending order and the first one without entries ends the
        // work: 7 is missing, so 9 is not reached and keeps both its entries.
        QTest::newRow("missing first in order stops") << true << QSet<qint64>{7, 9} << false
                                                      << QList<qint64>{9, 9, 11, -2};
        // In ascending order 9 and 11 are removed before 12 turns out to be missing. The answer is
        // false, but what was removed stays removed and just -2 is left.
        QTest::newRow("missing later in order") << true << QSet<qint64>{11, 9, 12} << false << QList<qint64>{-2};
        // -5 sorts before -2 and has no entries, so the removal stops before -2 is touched.
        QTest::newRow("negative comes first") << true << QSet<qint64>{-5, -2} << false << QList<qint64>{9, 9, 11, -2};
    }

    void removeBeveragesWithIdentifiers()
    {
        QFETCH(bool, initial);
        QFETCH(QSet<qint64>, identifiers);
        QFETCH(bool, answer);
        QFETCH(QList<qint64>, left);
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // Set directly, without a matching selection, because the function under test works on
        // this list alone.
        order->beverageProductInformation = {productEntry(9, format("Copa")), productEntry(9, format("Botella")),
                                             productEntry(11, format("Copa")), productEntry(-2, noFormat)};
        order->selectedProductFormat.insert(9, {"Copa", "Botella"});
        // The leading :: is needed: inside this slot the plain name would find the slot itself and
        // not the free function.
        QCOMPARE(::removeBeveragesWithIdentifiers(initial, identifiers, *order), answer);
        QList<qint64> remaining;
        for (const auto &entry : order->beverageProductInformation)
            remaining.append(entry->identifier);
        QCOMPARE(remaining, left);
        QCOMPARE(order->selectedProductFormat.value(9).size(), 2); // no other field is touched
    }

    // The same comparison decides whether a typed name is taken for a catalogue entry or for one
    // typed before, so loosening it would merge drinks that are now kept apart.
    void sameNameIgnoresAccentsAndCase()
    {
        QVERIFY(isSameBeverageName(QStringLiteral("Café"), QStringLiteral("CAFE")));
        QVERIFY(isSameBeverageName(QStringLiteral("Limón"), QStringLiteral("limon")));
        QVERIFY(!isSameBeverageName(QStringLiteral("Limón"), QStringLiteral("Limones")));
        QVERIFY(!isSameBeverageName(QStringLiteral("Agua "), QStringLiteral("Agua"))); // names are not trimmed
    }
};

// Provides main() with a QCoreApplication and no GUI, and runs the slots in the order they are
// declared.
QTEST_GUILESS_MAIN(TestBrochureOtherDrinks)
#include "tst_brochureotherdrinks.moc"
