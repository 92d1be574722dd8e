/*
 * Checks the decision rules carried by the decoded catalogue records: selection bounds, fallbacks
 * between pictures or colours, orderings, length limits and which download addresses are accepted.
 * In the table-driven tests a slot ending in _data fills the rows, and its partner runs once per
 * row and reads the columns with QFETCH. The expected values rest on one record decoded from the
 * fixture bytes and shared by the tests. Since that record is constant, a test that needs other
 * field values changes a copy. initTestCase has to succeed first, because the shared record is
 * unwrapped without a further check.
 */
#include "CatalogueFixture.h"

#include "model/catalogue/ApplicationInformation.h"
#include "model/catalogue/ByPosition.h"

#include <QSet>
#include <QTest>

using namespace catalogue_fixture;

// QTest looks up a column's type through the metatype system, so the enum is declared to it before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Attribute::RowKind)
using QuantityFit = Brochures::Type::Parameters::QuantityFit;
Q_DECLARE_METATYPE(QuantityFit)

namespace {
using OptionalInt = std::optional<qint64>;

// Decodes once, on the first call, and hands out the same constant record afterwards. Tests copy
// the part they alter, so one row's changes cannot reach the next row.
const ApplicationInformation &sample()
{
    // The dereference relies on initTestCase having already shown that these same bytes decode.
    static const ApplicationInformation info = *ApplicationInformation::decode(sampleBytes());
    return info;
}

// The last field is the same for each resource built here, so two of them can differ only by hash
// or by path.
HashedResource resource(const QString &hash, const QString &path = QStringLiteral("http://127.0.0.1:8080/images/a.png"))
{
    return HashedResource{hash, QUrl(path), 1};
}

// Keeps the order of the list, so comparing the result checks both which entries were chosen and
// how they were sorted. It reads a member named identifier, which the entry type must have.
template <class T>
QList<qint64> idsOf(const QList<T> &list)
{
    QList<qint64> ids;
    for (const T &entry : list)
        ids.append(entry.identifier);
    return ids;
}
}

// Qt Test calls initTestCase first because of its name, then the other slots in the order
// declared. A slot ending in _data is not a test itself but the table for the slot with the same
// stem, so a new table-driven test needs both declared here.
class TestCatalogueRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void brandSelectionBounds_data();
    void brandSelectionBounds();
    void orderQuantity_data();
    void orderQuantity();
    void categoryLabelColours_data();
    void categoryLabelColours();
    void attributeRowKind_data();
    void attributeRowKind();
    void numberInput_data();
    void numberInput();
    void fieldExpression_data();
    void fieldExpression();
    void resourcesAreEqualByHash();
    void productTypePicture_data();
    void productTypePicture();
    void qrQuantityRows();
    void posterPicker();
    void orderingByPosition();
    void quotaBadge_data();
    void quotaBadge();
    void validationLimits();
    void textileRules();
    void formatConstructorMatchesDecoded();
    void downloadAddressIsAStrictUrl_data();
    void downloadAddressIsAStrictUrl();
};

void TestCatalogueRules::initTestCase()
{
    // A failure in this slot makes Qt Test skip the tests that follow, so a fixture that no longer
    // decodes shows up as one decoding error.
    QVERIFY2(ApplicationInformation::decode(sampleBytes()).ok(),
             qPrintable(ApplicationInformation::decode(sampleBytes()).error().toString()));
}

void TestCatalogueRules::brandSelectionBounds_data()
{
    QTest::addColumn<bool>("withMenuFormat");
    QTest::addColumn<OptionalInt>("layout");
    QTest::addColumn<OptionalInt>("minimum");
    QTest::addColumn<OptionalInt>("maximum");
    QTest::addColumn<OptionalInt>("listMinimum");
    QTest::addColumn<OptionalInt>("listMaximum");
    QTest::addColumn<qint64>("expectedMinimum");
    QTest::addColumn<qint64>("expectedMaximum");
    const OptionalInt none;
    // With withMenuFormat set, layout 1 uses the ordinary pair, 2 to 8. The other layouts tried
    // here, 2, 3 and none at all, use the list pair instead.
    QTest::newRow("ordinary layout") << true << OptionalInt(1) << OptionalInt(2) << OptionalInt(8) << OptionalInt(4) << OptionalInt(12) << qint64(2) << qint64(8);
    QTest::newRow("list layout") << true << OptionalInt(2) << OptionalInt(2) << OptionalInt(8) << OptionalInt(4) << OptionalInt(12) << qint64(4) << qint64(12);
    QTest::newRow("no layout chosen yet") << true << none << OptionalInt(2) << OptionalInt(8) << OptionalInt(4) << OptionalInt(12) << qint64(4) << qint64(12);
    // Layout 2 would select the list pair 4 to 12, but with withMenuFormat false the layout is
    // ignored and 2 to 8 applies.
    QTest::newRow("no layout to choose") << false << OptionalInt(2) << OptionalInt(2) << OptionalInt(8) << OptionalInt(4) << OptionalInt(12) << qint64(2) << qint64(8);
    // The list bounds are present, yet they must not stand in for the missing ordinary ones: the
    // result is 1 to 99, the defaults handed over by the test.
    QTest::newRow("absent bounds take defaults") << false << none << none << none << OptionalInt(4) << OptionalInt(12) << qint64(1) << qint64(99);
    // Each bound falls back by itself. The list minimum 4 is kept while the missing list maximum
    // becomes 99, not the ordinary maximum 8.
    QTest::newRow("absent list maximum") << true << OptionalInt(3) << OptionalInt(2) << OptionalInt(8) << OptionalInt(4) << none << qint64(4) << qint64(99);
}

void TestCatalogueRules::brandSelectionBounds()
{
    QFETCH(bool, withMenuFormat);
    QFETCH(OptionalInt, layout);
    QFETCH(OptionalInt, minimum);
    QFETCH(OptionalInt, maximum);
    QFETCH(OptionalInt, listMinimum);
    QFETCH(OptionalInt, listMaximum);
    QFETCH(qint64, expectedMinimum);
    QFETCH(qint64, expectedMaximum);

    // The beer parameters serve only as a complete record to start from; the five fields that the
    // rule is tested on are overwritten in this copy.
    Brochures::Type::Parameters parameters = *sample().brochures->parameters(BrochureType::beer);
    parameters.withMenuFormat = withMenuFormat;
    parameters.minBrandSelection = minimum;
    parameters.maxBrandSelection = maximum;
    parameters.minBrandListSelection = listMinimum;
    parameters.maxBrandListSelection = listMaximum;
    // 1 and 99 are the defaults for absent bounds, chosen to differ from the other bounds in the
    // table so that a wrong fallback is visible.
    const auto bounds = parameters.brandSelectionBounds(layout, 1, 99);
    QCOMPARE(bounds.minimum, expectedMinimum);
    QCOMPARE(bounds.maximum, expectedMaximum);
}

void TestCatalogueRules::orderQuantity_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QuantityFit>("fit");
    // The fixture's beer limits are 10 and 500, both inclusive: 9 and 501 fall outside, while 10
    // and 500 are within.
    QTest::newRow("below minimum") << true << qint64(9) << QuantityFit::belowMinimum;
    QTest::newRow("at minimum") << true << qint64(10) << QuantityFit::within;
    QTest::newRow("at maximum") << true << qint64(500) << QuantityFit::within;
    QTest::newRow("above maximum") << true << qint64(501) << QuantityFit::aboveMaximum;
    // 1000 is far above 500 but still counts as within, because the limits are not applied when
    // checkUnitsNumber is false.
    QTest::newRow("unchecked") << false << qint64(1000) << QuantityFit::within;
}

void TestCatalogueRules::orderQuantity()
{
    QFETCH(bool, checked);
    QFETCH(qint64, quantity);
    QFETCH(QuantityFit, fit);
    Brochures::Type::Parameters parameters = *sample().brochures->parameters(BrochureType::beer);
    parameters.checkUnitsNumber = checked;
    QCOMPARE(parameters.orderQuantityFit(quantity), fit);
    // The limits text does not depend on checkUnitsNumber: the unchecked row expects the same
    // wording as the others.
    QCOMPARE(parameters.orderQuantityLimitsText(), QStringLiteral("min: 10, max: 500"));
    QVERIFY(!parameters.picksOrderQuantity());
    // The same questions are put to other brochure types, so that both answers of each rule are
    // seen: beer does not pick its quantity and menu does, beer offers the prints and chalkboard
    // and flyer do not.
    QVERIFY(sample().brochures->parameters(BrochureType::menu)->picksOrderQuantity());
    QVERIFY(parameters.offersMenuFormatPrints());
    QVERIFY(!sample().brochures->parameters(BrochureType::chalkboard)->offersMenuFormatPrints());
    QVERIFY(!sample().brochures->parameters(BrochureType::flyer)->offersMenuFormatPrints());
}

void TestCatalogueRules::categoryLabelColours_data()
{
    QTest::addColumn<bool>("useTypology");
    QTest::addColumn<OptionalInt>("typologyId");
    QTest::addColumn<OptionalInt>("tasteId");
    QTest::addColumn<bool>("hasCategory");
    QTest::addColumn<bool>("listed"); // false: the screen offers no entries (another application's)
    QTest::addColumn<QString>("text");       // empty: the label keeps its colour
    QTest::addColumn<QString>("background");
    const OptionalInt none;
    // useColorTypology decides which id is looked up. Typology 1 supplies the colours here,
    // although taste 2 is also set and has colours of its own, as the third row shows.
    QTest::newRow("typology colours") << true << OptionalInt(1) << OptionalInt(2) << true << true << "#FFFFFF" << "#C8102E";
    QTest::newRow("taste colours") << false << OptionalInt(1) << OptionalInt(1) << true << true << "#003B5C" << "#D6EAF8";
    // The shared hexadecimal conversion, not the record, decides what "ambar" paints.
    QTest::newRow("colour text as the catalogue has it")
        << false << OptionalInt(1) << OptionalInt(2) << true << true << "ambar" << "#8B4513";
    // There is no fallback to the other list: typology 3 has no colours, so the label stays as it
    // is even though taste 1 has a pair.
    QTest::newRow("typology without colours") << true << OptionalInt(3) << OptionalInt(1) << true << true << "" << "";
    QTest::newRow("no such typology") << true << OptionalInt(42) << OptionalInt(1) << true << true << "" << "";
    // The same holds the other way round. Typology 1 has colours, but with useColorTypology false
    // a missing taste id ends the search.
    QTest::newRow("no taste id") << false << OptionalInt(1) << none << true << true << "" << "";
    QTest::newRow("no category") << true << OptionalInt(1) << OptionalInt(1) << false << true << "" << "";
    // The ids are those of a row that could be painted, so only the empty list can be the reason
    // for no colours.
    QTest::newRow("typology not offered") << true << OptionalInt(1) << OptionalInt(1) << true << false << "" << "";
}

void TestCatalogueRules::categoryLabelColours()
{
    QFETCH(bool, useTypology);
    QFETCH(OptionalInt, typologyId);
    QFETCH(OptionalInt, tasteId);
    QFETCH(bool, hasCategory);
    QFETCH(bool, listed);
    QFETCH(QString, text);
    QFETCH(QString, background);

    // A copy, since the ids, the flag and the category are changed for each row.
    Product brand = sample().products[0];
    brand.useColorTypology = useTypology;
    brand.category->typologyId = typologyId;
    brand.category->tasteId = tasteId;
    // The reset comes last because the two id assignments above go through the category, which
    // must still exist at that point.
    if (!hasCategory)
        brand.category.reset();
    const Brochures &brochures = *sample().brochures;
    const auto colours = Brochures::categoryLabelColours(
        brand, listed ? brochures.brandTypologies : QList<Brochures::BrandTipology>(),
        listed ? brochures.brandTastes : QList<Brochures::BrandTaste>());
    // An absent colour is mapped to an empty string to match the empty cells of the table, so this
    // check does not tell an absent colour from an empty one.
    QCOMPARE(colours.textColor.value_or(QString()), text);
    QCOMPARE(colours.backgroundColor.value_or(QString()), background);
}

void TestCatalogueRules::attributeRowKind_data()
{
    QTest::addColumn<qint64>("typeId");
    QTest::addColumn<Attribute::RowKind>("kind");
    QTest::newRow("9 picks") << qint64(9) << Attribute::RowKind::picker;
    QTest::newRow("10 picks") << qint64(10) << Attribute::RowKind::picker;
    QTest::newRow("2 attaches an image") << qint64(2) << Attribute::RowKind::image;
    QTest::newRow("3 is typed") << qint64(3) << Attribute::RowKind::text;
    // An id without a rule of its own ends up as a typed row rather than as an error, so an
    // attribute type that is new to the program can still be filled in.
    QTest::newRow("unknown 7 is typed") << qint64(7) << Attribute::RowKind::text;
}

void TestCatalogueRules::attributeRowKind()
{
    QFETCH(qint64, typeId);
    QFETCH(Attribute::RowKind, kind);
    Attribute attribute;
    attribute.typeId = typeId;
    QCOMPARE(attribute.rowKind(), kind);
}

void TestCatalogueRules::numberInput_data()
{
    QTest::addColumn<qint64>("typeId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("decimal comma") << qint64(3) << "12,50" << true;
    // The check runs on text that is still being edited. If "12," were refused, nobody could type
    // their way to "12,50".
    QTest::newRow("a decimal comma being typed") << qint64(3) << "12," << true;
    // Read as the shared number formatter reads: no exponent, no blank, no plus sign.
    QTest::newRow("exponent") << qint64(3) << "1e3" << false;
    QTest::newRow("leading blank") << qint64(3) << " 3" << false;
    QTest::newRow("plus sign") << qint64(3) << "+3" << false;
    // The form is a proper number, but the comma counts towards the length: six characters against
    // a limit of five. "12,50" and "12345" are exactly at the limit.
    QTest::newRow("six characters") << qint64(3) << "123,50" << false;
    QTest::newRow("letters") << qint64(3) << "abc" << false;
    // Empty text is accepted although it is not a number, so that a field can be emptied.
    QTest::newRow("cleared") << qint64(3) << "" << true;
    QTest::newRow("whole number") << qint64(3) << "12345" << true;
    // For type 1 neither the number form nor the length is checked: these 24 characters pass
    // although maxLength is 5.
    QTest::newRow("text input has no limit") << qint64(1) << "una frase bastante larga" << true;
}

void TestCatalogueRules::numberInput()
{
    QFETCH(qint64, typeId);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    Attribute attribute;
    attribute.typeId = typeId;
    // Applies to each row, the text type included, so the last row shows that the limit is ignored
    // there and not merely unset.
    attribute.maxLength = 5;
    QCOMPARE(attribute.acceptsEditedText(text), accepted);
}

void TestCatalogueRules::fieldExpression_data()
{
    QTest::addColumn<std::optional<QString>>("expression");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    const std::optional<QString> phone(QStringLiteral("^[0-9]{9}$"));
    QTest::newRow("matches") << phone << "612345678" << true;
    QTest::newRow("too short") << phone << "61234" << false;
    // The anchors ^ and $ match at line breaks too, so one fitting line is enough even when
    // another line does not fit.
    QTest::newRow("matches on a later line") << phone << "llamar al\n612345678" << true;
    // The expression is searched for, not matched against the whole value: "12" inside "calle 12"
    // is enough. A pattern must bring its own anchors to be strict.
    QTest::newRow("match anywhere") << std::optional<QString>(QStringLiteral("[0-9]+")) << "calle 12" << true;
    QTest::newRow("no expression") << std::optional<QString>() << "lo que sea" << true;
    // A broken pattern refuses the value, unlike a missing pattern, which accepts it.
    QTest::newRow("expression that does not compile") << std::optional<QString>(QStringLiteral("([")) << "x" << false;
}

void TestCatalogueRules::fieldExpression()
{
    QFETCH(std::optional<QString>, expression);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    ActivationsInformation::Definition::ActivationInformation::Attribute field;
    field.fieldValidation = expression;
    QCOMPARE(field.acceptsValue(value), accepted);
    // The message quotes the expression as it stands, even the one that does not compile. Without
    // an expression there is nothing to quote, so the message is left unchecked.
    if (expression)
        QCOMPARE(field.invalidValueMessage(), QStringLiteral("El formato para este campo es ") + *expression);
}

void TestCatalogueRules::resourcesAreEqualByHash()
{
    const HashedResource a = resource(QStringLiteral("abc"), QStringLiteral("http://127.0.0.1:8080/images/a.png"));
    const HashedResource b = resource(QStringLiteral("abc"), QStringLiteral("http://127.0.0.1:8080/images/b.png"));
    const HashedResource c = resource(QStringLiteral("xyz"), QStringLiteral("http://127.0.0.1:8080/images/a.png"));
    QVERIFY(a == b);
    QVERIFY(!(a == c));
    // a and b share a hash and collapse into one entry despite their different paths. This also
    // needs qHash to agree with the equality operator; otherwise the set could hold three.
    QCOMPARE((QSet<HashedResource>{a, b, c}).size(), 2);
    // The two prefetch modes select separate groups from the same record, and the counts 5 and 1
    // follow the fixture's images.
    QCOMPARE(sample().imagesToPrefetch(HashedResource::prefetchWithProgress).size(), 5);
    QCOMPARE(sample().imagesToPrefetch(HashedResource::prefetchInBackground).size(), 1);
}

void TestCatalogueRules::productTypePicture_data()
{
    QTest::addColumn<OptionalInt>("segment");
    QTest::addColumn<OptionalInt>("taste");
    QTest::addColumn<QString>("hash");
    QTest::newRow("segment and taste") << OptionalInt(1) << OptionalInt(2) << "h-tipo_cana_s1_t2";
    QTest::newRow("segment without taste") << OptionalInt(1) << OptionalInt() << "h-tipo_cana_s1";
    // Taste 3 has no picture in segment 1. The result is the segment's first taste picture, not
    // the segment picture without taste, which is used only when no taste is given.
    QTest::newRow("other taste takes the segment's first") << OptionalInt(1) << OptionalInt(3) << "h-tipo_cana_s1_t2";
    // Once the segment does not match, the taste is of no help: taste 2 has a picture in segment
    // 1, yet the thumbnail is used.
    QTest::newRow("other segment takes the thumbnail") << OptionalInt(5) << OptionalInt(2) << "h-tipo_cana_thumb";
    QTest::newRow("no segment takes the thumbnail") << OptionalInt() << OptionalInt(2) << "h-tipo_cana_thumb";
}

void TestCatalogueRules::productTypePicture()
{
    QFETCH(OptionalInt, segment);
    QFETCH(OptionalInt, taste);
    QFETCH(QString, hash);
    const Brochures::ProductType &type = sample().brochures->productTypes[0];
    // The optional can be dereferenced because each row expects some picture for the first product
    // type, at worst its thumbnail.
    QCOMPARE(type.pictureFor(segment, taste)->cacheKey, hash);
    // A type with neither taste pictures nor thumbnail has no picture at all.
    QVERIFY(!sample().brochures->productTypes[2].pictureFor(segment, taste).has_value());
    QCOMPARE(sample().brochures->productTypes[2].factorCorrectionOrDefault(), 1.0);
}

void TestCatalogueRules::qrQuantityRows()
{
    using Row = Brochures::BrandQrType::QuantityRow;
    // Copied because an entry is removed further down, which the shared record must not see.
    QList<Brochures::BrandQrType> offered = sample().brochures->brandQrTypes;
    QCOMPARE(Brochures::BrandQrType::subtypeForRow(offered, Row::mesa)->values, (QList<qint64>{10, 25, 50}));
    QCOMPARE(Brochures::BrandQrType::subtypeForRow(offered, Row::puerta)->name, QStringLiteral("Puerta"));
    // Here the subtype exists but has no values. That is a different answer from the empty
    // optional below, where there is no subtype for the row.
    QVERIFY(Brochures::BrandQrType::subtypeForRow(offered, Row::taco)->values.isEmpty());
    offered.removeAt(1); // no support type 2
    QVERIFY(!Brochures::BrandQrType::subtypeForRow(offered, Row::taco).has_value());
    // Removing one entry must not disturb the others: meta still resolves to id 4 in the shortened
    // list.
    QCOMPARE(Brochures::BrandQrType::subtypeForRow(offered, Row::meta)->id, 4);
}

void TestCatalogueRules::posterPicker()
{
    const Posters &posters = *sample().promotion;
    QCOMPARE(posters.promotions[0].pickerImage()->cacheKey, QStringLiteral("h-promo_11_es"));
    Posters::Promotion twoDefaults = posters.promotions[1];
    // A second copy of the same language gives the picker two equal candidates to choose from.
    twoDefaults.languages.append(twoDefaults.languages[1]);
    // The copy gets a key of its own, since otherwise the next check could not tell which
    // candidate was taken. The earlier one must win.
    twoDefaults.languages[2].image.cacheKey = QStringLiteral("third");
    QCOMPARE(twoDefaults.pickerImage()->cacheKey, QStringLiteral("h-promo_12_eu"));
    twoDefaults.languages.clear();
    // A promotion without languages has no picker image, which is an empty optional and not an
    // error.
    QVERIFY(!twoDefaults.pickerImage().has_value());

    QCOMPARE(idsOf(posters.offeredClassifications({1})), QList<qint64>{1});
    // Positions 2, 1, 1: the second, the third, the first.
    QCOMPARE(idsOf(posters.offeredClassifications({1, 2, 3})), (QList<qint64>{2, 3, 1}));
    // Ids that match no classification are passed over, so the result can be empty.
    QVERIFY(posters.offeredClassifications({42}).isEmpty());
    QCOMPARE(sortedByPosition(posters.promotions)[0].id, 12);
}

void TestCatalogueRules::orderingByPosition()
{
    const Attribute &weekday = sample().promotion->promotions[0].attributes[2];
    QList<QString> values;
    for (const auto &element : weekday.sortedValues())
        values.append(element.value);
    QCOMPARE(values, (QList<QString>{QStringLiteral("Lunes"), QStringLiteral("Martes"), QStringLiteral("Viernes")}));

    // Collected by hand because these entries are read through id, while idsOf reads identifier.
    QList<qint64> styles;
    for (const auto &style : sample().sellingSheet->sortedStyles())
        styles.append(style.id);
    QCOMPARE(styles, (QList<qint64>{2, 3, 1}));

    // The expected orders 2, 3, 1 and 2, 1, 3 differ from the order of the ids, so sorting by id
    // instead of position would fail here.
    QCOMPARE(idsOf(sample().textile->sortedSizes()), (QList<qint64>{2, 3, 1}));
    QCOMPARE(idsOf(sample().textile->sortedColors()), (QList<qint64>{2, 1, 3}));
    QCOMPARE(idsOf(sample().textile->sortedTypographies()), (QList<qint64>{1, 2}));
}

void TestCatalogueRules::quotaBadge_data()
{
    QTest::addColumn<qint64>("made");
    QTest::addColumn<qint64>("quota");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("text");
    QTest::newRow("quota used up") << qint64(3) << qint64(3) << "quota_circle_off" << "3/3";
    QTest::newRow("quota left") << qint64(2) << qint64(3) << "quota_circle_on" << "2/3";
    // The text is not capped at the quota: four made out of three reads "4/3", with the same
    // picture as a quota just used up.
    QTest::newRow("over quota") << qint64(4) << qint64(3) << "quota_circle_off" << "4/3";
}

void TestCatalogueRules::quotaBadge()
{
    QFETCH(qint64, made);
    QFETCH(qint64, quota);
    QFETCH(QString, image);
    QFETCH(QString, text);
    // auto drops the reference and makes a copy, so the two counts can be set without touching the
    // shared record.
    auto activation = sample().activations->definitionsList[0].activationsList[0];
    activation.numberMade = made;
    activation.quota = quota;
    QCOMPARE(activation.quotaBadgeImageName(), image);
    QCOMPARE(activation.quotaText(), text);
    // The comparison is strict: at 3 of 3 nothing is left.
    QCOMPARE(activation.hasQuotaLeft(), made < quota);
    // A fixed moment instead of the clock keeps the expected date constant.
    const QDateTime now(QDate(2026, 5, 1), QTime(10, 0));
    using ActivationInformation = ActivationsInformation::Definition::ActivationInformation;
    // From 1 May the earliest date is 15 days later, 16 May, and the time of day, 10:00, is
    // carried over unchanged.
    QCOMPARE(ActivationInformation::earliestEventDate(now, activation.antelationDays),
             QDateTime(QDate(2026, 5, 16), QTime(10, 0)));
}

void TestCatalogueRules::validationLimits()
{
    const Validations &v = sample().validations;
    // The fixture's limit is 20 and is inclusive, so 20 letters fit and 21 do not.
    QVERIFY(Validations::fitsLimit(QString(20, QLatin1Char('a')), v.blackboardProductNameLength));
    QVERIFY(!Validations::fitsLimit(QString(21, QLatin1Char('a')), v.blackboardProductNameLength));
    // A letter with a combining accent is one character, as a reader counts.
    const QString combined = QStringLiteral("n\u0303").repeated(20);
    // The string holds 40 UTF-16 units but 20 characters as read. A check based on size() would
    // refuse it.
    QVERIFY(Validations::fitsLimit(combined, v.blackboardProductNameLength));
    QVERIFY(!Validations::fitsLimit(combined + QLatin1Char('a'), v.blackboardProductNameLength));
    // The argument is the number already chosen: with 2 there is room for a third, with 3 there is
    // none.
    QVERIFY(v.allowsAnotherProductFormat(2));
    QVERIFY(!v.allowsAnotherProductFormat(3));
    QCOMPARE(v.priceDocument(QStringLiteral("archive_price"))->cacheKey, QStringLiteral("h-tarifa_precios"));
    // A name without a document gives an empty optional, so callers have to check before using the
    // result.
    QVERIFY(!v.priceDocument(QStringLiteral("archive_price_secondary")).has_value());
    QVERIFY(!v.priceDocument(QStringLiteral("otro")).has_value());

    const auto &format = sample().brochures->blackboardFormats[0];
    QVERIFY(format.isInFirstRow());
    QVERIFY(!sample().brochures->blackboardFormats[1].isInFirstRow());
    QVERIFY(format.allowsBrandCount(3));
    QVERIFY(!format.allowsBrandCount(4));
    // Mind the direction of this rule: true means the count is refused. 3 is too few, 12 is the
    // highest allowed count and 13 is too many.
    QVERIFY(format.isProductCountOutOfRange(3));
    QVERIFY(!format.isProductCountOutOfRange(12));
    QVERIFY(format.isProductCountOutOfRange(13));
}

void TestCatalogueRules::textileRules()
{
    const Textile &textile = *sample().textile;
    // One item list serves both applications. The type picks the defaults, item 1 for textil and
    // item 3 for textilWine.
    QCOMPARE(idsOf(Textile::defaultItems(textile.items, ApplicationType::textil)), QList<qint64>{1});
    QCOMPARE(idsOf(Textile::defaultItems(textile.items, ApplicationType::textilWine)), QList<qint64>{3});
    QVERIFY(textile.validations.cartMeetsMinimum(2));
    QVERIFY(!textile.validations.cartMeetsMinimum(1));
    // With a minimum of 0 even an empty cart is enough.
    Textile::Validations none{0, 25};
    QVERIFY(none.cartMeetsMinimum(0));
    QVERIFY(textile.validations.messageFits(QString(25, QLatin1Char('x'))));
    QVERIFY(!textile.validations.messageFits(QString(26, QLatin1Char('x'))));
    // Accents count with their letter here as well: 50 UTF-16 units make 25 characters, which is
    // exactly the limit.
    QVERIFY(textile.validations.messageFits(QStringLiteral("e\u0301").repeated(25)));
    QCOMPARE(sample().textileTypographies().size(), 2);
    // The whole record is copied so that its textile part can be taken away. The typographies are
    // then an empty list, and callers need no check for the missing part.
    ApplicationInformation withoutTextile = sample();
    withoutTextile.textile.reset();
    QVERIFY(withoutTextile.textileTypographies().isEmpty());
}

void TestCatalogueRules::formatConstructorMatchesDecoded()
{
    const Product::ProductFormat &f = sample().products[0].productList[2];
    // The arguments are matched by position alone, so they have to follow the constructor's order.
    // Swapping two of convertible types would still compile and show up only in the comparisons
    // below.
    const Product::ProductFormat built(f.id, f.typeId, f.factorCorrection, f.icon, f.image, f.imageThumb, f.position,
                                       f.showOnSellingSheet, f.showOnBrochures, f.isBottle, f.isHighlightable,
                                       f.showInPennant, f.positionHighlightable, f.bottlesPerBox, f.bottleBoxImage,
                                       f.minimalPrice, f.priceMaximumAvise, f.isVolumeEditable, f.minimumVolume,
                                       f.maximumVolume, f.price);
    QVERIFY(built == f);
    // Equality can leave fields out, as it does for HashedResource, so the written form is
    // compared too.
    QCOMPARE(built.toJson(), f.toJson());
}

void TestCatalogueRules::downloadAddressIsAStrictUrl_data()
{
    QTest::addColumn<QString>("path");
    // Each address is also its row's name. There is no column for the verdict, because the test
    // works it out from QUrl. The bytes \xc3\xa1 are UTF-8 for one accented letter, hence
    // fromUtf8; the escape ends before the g, which is no hexadecimal digit.
    for (const char *path : {"http://127.0.0.1:8080/images/marca_1.png", "https://cdn.example.com/a%20b.png?v=2#x",
                             "http://127.0.0.1:8080/images/a b.png", "http://127.0.0.1:8080/%zz.png",
                             "http://[bad", "http://127.0.0.1:99999/a.png", "http://127.0.0.1:8080/im\xc3\xa1genes/a.png",
                             "http://[::1]:8080/a.png", "relative/path.png", "http://host/a|b", "::", ""})
        QTest::newRow(path) << QString::fromUtf8(path);
}

void TestCatalogueRules::downloadAddressIsAStrictUrl()
{
    // The decoder's quick check for plain URL text must judge exactly as a strict parse.
    QFETCH(QString, path);
    const QJsonObject json{{QStringLiteral("hash"), QStringLiteral("h")}, {QStringLiteral("path"), path},
                           {QStringLiteral("download_type"), 1}};
    const auto decoded = HashedResource::fromJson(json);
    const QUrl strict(path, QUrl::StrictMode);
    // The verdict is taken from Qt's own strict parser at run time, so the decoder is held to
    // whatever the Qt in use accepts. An empty path is ruled out explicitly.
    const bool expected = !path.isEmpty() && strict.isValid();
    QCOMPARE(decoded.ok(), expected);
    if (expected) {
        QCOMPARE(decoded->downloadURL, strict);
        // The path is written in fully encoded form: "a%20b.png" must come back with its escape
        // and not with a blank.
        QCOMPARE(decoded->toJson().value(QLatin1String("path")).toString(), strict.toString(QUrl::FullyEncoded));
    } else {
        // The error must name the key at fault, so that a bad address is not taken for a missing
        // hash or download type.
        QCOMPARE(decoded.error().path, QStringLiteral("path"));
    }
}

// Runs under QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCatalogueRules)
#include "tst_cataloguerules.moc"
