/*
 * Pins down the raw numbers, texts, sections and JSON forms of the application, brochure,
 * promotion and father kinds. The lists of accepted numbers drive a scan that goes from number to
 * case and back, and further tables tie single cases to their texts and to the section they open.
 * JSON is checked on bare values and through KindHolder, where a bad element has to surface as an
 * error naming its place. The tests share only constant tables, so their order does not matter.
 */
#include "core/base/ApplicationKinds.h"
#include "core/base/JSONCoders.h"

#include <QSet>
#include <QTest>

namespace {

// The raw values each type must accept, and nothing else.
const QList<qint64> applicationTypeRaws{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 19, 20, 21, 23, 24, 25};
// The numbering has gaps, here 8 to 11 and 16 to 99, so a range check could not replace these
// lists.
const QList<qint64> brochureTypeRaws{1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 100, 101};
const QList<qint64> promotionTypeRaws{1, 2, 3};
const QList<qint64> applicationFatherRaws{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Takes a number to its case and back again, choosing the enum by name so that one test body
// serves four types. The result is empty for a refused number and also for an unknown type name,
// so a misspelled name fails on the first listed number.
std::optional<qint64> rawOf(const QString &type, qint64 raw)
{
    if (type == u"ApplicationType") {
        if (auto v = applicationTypeFromRawValue(raw))
            return rawValue(*v);
    } else if (type == u"BrochureType") {
        if (auto v = brochureTypeFromRawValue(raw))
            return rawValue(*v);
    } else if (type == u"PromotionType") {
        if (auto v = promotionTypeFromRawValue(raw))
            return rawValue(*v);
    } else if (type == u"ApplicationFather") {
        if (auto v = applicationFatherFromRawValue(raw))
            return rawValue(*v);
    }
    return std::nullopt;
}

// A stand-in for a catalogue record holding kinds, to see failures propagate.
struct KindHolder {
    QList<BrochureType> types;
    // Stays empty both when the key is absent and when it is null.
    std::optional<ApplicationFather> father;

    static JsonResult<KindHolder> fromJson(const QJsonValue &json)
    {
        // The calls to required and optional return nothing that is checked here; success or
        // failure comes out of finish, which takes the filled record by move. A caller must test
        // the result before using the record.
        JsonKeyReader in(json);
        KindHolder r;
        in.required("types", r.types);
        in.optional("applicationFather", r.father);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("types", types);
        // An empty father leaves the key out of the object instead of writing null.
        out.optional("applicationFather", father);
        return out.object();
    }
};

} // namespace

class TestApplicationKinds : public QObject {
    Q_OBJECT

private slots:
    void rawValuesAcceptedAreExactlyTheCases_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<qint64>>("raws");
        // The count comes from the list of cases the enum itself offers, which makes it
        // independent of the raw numbers written in this test.
        QTest::addColumn<qsizetype>("caseCount");
        QTest::newRow("ApplicationType") << "ApplicationType" << applicationTypeRaws << allApplicationTypes().size();
        QTest::newRow("BrochureType") << "BrochureType" << brochureTypeRaws << allBrochureTypes().size();
        QTest::newRow("PromotionType") << "PromotionType" << promotionTypeRaws << allPromotionTypes().size();
        QTest::newRow("ApplicationFather") << "ApplicationFather" << applicationFatherRaws << allApplicationFathers().size();
    }
    void rawValuesAcceptedAreExactlyTheCases()
    {
        QFETCH(QString, type);
        QFETCH(QList<qint64>, raws);
        QFETCH(qsizetype, caseCount);
        // Equal counts catch a case added to the enum but not to the list, even if its number lies
        // outside the range scanned below.
        QCOMPARE(caseCount, raws.size());
        // Each of these numbers must be refused unless it is listed. The two 64-bit limits matter
        // most, because the loop below does not reach them.
        for (qint64 raw : {qint64(-1), qint64(0), qint64(26), qint64(99), qint64(102), std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min()})
            QVERIFY2(!rawOf(type, raw) || raws.contains(raw), qPrintable(QString::number(raw)));
        // Runs past both ends of the lists, whose highest number is 101, so the gaps are tried
        // too: 12 must give no ApplicationType, while 13 must give one.
        for (qint64 raw = -2; raw <= 130; ++raw) {
            const std::optional<qint64> got = rawOf(type, raw);
            QVERIFY2(got.has_value() == raws.contains(raw), qPrintable(QString::number(raw)));
            // An accepted number must come back unchanged, or two numbers could have been mapped
            // to the same case.
            if (got)
                QCOMPARE(*got, raw);
        }
    }

    // The scan shows which numbers are accepted but not which case each one yields; swapping two
    // cases would pass there and fail here.
    void namedRawValues()
    {
        QCOMPARE(applicationTypeFromRawValue(25), ApplicationType::orderVitrina);
        QCOMPARE(applicationTypeFromRawValue(14), ApplicationType::mercado);
        QCOMPARE(brochureTypeFromRawValue(100), BrochureType::digital);
        QCOMPARE(brochureTypeFromRawValue(101), BrochureType::pennant);
        QCOMPARE(brochureTypeFromRawValue(13), BrochureType::encarte);
        QCOMPARE(applicationFatherFromRawValue(9), ApplicationFather::carteleriaVine);
        QCOMPARE(promotionTypeFromRawValue(3), PromotionType::carteleriaVino);
    }

    void applicationTypeTexts_data()
    {
        QTest::addColumn<ApplicationType>("type");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("image");
        using enum ApplicationType;
        // The parameters turn the literals into QString, so each row streams exactly the column
        // types declared above.
        const auto row = [](const char *name, ApplicationType t, const QString &d, const QString &i) {
            QTest::newRow(name) << t << d << i;
        };
        row("orderBeer", orderBeer, "Carta de Cervezas", "cartadecervezas");
        row("orderDrink", orderDrink, "Carta de Bebidas", "cartadebebidas");
        row("orderFood", orderFood, "Carta de Menú", "cartadecomidas");
        row("orderFlyer", orderFlyer, "Carta de Cervezas (hoja única)", "flyer");
        row("orderChalkboard", orderChalkboard, "Pizarra", "pizarra");
        row("orderVideo", orderVideo, "Video carta", "videocarta");
        row("orderMantel", orderMantel, "Mantelería", "manteleria");
        row("encarte", encarte, "Encarte de Cervezas", "encarte");
        row("orderVitrina", orderVitrina, "Carta Vitrina", "vitrina");
        row("orderWineA4", orderWineA4, "Carta de Vinos A4", "order_vino_a4");
        row("orderWineOrder", orderWineOrder, "Carta de Vinos", "order_vino_diptico_alto");
        row("carteleria", carteleria, "Cartelería Promocional", "carteleria");
        row("rrss", rrss, "Redes Sociales", "rrss");
        // This kind and mercado have neither text nor image. They are also the two that the home
        // screen leaves out.
        row("carteleriaVino", carteleriaVino, QString(), QString());
        row("textil", textil, "Textil", "textil");
        // Shares its image with textil, so an image name does not identify a kind.
        row("textilWine", textilWine, "Textil Vino", "textil");
        row("hojaVendedora", hojaVendedora, "Hoja vendedora", "hojavendedora");
        row("activaciones", activaciones, "Activaciones", "activaciones");
        row("mercado", mercado, QString(), QString());
    }
    void applicationTypeTexts()
    {
        QFETCH(ApplicationType, type);
        QFETCH(QString, display);
        QFETCH(QString, image);
        QCOMPARE(displayName(type), display);
        QCOMPARE(imageName(type), image);
    }

    // These texts are separate from those of ApplicationType, even for kinds of the same name: the
    // flyer is "Hoja única" here and "Carta de Cervezas (hoja única)" there. Both wine kinds read
    // "Carta de vinos", so the text cannot be turned back into a kind.
    void brochureTypeDisplayNames_data()
    {
        QTest::addColumn<BrochureType>("type");
        QTest::addColumn<QString>("display");
        using enum BrochureType;
        QTest::newRow("beer") << beer << "Carta de Cervezas";
        QTest::newRow("beverage") << beverage << "Carta de Bebidas";
        QTest::newRow("menu") << menu << "Carta de Menú";
        QTest::newRow("flyer") << flyer << "Hoja única";
        QTest::newRow("chalkboard") << chalkboard << "Pizarra";
        QTest::newRow("video") << video << "Video Carta";
        QTest::newRow("mantel") << mantel << "Mantelería";
        QTest::newRow("encarte") << encarte << "Encarte de Cervezas";
        QTest::newRow("vitrina") << vitrina << "Carta de vitrina";
        QTest::newRow("wineA4") << wineA4 << "Carta de vinos";
        QTest::newRow("wineOrder") << wineOrder << "Carta de vinos";
        QTest::newRow("digital") << digital << "Digital";
        QTest::newRow("pennant") << pennant << "Banderines";
    }
    void brochureTypeDisplayNames()
    {
        QFETCH(BrochureType, type);
        QFETCH(QString, display);
        QCOMPARE(displayName(type), display);
    }

    void homeScreenOffersAllButTwoKinds()
    {
        const QList<ApplicationType> &home = homeScreenApplicationTypes();
        // There are 19 application kinds, and without the two excluded below 17 remain.
        QCOMPARE(home.size(), 17);
        QCOMPARE(home.first(), ApplicationType::orderBeer);
        // Position matters: orderVitrina comes second although its raw value, 25, is the highest,
        // so the list is not in numeric order.
        QCOMPARE(home.at(1), ApplicationType::orderVitrina);
        QCOMPARE(home.last(), ApplicationType::activaciones);
        QVERIFY(!home.contains(ApplicationType::carteleriaVino));
        QVERIFY(!home.contains(ApplicationType::mercado));
        // Each kind on offer must lead somewhere, so adding one to the home screen also requires a
        // section for it.
        for (ApplicationType type : home)
            QVERIFY2(sectionIdentifier(type).has_value(), qPrintable(displayName(type)));
    }

    void sectionOpenedByKind_data()
    {
        QTest::addColumn<ApplicationType>("type");
        QTest::addColumn<std::optional<SectionIdentifier>>("section");
        using S = SectionIdentifier;
        QTest::newRow("orderWineA4") << ApplicationType::orderWineA4 << std::optional(S::Brochure(BrochureType::wineA4));
        QTest::newRow("orderVideo") << ApplicationType::orderVideo << std::optional(S::Brochure(BrochureType::video));
        QTest::newRow("carteleria") << ApplicationType::carteleria << std::optional(S::Promotion(PromotionType::promotion));
        // The names cross over: rrss opens the promotion section of kind carteleria, while the
        // application kind carteleria opens the one of kind promotion.
        QTest::newRow("rrss") << ApplicationType::rrss << std::optional(S::Promotion(PromotionType::carteleria));
        QTest::newRow("textilWine") << ApplicationType::textilWine << std::optional(S::Textile(ApplicationType::textilWine));
        QTest::newRow("hojaVendedora") << ApplicationType::hojaVendedora << std::optional(S::SellingSheet());
        QTest::newRow("activaciones") << ApplicationType::activaciones << std::optional(S::Activations());
        // An empty optional means that the kind opens no section, which callers have to handle.
        QTest::newRow("carteleriaVino") << ApplicationType::carteleriaVino << std::optional<S>();
        QTest::newRow("mercado") << ApplicationType::mercado << std::optional<S>();
    }
    void sectionOpenedByKind()
    {
        QFETCH(ApplicationType, type);
        QFETCH(std::optional<SectionIdentifier>, section);
        // Comparing the optionals covers both sides: an empty one equals only another empty one,
        // and two filled ones compare their sections.
        QVERIFY(sectionIdentifier(type) == section);
    }

    void sectionIdentifierEquality_data()
    {
        QTest::addColumn<std::optional<SectionIdentifier>>("a");
        QTest::addColumn<std::optional<SectionIdentifier>>("b");
        QTest::addColumn<bool>("equal");
        using S = SectionIdentifier;
        // Both sides are wrapped as filled optionals, which is why the test may dereference them
        // without checking.
        const auto row = [](const char *name, S a, S b, bool equal) {
            QTest::newRow(name) << std::optional(a) << std::optional(b) << equal;
        };
        // Equality needs the same case and the same value inside it; two brochure sections of
        // different kinds are different sections.
        row("wine kinds differ", S::Brochure(BrochureType::wineA4), S::Brochure(BrochureType::wineOrder), false);
        row("same brochure kind", S::Brochure(BrochureType::beer), S::Brochure(BrochureType::beer), true);
        row("promotion kinds differ", S::Promotion(PromotionType::carteleria), S::Promotion(PromotionType::promotion), false);
        row("selling sheet", S::SellingSheet(), S::SellingSheet(), true);
        row("textile kinds differ", S::Textile(ApplicationType::textil), S::Textile(ApplicationType::textilWine), false);
        row("cases without value differ", S::SellingSheet(), S::Activations(), false);
        row("rrss", S::rrss(), S::rrss(), true);
        // Promotion carteleria and Brochure beer both carry raw value 1, yet are other cases.
        row("same raw value, other case", S::Promotion(PromotionType::carteleria), S::Brochure(BrochureType::beer), false);
    }
    void sectionIdentifierEquality()
    {
        QFETCH(std::optional<SectionIdentifier>, a);
        QFETCH(std::optional<SectionIdentifier>, b);
        QFETCH(bool, equal);
        QCOMPARE(*a == *b, equal);
        // The swapped comparison makes sure that equality does not depend on which side comes
        // first.
        QCOMPARE(*b == *a, equal);
    }

    void hashingGoesByRawValue()
    {
        // wineA4 is given twice and stored once, while wineOrder stays separate although it has
        // the same display text.
        QSet<BrochureType> set{BrochureType::wineA4, BrochureType::wineOrder, BrochureType::wineA4};
        QCOMPARE(set.size(), 2);
        // With the same seed, 7, the case must hash exactly like its raw value held as a qint64.
        QCOMPARE(qHash(ApplicationType::orderVitrina, 7), qHash(qint64(25), 7));
    }

    void jsonIsTheBareRawValue()
    {
        QCOMPARE(encodeJsonValue(ApplicationType::orderVitrina), QJsonValue(25));
        QCOMPARE(encodeJsonValue(BrochureType::encarte), QJsonValue(13));
        QCOMPARE(encodeJsonValue(ApplicationFather::carteleriaVine), QJsonValue(9));
        QCOMPARE(encodeJsonValue(PromotionType::promotion), QJsonValue(2));
        QCOMPARE(decodeJsonValue<ApplicationType>(QJsonValue(23)).toOptional(), ApplicationType::encarte);
        // The same number means different things by type: 23 is encarte as an ApplicationType, but
        // the brochure kind encarte is 13 and 23 is refused.
        QCOMPARE(decodeJsonValue<BrochureType>(QJsonValue(23)).ok(), false);
    }

    // The error text starts with the path to the bad value, key first and then the zero-based
    // index. In [1,8] the 1 is accepted and the 8 fails, so the path is types[1].
    void jsonDecodingFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown brochure type in a list")
            << QByteArray("{\"types\":[1,8]}") << "types[1]: 8 is no case of BrochureType";
        // Numbers inside text are not converted, and in the next row 1.5 is not rounded to a case.
        QTest::newRow("text instead of a number")
            << QByteArray("{\"types\":[\"1\"]}") << "types[0]: expected an integer, found \"1\"";
        QTest::newRow("fraction") << QByteArray("{\"types\":[1.5]}") << "types[0]: expected an integer, found 1.5";
        // Optional excuses a missing or null value, not a wrong one: 11 is an error and does not
        // quietly become an empty father.
        QTest::newRow("optional present with an unknown number")
            << QByteArray("{\"types\":[],\"applicationFather\":11}") << "applicationFather: 11 is no case of ApplicationFather";
    }
    void jsonDecodingFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const auto result = decodeJSON<KindHolder>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().toString(), error);
    }

    // Both inputs must give the same record, so a reader of the result cannot tell a null father
    // from an absent one.
    void jsonOptionalKindAbsentOrNull_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("absent") << QByteArray("{\"types\":[100,101]}");
        QTest::newRow("null") << QByteArray("{\"types\":[100,101],\"applicationFather\":null}");
    }
    void jsonOptionalKindAbsentOrNull()
    {
        QFETCH(QByteArray, json);
        const auto result = decodeJSON<KindHolder>(json);
        QVERIFY2(result.ok(), qPrintable(result.error().toString()));
        QCOMPARE(result->types, (QList<BrochureType>{BrochureType::digital, BrochureType::pennant}));
        QVERIFY(!result->father.has_value());
        // Writing is not an exact mirror of the input: the null of the second row disappears, and
        // both rows produce the same object with types alone.
        QCOMPARE(result->toJson(), QJsonObject({{"types", QJsonArray{100, 101}}}));
    }
};

// Runs without creating an application object, since these checks need neither widgets nor an
// event loop.
QTEST_APPLESS_MAIN(TestApplicationKinds)
#include "tst_applicationkinds.moc"
