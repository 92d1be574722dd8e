// The menu's other drinks as one list: merging by name, ordering, the rewrite of the
// selection, the search filters, the format lists and the position sorts.

#include "EditingFixture.h"

#include "brochure/editing/DrinkList.h"

#include <QTest>

using Order = BrochureIntermediateData;
using Ref = BrochureIntermediateData::BeverageRef;
using Format = BrochureIntermediateData::ProductFormatIdentifier;

namespace {

// Returns the name as an optional because that is the form selectBeverage() takes its format in;
// the tests pass std::nullopt instead when they select a category as a whole.
std::optional<QString> format(const char *name)
{
    return QString::fromUtf8(name);
}

// Builds an entry that belongs to no order, for the filters and sorts that look only at the
// entries handed to them. Its format name stays unset, so names() prints it without a slash.
Ref entry(qint64 identifier, const QString &name, qint64 position)
{
    return std::make_shared<Order::BeverageIdentifier>(identifier, false, name, position, std::nullopt, std::nullopt,
                                                       std::nullopt, std::nullopt);
}

Brochures::Drink::Product drinkProduct(qint64 id, const char *name, qint64 position)
{
    Brochures::Drink::Product product;
    product.id = id;
    product.name = QString::fromUtf8(name);
    product.position = position;
    return product;
}

// Gives access to the fixture's own category, so a change made through the reference changes the
// catalogue under test. Use the reference at once: appending to the drinks list may move its
// elements.
Brochures::Drink &category(EditingFixture &fixture, qint64 identifier)
{
    for (auto &drink : fixture.brochures().drinks) {
        if (drink.id == identifier)
            return drink;
    }
    // qFatal() ends the process, so no return is needed here and a mistyped identifier cannot give
    // a test a reference to nothing.
    qFatal("no drink category %lld", identifier);
}

// Puts name and format into one string, as in "Tónica/Vaso", so that a single comparison checks
// which entries are there, their formats and their order. The entries are dereferenced unchecked
// and must not be null.
QStringList names(const QList<Ref> &entries)
{
    QStringList list;
    for (const Ref &entry : entries)
        list.append(entry->name + (entry->formatName ? QLatin1Char('/') + *entry->formatName : QString()));
    return list;
}

QStringList formatNames(const QList<Format> &formats)
{
    QStringList list;
    for (const Format &format : formats)
        list.append(format.formatName);
    return list;
}

// The reverse of formatNames(): each format gets its name and nothing else, which is enough for
// the functions tested with it.
QList<Format> formats(const QStringList &names)
{
    QList<Format> list;
    for (const QString &name : names)
        list.append(Format{name});
    return list;
}

} // namespace

class TestDrinkList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no case
    // starts with documents left by the one before.
    void init() { EditingFixture::clearDocuments(); }

    // "Refrescos" and "REFRESCOS" differ only in case and count as one name. Category 2 wins with
    // position 1 against 5, keeps its identifier and position, and takes over the description and
    // the product of category 3.
    void categoriesOfOneNameBecomeTheFirstByPosition()
    {
        EditingFixture fixture;
        category(fixture, 2).position = 1; // "Refrescos"
        Brochures::Drink upper;
        upper.id = 3;
        upper.name = QStringLiteral("REFRESCOS");
        upper.position = 5;
        upper.description = QStringLiteral("Con gas");
        upper.products = {drinkProduct(5, "Tónica", 1)};
        fixture.brochures().drinks.append(upper);
        auto order = fixture.makeOrder();
        // The category that is to disappear is selected first, so the result cannot come from the
        // order of selection.
        QVERIFY(order->selectBeverage(true, 3, 5, false, format("Vaso")));
        QVERIFY(order->selectBeverage(true, 2, 4, false, format("Vaso")));

        // This call does two things: it returns the list and it rewrites selectedBeverages in the
        // order. The checks below therefore look at both, and a second call has to cope with the
        // already rewritten selection.
        const DrinkList list = selectedCategoriesWithProducts(*order);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().first->identifier, qint64(2));
        QCOMPARE(list.first().first->position, qint64(1));
        QCOMPARE(list.first().first->description, std::optional<QString>(QStringLiteral("Con gas")));
        QCOMPARE(names(list.first().second), (QStringList{"Tónica/Vaso", "Limón/Vaso"}));
        // The second key leaves the selection; its product now sits under the first.
        QCOMPARE(order->selectedBeverages.keys(), QList<qint64>{2});
        QCOMPARE(order->selectedBeverages.value(2), (QSet<qint64>{4, 5}));
        // The merged description is the stored category's from now on.
        QCOMPARE(order->beverageInformation(2, 0, true, std::nullopt)->description,
                 std::optional<QString>(QStringLiteral("Con gas")));
        // Computing again gives the same list.
        QCOMPARE(names(selectedCategoriesWithProducts(*order).first().second),
                 (QStringList{"Tónica/Vaso", "Limón/Vaso"}));
    }

    // Entries merge only when name and format both agree, the name regardless of case. The rows
    // keep the products the same and vary just the format of the second one.
    void productsOfOneNameMerge_data()
    {
        QTest::addColumn<QString>("secondFormat");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("same format: one entry") << QStringLiteral("33 cl") << QStringList{"Agua/33 cl"};
        QTest::newRow("other format: two entries") << QStringLiteral("50 cl") << QStringList{"Agua/33 cl", "agua/50 cl"};
    }

    void productsOfOneNameMerge()
    {
        QFETCH(QString, secondFormat);
        QFETCH(QStringList, rows);
        EditingFixture fixture;
        category(fixture, 2).products = {drinkProduct(3, "Agua", 1), drinkProduct(4, "agua", 3)};
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("33 cl")));
        QVERIFY(order->selectBeverage(true, 2, 4, false, secondFormat));
        // Each product gets a price the other lacks: terrace for 3, which is read back as price2,
        // and main for 4, read back as price1. A merge must fill the gap and keep what the first
        // entry already has.
        QVERIFY(order->setBeveragePrice(PriceType::terrace, 3, 1.8, QStringLiteral("33 cl")));
        QVERIFY(order->setBeveragePrice(PriceType::main, 4, 1.5, secondFormat));
        QVERIFY(order->setBeverageDescription(QStringLiteral("Mineral"), 4, false));

        const DrinkList list = selectedCategoriesWithProducts(*order);
        QCOMPARE(list.size(), 1);
        QCOMPARE(names(list.first().second), rows);
        const Ref first = list.first().second.first();
        QCOMPARE(first->identifier, qint64(3));
        QCOMPARE(first->position, qint64(1));
        QCOMPARE(first->price2, std::optional<double>(1.8));
        // In one format, entry 3 keeps its 1.8 and gains the 1.5 and "Mineral" from entry 4, whose
        // identifier leaves the selection. In two formats nothing crosses over, so entry 3 has
        // neither description nor main price and both identifiers stay.
        if (rows.size() == 1) {
            QCOMPARE(first->description, std::optional<QString>(QStringLiteral("Mineral")));
            QCOMPARE(first->price1, std::optional<double>(1.5));
            QCOMPARE(order->selectedBeverages.value(2), QSet<qint64>{3});
            // The entry handed out is the stored one.
            QCOMPARE(order->beverageInformation(2, 3, false, format("33 cl")), first);
        } else {
            QVERIFY(!first->description);
            QVERIFY(!first->price1);
            QCOMPARE(order->selectedBeverages.value(2), (QSet<qint64>{3, 4}));
        }
    }

    void whatHasNoFormatIsLeftOut()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("Vaso")));
        // Writing to the set directly goes around selectBeverage(), so product 4 is selected
        // without any format being recorded for it. The list must skip it and the rewrite must
        // remove it from the set.
        order->selectedBeverages[2].insert(4); // selected, but in no format
        // Here the category itself is selected, with product 0 and no format, which is why it
        // appears in the list with no products under it.
        QVERIFY(order->selectBeverage(true, 1, 0, true, std::nullopt));
        order->selectedBeverages.insert(99, {}); // a category nobody knows

        const DrinkList list = selectedCategoriesWithProducts(*order);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).first->name, QStringLiteral("Vinos"));
        QVERIFY(list.at(0).second.isEmpty());
        QCOMPARE(names(list.at(1).second), QStringList{"Cola/Vaso"});
        QCOMPARE(order->selectedBeverages.value(2), QSet<qint64>{3});
        // A category without products stays, with an empty set; the unknown one goes.
        QVERIFY(order->selectedBeverages.contains(1));
        QVERIFY(order->selectedBeverages.value(1).isEmpty());
        QVERIFY(!order->selectedBeverages.contains(99));
    }

    // Three rules apply in turn. Cava leads with position 1; Rioja Crianza (1) and Albariño (2)
    // share position 2, so the identifier decides, although by name Albariño would come first; the
    // two Rioja entries then follow their format names, Botella before Copa.
    void orderIsByPositionThenIdentifierAndFormatName()
    {
        EditingFixture fixture;
        category(fixture, 1).products = {drinkProduct(1, "Rioja Crianza", 2), drinkProduct(2, "Albariño", 2),
                                         drinkProduct(6, "Cava", 1)};
        category(fixture, 2).position = 1;
        auto order = fixture.makeOrder();
        // The selections are made in an order unlike the expected one, so that only sorting can
        // give the right result.
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("Vaso")));
        QVERIFY(order->selectBeverage(true, 1, 2, false, format("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, format("Botella")));
        QVERIFY(order->selectBeverage(true, 1, 6, false, format("Copa")));

        const DrinkList list = selectedCategoriesWithProducts(*order);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).first->name, QStringLiteral("Vinos")); // equal positions: lower identifier first
        QCOMPARE(names(list.at(0).second),
                 (QStringList{"Cava/Copa", "Rioja Crianza/Botella", "Rioja Crianza/Copa", "Albariño/Copa"}));
        QCOMPARE(list.at(1).first->name, QStringLiteral("Refrescos"));
    }

    // A category and a product typed by the user are in no catalogue, so the list has to find them
    // in the order. The comparison with cafes is between shared pointers: the list must hold the
    // very entry addBeverage() returned.
    void typedDrinksJoinTheList()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        const Ref cafes = order->addBeverage(QStringLiteral("Cafés"), 0, true);
        const Ref cortado = order->addBeverage(QStringLiteral("Cortado"), cafes->identifier, false);
        QVERIFY(order->selectBeverage(true, cafes->identifier, cortado->identifier, false, format("Taza")));
        const DrinkList list = selectedCategoriesWithProducts(*order);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().first, cafes);
        QCOMPARE(names(list.first().second), QStringList{"Cortado/Taza"});
    }

    void emptyOrderGivesAnEmptyList()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(selectedCategoriesWithProducts(*order).isEmpty());
        QVERIFY(order->selectedBeverages.isEmpty());
    }

    void filterByName_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        const QStringList all{"Agua", "Vino", "Lager", "Café", "Gin Tonic"};
        // "ag" is found at the start of "Agua" and inside "Lager": the filter matches anywhere in
        // the name and ignores case.
        QTest::newRow("small letters") << QStringLiteral("ag") << QStringList{"Agua", "Lager"};
        QTest::newRow("capitals") << QStringLiteral("AG") << QStringList{"Agua", "Lager"};
        QTest::newRow("accents count") << QStringLiteral("cafe") << QStringList{};
        QTest::newRow("accented filter") << QStringLiteral("CAFÉ") << QStringList{"Café"};
        // The filter text is not trimmed. A single blank is searched for like any other character,
        // and only an empty text switches filtering off.
        QTest::newRow("a blank filters by blanks") << QStringLiteral(" ") << QStringList{"Gin Tonic"};
        QTest::newRow("empty keeps all") << QString() << all;
    }

    void filterByName()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        // All entries share identifier 1 and position 1, so nothing but the name can tell them
        // apart. The same rows then run through the format filter, which must follow the same
        // rules.
        QList<Ref> entries;
        for (const char *name : {"Agua", "Vino", "Lager", "Café", "Gin Tonic"})
            entries.append(entry(1, QString::fromUtf8(name), 1));
        QCOMPARE(names(filterBeveragesByName(entries, filter)), kept);
        QCOMPARE(formatNames(filterFormatsByName(formats(names(entries)), filter)), kept);
    }

    void unselectedFormatsOfAProduct()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("33 cl")));
        QVERIFY(order->selectBeverage(true, 2, 3, false, format("50 cl")));
        const QList<Format> three = formats({"33 cl", "50 cl", "1 l"});
        const Ref cola = order->beverageInformation(2, 3, false, format("33 cl"));
        // Cola is passed as its 33 cl entry, yet 50 cl is left out as well: the function looks up
        // every format the order holds for the product, not just the one in the entry.
        QCOMPARE(formatNames(unselectedFormats(three, cola, *order)), QStringList{"1 l"});
        // A null entry, or a product with no format selected such as Limón, leaves the whole list
        // as it was.
        QCOMPARE(formatNames(unselectedFormats(three, nullptr, *order)), (QStringList{"33 cl", "50 cl", "1 l"}));
        QCOMPARE(formatNames(unselectedFormats(three, entry(4, "Limón", 2), *order)),
                 (QStringList{"33 cl", "50 cl", "1 l"}));
    }

    void catalogueFormats()
    {
        EditingFixture fixture;
        QCOMPARE(formatNames(allOtherFormats(&*fixture.catalogue)), (QStringList{"Copa", "Botella", "Vaso"}));
        // A null catalogue and a catalogue without its brochure part both give an empty list, so
        // callers need not check for either.
        QVERIFY(allOtherFormats(nullptr).isEmpty());
        fixture.catalogue->brochures.reset();
        QVERIFY(allOtherFormats(&*fixture.catalogue).isEmpty());
    }

    void sortsAreStable()
    {
        // Positions 2, 1, 2, 1 make two ties. "a" and "d" move to the front and "b" and "c"
        // follow, each pair in its earlier order; an unstable sort could swap them.
        QList<Ref> entries{entry(1, "b", 2), entry(2, "a", 1), entry(3, "c", 2), entry(4, "d", 1)};
        sortBeveragesByPosition(entries);
        QCOMPARE(names(entries), (QStringList{"a", "d", "b", "c"}));

        DrinkList list{{entry(1, "x", 3), {}}, {entry(2, "y", 1), {}}, {entry(3, "z", 3), {}}};
        sortCategoriesByPosition(list);
        QCOMPARE(list.at(0).first->name, QStringLiteral("y"));
        QCOMPARE(list.at(1).first->name, QStringLiteral("x"));
        QCOMPARE(list.at(2).first->name, QStringLiteral("z"));

        EditingFixture fixture;
        // This is a copy of the list, so the changed positions do not reach the fixture's
        // catalogue.
        QList<Brochures::Drink> drinks = fixture.brochures().drinks;
        drinks[0].position = 2;
        drinks.prepend(drinks.at(1)); // Refrescos, Vinos, Refrescos, all at 2 but the copy
        // After the prepend, index 0 is the copied Refrescos and no longer Vinos. With 7 it has to
        // go last, which tells it apart from the other entry of the same name.
        drinks[0].position = 7;
        sortDrinksByPosition(drinks);
        QCOMPARE(drinks.at(0).name, QStringLiteral("Vinos"));
        QCOMPARE(drinks.at(1).name, QStringLiteral("Refrescos"));
        QCOMPARE(drinks.at(2).position, qint64(7));
    }
};

// Runs the tests with a QCoreApplication, as nothing here needs a window. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDrinkList)
#include "tst_drinklist.moc"
