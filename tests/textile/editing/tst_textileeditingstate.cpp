/*
 * Exercises the state of a textile order being edited: its cart, the garment selection, remembered
 * colours and font, taking over a saved order, validation, and building the order to save. Cart
 * and selection cases are small scripts that run() turns into calls on a new state; cartText() and
 * selectionText() then flatten the result into strings to compare. The state holds identifiers and
 * looks them up in the catalogue of the shared session, so some tests swap that catalogue halfway
 * to see which answers change.
 */
#include "textile/TextileCatalogueFixture.h"

#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {
using State = TextileIntermediateData;

// Writes a cart line as brand,format,gender,colour and then size=units, with lines joined by "|",
// for example "1,1,1,1:3=4,2=5". Lines and sizes keep the order in which the state stores them, so
// a comparison checks that order too. An empty cart gives an empty string.
QString cartText(const State &state)
{
    QStringList lines;
    for (const State::CartLine &line : state.order) {
        QStringList sizes;
        for (const State::SizeQuantity &size : line.sizes)
            sizes.append(QStringLiteral("%1=%2").arg(size.sizeIdentifier).arg(size.quantity));
        lines.append(QStringLiteral("%1,%2,%3,%4:")
                         .arg(line.item.brandIdentifier)
                         .arg(line.item.formatIdentifier)
                         .arg(line.item.genderIdentifier)
                         .arg(line.item.colorIdentifier)
                     + sizes.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('|'));
}

// Gives "-" for no value, which keeps an absent identifier apart from an identifier of 0.
QString value(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// Writes brand, format/gender, colour and typed sizes: "1,1/1,-,{2:4}" is brand 1, format 1 with
// gender 1, no colour, and 4 units of size 2. A size typed as 0 still shows, as "2:0", so it can
// be told from a size that was not entered.
QString selectionText(const State &state)
{
    QStringList sizes;
    QList<qint64> keys = state.selectedSizes.keys();
    // Sorted by identifier so that the text does not depend on the order in which keys() lists
    // them.
    std::sort(keys.begin(), keys.end());
    for (qint64 key : keys)
        sizes.append(QStringLiteral("%1:%2").arg(key).arg(state.selectedSizes.value(key)));
    const QString pair = state.selectedFormatAndGenderIdentifier
                             ? QStringLiteral("%1/%2")
                                   .arg(state.selectedFormatAndGenderIdentifier->first)
                                   .arg(state.selectedFormatAndGenderIdentifier->second)
                             : QStringLiteral("-");
    return value(state.selectedBrandIdentifier) + QLatin1Char(',') + pair + QLatin1Char(',')
           + value(state.selectedColorIdentifier) + QStringLiteral(",{") + sizes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Reverse of value(): "-" becomes no value. Other text is read as a number, and text that is not a
// number gives 0.
std::optional<qint64> optionalNumber(const QString &text)
{
    return text == QLatin1String("-") ? std::nullopt : std::optional<qint64>(text.toLongLong());
}

// Runs "add Q ID", "brand B|-", "format F G|-", "color C|-", "size Q S", each optionally
// followed by "=0" or "=1", the answer it must give.
bool run(State &state, const QString &script, QString &failure)
{
    // QVERIFY returns without a value and so cannot be used in a function that returns bool. A
    // wrong answer is written to failure instead, and the script stops at that step; the caller
    // reports the text.
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified() drops the blank after each ";". Left in, it would make the first word empty
        // and no verb would match.
        QStringList words = step.simplified().split(QLatin1Char(' '));
        // Stays empty for a step without "=", whose answer is then ignored.
        std::optional<bool> expected;
        if (words.last().startsWith(QLatin1Char('='))) {
            // takeLast() also removes the expected answer, so only verb and arguments remain. "add
            // 3 11 =1" leaves "add", "3" and "11" and calls addItem(3, 11): units first, then the
            // article.
            expected = words.takeLast() == QLatin1String("=1");
        }
        bool answer = false;
        // value() gives an empty string for a missing word, which the conversions below read as 0,
        // where indexing would run past the end of the list.
        const QString verb = words.value(0);
        if (verb == QLatin1String("add"))
            answer = state.addItem(words.value(1).toULongLong(), words.value(2).toLongLong());
        else if (verb == QLatin1String("brand"))
            answer = state.selectBrand(optionalNumber(words.value(1)));
        else if (verb == QLatin1String("format"))
            answer = words.value(1) == QLatin1String("-")
                         ? state.selectFormatAndGender(std::nullopt)
                         : state.selectFormatAndGender(State::FormatAndGender{words.value(1).toLongLong(),
                                                                               words.value(2).toLongLong()});
        else if (verb == QLatin1String("color"))
            answer = state.selectColor(optionalNumber(words.value(1)));
        else if (verb == QLatin1String("size"))
            answer = state.setSizeQuantity(words.value(1).toULongLong(), words.value(2).toLongLong());
        // The answer is printed as 0 or 1. A step "add 1 99 =1" that is refused is reported as:
        // step "add 1 99 =1" answered 0.
        if (expected && answer != *expected) {
            failure = QStringLiteral("step \"%1\" answered %2").arg(step.simplified()).arg(answer);
            return false;
        }
    }
    return true;
}

// The JSON has to decode to a customer, since value() is called without a check. Fields may be
// absent: the validation rows rely on customers without a name or an email.
SaveTextileOrder::Customer customerFrom(const QByteArray &json)
{
    return SaveTextileOrder::Customer::fromJson(QJsonDocument::fromJson(json).object()).toOptional().value();
}
}

// The tests work on a local State, except sharedSlotIsReplacedByTheReset(), which changes the
// shared one.
class TestTextileEditingState : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Several tests alter or
    // remove the session's catalogue, and without this the later ones would start from what they
    // left.
    void init()
    {
        const Textile textile = TextileCatalogueFixture::textile();
        TextileCatalogueFixture::installSession(&textile);
    }

    void cartAndSelection_data()
    {
        // A script works on either the cart or the selection, and the other column then shows that
        // it stayed untouched. In the first row article 11 enters as 2=3 and 12 as 3=4; adding 11
        // again drops 2=3 and appends 2=5, hence "3=4,2=5".
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("cart");
        QTest::addColumn<QString>("selection");
        // Sizes: 1 L, 2 S, 3 M. A cart line reads brand,format,gender,colour:size=units.
        QTest::newRow("units replace and move to the end") << "add 3 11 =1; add 4 12 =1; add 5 11 =1"
                                                            << "1,1,1,1:3=4,2=5" << "-,-,-,{}";
        // Articles 11 and 12 are sizes 2 and 3 of one garment, so taking 11 out leaves the line
        // with 3=2 alone.
        QTest::newRow("zero removes the size") << "add 3 11; add 2 12; add 0 11 =1" << "1,1,1,1:3=2" << "-,-,-,{}";
        // A line that loses its last size goes too: the cart is "" and not "1,1,1,1:".
        QTest::newRow("zero removes an emptied line") << "add 3 11; add 0 11 =1" << "" << "-,-,-,{}";
        QTest::newRow("zero of an article not in the cart") << "add 0 11 =1" << "" << "-,-,-,{}";
        // Articles 11 and 13 differ in colour only, and that is enough to keep them on separate
        // lines although both are size 2.
        QTest::newRow("another colour is another line") << "add 1 11; add 2 13" << "1,1,1,1:2=1|1,1,1,2:2=2"
                                                         << "-,-,-,{}";
        // Article 21 is of brand 2. A cart that holds brand 1 refuses it and keeps its contents;
        // the next row shows an empty cart accepting it.
        QTest::newRow("another brand refused") << "add 1 11; add 1 21 =0" << "1,1,1,1:2=1" << "-,-,-,{}";
        QTest::newRow("another brand on an empty cart") << "add 1 21 =1" << "2,1,1,1:2=1" << "-,-,-,{}";
        QTest::newRow("unknown article refused") << "add 1 99 =0" << "" << "-,-,-,{}";
        // Choosing the brand that is already selected is not a no-op: format, colour and sizes are
        // cleared all the same.
        QTest::newRow("brand clears the garment") << "brand 1; format 1 1; color 1; size 4 2; brand 1 =1" << ""
                                                  << "1,-,-,{}";
        // A refused call must leave the whole selection as it was, so the check has to come before
        // any clearing.
        QTest::newRow("unknown brand keeps everything") << "brand 1; format 1 1; color 1; size 4 2; brand 7 =0" << ""
                                                        << "1,1/1,1,{2:4}";
        // Unlike choosing a brand, removing it leaves format, colour and sizes in place, so a
        // garment can be selected without a brand.
        QTest::newRow("no brand clears the brand only") << "brand 1; format 1 1; color 1; size 4 2; brand - =1" << ""
                                                        << "-,1/1,1,{2:4}";
        QTest::newRow("format clears the colour, keeps the sizes")
            << "brand 1; format 1 1; color 1; size 4 2; format 2 1 =1" << "" << "1,2/1,-,{2:4}";
        QTest::newRow("format without brand refused") << "format 1 1 =0" << "" << "-,-,-,{}";
        // The pair 2/1 is accepted for brand 1 in a row above. It is refused here because the
        // check looks at the selected brand's garments, not at the whole catalogue.
        QTest::newRow("format not of the brand refused") << "brand 2; format 2 1 =0" << "" << "2,-,-,{}";
        // Units typed before the colour are lost when a colour is accepted: {2:4} becomes {}. A
        // change of format keeps them.
        QTest::newRow("colour empties the sizes") << "brand 1; format 1 1; size 4 2; color 2 =1" << ""
                                                  << "1,1/1,2,{}";
        QTest::newRow("colour not of the garment refused") << "brand 1; format 2 1; size 4 2; color 2 =0" << ""
                                                           << "1,2/1,-,{2:4}";
        QTest::newRow("colour before a format refused") << "brand 1; color 1 =0" << "" << "1,-,-,{}";
        // The second call overwrites the 4 units with 0 instead of adding to them. The entry stays
        // as 2:0, where a zero given to addItem() removes the size. No brand or format has to be
        // selected first.
        QTest::newRow("units replace per size, 0 kept") << "size 4 2 =1; size 0 2 =1; size 2 3" << ""
                                                        << "-,-,-,{2:0,3:2}";
        QTest::newRow("unknown size refused") << "size 1 99 =0" << "" << "-,-,-,{}";
    }

    void cartAndSelection()
    {
        QFETCH(QString, script);
        QFETCH(QString, cart);
        QFETCH(QString, selection);
        State state;
        QString failure;
        QVERIFY2(run(state, script, failure), qPrintable(failure));
        QCOMPARE(cartText(state), cart);
        QCOMPARE(selectionText(state), selection);
    }

    void cartItemsSortSizesAndGoMissingWithAnArticle()
    {
        State state;
        QVERIFY(state.addItem(2, 12)); // M
        QVERIFY(state.addItem(1, 11)); // S
        auto items = state.cartItems();
        QVERIFY(items);
        QCOMPARE(items->size(), 1);
        QCOMPARE(items->first().item.identifier, 11); // the first matching article, of any size
        QCOMPARE(items->first().sizes, (QList<State::SizeQuantity>{{2, 1}, {3, 2}})); // S before M
        QCOMPARE(cartText(state), QStringLiteral("1,1,1,1:3=2,2=1"));    // the cart keeps its own order

        // Selects the garment that is in the cart, without a colour, and types 7 units for a size
        // the cart lacks. The cart's units, 2:1 and 3:2, are returned and the typed ones are not.
        state.selectBrand(1);
        state.selectFormatAndGender(State::FormatAndGender{1, 1});
        state.setSizeQuantity(7, 1);
        QCOMPARE(state.sizesForSelection(), (QHash<qint64, quint64>{{2, 1}, {3, 2}}));

        // A catalogue update drops the M article: the cart can no longer be described.
        Textile textile = TextileCatalogueFixture::textile();
        // Only the catalogue changes. The cart still holds 3=2, the size that article 12 stood
        // for.
        textile.items.removeIf([](const Textile::Item &item) { return item.identifier == 12; });
        AppSingleton::shared().applicationInformation->textile = textile;
        // One size without an article makes the whole result empty, not just shorter, although
        // article 11 can still be found.
        QVERIFY(!state.cartItems());
        // With the cart not describable, the typed units come back instead: 7 of size 1.
        QCOMPARE(state.sizesForSelection(), (QHash<qint64, quint64>{{1, 7}}));
        // And the order leaves that size out rather than sending a wrong article.
        const auto order = state.makeSaveTextileOrder(OrderRequestType::saveCloud, false);
        QVERIFY(order);
        QCOMPARE(order->orderInformation.orderLines, (QList<SaveTextileOrder::Order::OrderLine>{{11, 1}}));
    }

    void rememberedColoursAndFonts()
    {
        State state;
        // The arguments are colour, brand, format and gender, while rememberedColor() takes the
        // last three. The memory is kept per garment, so colour 2 for 1,1,1 says nothing about
        // 1,2,1.
        QVERIFY(state.rememberColor(2, 1, 1, 1));
        QVERIFY(!state.rememberColor(2, 1, 2, 1)); // no black apron
        QCOMPARE(state.rememberedColor(1, 1, 1), std::optional<qint64>(2));
        QCOMPARE(state.rememberedColor(1, 2, 1), std::nullopt);
        QVERIFY(state.selectTypography(2));
        // A refused font leaves the earlier choice of 2 in place.
        QVERIFY(!state.selectTypography(5));
        QCOMPARE(state.selectedTypography(), std::optional<qint64>(2));
        // Black leaves the catalogue: still remembered while the garment exists.
        Textile textile = TextileCatalogueFixture::textile();
        textile.items.removeIf([](const Textile::Item &item) { return item.colorIdentifier == 2; });
        // The last font is the chosen one. The choice is looked up in the catalogue when it is
        // read, so it is no longer reported.
        textile.typographies.removeLast();
        AppSingleton::shared().applicationInformation->textile = textile;
        QCOMPARE(state.rememberedColor(1, 1, 1), std::optional<qint64>(2));
        QCOMPARE(state.selectedTypography(), std::nullopt);
    }

    void noCatalogueFindsNothing()
    {
        TextileCatalogueFixture::installSession(nullptr);
        State state;
        QVERIFY(!state.addItem(1, 11));
        QVERIFY(!state.selectBrand(1));
        QVERIFY(!state.selectTypography(1));
        // An empty cart needs no lookup and gives an empty list, which is different from no value.
        QCOMPARE(state.cartItems()->size(), 0);
        // The line is appended directly because addItem() refuses every article here. With one
        // line to describe and no catalogue, cartItems() has no value.
        state.order.append(State::CartLine{{1, 1, 1, 1}, {{2, 1}}});
        QVERIFY(!state.cartItems());
    }

    void loadOrderTakesTheOrderOver()
    {
        State state;
        // These three calls show what loadOrder() replaces and what it leaves: the 9 units of
        // article 14 must go, while the selected brand and the remembered colour must stay.
        state.selectBrand(1);
        state.rememberColor(2, 1, 1, 1);
        state.addItem(9, 14);
        SaveTextileOrder saved;
        saved.orderInformation.message = QStringLiteral("Bar Pepe");
        saved.orderInformation.typographyId = 2;
        saved.orderInformation.orderComment = QStringLiteral("urgente");
        saved.orderInformation.orderLines = {{11, 2}, {99, 1}, {13, 6}, {12, 3}, {11, 4}};
        saved.customer = customerFrom(R"({"orvo": "C-1", "name": "Bar Pepe"})");
        saved.filename = QStringLiteral("Pepe");
        saved.orderIdentifier = 4711;
        // Article 11 opens the first line with 2=2, 13 opens a second one for its colour, and 12
        // and the second 11 go back to the first as 3=3 and 2=4. addItem() would have replaced
        // 2=2.
        state.loadOrder(saved);
        // Unknown article 99 left out; lines of one garment together, entries not merged.
        QCOMPARE(cartText(state), QStringLiteral("1,1,1,1:2=2,3=3,2=4|1,1,1,2:2=6"));
        QCOMPARE(state.customizedText, QStringLiteral("Bar Pepe"));
        QCOMPARE(state.typographyIdentifier, std::optional<qint64>(2));
        QCOMPARE(state.orderComment, QStringLiteral("urgente"));
        QCOMPARE(state.customer, saved.customer);
        QCOMPARE(state.filename, QStringLiteral("Pepe"));
        QCOMPARE(state.orderIdentifier, std::optional<qint64>(4711));
        QCOMPARE(state.selectedBrandIdentifier, std::optional<qint64>(1));
        QCOMPARE(state.rememberedColor(1, 1, 1), std::optional<qint64>(2));

        // An order of articles the catalogue dropped: an empty cart, the rest taken over.
        SaveTextileOrder stale;
        stale.orderInformation.orderLines = {{98, 1}};
        // Loaded over a filled state on purpose. Fields that the new order lacks must be cleared,
        // or it would carry the file name and the identifier 4711 of the order before it.
        state.loadOrder(stale);
        QVERIFY(state.order.isEmpty());
        QCOMPARE(state.customizedText, QString());
        QVERIFY(!state.customer && !state.filename && !state.orderIdentifier && !state.typographyIdentifier);
    }

    void sharedSlotIsReplacedByTheReset()
    {
        auto first = State::shared();
        first->customizedText = QStringLiteral("x");
        QCOMPARE(State::shared(), first);
        // The reset puts another object in the slot instead of emptying the old one. Code that
        // kept an earlier result of shared() still holds the old order and has to call shared()
        // again.
        auto fresh = State::replaceSharedWithFresh();
        QVERIFY(fresh != first);
        QCOMPARE(State::shared(), fresh);
        QVERIFY(!State::shared()->customizedText);
    }

    void validationErrors_data()
    {
        QTest::addColumn<QByteArray>("customer"); // empty: none
        QTest::addColumn<QString>("text");        // "<none>": absent
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("units");
        QTest::addColumn<qint64>("font");         // 0: none
        QTest::addColumn<QStringList>("errors");
        // Name and contact are missing and the customer is still valid, as these two are errors
        // only when present and empty. The type is spelled out because a bare literal would go
        // into the row as a QString and not match the column.
        const QByteArray complete = R"({"orvo": "C-1", "email": "a@b.es", "telephone": "600"})";
        const QString cart5 = QStringLiteral("El carrito debe contener al menos 5 artículos.");
        // Fixes the order of the messages: customer, text, cart, font. Without a customer one
        // message replaces those for its fields. The column needs an exact type, hence qint64(0)
        // and not 0.
        QTest::newRow("empty state") << QByteArray() << "<none>" << 5 << 0 << qint64(0)
                                     << QStringList{"El cliente no es válido", "Debe rellenar el texto a mostrar", cart5,
                                                    "Seleccione una tipografía válida"};
        // Five units of a single article meet a minimum of 5, so units are counted and not cart
        // lines.
        QTest::newRow("complete") << complete << "Bar Pepe" << 5 << 5 << qint64(1) << QStringList{};
        QTest::newRow("name and contact absent pass") << complete << "x" << 0 << 0 << qint64(1) << QStringList{};
        QTest::newRow("empty name and contact")
            << QByteArray(R"({"orvo": "C-1", "email": "a@b.es", "telephone": "600", "name": "", "contact": ""})")
            << "x" << 0 << 0 << qint64(1)
            << QStringList{"Debe rellenar primero el nombre del establecimiento.", "Debe introducir un nombre de contacto."};
        // The email is absent while code and telephone are empty; here an absent field is an error
        // too, unlike name and contact.
        QTest::newRow("empty code, no mail, empty phone")
            << QByteArray(R"({"orvo": "", "telephone": ""})") << "x" << 0 << 0 << qint64(1)
            << QStringList{"Debe rellenar primero el código cliente.", "Debe introducir un email.",
                           "Debe introducir un teléfono."};
        // An emoji, precomposed accents and one accent written as a letter plus a combining mark.
        const QString twenty = QString::fromUtf8("Cañas y tapas 🍺 ááae\u0301");
        // The length is counted in characters as a reader sees them. The emoji takes two UTF-16
        // units and the combining mark one more, so QString::size() would give 22 and wrongly
        // exceed the limit of 20.
        QTest::newRow("20 characters with accents and an emoji")
            << complete << twenty << 0 << 0 << qint64(1) << QStringList{};
        QTest::newRow("21 characters") << complete << twenty + QStringLiteral("!") << 0 << 0 << qint64(1)
                                       << QStringList{"El texto a mostrar debe de tener una longitud máxima de 20"};
        QTest::newRow("a blank is a text") << complete << " " << 0 << 0 << qint64(1) << QStringList{};
        QTest::newRow("empty text") << complete << "" << 0 << 0 << qint64(1)
                                    << QStringList{"Debe rellenar el texto a mostrar"};
        QTest::newRow("minimum 0 switches the cart check off") << complete << "x" << 0 << 0 << qint64(1) << QStringList{};
        QTest::newRow("four of five") << complete << "x" << 5 << 4 << qint64(1) << QStringList{cart5};
        QTest::newRow("minimum 1 keeps the plural") << complete << "x" << 1 << 0 << qint64(1)
                                                    << QStringList{"El carrito debe contener al menos 1 artículos."};
        QTest::newRow("a font the catalogue dropped") << complete << "x" << 0 << 0 << qint64(7)
                                                      << QStringList{"Seleccione una tipografía válida"};
    }

    void validationErrors()
    {
        QFETCH(QByteArray, customer);
        QFETCH(QString, text);
        QFETCH(int, minimum);
        QFETCH(int, units);
        QFETCH(qint64, font);
        QFETCH(QStringList, errors);
        // The minimum is part of the catalogue, so the row's value has to be set before the
        // session is installed again over the one from init().
        Textile textile = TextileCatalogueFixture::textile();
        textile.validations.minimumOrderAmount = minimum;
        TextileCatalogueFixture::installSession(&textile);
        State state;
        if (!customer.isEmpty())
            state.customer = customerFrom(customer);
        if (text != QLatin1String("<none>"))
            state.customizedText = text;
        if (units > 0)
            QVERIFY(state.addItem(quint64(units), 11));
        // Set directly, because selectTypography() refuses a font the catalogue lacks and one row
        // needs font 7.
        if (font != 0)
            state.typographyIdentifier = font;
        QCOMPARE(state.validationErrors(), errors);
        // The second argument turns the checks on. An order must come out exactly when the list of
        // errors is empty, so the two methods cannot drift apart.
        QCOMPARE(state.makeSaveTextileOrder(OrderRequestType::sendToPrint, true).has_value(), errors.isEmpty());
    }

    void makeSaveTextileOrder()
    {
        State state;
        QVERIFY(state.addItem(2, 12)); // M
        QVERIFY(state.addItem(1, 11)); // S
        state.typographyIdentifier = 7; // not checked without the checks
        state.filename = QStringLiteral("Pepe");
        state.orderIdentifier = 5001;
        const auto order = state.makeSaveTextileOrder(OrderRequestType::sendPreview, false);
        QVERIFY(order);
        QCOMPARE(order->save, OrderRequestType::sendPreview);
        // An order line is an article and its units, found again from garment and size. The lines
        // follow the cart, so M comes before S, unlike in cartItems().
        QCOMPARE(order->orderInformation.orderLines, (QList<SaveTextileOrder::Order::OrderLine>{{12, 2}, {11, 1}}));
        QCOMPARE(order->orderInformation.applicationType, ApplicationType::textil);
        QCOMPARE(order->orderInformation.message, QString());
        QCOMPARE(order->orderInformation.typographyId, std::optional<qint64>(7));
        QCOMPARE(order->filename, QStringLiteral("Pepe"));
        QCOMPARE(order->orderIdentifier, std::optional<qint64>(5001));
        // Without a customer the order still carries a customer object, with both names as empty
        // strings.
        QCOMPARE(order->toJson().value(QStringLiteral("customer")).toObject(),
                 (QJsonObject{{QStringLiteral("contact"), QString()}, {QStringLiteral("name"), QString()}}));

        // No open textile section: no order to name one.
        const Textile textile = TextileCatalogueFixture::textile();
        // The catalogue is still installed and the checks are off, so the closed section alone
        // decides the result.
        TextileCatalogueFixture::installSession(&textile, false);
        QVERIFY(!state.makeSaveTextileOrder(OrderRequestType::saveCloud, false));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestTextileEditingState)
#include "tst_textileeditingstate.moc"
