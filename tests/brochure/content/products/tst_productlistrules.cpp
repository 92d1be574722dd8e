/*
 * Checks the rules that turn a catalogue into a list of brands: name clean-up and search keys,
 * building and filtering the list, row heights, counting chosen brands, help texts, and the
 * defaults of newly made formats. Most tests load the sample catalogue from disk, edit their own
 * copy and compare what ProductListRules returns with literal ids, so they depend on the ids and
 * order in that JSON file. Row heights use small brands built in code instead. No state passes
 * from one test to the next; table-driven tests get their rows from the slot with the same name
 * plus _data, which Qt Test runs first.
 */
#include "brochure/content/products/ProductListRules.h"
#include "brochure/editing/NameNormalization.h"

#include "core/base/JSONCoders.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>

namespace {

// Reads and decodes the file again on every call, so a test may edit the result freely without
// affecting another.
ApplicationInformation sampleCatalogue()
{
    // With VELMO_TEST_DATA unset the variable reads as empty, the path starts at /catalogue, and
    // the run ends at the open check unless such a file exists.
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    // qFatal ends the whole run. QVERIFY would not compile here, because on failure it returns
    // without a value and this function has to return a catalogue.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no sample catalogue");
    auto decoded = decodeJSON<ApplicationInformation>(file.readAll());
    if (!decoded.ok())
        qFatal("the sample catalogue does not decode");
    return std::move(decoded).value();
}

// Builds a brand with one visible format per factor, in the given order, with format ids counting
// up from 100. Fields that are not set here keep their defaults, so a height computed from the
// result depends on the factors, the bitterness and the pairings.
Product brandWithFactors(const QList<double> &factors, std::optional<qint64> bitterness = std::nullopt,
                         std::optional<QList<qint64>> pairings = std::nullopt)
{
    Product brand;
    brand.id = 1;
    brand.bitterness = bitterness;
    brand.pairings = pairings;
    for (qsizetype index = 0; index < factors.size(); ++index) {
        Product::ProductFormat format;
        format.id = 100 + index;
        format.factorCorrection = factors.at(index);
        format.showOnBrochures = true;
        brand.productList.append(format);
    }
    return brand;
}

QList<qint64> identifiers(const ProductListRules::BrandList &brands)
{
    return brands.identifiers();
}

// Keeps the order of productList, so comparing the result checks the order of the formats as well
// as which ones are present.
QList<qint64> formatIdentifiers(const Product &brand)
{
    QList<qint64> ids;
    for (const auto &format : brand.productList)
        ids.append(format.id);
    return ids;
}

}

// Qt Test finds the tests through the meta-object: private slots run as tests in the order of
// declaration, apart from reserved names such as initTestCase and those ending in _data. A new
// test therefore has to be a private slot, and its table must carry exactly its name plus _data.
class TestProductListRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot of this name once, before the first test, so the logging rule holds
    // for the whole run.
    void initTestCase()
    {
        // The row height tells its sums on the console; they are not what is tested here.
        QLoggingCategory::setFilterRules(QStringLiteral("default.info=false"));
    }

    void sanitizedBrandName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Velmo Especial" << "velmo especial";
        QTest::newRow("accent") << "Alhóndiga Trigo" << "alhondiga trigo";
        QTest::newRow("accented capitals") << "RÍAS ÁGUILA" << "rias aguila";
        QTest::newRow("tildes and cedilla") << "Año Ñandú Cañí Françoise" << "ano nandu cani francoise";
        QTest::newRow("umlaut") << "Über Märzen" << "uber marzen";
        QTest::newRow("kept punctuation") << "a-b.c!d_e" << "a-b.c!d_e";
        // Dropped characters leave no blank behind, and the blanks around them stay. "1/2" closes
        // up to "12", while "100% & co" loses two signs and keeps both blanks, giving "100  co".
        QTest::newRow("dropped punctuation") << "¡Hola! ¿Qué? (1/2) 100% & co, ok;" << "hola! que 12 100  co ok";
        QTest::newRow("blanks stay") << "  dos  blancos " << "  dos  blancos ";
        QTest::newRow("digits") << "Velmo 1928" << "velmo 1928";
        QTest::newRow("nothing kept") << "¿@#€?" << "";
        QTest::newRow("empty") << "" << "";
    }
    void sanitizedBrandName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class the plain name means this slot, which hides
        // the free function under test.
        QCOMPARE(::sanitizedBrandName(name), expected);
    }

    void brandSearchKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed words") << "Sin Alcohol" << "sin alcohol";
        QTest::newRow("catalogue form") << "velmo-sin-alcohol" << "velmo sin alcohol";
        QTest::newRow("underscores") << "velmo_sin_alcohol" << "velmo sin alcohol";
        // A run of blanks, dashes and underscores becomes one blank, also at the ends, where it is
        // not trimmed. The two leading blanks shrink to one, and the five characters " -_- "
        // between the words become a single blank.
        QTest::newRow("runs of separators") << "  Rías -_- Lager " << " rias lager ";
        QTest::newRow("accents and capitals") << "ALHÓNDIGA Trigo" << "alhondiga trigo";
        QTest::newRow("other punctuation kept") << "Velmo 0.0!" << "velmo 0.0!";
        QTest::newRow("empty") << "" << "";
    }
    void brandSearchKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::brandSearchKey(text), expected);
    }

    // The list is a view of the catalogue: its rows read the catalogue's own records, and
    // a filter that lets everything through is the list itself.
    void brandListIsAViewOfTheCatalogue()
    {
        // The catalogue is not const because it is edited before and after the list is built.
        // Brand row 2 has its second format hidden before the build, so that positions in the list
        // and in the catalogue differ.
        ApplicationInformation catalogue = sampleCatalogue();
        catalogue.products[2].productList[1].showOnBrochures = false;
        const ProductListRules::BrandList beer =
            ProductListRules::buildBrandList(catalogue.products, ApplicationFather::orderBeer);
        // Compares addresses, not values. The catalogue must be read with at() here: operator[] on
        // a non-const QList detaches shared storage, and the addresses would then differ even
        // though the list had copied nothing.
        QCOMPARE(&beer.brand(0).productList.at(0), &catalogue.products.at(0).productList.at(0));
        // Format positions count visible formats only. With index 1 hidden, position 1 in the list
        // is index 2 in the catalogue, and three of the four formats remain.
        QCOMPARE(&beer.format(2, 1), &catalogue.products.at(2).productList.at(2));
        QCOMPARE(beer.formatCount(2), 3);
        // A cell's copy of a brand that shows all its formats shares them with the catalogue.
        QVERIFY(beer.at(0).productList.constData() == catalogue.products.at(0).productList.constData());

        // A default filter state must return the same list, which the unchanged generation shows.
        // A search that leaves brands out gets a new generation, and so does a second build from
        // the same catalogue, so equal generations mean the same list and not merely equal
        // contents.
        const ProductListRules::BrandList same = ProductListRules::filteredBrands(beer, {}, {}, {});
        QCOMPARE(same.generation(), beer.generation());
        ProductListRules::FilterState search;
        search.searchText = QStringLiteral("velmo");
        const ProductListRules::BrandList velmo = ProductListRules::filteredBrands(beer, search, {}, {});
        QVERIFY(velmo.generation() != beer.generation());
        // The search keeps brands 1, 2 and 3, so row 2 is still brand 3. Its hidden format stays
        // skipped after filtering: visible position 2 is catalogue index 3.
        QCOMPARE(&velmo.format(2, 2), &catalogue.products.at(2).productList.at(3));
        QVERIFY(ProductListRules::buildBrandList(catalogue.products, ApplicationFather::orderBeer).generation()
                != beer.generation());

        // The session's catalogue changing afterwards leaves the list as it was built.
        catalogue.products[0].name = QStringLiteral("Otra");
        // Writing to the catalogue detaches its QList from the storage it shares with the list.
        // That is why the old name and brand 5 can still be read from the list below.
        catalogue.products.removeLast();
        QCOMPARE(beer.brand(0).name, QStringLiteral("Velmo Especial"));
        QCOMPARE(beer.identifiers(), (QList<qint64>{1, 2, 3, 4, 5}));
    }

    void brandListOfAKind()
    {
        ApplicationInformation catalogue = sampleCatalogue();
        // Brand 4 ties with brand 2, brand 3 loses one format to the brochures, brand 5
        // loses them all, and a brand without formats is there too.
        catalogue.products[3].position = 2;
        catalogue.products[2].productList[1].showOnBrochures = false;
        for (auto &format : catalogue.products[4].productList)
            format.showOnBrochures = false;
        Product empty;
        empty.id = 9;
        // Position 0 would sort this brand ahead of brand 1 if it were kept, so a wrongly kept
        // brand shows up at the front of the ids.
        empty.position = 0;
        catalogue.products.append(empty);
        // Taken after the edits above, so the comparison at the end detects only changes made by
        // buildBrandList.
        const QList<Product> before = catalogue.products;

        const ProductListRules::BrandList beer =
            ProductListRules::buildBrandList(catalogue.products, ApplicationFather::orderBeer);
        // Brand 4, moved to position 2, comes after brand 2 and before brand 3. Brand 5 has no
        // visible format left and drops out, as the brand without formats does.
        QCOMPARE(identifiers(beer), (QList<qint64>{1, 2, 4, 3}));
        QCOMPARE(formatIdentifiers(beer.at(3)), (QList<qint64>{301, 303, 304}));
        QCOMPARE(formatIdentifiers(beer.at(0)), (QList<qint64>{101, 102, 103, 104}));
        // Another application's brands only, and the catalogue is left as it was.
        QVERIFY(ProductListRules::buildBrandList(catalogue.products, ApplicationFather(8)).isEmpty());
        QCOMPARE(catalogue.products, before);
    }

    void filters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search"); // empty: no search
        QTest::addColumn<qint64>("property"); // 0: "Todos"
        QTest::addColumn<QList<qint64>>("listed");
        // The column holds an int, so the enum values are converted here and turned back in
        // filters().
        const int all = int(PriorityBrandFilter::all);
        const int priority = int(PriorityBrandFilter::priority);
        // The casts to qint64 matter: Qt Test checks the type of each value against its column,
        // and a plain 0 would be an int and stop the run.
        QTest::newRow("all, no search, Todos") << all << "" << qint64(0) << QList<qint64>{1, 2, 3, 4, 5};
        // The test passes 2, 5 and 77 as priority brands. No listed brand has id 77, and it must
        // simply have no effect.
        QTest::newRow("priority") << priority << "" << qint64(0) << QList<qint64>{2, 5};
        QTest::newRow("search in lower case") << all << "velmo" << qint64(0) << QList<qint64>{1, 2, 3};
        QTest::newRow("two words in capitals") << all << "VELMO T" << qint64(0) << QList<qint64>{2};
        QTest::newRow("search in capitals, catalogue form") << all << "VELMO-T" << qint64(0) << QList<qint64>{2};
        QTest::newRow("two words, the second whole") << all << "Sin Alcohol" << qint64(0) << QList<qint64>{3};
        QTest::newRow("blanks and dashes run together") << all << "velmo -  sin" << qint64(0) << QList<qint64>{3};
        QTest::newRow("search with an accent") << all << "Alhóndiga" << qint64(0) << QList<qint64>{4};
        QTest::newRow("accented capitals") << all << "RÍAS" << qint64(0) << QList<qint64>{5};
        // The search text goes through the same kind of normalization as the names but keeps its
        // last blank. "velmo " therefore needs a separator after the word and finds three brands,
        // while "lager " in the next row finds none.
        QTest::newRow("a blank ends a word") << all << "velmo " << qint64(0) << QList<qint64>{1, 2, 3};
        QTest::newRow("a blank is not trimmed") << all << "lager " << qint64(0) << QList<qint64>{};
        QTest::newRow("search under priority") << priority << "rias" << qint64(0) << QList<qint64>{5};
        QTest::newRow("property, all") << all << "" << qint64(2) << QList<qint64>{4};
        QTest::newRow("property, priority") << priority << "" << qint64(1) << QList<qint64>{2, 5};
        QTest::newRow("property without brands") << all << "" << qint64(7) << QList<qint64>{};
        QTest::newRow("property and search") << all << "velmo" << qint64(1) << QList<qint64>{1, 2, 3};
    }
    void filters()
    {
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(qint64, property);
        QFETCH(QList<qint64>, listed);
        // The catalogue here is a temporary that is gone at the end of this statement. The list is
        // used well after that, so it has to keep the records alive by itself.
        const ProductListRules::BrandList brands =
            ProductListRules::buildBrandList(sampleCatalogue().products, ApplicationFather::orderBeer);
        ProductListRules::FilterState state;
        state.filter = PriorityBrandFilter(filter);
        // An empty cell leaves the state at its default instead of assigning an empty text, and
        // property 0 likewise leaves propertyId untouched.
        if (!search.isEmpty())
            state.searchText = search;
        if (property != 0)
            state.propertyId = property;
        // The first set holds the priority brands and the second the priority formats. Both are
        // passed for the "all" rows too, where they must change nothing: those brands still show
        // all four formats.
        const ProductListRules::BrandList shown = ProductListRules::filteredBrands(brands, state, {2, 5, 77}, {201, 203});
        QCOMPARE(identifiers(shown), listed);
        for (qsizetype row = 0; row < shown.size(); ++row) {
            const Product brand = shown.at(row);
            if (state.filter == PriorityBrandFilter::priority) {
                // Only priority formats; a priority brand without any shows with none.
                QCOMPARE(formatIdentifiers(brand), brand.id == 2 ? (QList<qint64>{201, 203}) : QList<qint64>{});
            } else {
                QCOMPARE(brand.productList.size(), 4);
            }
        }
    }

    // The expected heights follow 160 times the largest factor of a row of formats, plus 40:
    // factors 1.0, 1.5 and 0.8 give 160 * 1.5 + 40 = 280. Bitterness or a non-empty list of
    // pairings adds 60, making 340; an empty list adds nothing. A second row of formats adds
    // another 160 times its own factor.
    void rowHeight_data()
    {
        QTest::addColumn<QList<double>>("factors");
        QTest::addColumn<std::optional<qint64>>("bitterness");
        QTest::addColumn<std::optional<QList<qint64>>>("pairings");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        using Pairings = std::optional<QList<qint64>>;
        // A typed empty optional is needed because std::nullopt has its own type, which would not
        // match the column.
        const std::optional<qint64> none;
        QTest::newRow("three formats") << QList<double>{1.0, 1.5, 0.8} << none << Pairings() << 280.0 << 1.5 << 1.0;
        QTest::newRow("with bitterness") << QList<double>{1.0, 1.5, 0.8} << std::optional<qint64>(2) << Pairings() << 340.0
                                         << 1.5 << 1.0;
        QTest::newRow("with pairings") << QList<double>{1.0, 1.5, 0.8} << none << Pairings(QList<qint64>{1}) << 340.0
                                       << 1.5 << 1.0;
        QTest::newRow("empty pairings") << QList<double>{1.0, 1.5, 0.8} << none << Pairings(QList<qint64>{}) << 280.0
                                        << 1.5 << 1.0;
        // Two rows of formats: 160 * 1.2 + 40 + 160 * 1.0 = 392. The last formats have a factor of
        // 0.9, yet the second row counts as 1.0, the least a row takes when there are two.
        QTest::newRow("eight formats") << QList<double>{1.0, 1.2, 0.7, 1.1, 1.2, 0.9, 0.9, 0.9} << none << Pairings()
                                       << 392.0 << 1.2 << 1.0;
        // The seventh format falls in the second row. The first row holds only 0.5 and is raised
        // to 1.0, so the height is 160 + 40 + 240 = 440.
        QTest::newRow("second row taller") << QList<double>{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.5} << none << Pairings()
                                           << 160 * 1.0 + 40 + 160 * 1.5 << 1.0 << 1.5;
        // Without formats the first factor falls back to 1.0, giving 160 + 40 = 200.
        QTest::newRow("no formats") << QList<double>{} << none << Pairings() << 200.0 << 1.0 << 1.0;
        // A single row keeps its small factor: 160 * 0.5 + 40 = 120. The second factor is still
        // reported as 1.0 but adds no height.
        QTest::newRow("small formats not raised") << QList<double>{0.5, 0.5} << none << Pairings() << 120.0 << 0.5 << 1.0;
    }
    void rowHeight()
    {
        QFETCH(QList<double>, factors);
        QFETCH(std::optional<qint64>, bitterness);
        QFETCH(std::optional<QList<qint64>>, pairings);
        QFETCH(double, height);
        QFETCH(double, first);
        QFETCH(double, second);
        const ProductListRules::RowHeight row = ProductListRules::brandRowHeight(brandWithFactors(factors, bitterness, pairings));
        // QCOMPARE compares doubles with a relative tolerance, so rounding in products such as 160
        // * 1.2 does not fail the test.
        QCOMPARE(row.height, height);
        QCOMPARE(row.factors.first, first);
        QCOMPARE(row.factors.second, second);
    }

    // The progress is count divided by maximum, capped at 1, so 7 of 6 is still 1.0. A maximum of
    // 0 cannot be divided by: the result is then 0 with nothing chosen and 1 as soon as one brand
    // is.
    void progress_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<float>("progress");
        QTest::newRow("a third") << 2 << qint64(6) << 2.0f / 6.0f;
        QTest::newRow("full") << 6 << qint64(6) << 1.0f;
        QTest::newRow("past the maximum") << 7 << qint64(6) << 1.0f;
        QTest::newRow("none") << 0 << qint64(6) << 0.0f;
        QTest::newRow("no room, none chosen") << 0 << qint64(0) << 0.0f;
        QTest::newRow("no room, one chosen") << 1 << qint64(0) << 1.0f;
    }
    void progress()
    {
        QFETCH(int, count);
        QFETCH(qint64, maximum);
        QFETCH(float, progress);
        QCOMPARE(ProductListRules::selectionProgress(count, maximum), progress);
    }

    void countsEachChosenBrandOnce()
    {
        const ApplicationInformation catalogue = sampleCatalogue();
        const ProductListRules::BrandList listed =
            ProductListRules::buildBrandList(catalogue.products, ApplicationFather::orderBeer);
        BrochureIntermediateData::BrandSelection selected;
        QCOMPARE(ProductListRules::countChosenBrands(listed, catalogue.products, selected), 0);
        // Two formats of one brand count once, so together with brand 2 the total is 2, not 3.
        selected[1] = {101, 102};
        selected[2] = {201};
        QCOMPARE(ProductListRules::countChosenBrands(listed, catalogue.products, selected), 2);
        // A brand not in the list, a format its brand does not show, an empty entry.
        selected[20] = {2001};
        selected[3] = {999};
        selected[4] = {};
        QCOMPARE(ProductListRules::countChosenBrands(listed, catalogue.products, selected), 2);
        // A format hidden from brochures does not count, even when chosen.
        ApplicationInformation hiding = catalogue;
        // Format 201 is the only one chosen for brand 2, so hiding it removes that brand from the
        // count. The second argument is still the unedited catalogue, which shows that visibility
        // is taken from the list.
        hiding.products[1].productList[0].showOnBrochures = false;
        const ProductListRules::BrandList hidden =
            ProductListRules::buildBrandList(hiding.products, ApplicationFather::orderBeer);
        QCOMPARE(ProductListRules::countChosenBrands(hidden, catalogue.products, selected), 1);
        // Nor one the catalogue's brand no longer lists.
        ApplicationInformation changed = catalogue;
        // The reverse case: the list still shows brand 1 with its formats, but the catalogue
        // passed in has none for it. A chosen format has to be found in both to count, so only
        // brand 2 remains.
        changed.products[0].productList.clear();
        QCOMPARE(ProductListRules::countChosenBrands(listed, changed.products, selected), 1);
    }

    void sentences()
    {
        QCOMPARE(ProductListRules::allowedCountsSentence({2, 3}), QStringLiteral("Debes elegir entre 2, 3 marcas."));
        // With no counts the sentence keeps the blanks on both sides of the gap, hence the two
        // blanks before "marcas".
        QCOMPARE(ProductListRules::allowedCountsSentence({}), QStringLiteral("Debes elegir entre  marcas."));
        Brochures::Type::Parameters parameters;
        // Default parameters allow no highlight, and the help text is then empty.
        QCOMPARE(ProductListRules::helpSentences(parameters, 6), QString());
        parameters.isHighlightable = true;
        const QString first = QStringLiteral(
            " En la pantalla Precios Recomendados podrás destacar una de las referencias que selecciones.");
        QCOMPARE(ProductListRules::helpSentences(parameters, 6), first);
        // The second sentence appears only once this number is set. Its limit is the maximum less
        // the places the highlight takes: 6 - 2 = 4. Both sentences start with a blank, so they
        // can be appended to other text directly.
        parameters.highLightedNumber = 2;
        QCOMPARE(ProductListRules::helpSentences(parameters, 6),
                 first + QStringLiteral(" El destacado ocupa 2 marcas, por lo que si quieres añadir un destacado "
                                        "podrás seleccionar como máximo 4 marcas."));
    }

    // The rows follow the choice of picture: one that matches the segment, even if its taste
    // differs, then the thumbnail of the type, then none. Taste 3 thus still gets the s1_t2
    // picture, while segment 2 falls back to the thumbnail.
    void newBrandFormats_data()
    {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<qint64>("segment");
        QTest::addColumn<qint64>("taste");
        QTest::addColumn<QString>("picture"); // empty: none
        QTest::addColumn<double>("factor");
        QTest::newRow("segment and taste") << 0 << qint64(1) << qint64(2) << "h-tipo_cana_s1_t2" << 1.0;
        QTest::newRow("segment, other taste") << 0 << qint64(1) << qint64(3) << "h-tipo_cana_s1_t2" << 1.0;
        QTest::newRow("no picture of the segment") << 0 << qint64(2) << qint64(2) << "h-tipo_cana_thumb" << 1.0;
        QTest::newRow("no taste pictures") << 1 << qint64(1) << qint64(2) << "h-tipo_doble_thumb" << 1.0;
        QTest::newRow("nothing at all") << 2 << qint64(1) << qint64(2) << "" << 1.0;
    }
    void newBrandFormats()
    {
        QFETCH(int, typeIndex);
        QFETCH(qint64, segment);
        QFETCH(qint64, taste);
        QFETCH(QString, picture);
        QFETCH(double, factor);
        // Copied by value, since the catalogue it comes from is a temporary that ends with this
        // statement. The sample needs a brochures section with at least three product types, as
        // the rows use indexes 0 to 2.
        const Brochures::ProductType type = sampleCatalogue().brochures->productTypes.at(typeIndex);
        qint64 next = -3;
        const Product::ProductFormat format = ProductListRules::makeNewBrandFormat(type, segment, taste, next);
        // The counter is passed by reference and lowered before it is used: starting at -3, both
        // the counter and the new id are -4. Repeated calls with the same counter therefore give
        // different ids.
        QCOMPARE(next, qint64(-4));
        QCOMPARE(format.id, qint64(-4));
        QCOMPARE(format.typeId, type.id);
        QCOMPARE(format.icon, type.name);
        QCOMPARE(format.position, type.position);
        QCOMPARE(format.factorCorrection, factor);
        // A format without an image is compared as an empty key, which matches the empty cell in
        // the table.
        QCOMPARE(format.image ? format.image->cacheKey : QString(), picture);
        QCOMPARE(format.imageThumb, format.image);
        QVERIFY(format.showOnBrochures);
        QVERIFY(!format.showOnSellingSheet && !format.isBottle && !format.isHighlightable && !format.showInPennant);
        // The volumes and bottles per box must be present and zero; an empty optional would not
        // compare equal to this.
        QCOMPARE(format.bottlesPerBox, std::optional<qint64>(0));
        QCOMPARE(format.minimumVolume, std::optional<qint64>(0));
        QCOMPARE(format.maximumVolume, std::optional<qint64>(0));
        QCOMPARE(format.minimalPrice, 0.01);
        QCOMPARE(format.priceMaximumAvise, 10.0);
        QVERIFY(!format.price && !format.bottleBoxImage && !format.isVolumeEditable);
    }

    void lowestNegativeIdentifiers()
    {
        QList<Product> brands = sampleCatalogue().products;
        // Without negative ids the result is 0, not the smallest positive id. A counter started
        // there and lowered before use gives -1 as its first new id.
        QCOMPARE(ProductListRules::lowestNegativeBrandIdentifier(brands), qint64(0));
        QCOMPARE(ProductListRules::lowestNegativeFormatIdentifier(brands), qint64(0));
        brands[1].id = -4;
        brands[2].productList[0].id = -7;
        brands[3].productList[2].id = -2;
        // Brand and format ids are searched separately: the format id -7 does not affect the brand
        // result of -4. Among the formats of all brands the lowest wins, so -7 is chosen over -2.
        QCOMPARE(ProductListRules::lowestNegativeBrandIdentifier(brands), qint64(-4));
        QCOMPARE(ProductListRules::lowestNegativeFormatIdentifier(brands), qint64(-7));
    }
};

QTEST_MAIN(TestProductListRules)
#include "tst_productlistrules.moc"
