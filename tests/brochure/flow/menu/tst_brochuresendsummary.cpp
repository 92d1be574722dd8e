// The send screen's summary: its pictures come through the image cache from the peer,
// its two columns list what the order holds and what is missing, and the printing
// choices follow the brochure type and the catalogue's switches.
#include "FlowTestFixture.h"
#include "brochure/editing/EditingFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "session/AppSingleton.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {
// Changes an order that passes every check, and the open type's parameters, into the
// case of one table row.
using SummarySetup = std::function<void(BrochureIntermediateData &order, Brochures::Type::Parameters &parameters)>;

// Returns a reference into the session's own catalogue, so a case has to write through it before
// openScreen() for the screen to open on the change. A type listed without parameters gets a
// default set first, because the optional must hold a value before it is dereferenced.
Brochures::Type::Parameters &sessionParameters(BrochureType type)
{
    // By reference: the result points into this list, and a copy of the entry would be gone by the
    // time the caller wrote to it.
    for (auto &entry : AppSingleton::shared().applicationInformation->brochures->types) {
        if (entry.id == type) {
            if (!entry.parameters)
                entry.parameters = Brochures::Type::Parameters{};
            return *entry.parameters;
        }
    }
    // qFatal ends the program and does not return, so a type that is not found needs no value
    // after the loop.
    qFatal("no brochure type %d in the sample catalogue", int(type));
}

// A label that was given no picture returns a null pixmap, so the tests can tell "not there yet"
// from "shown" without asking the screen.
bool hasPicture(const QLabel *label)
{
    return !label->pixmap().isNull();
}
}

// The data tables carry both types as meta types. The macro specialises a Qt template, so it
// stands at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(SummarySetup)
Q_DECLARE_METATYPE(BrochureType)

class TestBrochureSendSummary : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init() and cleanup() around each test function, and around each row of a
    // data-driven one, so what one row does to the catalogue or the order must not be counted on
    // in the next.
    void init();
    void cleanup();

    void summaryPicturesComeOnceThroughTheCache();
    void pictureOfAStyleMissingFromTheCatalogue();
    void withoutADigitalStyleTheNoStylePictureShows();
    // QTest pairs this slot with summaryColumns() by the _data suffix and runs the test once per
    // row. Rename both together, or QFETCH finds no columns.
    void summaryColumns_data();
    void summaryColumns();
    void printingChoices_data();
    void printingChoices();
    void supportCommentIsKeptWhenItsEditingEnds();

private:
    BrochureSendViewController *openScreen();
    void useCompleteOrder(BrochureType type = BrochureType::beer);

    FlowTestFixture fixture;
    // Null until useCompleteOrder() makes it, then held until cleanup(), so that it outlives the
    // screen opened on its order.
    std::unique_ptr<EditingFixture> editing;
    std::unique_ptr<AppWindow> window;
    // Watches the screen without owning it: the pointer turns null when the widget is deleted.
    QPointer<BrochureSendViewController> screen;
};

// A failed set-up is reported here with the fixture's own reason, and QTest then skips the test
// function.
void TestBrochureSendSummary::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
}

// The window goes first, so that no screen is still on show when the fixture and the order's data
// are taken down. Resetting either pointer is harmless when the test ended before making it.
void TestBrochureSendSummary::cleanup()
{
    window.reset();
    fixture.tearDown();
    editing.reset();
}

// Installs a fresh shared order and makes its type the current section. Call it before changing
// BrochureIntermediateData::shared(), since it replaces the order there, and before openScreen().
void TestBrochureSendSummary::useCompleteOrder(BrochureType type)
{
    editing = std::make_unique<EditingFixture>();
    BrochureIntermediateData::installShared(editing->makeCompleteOrder(type));
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(type);
}

// Shows a new screen on the order and catalogue as they are at the call. A second call drops the
// earlier window first, which is how a test comes back to the section. Use the result only until
// the next call or cleanup().
BrochureSendViewController *TestBrochureSendSummary::openScreen()
{
    window.reset();
    screen = new BrochureSendViewController;
    window = FlowTestFixture::showInWindow(screen);
    return screen;
}

// The fixture counts the requests for each path, so the test can tell a picture taken from the
// cache from one fetched again, which would look the same on screen.
void TestBrochureSendSummary::summaryPicturesComeOnceThroughTheCache()
{
    // Paper style 1 with the logos 1, 2 and 3; digital style 2.
    useCompleteOrder();
    openScreen();
    // Pictures arrive through the event loop, so the first opening has to wait for them, up to 5
    // seconds each.
    QTRY_VERIFY_WITH_TIMEOUT(hasPicture(screen->styleImage), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hasPicture(screen->styleDigitalImage), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hasPicture(screen->thirdBrandImage), 5000);
    QVERIFY(hasPicture(screen->firstBrandImage));
    QVERIFY(hasPicture(screen->secondBrandImage));
    const QStringList paths{"/images/estilo_1_f1.png", "/images/estilo_2_f1.png", "/images/logo_1.png",
                            "/images/logo_2.png", "/images/logo_3.png"};
    // Exactly 1 catches both a picture that was not asked for and one that was fetched twice.
    for (const QString &path : paths)
        QCOMPARE(fixture.requestsTo(path), 1);

    // The next time the section is shown the pictures are there at once, from the cache.
    openScreen();
    // No waiting here on purpose: a QTRY would also pass if the picture were downloaded a second
    // time.
    QVERIFY(hasPicture(screen->styleImage));
    QVERIFY(hasPicture(screen->firstBrandImage));
    // Gives a stray request time to reach the fixture before the counts are compared again.
    QTest::qWait(50);
    for (const QString &path : paths)
        QCOMPARE(fixture.requestsTo(path), 1);
    // A download begun but not yet counted by the fixture would show up here.
    QCOMPARE(ImageDownloader::shared().downloadsInFlight(), 0);
}

void TestBrochureSendSummary::pictureOfAStyleMissingFromTheCatalogue()
{
    // The order's style is still in its own catalogue, but the screen's copy no longer
    // lists it: no picture, and nothing is fetched for it.
    useCompleteOrder();
    // By reference, so that the removal reaches the session's catalogue, and done before
    // openScreen().
    auto &styles = AppSingleton::shared().applicationInformation->brochures->styles;
    styles.removeIf([](const Brochures::Style &style) { return style.id == 1; });
    openScreen();
    // The digital picture serves as the clock: once it has arrived, a missing paper picture means
    // more than a check made right after opening would.
    QTRY_VERIFY_WITH_TIMEOUT(hasPicture(screen->styleDigitalImage), 5000);
    // The label keeps its place, only empty; hiding it would fail here.
    QVERIFY(!screen->styleImage->isHidden());
    QVERIFY(!hasPicture(screen->styleImage));
    QCOMPARE(fixture.requestsTo(QStringLiteral("/images/estilo_1_f1.png")), 0);
    // Without the style its logos are not known either.
    QVERIFY(!hasPicture(screen->firstBrandImage));
}

void TestBrochureSendSummary::withoutADigitalStyleTheNoStylePictureShows()
{
    useCompleteOrder();
    // Changed after useCompleteOrder(), which would otherwise put the digital style back with its
    // new order.
    BrochureIntermediateData::shared()->selectedStyleDigitalIdentifier = std::nullopt;
    openScreen();
    // Checked without waiting: the substitute picture has to be there as soon as the screen is
    // open.
    QVERIFY(hasPicture(screen->styleDigitalImage));
    QTest::qWait(50);
    QCOMPARE(fixture.requestsTo(QStringLiteral("/images/estilo_2_f1.png")), 0);
}

// Each row holds a change to the complete order and the exact text of four labels, two columns
// with a warning for each. An item that is missing usually moves from its column to the warning
// beside it, so most rows check both sides of the move.
void TestBrochureSendSummary::summaryColumns_data()
{
    QTest::addColumn<SummarySetup>("setup");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("leftWarning");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("rightWarning");

    // Each piece ends in its own line feed, so rows join them with + and a line that drops out
    // leaves no blank one behind.
    const QString name = QStringLiteral("Cervecería La Alameda\n");
    const QString noSheetNoPennant = QStringLiteral("Comandero: no seleccionado\nBanderín de marca: no seleccionado\n");
    const QString contact = QStringLiteral("Lola\nalameda@example.com\n954000000\n");
    const QString languages = contact + QStringLiteral("Castellano\nInglés\n");
    const QString counts = QStringLiteral("Nº de cartas: 20\nNº de cartas de Terraza: 15\n");

    // The baseline: nothing is changed and both warnings are empty. An order sheet or pennant
    // brand not chosen is stated in the left column and is not a warning.
    QTest::newRow("complete order") << SummarySetup([](auto &, auto &) {}) << name + noSheetNoPennant << ""
                                    << languages + counts << "";
    QTest::newRow("empty name, every establishment line")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &parameters) {
               Customer &customer = *order.customerInformation;
               customer.name.clear();
               customer.localPhone = QStringLiteral("955111222");
               customer.url = QStringLiteral("alameda.example.com");
               customer.facebook = QStringLiteral("fb/alameda");
               customer.twitter = QString(); // empty: no line
               customer.instagram = QStringLiteral("@alameda");
               customer.freeText1 = QStringLiteral("Terraza climatizada");
               customer.freeText2 = QStringLiteral("no se lista");
               customer.freeText3 = QStringLiteral("tampoco");
               // With 1 field only freeText1 is listed; the other two are filled in to show that
               // they stay out.
               parameters.freeTextNumberOfFields = 1;
               order.selectedOrderSheetIdentifier = 2;
               order.selectedPennantBrandIdentifier = 1;
           })
        << "955111222\nalameda.example.com\nfb/alameda\n@alameda\nTerraza climatizada\n"
           "Comandero: Comandero Rías (COM-002)\nBanderín de marca: Banderín Especial \n"
        << "Nombre del local no especificado\n" << languages + counts << "";
    QTest::newRow("free texts up to three, an empty one as an empty line")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &parameters) {
               order.customerInformation->freeText1 = QStringLiteral("uno");
               order.customerInformation->freeText2 = QString();
               order.customerInformation->freeText3 = QStringLiteral("tres");
               // More than the three texts a customer has: 7 gives the same lines as 3 would. The
               // empty second text keeps its line, so the result is "uno", a blank line, "tres".
               parameters.freeTextNumberOfFields = 7;
               // With the type's switch off the line disappears altogether, instead of reading "no
               // seleccionado".
               parameters.allowOrderSheet = false;
               parameters.withPennantBrand = false;
           })
        << name + "uno\n\ntres\n" << "" << languages + counts << "";
    // An identifier the catalogue does not list reads the same as no choice at all, so the
    // expected text is the baseline's.
    QTest::newRow("sheet and pennant brand not in the catalogue")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.selectedOrderSheetIdentifier = 99;
               order.selectedPennantBrandIdentifier = 99;
           })
        << name + noSheetNoPennant << "" << languages + counts << "";
    // An empty email and a reset contact or telephone count alike as missing. The setup leaves the
    // counts 20 and 15 in the order, yet both are expected as missing: without selected languages
    // they are not listed.
    QTest::newRow("no contact data, no languages")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.customerInformation->contact.reset();
               order.customerInformation->email = QString();
               order.customerInformation->telephone.reset();
               order.selectedLanguageIdentifiers.reset();
           })
        << name + noSheetNoPennant << ""
        << ""
        << "Nombre del cliente sin especificar\nEmail del cliente sin especificar\n"
           "Teléfono de contacto del cliente sin especificar\nIdioma principal sin especificar\n"
           "Nº de cartas sin especificar\nNº de cartas de Terraza sin especificar\n";
    // The two counts are judged separately: 20 stays in the column while the missing one goes to
    // the warning.
    QTest::newRow("second count missing")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{20, std::nullopt};
           })
        << name + noSheetNoPennant << "" << languages + "Nº de cartas: 20\n"
        << "Nº de cartas de Terraza sin especificar\n";
    // The order still holds 15 for the second count, but the type's switch drops it from the
    // column without a warning.
    QTest::newRow("type without a second price")
        << SummarySetup([](BrochureIntermediateData &, Brochures::Type::Parameters &parameters) {
               parameters.printSecondPrice = false;
           })
        << name + noSheetNoPennant << "" << languages + "Nº de cartas: 20\n" << "";
    // One general warning replaces the lines for both counts. The QR type, its quantity and the
    // print flag are all set, to show that they give no line when the order has no digital menu.
    QTest::newRow("neither paper nor digital: no units, no QR")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.includePaperBrochure = false;
               order.includeDigitalBrochure = false;
               order.printDigitalBrochure = true;
               order.selectedBrandQrTypeIdentifier = 1;
               order.selectedQuantityQr = 10;
           })
        << name + noSheetNoPennant << "" << languages << "Nº de unidades sin especificar\n";
    // Relies on the complete order having printDigitalBrochure on. Quantities that were not given
    // are listed as 0 and raise no warning, unlike the counts of menus.
    QTest::newRow("digital only, table and door vinyls without quantities")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.includePaperBrochure = false;
               order.selectedBrandQrTypeIdentifier = 1;
           })
        << name + noSheetNoPennant << "" << languages + "Nº vinilos mesa: 0\nNº vinilos puerta: 0\n" << "";
    // Each QR type reads its own quantity: type 2 takes the 25 of selectedQuantityQrTaco and
    // ignores the 10 of selectedQuantityQr.
    QTest::newRow("wooden blocks")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.selectedBrandQrTypeIdentifier = 2;
               order.selectedQuantityQrTaco = 25;
               order.selectedQuantityQr = 10; // not this type's
           })
        << name + noSheetNoPennant << "" << languages + counts + "Nº tacos de madera: 25\n" << "";
    QTest::newRow("methacrylate blocks")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.selectedBrandQrTypeIdentifier = 3;
               order.selectedQuantityQrMeta = 3;
           })
        << name + noSheetNoPennant << "" << languages + counts + "Nº tacos de metacrilato: 3\n" << "";
    // The same support and quantity as in "wooden blocks"; only the print flag differs, and it
    // alone removes the line.
    QTest::newRow("QR support chosen but the digital menu not printed")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.printDigitalBrochure = false;
               order.selectedBrandQrTypeIdentifier = 2;
               order.selectedQuantityQrTaco = 25;
           })
        << name + noSheetNoPennant << "" << languages + counts << "";
    QTest::newRow("pennants, last and without a line feed")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &) {
               order.withPennant = true;
           })
        << name + noSheetNoPennant << "" << languages + counts + "Pedido con banderines" << "";
    // The order's flag stays on, but the type's switch wins.
    QTest::newRow("pennants the type does not take")
        << SummarySetup([](BrochureIntermediateData &order, Brochures::Type::Parameters &parameters) {
               order.withPennant = true;
               parameters.withPennants = false;
           })
        << name + noSheetNoPennant << "" << languages + counts << "";
}

void TestBrochureSendSummary::summaryColumns()
{
    QFETCH(SummarySetup, setup);
    QFETCH(QString, left);
    QFETCH(QString, leftWarning);
    QFETCH(QString, right);
    QFETCH(QString, rightWarning);
    useCompleteOrder();
    // The order of steps matters: the setup needs the shared order installed by
    // useCompleteOrder(), and its changes must be in place before the screen opens.
    setup(*BrochureIntermediateData::shared(), sessionParameters(BrochureType::beer));
    openScreen();

    QCOMPARE(screen->orderDataInfoLeft->text(), left);
    QCOMPARE(screen->orderDataInfoLeftWarning->text(), leftWarning);
    QCOMPARE(screen->orderDataInfoRight->text(), right);
    QCOMPARE(screen->orderDataInfoRightWarning->text(), rightWarning);
    // Each label has a twin in the popup that must carry the same text and be hidden with it.
    const std::pair<QLabel *, QLabel *> copies[] = {{screen->orderDataInfoLeft, screen->orderDataInfoLeftPopup},
                                                    {screen->orderDataInfoLeftWarning, screen->orderDataInfoLeftPopupWarning},
                                                    {screen->orderDataInfoRight, screen->orderDataInfoRightPopup},
                                                    {screen->orderDataInfoRightWarning, screen->orderDataInfoRightPopupWarning}};
    for (const auto &[label, popup] : copies) {
        QCOMPARE(popup->text(), label->text());
        // isHidden() tells whether the label itself was hidden, whatever its parents do, so the
        // check holds for the popup's labels even while the popup is closed.
        QCOMPARE(label->isHidden(), label->text().isEmpty());
        QCOMPARE(popup->isHidden(), label->isHidden());
    }
    const bool named = !BrochureIntermediateData::shared()->customerInformation->name.isEmpty();
    QCOMPARE(screen->localNameLabel->text(),
             named ? QStringLiteral("Cervecería La Alameda") : QStringLiteral("Nombre del local no especificado"));
    // The summary only reads the order.
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name.isEmpty(), !named);
}

// Printing it yourself is offered only when the type has a printer and the user may print. The
// help text follows withPrinter alone, and the main title follows the type: beer keeps "con
// impresión" even with withPrinter off.
void TestBrochureSendSummary::printingChoices_data()
{
    QTest::addColumn<BrochureType>("type");
    QTest::addColumn<bool>("withPrinter");
    QTest::addColumn<bool>("withPrintedMyself");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("mainTitle");
    QTest::addColumn<bool>("brewerHelpShown");
    QTest::addColumn<QString>("brewerHelp");

    const QString myself = QStringLiteral("Recibirás un PDF listo para imprimir en tu local.");
    const QString brewer = QStringLiteral("Velmo imprime la carta y la entrega en el punto de venta.");
    QTest::newRow("both switches on") << BrochureType::beer << true << true << true << "Realizar pedido con impresión"
                                      << true << brewer;
    QTest::newRow("the user may not print") << BrochureType::beer << true << false << false
                                            << "Realizar pedido con impresión" << true << brewer;
    QTest::newRow("type without printer") << BrochureType::beer << false << true << false
                                          << "Realizar pedido con impresión" << true << myself;
    // The help button is hidden for video, but its text is still checked, because the test calls
    // the help directly.
    QTest::newRow("video") << BrochureType::video << true << true << true << "Realizar pedido" << false << brewer;
    QTest::newRow("insert") << BrochureType::encarte << false << false << false << "Realizar pedido sin impresión"
                            << true << myself;
}

void TestBrochureSendSummary::printingChoices()
{
    QFETCH(BrochureType, type);
    QFETCH(bool, withPrinter);
    QFETCH(bool, withPrintedMyself);
    QFETCH(bool, offered);
    QFETCH(QString, mainTitle);
    QFETCH(bool, brewerHelpShown);
    QFETCH(QString, brewerHelp);
    useCompleteOrder(type);
    sessionParameters(type).withPrinter = withPrinter;
    AppSingleton::shared().applicationInformation->validations.withPrintedMyself = withPrintedMyself;
    openScreen();

    QCOMPARE(screen->makeOrderButton->text(), mainTitle);
    // isVisible() also needs the window and every parent to be on show, which openScreen() has
    // seen to.
    QCOMPARE(screen->buidOrderWithoutPrinted->isVisible(), offered);
    QCOMPARE(screen->printedMyselfButton->isVisible(), offered);
    QCOMPARE(screen->printedVelmoCenterConstant, offered ? -22.0 : 0.0);
    QCOMPARE(screen->printedVelmoButton->isVisible(), brewerHelpShown);

    // Called directly and not clicked, since the button is hidden in the video row.
    screen->showPrintedByBrewerHelp();
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Información"));
    QCOMPARE(fixture.alerts->last().message(), brewerHelp);
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    if (offered) {
        QTest::mouseClick(screen->printedMyselfButton, Qt::LeftButton);
        // The brewer help's alert and this one make 2, so the count also shows that opening the
        // screen raised none.
        QCOMPARE(fixture.alerts->count(), 2);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Recibirás un PDF listo para imprimir en tu local."));
    }
}

void TestBrochureSendSummary::supportCommentIsKeptWhenItsEditingEnds()
{
    useCompleteOrder();
    // Set before opening, so that the text view has a stored comment to start from.
    BrochureIntermediateData::shared()->customerInformation->commentImageLogo = QStringLiteral("Logo en blanco");
    openScreen();
    QCOMPARE(screen->freeTextForSupport->toPlainText(), QStringLiteral("Logo en blanco"));
    // A widget gets keyboard focus only in the active window, and the test depends on focus coming
    // and going.
    window->activateWindow();
    screen->freeTextForSupport->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(screen->freeTextForSupport->hasFocus(), 2000);
    QCOMPARE(screen->activeTextInput.data(), screen->freeTextForSupport.data());
    // The typed text has to follow the stored one: "Logo en blanco" plus ", sobre fondo rojo" is
    // what the order should hold at the end.
    screen->freeTextForSupport->moveCursor(QTextCursor::End);
    QTest::keyClicks(screen->freeTextForSupport, QStringLiteral(", sobre fondo rojo"));
    // Typing alone keeps nothing; leaving the text view does.
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->commentImageLogo,
             std::optional<QString>(QStringLiteral("Logo en blanco")));
    screen->freeTextForSupport->clearFocus();
    // activeTextInput turning null marks the end of editing; only then is the order read.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->activeTextInput, 2000);
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->commentImageLogo.value_or(QString()),
             QStringLiteral("Logo en blanco, sobre fondo rojo"));

    // Without a customer the comment is not kept anywhere.
    BrochureIntermediateData::shared()->customerInformation.reset();
    // The same editing round with no customer in the order: ending it must neither fail on the
    // empty optional nor create a customer to hold the "x".
    screen->freeTextForSupport->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(screen->freeTextForSupport->hasFocus(), 2000);
    QTest::keyClicks(screen->freeTextForSupport, QStringLiteral("x"));
    screen->freeTextForSupport->clearFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->activeTextInput, 2000);
    QVERIFY(!BrochureIntermediateData::shared()->customerInformation);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBrochureSendSummary)
#include "tst_brochuresendsummary.moc"
