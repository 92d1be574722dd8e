// Whether an order may be sent: every message of the checks, each from an order that is
// complete but for the one thing the row breaks, the exact lists of a fresh order, and
// the warnings about prices above the advised maximum.

#include "EditingFixture.h"

#include <QTest>

#include <functional>

using Order = BrochureIntermediateData;
using Setup = std::function<void(EditingFixture &, Order &)>;

// QTest's addColumn and QFETCH need every column type known to Qt's meta-type system. These
// registrations must stand at global scope, ahead of the first addColumn that names the type, or
// the data functions do not compile.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(OrderRequestType)
Q_DECLARE_METATYPE(BrochureType)

namespace {

// Decodes the text before repeating it, so times counts copies of the whole text, not bytes. "ñ"
// taken 141 times is 141 characters, though it fills 282 bytes in UTF-8.
QString repeated(const char *text, int times)
{
    return QString::fromUtf8(text).repeated(times);
}

// Puts the drinks screen's state in place for a typed product of category 1 ("Vinos").
void typedWine(Order &order, const QString &name, std::optional<double> price1, std::optional<double> price2)
{
    // addBeverage comes first because it hands out the identifier that the selection and both
    // prices are filed under. The same format, "Copa", is used in the three later calls, so the
    // prices belong to the format that was selected.
    const auto product = order.addBeverage(name, 1, false);
    order.selectBeverage(true, 1, product->identifier, false, QStringLiteral("Copa"));
    // A std::nullopt passed by the caller goes straight through as a missing price. That is how a
    // row gets a drink with just one price absent: 2.5 with std::nullopt yields the message about
    // the second price.
    order.setBeveragePrice(PriceType::main, product->identifier, price1, QStringLiteral("Copa"));
    order.setBeveragePrice(PriceType::terrace, product->identifier, price2, QStringLiteral("Copa"));
}

} // namespace

// Every test builds its own EditingFixture, takes an order from it, changes the order or the
// fixture, and compares the whole list of messages, so an extra, missing or reordered message
// fails as well. Blocking messages come from validationErrors and depend on the kind of request;
// advice on high prices comes from brandFormatWarnings. The functions ending in _data feed the
// rows of the function with the same name.
class TestBrochureValidation : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before each data row, not just before each test function, so no row starts
    // from the documents of the row before it.
    void init() { EditingFixture::clearDocuments(); }

    void completeOrderPasses_data()
    {
        QTest::addColumn<BrochureType>("type");
        QTest::addColumn<OrderRequestType>("request");
        QTest::newRow("beer, print") << BrochureType::beer << OrderRequestType::sendToPrint;
        QTest::newRow("beer, preview") << BrochureType::beer << OrderRequestType::sendPreview;
        QTest::newRow("drinks, print") << BrochureType::beverage << OrderRequestType::sendToPrint;
        QTest::newRow("chalkboard, print") << BrochureType::chalkboard << OrderRequestType::sendToPrint;
    }

    // This is the baseline for the table of broken parts: a message there can be blamed on the
    // row's change only while the untouched order gives none.
    void completeOrderPasses()
    {
        QFETCH(BrochureType, type);
        QFETCH(OrderRequestType, request);
        EditingFixture fixture;
        // login is an optional, so it needs a value before the flag can be set through it. With
        // the customer code demanded, the test also shows that the complete order carries one.
        fixture.login = LoginResult{};
        fixture.login->customerCodeRequired = true;
        const auto order = fixture.makeCompleteOrder(type);
        QCOMPARE(order->validationErrors(request), QStringList());
        QCOMPARE(order->brandFormatWarnings(), QStringList());
    }

    void freshOrder_data()
    {
        QTest::addColumn<OrderRequestType>("request");
        QTest::addColumn<QStringList>("expected");
        const QString languages = QStringLiteral("Faltan por seleccionar los idiomas");
        // The minimum here is 4, the same as in the row that sets selectedFormatVisualizeId to 2.
        // The complete beer order is held to a minimum of 2 instead.
        const QString brands = QStringLiteral("El número de marcas seleccionadas es inferior a 4.");
        const QString style = QStringLiteral("No hay ningún estilo seleccionado.");
        const QString online = QStringLiteral("No hay ningún estilo online seleccionado.");
        // A preview leaves out the four messages about customer data and keeps the rest in the
        // same order. Sequence matters, since QCOMPARE compares the lists entry by entry.
        QTest::newRow("preview") << OrderRequestType::sendPreview << QStringList{languages, brands, style, online};
        QTest::newRow("print") << OrderRequestType::sendToPrint
                               << QStringList{languages,
                                              QStringLiteral("El nombre del establecimiento es obligatorio."),
                                              QStringLiteral("El email es obligatorio."),
                                              QStringLiteral("El teléfono es obligatorio."),
                                              QStringLiteral("El nombre de contacto es obligatorio."),
                                              brands,
                                              style,
                                              online};
    }

    // A fresh beer menu, nothing chosen: digital on, paper off, so no count or print-format
    // message; no customer-code message without a login that asks for it.
    void freshOrder()
    {
        QFETCH(OrderRequestType, request);
        QFETCH(QStringList, expected);
        EditingFixture fixture;
        // makeOrder takes no brochure type, so the section is set by hand before the order is
        // made. makeCompleteOrder is given the type instead.
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        const auto order = fixture.makeOrder();
        QCOMPARE(order->validationErrors(request), expected);
    }

    void oneMessagePerBrokenPart_data()
    {
        QTest::addColumn<BrochureType>("type");
        QTest::addColumn<OrderRequestType>("request");
        QTest::addColumn<Setup>("breakIt");
        QTest::addColumn<QStringList>("expected");
        const auto print = OrderRequestType::sendToPrint;
        const auto preview = OrderRequestType::sendPreview;
        const auto beer = BrochureType::beer;
        // The typed parameters do the conversions that the stream operators of a QTest row cannot.
        // A lambda has a type of its own, which would not match the Setup column, and a braced
        // list cannot be streamed at all. Passing {} as the last argument means that no message is
        // expected.
        const auto row = [](const char *name, BrochureType type, OrderRequestType request, Setup setup,
                            QStringList expected) {
            QTest::newRow(name) << type << request << setup << expected;
        };

        row("no menu format", beer, print, [](EditingFixture &, Order &o) {
            o.includePaperBrochure = false;
            o.includeDigitalBrochure = false;
        }, {"Ha de seleccionar un formato de generación de la Carta (Impresa, Vídeo, Online)"});
        row("no languages", beer, preview, [](EditingFixture &, Order &o) { o.selectedLanguageIdentifiers.reset(); },
            {"Faltan por seleccionar los idiomas"});
        // Two languages leave the catalogue while the order stays untouched. The order still holds
        // its counts, yet for print they are reported missing too: a selection that no longer
        // matches the catalogue costs the counts as well. The last entry is removed first, so
        // index 1 still means the same language.
        row("language gone from the catalogue", beer, print,
            [](EditingFixture &f, Order &) { f.brochures().languages.removeLast(); f.brochures().languages.removeAt(1); },
            {"Faltan por seleccionar los idiomas", "No se ha introducido un número de cartas."});
        row("no counts", beer, print, [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures.reset(); },
            {"No se ha introducido un número de cartas."});
        // The limits are 10 and 500, both allowed. 9 and 501 are the nearest values outside, while
        // the later rows with a main count of 10 or 500 get no message about it. The secondary 15
        // is in range, so just the main count speaks.
        row("main count below the minimum", beer, print,
            [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures = Order::MainAndSecondary{9, 15}; },
            {"El número de cartas principal es inferior al mínimo permitido (10)."});
        row("main count above the maximum", beer, print,
            [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures = Order::MainAndSecondary{501, 15}; },
            {"El número de cartas principal es superior al máximo permitido (500)."});
        // 7 is below the minimum of 10 and also above the lowered maximum of 5, and just the first
        // is reported: a count gets one message, with the minimum taking precedence. The absent
        // secondary count brings no message, although multiple prices are on for this type.
        row("minimum above maximum says only inferior", beer, print, [](EditingFixture &f, Order &o) {
            f.parameters(BrochureType::beer).maximumOrderQuantity = 5;
            o.selectedNumberOfBrochures = Order::MainAndSecondary{7, std::nullopt};
        }, {"El número de cartas principal es inferior al mínimo permitido (10)."});
        row("secondary count below the minimum", beer, print,
            [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures = Order::MainAndSecondary{10, 0}; },
            {"El número de cartas secundario es inferior al mínimo permitido (10)."});
        row("secondary count above the maximum", beer, print,
            [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures = Order::MainAndSecondary{500, 501}; },
            {"El número de cartas secundario es superior al máximo permitido (500)."});
        // The same counts as in the row with a secondary count below the minimum. With multiPrices
        // off, the 0 is no longer judged.
        row("secondary count unchecked without multiple prices", beer, print, [](EditingFixture &f, Order &o) {
            f.parameters(BrochureType::beer).multiPrices = false;
            o.selectedNumberOfBrochures = Order::MainAndSecondary{10, 0};
        }, {});
        row("counts unchecked for a preview", beer, preview,
            [](EditingFixture &, Order &o) { o.selectedNumberOfBrochures.reset(); }, {});
        // The code is present but empty, which counts as missing. The login has to be created
        // before its flag can be set, because the fixture starts this row without one.
        row("customer code required", beer, print, [](EditingFixture &f, Order &o) {
            f.login = LoginResult{};
            f.login->customerCodeRequired = true;
            o.customerInformation->orvo = QString();
        }, {"El código cliente debe informarse."});
        // Here a login exists but leaves the flag at its default, so even an absent code passes. A
        // login alone does not make the code mandatory.
        row("customer code not asked for", beer, print,
            [](EditingFixture &f, Order &o) {
                f.login = LoginResult{};
                o.customerInformation->orvo.reset();
            }, {});

        // The length rows use a preview on purpose: text that is too long is reported even there,
        // unlike missing customer data, which matters for print. 141 is the first length past the
        // limit of 140, and most of the rows below also go one past theirs.
        row("free text 1 too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->freeText1 = repeated("a", 141); },
            {"El texto libre 1 tiene una longitud mayor a la permitida (140)."});
        row("free text 2 too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->freeText2 = repeated("ñ", 141); },
            {"El texto libre 2 tiene una longitud mayor a la permitida (140)."});
        row("free text 3 too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->freeText3 = repeated("x", 200); },
            {"El texto libre 3 tiene una longitud mayor a la permitida (140)."});
        // Half of the text is a ready-made accented letter and half is an "e" followed by a
        // combining accent. QString holds 70 + 140 = 210 units, yet the text passes the limit of
        // 140, so the length must be counted in visible characters. Comparing QString::size() with
        // the limit would fail this row.
        row("free text at the limit, accents as one", beer, preview, [](EditingFixture &, Order &o) {
            o.customerInformation->freeText1 = repeated("é", 70) + repeated("e\xcc\x81", 70);
        }, {});
        row("local phone too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->localPhone = repeated("9", 16); },
            {"El teléfono del local tiene una longitud mayor a la permitida (15)."});
        row("url too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->url = repeated("w", 121); },
            {"La url introducida tiene una longitud mayor a la permitida (120)."});
        row("instagram too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->instagram = repeated("i", 61); },
            {"La dirección de instagram introducida tiene una longitud superior a la permitida (60)."});
        row("twitter too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->twitter = repeated("t", 31); },
            {"El nick de twitter tiene una longitud superior a la permitida (30)."});
        row("facebook too long", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation->facebook = repeated("f", 101); },
            {"La url de facebook tiene una longitud superior a la permitida (100)."});

        row("no establishment name", beer, print, [](EditingFixture &, Order &o) { o.customerInformation->name.clear(); },
            {"El nombre del establecimiento es obligatorio."});
        row("no email", beer, print, [](EditingFixture &, Order &o) { o.customerInformation->email.reset(); },
            {"El email es obligatorio."});
        // An optional that holds an empty string is treated like one without a value, which the
        // email and contact rows cover with reset().
        row("empty telephone", beer, print, [](EditingFixture &, Order &o) { o.customerInformation->telephone = QString(); },
            {"El teléfono es obligatorio."});
        row("no contact", beer, print, [](EditingFixture &, Order &o) { o.customerInformation->contact.reset(); },
            {"El nombre de contacto es obligatorio."});
        // The whole customer record is gone, not just its fields. The length checks also run for a
        // preview, so they have to cope with an order that has no record.
        row("mandatory data only for print", beer, preview,
            [](EditingFixture &, Order &o) { o.customerInformation.reset(); }, {});

        // The complete order counts 3 brands: two with selected formats, plus the highlighted one.
        // Dropping the highlight alone would leave 2, which is still allowed, so brand 2 has to go
        // as well to bring the count down to 1.
        row("too few brands", beer, print, [](EditingFixture &, Order &o) {
            o.updateHighlightedProducts(false, 101, 1);
            o.selectProduct(false, 201, 2);
        }, {"El número de marcas seleccionadas es inferior a 2."});
        // Nothing in the order changes. Its two brands with formats would fit a maximum of 2, but
        // the highlighted one counts on top, and 3 is too many.
        row("highlighted brands count", beer, print,
            [](EditingFixture &f, Order &) { f.parameters(BrochureType::beer).maxBrandSelection = 2; },
            {"El número de marcas seleccionadas es superior a 2."});
        // The same 3 brands that satisfy the usual minimum of 2 fall short of the list layout's
        // minimum of 4.
        row("list layout takes the list limits", beer, print,
            [](EditingFixture &, Order &o) { o.selectedFormatVisualizeId = 2; },
            {"El número de marcas seleccionadas es inferior a 4."});
        // Each of the two brands has a single format selected, so each gets its own message, in
        // the order of the brand identifiers.
        row("too few formats", beer, print,
            [](EditingFixture &f, Order &) { f.parameters(BrochureType::beer).minFormatSelected = 2; },
            {"El número de formatos seleccionado para la marca Velmo Especial es inferior al mínimo (2).",
             "El número de formatos seleccionado para la marca Velmo Tostada es inferior al mínimo (2)."});
        // Brand 2 already has product 201, so these three bring it to 4 formats against a maximum
        // of 3. Each added format gets both prices, which leaves the number of formats as the one
        // thing out of range.
        row("too many formats", beer, print, [](EditingFixture &, Order &o) {
            for (const qint64 product : {202, 203, 204}) {
                o.selectProduct(true, product, 2);
                o.setPrice(3, PriceType::main, product, 2);
                o.setPrice(3, PriceType::terrace, product, 2);
            }
        }, {"El número de formatos seleccionados para la marca Velmo Tostada es superior al máximo (3)."});
        // Brand 99 has no formats and would fall below the minimum of 1 if it were judged. A brand
        // missing from the catalogue is passed over here, whereas an unknown brand among the
        // prices does give a message.
        row("format counts pass over unknown brands", beer, print, [](EditingFixture &f, Order &o) {
            f.parameters(BrochureType::beer).minFormatSelected = 1;
            o.selectedBrands.insert(99, {});
        }, {});

        const auto drinks = BrochureType::beverage;
        row("drink category without an entry", drinks, print,
            [](EditingFixture &, Order &o) { o.selectedBeverages.insert(-7, {}); },
            {"Alguna de las categorías de bebidas no ha sido seleccionada correctamente."});
        row("typed category without a name", drinks, print, [](EditingFixture &, Order &o) {
            o.selectBeverage(true, o.addBeverage(QString(), 0, true)->identifier, 0, true, std::nullopt);
        }, {"El nombre de una categoría personalizada se encuentra vacío."});
        // The identifier -9 is written straight into the order's maps, bypassing addBeverage, so
        // no product stands behind it. It is given a format because a product without one may go
        // unchecked, as a later row shows.
        row("drink format without an entry", drinks, print, [](EditingFixture &, Order &o) {
            o.selectBeverage(true, 1, 0, true, std::nullopt);
            o.selectedBeverages[1].insert(-9);
            o.selectedProductFormat.insert(-9, {QStringLiteral("Copa")});
        }, {"Alguno de los productos de la categoría \"Vinos\" no ha sido seleccionado correctamente."});
        row("typed drink without a name", drinks, print,
            [](EditingFixture &, Order &o) { typedWine(o, QString(), 2.5, 3.0); },
            {"El nombre de un producto personalizado en la categoría \"Vinos\" se encuentra vacío."});
        row("drink without a main price", drinks, print,
            [](EditingFixture &, Order &o) { typedWine(o, QStringLiteral("Verdejo"), std::nullopt, 3.0); },
            {"El precio principal para el producto \"Verdejo\" en la categoría \"Vinos\" se encuentra vacío."});
        row("drink without a second price", drinks, print,
            [](EditingFixture &, Order &o) { typedWine(o, QStringLiteral("Verdejo"), 2.5, std::nullopt); },
            {"El precio secundario para el producto \"Verdejo\" en la categoría \"Vinos\" se encuentra vacío."});
        // addBeverage without selectBeverage: the product exists but has no format and no prices,
        // and the missing prices raise nothing.
        row("drink product without a format is not checked", drinks, print, [](EditingFixture &, Order &o) {
            o.addBeverage(QStringLiteral("Verdejo"), 1, false);
        }, {});
        row("drinks unchecked on a beer menu", beer, print,
            [](EditingFixture &, Order &o) { o.selectedBeverages.insert(-7, {}); }, {});

        row("no printed style", beer, print, [](EditingFixture &, Order &o) { o.selectedStyleIdentifier.reset(); },
            {"No hay ningún estilo seleccionado."});
        row("style of another type", beer, print, [](EditingFixture &, Order &o) { o.selectStyle(3); },
            {"El estilo seleccionado no es válido para el tipo de carta que estás generando."});
        row("cover logos required", beer, print, [](EditingFixture &, Order &o) { o.selectedLogoIdentifiers.reset(); },
            {"El estilo seleccionado requiere de logotipos/botellas para la portada."});
        row("cover logos optional", beer, print, [](EditingFixture &f, Order &o) {
            f.brochures().bottleandlogoTypes[0].isRequired = false;
            o.selectedLogoIdentifiers.reset();
        }, {});
        // The two literals have no comma between them, so they join into one message. A comma
        // would turn them into two expected entries.
        row("cover logos repeated", beer, print, [](EditingFixture &, Order &o) { o.selectLogos(1, 2, 1, 1, 2, 3); },
            {"Las elementos que aparecen en el diseño de la portada deben mostrar tres referencias diferentes. "
             "(Ver pantalla de “Estilo”)."});
        // Digital output stays on, and that is enough for the printed style to be required even
        // though no paper menu is ordered.
        row("printed style checked for a digital pdf", beer, print, [](EditingFixture &, Order &o) {
            o.includePaperBrochure = false;
            o.selectedStyleIdentifier.reset();
        }, {"No hay ningún estilo seleccionado."});
        row("no online style", beer, print, [](EditingFixture &, Order &o) { o.selectedStyleDigitalIdentifier.reset(); },
            {"No hay ningún estilo online seleccionado."});
        // The order still holds the identifier of its online style. A choice that the catalogue no
        // longer offers is reported with the same message as no choice.
        row("online style gone from the catalogue", beer, preview,
            [](EditingFixture &f, Order &) { f.brochures().styles.removeAt(1); },
            {"No hay ningún estilo online seleccionado."});
        row("no print format", beer, print,
            [](EditingFixture &, Order &o) { o.selectedMenuFormatPrintIdentifier.reset(); },
            {"No se ha seleccionado el formato de impresion de la Carta."});

        const auto chalkboard = BrochureType::chalkboard;
        // One missing value gives two messages: without a format there is no orientation to be
        // found either.
        row("chalkboard without a format", chalkboard, print,
            [](EditingFixture &, Order &o) { o.selectedFormatIdentifier.reset(); },
            {"Se debe elegir un formato de pizarra.", "No se ha seleccionado ninguna orientación para pizarra."});
        // Without a format type both switches count as on: a featured brand is asked for.
        row("chalkboard without a format type", chalkboard, print,
            [](EditingFixture &, Order &o) { o.selectedFormatTypeIdentifier.reset(); },
            {"Has de seleccionar una marca destacada.", "No se ha seleccionado el tipo de pizarra."});
        row("chalkboard without a blackboard type", chalkboard, print,
            [](EditingFixture &, Order &o) { o.selectedBlackboardTypeIdentifier.reset(); },
            {"No se ha seleccionado formato de impresión de la pizarra."});
        // The catalogue is changed before the format is selected. The loop adds product 301 for
        // brand 3 and 401 for brand 4. The allowed counts are read as single values, not as the
        // ends of a range, which is why the message names 4 and 6.
        row("chalkboard brand count not allowed", chalkboard, print, [](EditingFixture &f, Order &o) {
            f.brochures().blackboardFormats[1].numberOfSelectableBrands = {4, 6};
            o.selectBlackboardFormat(2);
            for (const qint64 brand : {3, 4}) {
                o.selectProduct(true, brand * 100 + 1, brand);
            }
        }, {"El número de marcas seleccionado debe ser 4 o 6."});
        row("chalkboard featured brand missing", chalkboard, print,
            [](EditingFixture &, Order &o) { o.selectBlackboardFormatType(2); },
            {"Has de seleccionar una marca destacada."});
        row("chalkboard featured brand set", chalkboard, print, [](EditingFixture &, Order &o) {
            o.selectBlackboardFormatType(2);
            o.setHighlightedBrand(true, 2);
        }, {});
        // Three things are broken at once: a minimum of 3 formats, a price for an unknown brand
        // and an additional brand. With withBeer off, none of them is looked at.
        row("chalkboard without beer skips brands and prices", chalkboard, print, [](EditingFixture &f, Order &o) {
            f.brochures().blackboardFormatTypes[0].withBeer = false;
            f.parameters(BrochureType::chalkboard).minFormatSelected = 3;
            o.brandPrices[99][9901][PriceType::main] = 1;
            o.selectProduct(true, 301, 3);
        }, {});

        row("price below the minimum", beer, print, [](EditingFixture &, Order &o) {
            o.setPrice(1.15, PriceType::terrace, 101, 1);
        }, {"El formato cana para la marca Velmo Especial tiene un precio inferior al mínimo (1.2) en el tipo de precio "
            "Terraza"});
        // Two details of the text: a whole minimum is written with one decimal, 2 as "2.0", and a
        // price column whose name has left the catalogue falls back to "Principal". With the
        // catalogue intact, the same column reads "Barra".
        row("minimum written as 2.0, column without a name", beer, print, [](EditingFixture &f, Order &o) {
            f.format(1, 101).minimalPrice = 2;
            f.brochures().prices.removeFirst();
            o.setPrice(1.5, PriceType::main, 101, 1);
        }, {"El formato cana para la marca Velmo Especial tiene un precio inferior al mínimo (2.0) en el tipo de precio "
            "Principal"});
        row("no minimum prices without beer prices", beer, print, [](EditingFixture &, Order &o) {
            o.withoutPriceBeer = true;
            o.setPrice(0.5, PriceType::main, 101, 1);
        }, {});
        // Switching beer prices off silences the minimum check, but the stored prices are still
        // walked, so an unknown brand is found all the same.
        row("unknown brand ends the list", beer, print, [](EditingFixture &, Order &o) {
            o.withoutPriceBeer = true;
            o.brandPrices[99][9901][PriceType::main] = 2;
        }, {"No se ha conseguido validar una marca."});
        // Brands are visited by identifier. The unknown format 199 of brand 1 stops the walk
        // before brand 2, so the price of 0.5, which is too low, is not mentioned.
        row("unknown format ends the list", beer, print, [](EditingFixture &, Order &o) {
            o.setPrice(0.5, PriceType::main, 201, 2);
            o.brandPrices[1][199][PriceType::main] = 2;
        }, {"No se ha conseguido validar un formato de una marca."});
    }

    void oneMessagePerBrokenPart()
    {
        QFETCH(BrochureType, type);
        QFETCH(OrderRequestType, request);
        QFETCH(Setup, breakIt);
        QFETCH(QStringList, expected);
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder(type);
        // The change is made after the order is complete and may touch the fixture instead of the
        // order. Rows that edit the catalogue rely on the order looking things up at validation
        // time.
        breakIt(fixture, *order);
        QCOMPARE(order->validationErrors(request), expected);
    }

    void parametersComeFromTheCurrentCatalogue()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // As loaded from a draft written against an older catalogue.
        Brochures::Type::Parameters stale = fixture.parameters(BrochureType::beer);
        // stale is a copy, so the catalogue keeps its minimum of 10. A main count of 5 would
        // satisfy the order's own limit of 1 and fails just because the catalogue's limits are
        // used.
        stale.minimumOrderQuantity = 1;
        order->brochureTypeParameters = stale;
        order->selectedNumberOfBrochures = Order::MainAndSecondary{5, 15};
        QCOMPARE(order->validationErrors(OrderRequestType::sendToPrint),
                 QStringList{"El número de cartas principal es inferior al mínimo permitido (10)."});
        // Validation is not a pure read: it replaces the limits stored in the order with those of
        // the current catalogue.
        QVERIFY(order->brochureTypeParameters == fixture.parameters(BrochureType::beer));
    }

    void withoutABrochureSectionTypeChecksAreSkipped()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // The section changes after the order was completed, so the order itself is sound and what
        // differs is that no brochure type can be derived. The layout set below would otherwise
        // demand 4 brands, and the limits stay empty after validation.
        fixture.section = SectionIdentifier::SellingSheet();
        order->brochureTypeParameters.reset();
        order->selectStyle(3); // another type's style: not judged without a type
        order->selectedFormatVisualizeId = 2;
        QCOMPARE(order->validationErrors(OrderRequestType::sendToPrint), QStringList());
        QVERIFY(!order->brochureTypeParameters);
    }

    // Checks that look into the catalogue are skipped without one; those that ask the
    // catalogue-checked readers still fail, so such an order never passes.
    void withoutACatalogue()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        // With a catalogue, the overlong text and the price for an unknown brand would each add a
        // message. Both are put in place before the catalogue goes, to show that these two checks
        // are skipped.
        order->customerInformation->freeText1 = repeated("a", 500);
        order->brandPrices[99][9901][PriceType::main] = 1;
        fixture.catalogue.reset();
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping: the commas in the list would split it into several macro arguments.
        QCOMPARE(order->validationErrors(OrderRequestType::sendToPrint),
                 (QStringList{"Faltan por seleccionar los idiomas", "No hay ningún estilo seleccionado.",
                              "No hay ningún estilo online seleccionado."}));
        QVERIFY(!order->brochureTypeParameters);
        QVERIFY(!order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false));
    }

    void checkHighlightedBrand()
    {
        EditingFixture fixture;
        const auto order = fixture.makeOrder();
        // A highlighted brand found in the catalogue is returned as it is. An unknown one gives no
        // value and is also cleared from the order, so calling this check can change the order.
        order->highlightedBrand = 2;
        QCOMPARE(order->checkHighlightedBrand(), std::optional<qint64>(2));
        order->highlightedBrand = 99;
        QCOMPARE(order->checkHighlightedBrand(), std::optional<qint64>());
        QVERIFY(!order->highlightedBrand);

        // Set again because the previous call cleared it. Without a catalogue the brand cannot be
        // judged: the call returns nothing but keeps the stored 99, so a choice is not lost while
        // the catalogue is absent.
        order->highlightedBrand = 99;
        fixture.catalogue.reset();
        QCOMPARE(order->checkHighlightedBrand(), std::optional<qint64>());
        QCOMPARE(order->highlightedBrand, std::optional<qint64>(99));
    }

    void priceWarnings_data()
    {
        QTest::addColumn<Setup>("prices");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *name, Setup setup, QStringList expected) {
            QTest::newRow(name) << setup << expected;
        };
        // The advised maximum of "cana" is 4.5.
        row("below the maximum", [](EditingFixture &, Order &o) { o.setPrice(4.49, PriceType::main, 101, 1); }, {});
        // The maximum itself is still fine: 4.5 gives no warning, 4.51 does.
        row("at the maximum", [](EditingFixture &, Order &o) { o.setPrice(4.5, PriceType::main, 101, 1); }, {});
        row("one cent above", [](EditingFixture &, Order &o) { o.setPrice(4.51, PriceType::main, 101, 1); },
            {"Velmo Especial / cana / Barra : 4.51€"});
        row("two columns above", [](EditingFixture &f, Order &o) {
            f.brochures().prices.removeFirst();
            o.setPrice(5, PriceType::main, 101, 1);
            o.setPrice(6.25, PriceType::terrace, 101, 1);
        }, {"Velmo Especial / cana / Principal : 5.0€", "Velmo Especial / cana / Terraza : 6.25€"});
        // The prices are set for brand 2 first, yet the warnings come out by brand identifier,
        // with brand 1 ahead.
        row("several brands", [](EditingFixture &, Order &o) {
            o.setPrice(9, PriceType::terrace, 201, 2);
            o.setPrice(8, PriceType::main, 101, 1);
        }, {"Velmo Especial / cana / Barra : 8.0€", "Velmo Tostada / cana / Terraza : 9.0€"});
        row("without beer prices", [](EditingFixture &, Order &o) {
            o.withoutPriceBeer = true;
            o.setPrice(9, PriceType::main, 101, 1);
        }, {});
        row("unknown brand even without beer prices", [](EditingFixture &, Order &o) {
            o.withoutPriceBeer = true;
            o.brandPrices[99][9901][PriceType::main] = 20;
        }, {"No se ha conseguido validar una marca."});
        // The warning already collected for brand 1 is kept, and the failure on brand 2 is added
        // after it.
        row("unknown format after a warning", [](EditingFixture &, Order &o) {
            o.setPrice(7, PriceType::main, 101, 1);
            o.brandPrices[2][299][PriceType::main] = 2;
        }, {"Velmo Especial / cana / Barra : 7.0€", "No se ha conseguido validar un formato de una marca."});
        // Brand 2 is moved to another application after its price was set. The 9 is above the
        // maximum, as in the row with several brands, but the brand no longer takes part in the
        // warnings.
        row("other applications left out", [](EditingFixture &f, Order &o) {
            o.setPrice(9, PriceType::main, 201, 2);
            f.brand(2).applicationFather = ApplicationFather::orderWine;
        }, {});
    }

    void priceWarnings()
    {
        QFETCH(Setup, prices);
        QFETCH(QStringList, expected);
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder();
        prices(fixture, *order);
        QCOMPARE(order->brandFormatWarnings(), expected);
    }

    void noPriceWarningsWithoutPricesOrCatalogue()
    {
        EditingFixture fixture;
        const auto order = fixture.makeOrder();
        QCOMPARE(order->brandFormatWarnings(), QStringList());
        // 50 is far above the advised maximum of 4.5, but without a catalogue there is no maximum
        // to compare with. The warnings then stay empty, while validationErrors still reports
        // messages for an order in that state.
        order->brandPrices[1][101][PriceType::main] = 50;
        fixture.catalogue.reset();
        QCOMPARE(order->brandFormatWarnings(), QStringList());
    }
};

// Generates a main with a QCoreApplication, so no display is needed. The moc file has to be
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestBrochureValidation)
#include "tst_brochurevalidation.moc"
