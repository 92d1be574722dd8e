/*
 * Drives the sheet list screen as a user would, against a scripted peer, a folder of draft files
 * and a recorder of alerts, all held by the fixture. A test first writes its drafts and scripts
 * the answers, since opening the screen already starts the load; then it clicks row buttons or
 * taps alert buttons. It checks the rows shown, the files on disk, the requests the peer received
 * and the alerts. Section 0 holds the drafts and section 1 the sent sheets. Much of this is
 * asynchronous, so tests wait for the veil to drop or for a count to be reached before they go on.
 */
#include "SellingSheetFixture.h"

#include "sellingsheet/editing/StyleSingleton.h"
#include "sellingsheet/list/MyTypeCell.h"
#include "sellingsheet/list/SellingSheetOrderListManagerViewController.h"

#include "app/kit/VeilView.h"
#include "core/base/JSONCoders.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

namespace {
using Screen = SellingSheetOrderListManagerViewController;

// These keys serve twice: endpointPath turns them into the path an answer is scripted for, and
// requestsTo finds the requests made to it.
const QString listKey = QStringLiteral("sellingSheetOrderListURL");
const QString sendKey = QStringLiteral("sellingSheetOrderSendURL");
const QString deleteKey = QStringLiteral("sellingSheetOrderDeleteURL");

// The editor's place: it only records what the list handed over through StyleSingleton.
class EditorStandIn : public ViewController {
public:
    // The object name is what lets a test tell that this scene, and no other, was presented.
    EditorStandIn() { setObjectName(Screen::editorIdentifier()); }
};
}

// The fixture, window and clock are set anew around each test and each data row, so no test relies
// on what another left behind.
class TestSellingSheetList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadingListsDraftsThenSentSheets();
    void emptySectionsShowOnePlaceholderEach();
    void sampleBackOfficeListDecodes();
    void offlineShowsTheDraftsAlone();
    void failedLoadOffersToTryAgain_data();
    void failedLoadOffersToTryAgain();
    void previewOfADraftIsRenderedNotPlaced();
    void previewOfASentSheetOpensItsOwnDocument();
    void previewOffline();
    void sendAnswers_data();
    void sendAnswers();
    void copy_data();
    void copy();
    void twoCopiesInOneSecondKeepTheFirst();
    void aFileThatDoesNotReadIsARowThatBorrarRemoves_data();
    void aFileThatDoesNotReadIsARowThatBorrarRemoves();
    void deleteDraft_data();
    void deleteDraft();
    void cancelSentSheet();
    void failedCancelOffersToTryAgain();
    void newAndEditHandTheSheetToTheEditor();
    void closeDismissesTheList();
    void draftNamesShowWholeInTheSheet_data();
    void draftNamesShowWholeInTheSheet();

private:
    // Shows the list as the window's own controller, with the test's clock in place.
    Screen *openScreen();
    // As the home screen shows it: a sheet over the screen behind, narrower than the window.
    Screen *openScreenAsSheet();
    // Null when the cell there is a placeholder or is missing, so check it before use where that
    // can happen.
    MyTypeCell *row(int section, int index) const;
    // The names as displayed, top to bottom, with "-" standing for the placeholder of an empty
    // section.
    QStringList shownNames(int section) const;
    bool veilShown() const { return screen->veloOrderSheet->isVisible(); }
    // Waits until the loads of the appearance are over (the veil is down).
    bool settled() const;

    SellingSheetFixture fixture;
    std::unique_ptr<AppWindow> window;
    // A QPointer reads as null once the screen is destroyed, whoever destroys it.
    QPointer<Screen> screen;
    // The time the screen sees through currentDate; fixed, so that the file names of copies can be
    // predicted.
    QDateTime clock{QDate(2026, 12, 15), QTime(10, 0, 0)};
};

void TestSellingSheetList::init()
{
    // A failed check in init makes QtTest skip the test function, so no test runs on a half-built
    // fixture.
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    // The previous test may have moved the clock on, so it goes back to 10:00:00.
    clock = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0));
}

void TestSellingSheetList::cleanup()
{
    // The window is destroyed before the fixture that serves it, the reverse of the order they
    // were made in.
    window.reset();
    fixture.tearDown();
}

Screen *TestSellingSheetList::openScreen()
{
    screen = new Screen;
    // Each reading moves the clock on by a second, so copies made one after another get different
    // file names: 10-00-00, then 10-00-01. It is set before the screen is shown. The copy test
    // expects its first copy at 10-00-00, so nothing may read the clock before that.
    screen->currentDate = [this] {
        const QDateTime now = clock;
        clock = clock.addSecs(1);
        return now;
    };
    window = SellingSheetFixture::showInWindow(screen);
    return screen;
}

Screen *TestSellingSheetList::openScreenAsSheet()
{
    // A plain controller fills the window so that the list can be presented over it, which gives
    // it the width of a sheet.
    auto *behind = new ViewController;
    window = SellingSheetFixture::showInWindow(behind);
    screen = new Screen;
    behind->present(screen);
    return screen;
}

bool TestSellingSheetList::settled() const
{
    // Runs the event loop for up to five seconds and gives false if the veil is still up. It
    // returns at once when the veil is already down, so tests that depend on a request having
    // arrived wait for that as well.
    return QTest::qWaitFor([this] { return !veilShown(); }, 5000);
}

MyTypeCell *TestSellingSheetList::row(int section, int index) const
{
    // The cast also turns a missing cell into null.
    return qobject_cast<MyTypeCell *>(screen->invoiceTableView->cellForRowAt(IndexPath{section, index}));
}

QStringList TestSellingSheetList::shownNames(int section) const
{
    QStringList names;
    for (int index = 0; index < screen->invoiceTableView->numberOfRowsInSection(section); ++index) {
        TableViewCell *cell = screen->invoiceTableView->cellForRowAt(IndexPath{section, index});
        // Sheet rows and the placeholder are different cell classes. A cell that is neither adds
        // nothing, so the result can be shorter than the number of rows.
        if (auto *sheetRow = qobject_cast<MyTypeCell *>(cell))
            names.append(sheetRow->orderDescription->text());
        else if (cell && cell->reuseIdentifier() == WithoutElementsCell::reuseIdentifier())
            names.append(QStringLiteral("-"));
    }
    return names;
}

void TestSellingSheetList::loadingListsDraftsThenSentSheets()
{
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("2026-12-01-10-00-00.qzd"),
                                            SellingSheetFixture::sheet(QStringLiteral("Hoja A"))));
    // One file is valid JSON whose id is text, the other has no bytes at all; neither yields a
    // sheet, for different reasons.
    QVERIFY(SellingSheetFixture::writeDraftBytes(QStringLiteral("roto.qzd"), "{\"id\": \"no es una hoja\"}"));
    QVERIFY(SellingSheetFixture::writeDraftBytes(QStringLiteral("vacio.qzd"), ""));
    fixture.scriptList({fixture.sentSheet(7, QStringLiteral("Enviada 7")), fixture.sentSheet(8, QStringLiteral("Enviada 8"))});
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1), (QStringList{"Enviada 7", "Enviada 8"}), 5000);
    QVERIFY(settled());
    // The files that hold no sheet are listed as such, never left out.
    QStringList drafts = shownNames(0);
    // The order in which the folder lists the drafts is not part of this test, so the names are
    // sorted before the comparison.
    drafts.sort();
    QCOMPARE(drafts, (QStringList{"Hoja A", "No se puede leer esta hoja (roto)", "No se puede leer esta hoja (vacio)"}));
    // For the same reason the readable draft's row is looked up by name instead of assumed.
    const int readable = int(shownNames(0).indexOf(QStringLiteral("Hoja A")));
    QCOMPARE(row(0, readable)->reuseIdentifier(), QStringLiteral("protCells"));
    QCOMPARE(row(1, 0)->reuseIdentifier(), QStringLiteral("sentTypeCell"));
    // A sent row shows its time with seconds, while the damaged draft's row tested further down
    // stops at the minutes.
    QCOMPARE(row(1, 1)->orderDate->text(), QStringLiteral("02-12-2026 10:15:00"));
    // A sent row has no edit or send button at all: the pointers are null, not merely hidden.
    QVERIFY(!row(1, 0)->editButton && !row(1, 0)->sendButton);
    QVERIFY(row(0, readable)->editButton && row(0, readable)->sendButton);
    // Each button carries the index path it acts on; here the second sent sheet, {1, 1}.
    QCOMPARE(row(1, 1)->copyButton->indexPath, std::optional<IndexPath>(IndexPath{1, 1}));
    QCOMPARE(fixture.requestsTo(listKey).size(), 1);
    QCOMPARE(fixture.requestsTo(listKey).first().method, QByteArray("GET"));
    QVERIFY(fixture.alerts->isEmpty());
    // The files that hold no sheet stay where they are.
    QCOMPARE(SellingSheetFixture::draftFiles().size(), 3);
}

void TestSellingSheetList::emptySectionsShowOnePlaceholderEach()
{
    openScreen();
    QVERIFY(settled());
    // The veil being down does not prove that the peer has seen the request, so its arrival is
    // waited for separately.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(listKey).size(), 1, 5000);
    // An empty section still has one row, the placeholder, so it never shows as a bare header.
    QCOMPARE(shownNames(0), QStringList{"-"});
    QCOMPARE(shownNames(1), QStringList{"-"});
    // Both sections keep their headers.
    const QStringList headers{"Hojas borrador", "Hojas realizadas"};
    for (int section = 0; section < 2; ++section) {
        auto *header = qobject_cast<QLabel *>(screen->invoiceTableView->headerViewForSection(section));
        QVERIFY(header);
        QCOMPARE(header->text(), headers.at(section));
        QCOMPARE(header->height(), 60);
    }
}

void TestSellingSheetList::sampleBackOfficeListDecodes()
{
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time.
    QFile sample(QStringLiteral(VELMO_BACKOFFICE_SAMPLES "/sellingSheetOrderListURL.json"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    fixture.peer->script(SellingSheetFixture::endpointPath(listKey), ScriptedAnswer::json(200, sample.readAll()));
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1).size(), 2, 5000);
    // The items nested in a sheet have to decode as well, not just the sheet around them.
    QCOMPARE(screen->ordersFromServer.first().items.size(), 2);
    QVERIFY(fixture.alerts->isEmpty());
}

void TestSellingSheetList::offlineShowsTheDraftsAlone()
{
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("a.qzd"), SellingSheetFixture::sheet(QStringLiteral("Local"))));
    // The connection goes before the screen opens, so the very first load finds none.
    fixture.connected = false;
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    const auto &alert = fixture.alerts->last();
    QCOMPARE(alert.title(), QStringLiteral("Error"));
    QCOMPARE(alert.message(), QStringLiteral("No hay conexión a internet."));
    QCOMPARE(alert.buttonTitles(), QStringList{"Ver pedidos guardados localmente"});
    // The drafts are listed behind the alert already, before its button is tapped.
    QCOMPARE(shownNames(0), QStringList{"Local"});
    QCOMPARE(shownNames(1), QStringList{"-"});
    // The veil waits for the button.
    QVERIFY(veilShown());
    QVERIFY(fixture.alerts->tap(QStringLiteral("Ver pedidos guardados localmente")));
    QVERIFY(!veilShown());
    // Offline, the load stops before the network: the peer has received nothing.
    QVERIFY(fixture.requestsTo(listKey).isEmpty());
}

void TestSellingSheetList::failedLoadOffersToTryAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // The 500 and the undecodable 200 share the general message; neither body holds a text to
    // show.
    QTest::newRow("server error") << 500 << QByteArray("{}")
                                  << "Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte.";
    QTest::newRow("undecodable list") << 200 << QByteArray(R"({"orders": [{"id": "siete"}]})")
                                      << "Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte.";
    // When the answer has both, the text under "errors" is shown and not the one in "msg".
    QTest::newRow("refusal with messages") << 422 << QByteArray(R"({"msg": "Datos no válidos", "errors": {"orders": ["Sin permiso para hojas."]}})")
                                           << "Sin permiso para hojas.";
}

void TestSellingSheetList::failedLoadOffersToTryAgain()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // The answers are used up in order, one per request: the first load and the first retry both
    // fail. A further request would be given an empty list, but the test ends with two requests
    // counted.
    fixture.peer->script(SellingSheetFixture::endpointPath(listKey),
                         {ScriptedAnswer::json(status, body), ScriptedAnswer::json(status, body),
                          ScriptedAnswer::json(200, R"({"orders": []})")});
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error en la carga de datos"));
    QCOMPARE(fixture.alerts->last().message(), message);
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Trabajar en local", "Intentar de nuevo"}));
    // The veil stays up behind the alert until the user chooses how to go on.
    QVERIFY(veilShown());

    // Trying again loads both lists again and fails the same way.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Intentar de nuevo")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.requestsTo(listKey).size(), 2);
    // Working locally keeps what is shown and lifts the veil.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Trabajar en local")));
    QVERIFY(!veilShown());
    // Still two requests: working locally does not ask the back office again.
    QCOMPARE(fixture.requestsTo(listKey).size(), 2);
}

void TestSellingSheetList::previewOfADraftIsRenderedNotPlaced()
{
    const SellingSheetOrder draft = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("d.qzd"), draft));
    // The file's bytes are kept to compare at the end, because a preview must not rewrite the
    // draft.
    const QByteArray before = SellingSheetFixture::draftBytes(QStringLiteral("d.qzd"));
    // The document's address is on the peer itself, so showing the preview never leaves the test
    // machine.
    const QString document = fixture.peer->baseAddress() + QStringLiteral("/web/render/1.pdf");
    fixture.peer->script(SellingSheetFixture::endpointPath(sendKey),
                         ScriptedAnswer::json(200, QStringLiteral(R"({"url": "%1"})").arg(document).toUtf8()));
    openScreen();
    QVERIFY(settled());
    QTest::mouseClick(row(0, 0)->viewButton, Qt::LeftButton);
    // A draft has no document yet. The preview appears once the peer has answered with an address,
    // hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(screen->presentedViewController(), 5000);
    auto *preview = qobject_cast<WebPreviewViewController *>(screen->presentedViewController());
    QVERIFY(preview);
    QCOMPARE(preview->previewUrl(), std::optional<QUrl>(QUrl(document)));
    // The screen's own address is empty again once the preview controller has it.
    QCOMPARE(screen->previewUrl, std::nullopt);
    QVERIFY(!veilShown());

    const auto requests = fixture.requestsTo(sendKey);
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = requests.first().jsonBody();
    // Previewing and placing use the same endpoint; save false asks for a rendering, while
    // sendAnswers expects true for a real order.
    QCOMPARE(body.value(QStringLiteral("save")), QJsonValue(false));
    QCOMPARE(body.value(QStringLiteral("name_order")).toString(), QStringLiteral("Hoja"));
    QCOMPARE(body.value(QStringLiteral("items")).toArray().size(), 2);
    QCOMPARE(SellingSheetFixture::draftBytes(QStringLiteral("d.qzd")), before);
}

void TestSellingSheetList::previewOfASentSheetOpensItsOwnDocument()
{
    const SellingSheetOrder sent = fixture.sentSheet(31, QStringLiteral("Enviada"));
    fixture.scriptList({sent});
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1), QStringList{"Enviada"}, 5000);
    QVERIFY(settled());
    QTest::mouseClick(row(1, 0)->viewButton, Qt::LeftButton);
    // No wait here: a sent sheet brings its document's address along, so the preview is presented
    // within the click.
    auto *preview = qobject_cast<WebPreviewViewController *>(screen->presentedViewController());
    QVERIFY(preview);
    QCOMPARE(preview->previewUrl(), sent.PDFURL);
    // Nothing is sent for rendering, unlike the preview of a draft.
    QVERIFY(fixture.requestsTo(sendKey).isEmpty());
}

void TestSellingSheetList::previewOffline()
{
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("d.qzd"), SellingSheetFixture::sheet(QStringLiteral("Hoja"))));
    openScreen();
    QVERIFY(settled());
    // The connection drops after the load, so the one alert counted below comes from the preview
    // and not from the opening.
    fixture.connected = false;
    QTest::mouseClick(row(0, 0)->viewButton, Qt::LeftButton);
    // The lack of a connection is reported within the click itself, without waiting for a request
    // to time out.
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(!veilShown());
    QVERIFY(!screen->presentedViewController());
    // A request sent by mistake would need a moment to arrive, so the loop runs for 100 ms before
    // the count is checked.
    QTest::qWait(100);
    QVERIFY(fixture.requestsTo(sendKey).isEmpty());
}

// What the list shows of a send: the draft leaving, or kept with the alert. Every answer
// the hand-over tells apart is a row of its own test.
void TestSellingSheetList::sendAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    // Success is reported by an alert as well, one with an empty title.
    QTest::newRow("placed") << 200 << QByteArray(R"({"url": "http://127.0.0.1:1/x.pdf", "order_id": 91})") << true
                            << "" << "Pedido enviado correctamente";
    // As in a failed load, the message for the field replaces the general "msg".
    QTest::newRow("refused") << 422 << QByteArray(R"({"msg": "Datos no válidos", "errors": {"name_order": ["El nombre ya existe."]}})") << false
                             << "El pedido no se puede realizar" << "El nombre ya existe.";
}

void TestSellingSheetList::sendAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, sent);
    QFETCH(QString, title);
    QFETCH(QString, message);

    const SellingSheetOrder draft = SellingSheetFixture::sheet(QStringLiteral("Para enviar"));
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("s.qzd"), draft));
    fixture.peer->script(SellingSheetFixture::endpointPath(sendKey), ScriptedAnswer::json(status, body));
    openScreen();
    QVERIFY(settled());
    // The first load's request must have arrived before the click, so that the count of two
    // further down can only come from a reload.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(listKey).size(), 1, 5000);
    QTest::mouseClick(row(0, 0)->sendButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    // The first alert is read, not the last, so one raised later by the reload could not take its
    // place.
    QCOMPARE(fixture.alerts->alerts().first().title(), title);
    QCOMPARE(fixture.alerts->alerts().first().message(), message);
    QCOMPARE(fixture.requestsTo(sendKey).first().jsonBody().value(QStringLiteral("save")), QJsonValue(true));
    if (sent) {
        // The draft leaves the device and both lists are loaded again.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(listKey).size(), 2, 5000);
        // The file is removed only when the peer accepts the order; the other branch checks that a
        // refusal keeps it.
        QVERIFY(SellingSheetFixture::draftFiles().isEmpty());
        QCOMPARE(shownNames(0), QStringList{"-"});
    } else {
        QCOMPARE(SellingSheetFixture::draftFiles(), QStringList{"s.qzd"});
        QCOMPARE(shownNames(0), QStringList{"Para enviar"});
        // A refusal changes nothing in the lists, so they are not loaded again.
        QCOMPARE(fixture.requestsTo(listKey).size(), 1);
    }
    QVERIFY(settled());
}

void TestSellingSheetList::copy_data()
{
    QTest::addColumn<int>("drafts");
    QTest::addColumn<int>("section");

    // The columns are the number of drafts on disk and the section of the row copied. A copy lands
    // among the drafts in either case.
    QTest::newRow("a draft") << 2 << 0;
    QTest::newRow("a sent sheet") << 2 << 1;
    // With no drafts the placeholder must give way to the copy.
    QTest::newRow("a sent sheet into no drafts") << 0 << 1;
    QTest::newRow("a sent sheet beside one draft") << 1 << 1;
}

void TestSellingSheetList::copy()
{
    QFETCH(int, drafts);
    QFETCH(int, section);

    for (int index = 1; index <= drafts; ++index)
        QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("2026-01-0%1-00-00-00.qzd").arg(index),
                                                SellingSheetFixture::sheet(QStringLiteral("Hoja %1").arg(index))));
    const SellingSheetOrder sent = fixture.sentSheet(44, QStringLiteral("Enviada"));
    fixture.scriptList({sent});
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1), QStringList{"Enviada"}, 5000);
    QVERIFY(settled());
    // The drafts show in the order the folder lists them; the copy goes in front.
    const QStringList before = shownNames(0);
    // The first draft is read from the screen, since the folder's order decides which one it is.
    // That matches the click on row 0 below.
    const SellingSheetOrder source = section == 1 ? sent : screen->ordersFromDisk.first().order;
    // With two drafts three names are expected, the copy first. With none, the earlier list holds
    // just the "-" of the placeholder and has to be left out, which leaves "Enviada (copia)"
    // alone.
    QStringList names{source.orderName + QStringLiteral(" (copia)")};
    if (drafts > 0)
        names += before;

    QTest::mouseClick(row(section, 0)->copyButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(0), names, 5000);
    QVERIFY(settled());
    QVERIFY(fixture.alerts->isEmpty());

    // Stored under the moment of the copy, at the front of the drafts.
    const QString stamp = QStringLiteral("2026-12-15-10-00-00.qzd");
    // The stamp is the clock's starting time, 15 December 2026 at 10:00:00, followed by the draft
    // extension.
    QCOMPARE(screen->ordersFromDisk.first().filename, stamp);
    const auto stored = SellingSheetFixture::draft(stamp);
    QVERIFY(stored);
    SellingSheetOrder expected = source;
    expected.orderName += QStringLiteral(" (copia)");
    // A stored copy carries no save flag, whatever the source had; the flag belongs to a request,
    // as the preview and send tests show.
    expected.save.reset();
    if (section == 1) {
        // A sent sheet's copy keeps its number, token and logo address, and carries the
        // logo itself as well.
        QVERIFY(stored->distributionLogo);
        // The logo is stored inside the sheet as a data address, with its base64 text on one line.
        QVERIFY(stored->distributionLogo->startsWith(QLatin1String("data:image/png;base64,")));
        QVERIFY(!stored->distributionLogo->contains(QLatin1Char('\n')));
        // Decoding the text back into a 6 by 6 image shows that it holds a whole picture and not
        // just a right prefix.
        const auto logo = customerLogoImage(*stored->distributionLogo);
        QVERIFY(logo);
        QCOMPARE(logo->size(), QSize(6, 6));
        // The encoded text is not known beforehand, so once checked it is taken over for the
        // comparison of the whole sheet.
        expected.distributionLogo = stored->distributionLogo;
        QCOMPARE(stored->identifier, 44);
        QCOMPARE(stored->orderToken, QStringLiteral("token-44"));
        QCOMPARE(stored->distributionLogoURL, sent.distributionLogoURL);
    }
    // A copy is a sheet of its own, placed under a key of its own.
    QVERIFY(stored->idempotencyKey && !stored->idempotencyKey->isEmpty());
    // Sharing the source's key would make two separate orders look like one and the same.
    QVERIFY(stored->idempotencyKey != source.idempotencyKey);
    // The new key cannot be predicted, so it too is taken over; any other difference from the
    // source still fails the comparison.
    expected.idempotencyKey = stored->idempotencyKey;
    QCOMPARE(*stored, expected);
    // Every row's buttons act on the row they are in.
    for (int index = 0; index < names.size(); ++index) {
        MyTypeCell *cell = row(0, index);
        QVERIFY(cell);
        // Inserting a row at the front shifts the others down by one, so their buttons need new
        // index paths, or a click would act on the sheet above.
        for (UIButtonIndexPath *button : {cell->viewButton.data(), cell->editButton.data(), cell->sendButton.data(),
                                          cell->copyButton.data(), cell->removeButton.data()})
            QCOMPARE(button->indexPath, std::optional<IndexPath>(IndexPath{0, index}));
    }
    // A copy of the copy.
    QTest::mouseClick(row(0, 0)->copyButton, Qt::LeftButton);
    // The suffix is added again, not recognised and kept single: "Enviada (copia)" becomes
    // "Enviada (copia) (copia)". The clock has moved on a second, so the file name is free.
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(0).first(), names.first() + QStringLiteral(" (copia)"), 5000);
}

void TestSellingSheetList::twoCopiesInOneSecondKeepTheFirst()
{
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("h.qzd"), SellingSheetFixture::sheet(QStringLiteral("Hoja"))));
    openScreen();
    // Replaces the ticking clock with one that stands still, so both copies want the name
    // 2026-12-15-10-00-00.qzd. It must be set before the first copy.
    screen->currentDate = [this] { return clock; };
    QVERIFY(settled());
    QTest::mouseClick(row(0, 0)->copyButton, Qt::LeftButton);
    QCOMPARE(shownNames(0), (QStringList{"Hoja (copia)", "Hoja"}));
    // The original has moved down to row 1, behind its copy.
    QTest::mouseClick(row(0, 1)->copyButton, Qt::LeftButton);
    // The second copy is refused with an alert, because saving it would overwrite the first.
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No se ha podido guardar el pedido en disco."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QCOMPARE(shownNames(0), (QStringList{"Hoja (copia)", "Hoja"}));
    // Two files remain, the original and the first copy.
    QCOMPARE(SellingSheetFixture::draftFiles().size(), 2);
}

void TestSellingSheetList::aFileThatDoesNotReadIsARowThatBorrarRemoves_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = encodeJSON(SellingSheetFixture::sheet(QStringLiteral("Hoja rota"))).value_or(QByteArray());
    // If encoding failed, every row made from these bytes would be empty and test the same thing,
    // so that stops here.
    QVERIFY(!good.isEmpty());
    QByteArray random(good.size(), Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(2026);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    // Half of the JSON begins correctly and ends without its closing brackets.
    QTest::newRow("cut") << good.left(good.size() / 2);
    // As long as the real file but all zero bytes, so the size alone tells nothing about whether
    // it can be read.
    QTest::newRow("zeroed") << QByteArray(good.size(), '\0');
    QTest::newRow("random") << random;
    QTest::newRow("empty") << QByteArray();
}

// A damaged sheet's file is a row that says it cannot be read, with its name and date,
// offering only "Borrar"; the file stays until then.
void TestSellingSheetList::aFileThatDoesNotReadIsARowThatBorrarRemoves()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(SellingSheetFixture::writeDraftBytes(QStringLiteral("2026-12-01-10-00-00.qzd"), bytes));
    openScreen();
    QVERIFY(settled());
    // The row shows the file's name without its extension, as there is no sheet to take a name
    // from.
    QCOMPARE(shownNames(0), QStringList{"No se puede leer esta hoja (2026-12-01-10-00-00)"});
    QCOMPARE(screen->ordersFromDisk.size(), 1);
    // The date comes from the entry, since the moment the file was written is not known
    // beforehand; what is tested is that it is valid and how it is shown.
    const QDateTime created = screen->ordersFromDisk.first().creationDate;
    QVERIFY(created.isValid());
    MyTypeCell *cell = row(0, 0);
    QCOMPARE(cell->orderDate->text(), created.toString(QStringLiteral("dd-MM-yyyy HH:mm")));
    // The row is an ordinary draft row with its buttons hidden, so they exist here. The casts
    // bring them to one pointer type for the loop.
    for (QPushButton *button : {static_cast<QPushButton *>(cell->viewButton), static_cast<QPushButton *>(cell->editButton),
                                static_cast<QPushButton *>(cell->sendButton), static_cast<QPushButton *>(cell->copyButton)})
        QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
    QVERIFY(cell->removeButton->isVisible());
    QVERIFY(fixture.alerts->isEmpty());
    QCOMPARE(SellingSheetFixture::draftFiles().size(), 1);

    QTest::mouseClick(cell->removeButton, Qt::LeftButton);
    // The removal asks first, just as for a readable draft.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar el borrador?"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
    QCOMPARE(shownNames(0), QStringList{"-"});
    QVERIFY(SellingSheetFixture::draftFiles().isEmpty());
    // Just the question was shown; a removal that works raises no alert of its own.
    QCOMPARE(fixture.alerts->count(), 1);
}

void TestSellingSheetList::deleteDraft_data()
{
    QTest::addColumn<int>("drafts");
    QTest::addColumn<int>("removed");

    // The cases differ in which rows move up afterwards: none, all that remain, or those below the
    // gap.
    QTest::newRow("the only draft") << 1 << 0;
    QTest::newRow("the first of three") << 3 << 0;
    QTest::newRow("the middle of three") << 3 << 1;
    QTest::newRow("the last of two") << 2 << 1;
}

void TestSellingSheetList::deleteDraft()
{
    QFETCH(int, drafts);
    QFETCH(int, removed);
    for (int index = 0; index < drafts; ++index)
        QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("f%1.qzd").arg(index),
                                                SellingSheetFixture::sheet(QStringLiteral("Hoja %1").arg(index))));
    openScreen();
    QVERIFY(settled());
    QStringList names = shownNames(0);
    // The file name is read from the screen before the removal, because row and file number need
    // not match.
    const QString file = screen->ordersFromDisk.at(removed).filename;

    // "Cancelar" keeps the draft.
    QTest::mouseClick(row(0, removed)->removeButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar el borrador?"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Cancelar", "Borrar"}));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Cancelar")));
    // The question alone must change neither the rows nor the files.
    QCOMPARE(shownNames(0), names);
    QCOMPARE(SellingSheetFixture::draftFiles().size(), drafts);

    QTest::mouseClick(row(0, removed)->removeButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
    names.removeAt(removed);
    // Removing the only draft brings back the placeholder instead of leaving the section without
    // rows.
    QCOMPARE(shownNames(0), names.isEmpty() ? QStringList{"-"} : names);
    QVERIFY(!SellingSheetFixture::draftFiles().contains(file));
    QCOMPARE(SellingSheetFixture::draftFiles().size(), drafts - 1);
    // Two alerts for two clicks: the cancelled question and the confirmed one.
    QCOMPARE(fixture.alerts->count(), 2);
    // The rows that moved up act on their new places: removing the new first row
    // removes the sheet shown there.
    if (!names.isEmpty()) {
        // With three drafts and the middle one removed, the third row's button must change from
        // {0, 2} to {0, 1}.
        for (int index = 0; index < names.size(); ++index)
            QCOMPARE(row(0, index)->removeButton->indexPath, std::optional<IndexPath>(IndexPath{0, index}));
        // The second removal clicks the last row shown. With an index path left over from before,
        // it would point past the end of the list.
        const QString last = screen->ordersFromDisk.last().filename;
        QTest::mouseClick(row(0, int(names.size()) - 1)->removeButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
        QVERIFY(!SellingSheetFixture::draftFiles().contains(last));
        names.removeLast();
        QCOMPARE(shownNames(0), names.isEmpty() ? QStringList{"-"} : names);
    }
}

void TestSellingSheetList::cancelSentSheet()
{
    fixture.scriptList({fixture.sentSheet(61, QStringLiteral("Primera")), fixture.sentSheet(62, QStringLiteral("Segunda"))});
    fixture.peer->script(SellingSheetFixture::endpointPath(deleteKey), ScriptedAnswer::json(200, R"({"msg": "ok"})"));
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1).size(), 2, 5000);
    QVERIFY(settled());
    // The second of two sheets is cancelled, so acting on the wrong row would show in the name
    // left over and in the number sent.
    QTest::mouseClick(row(1, 1)->removeButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar el pedido enviado?"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Cancelar", "Borrar"}));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
    // The question is the first alert and the result the second; the result waits for the peer's
    // answer.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.alerts->last().title(), QString());
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido cancelado correctamente"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Continuar"});
    QCOMPARE(shownNames(1), QStringList{"Primera"});
    QVERIFY(!veilShown());

    const auto requests = fixture.requestsTo(deleteKey);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    const auto query = requests.first().queryItems();
    // The sheet is named by its number and its token together, both in the query of the POST.
    QVERIFY(query.contains(qMakePair(QStringLiteral("order_id"), QStringLiteral("62"))));
    QVERIFY(query.contains(qMakePair(QStringLiteral("order_token"), QStringLiteral("token-62"))));
    // The row goes at once; the list is not asked for again.
    QCOMPARE(fixture.requestsTo(listKey).size(), 1);
}

void TestSellingSheetList::failedCancelOffersToTryAgain()
{
    fixture.scriptList({fixture.sentSheet(71, QStringLiteral("Enviada"))});
    // The first cancellation is refused and the second accepted, one answer for each request.
    fixture.peer->script(SellingSheetFixture::endpointPath(deleteKey),
                         {ScriptedAnswer::json(400, R"({"msg": "La hoja ya está en imprenta."})"),
                          ScriptedAnswer::json(200, "{}")});
    openScreen();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1).size(), 1, 5000);
    QVERIFY(settled());
    QTest::mouseClick(row(1, 0)->removeButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("No se ha podido cancelar el pedido en servidor."));
    // The refusal has no "errors", so its "msg" is what the user reads.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("La hoja ya está en imprenta."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Intentar más tarde", "Intentar de nuevo"}));
    // The row stays until the back office has agreed to the cancellation.
    QCOMPARE(shownNames(1), QStringList{"Enviada"});
    QVERIFY(fixture.alerts->tap(QStringLiteral("Intentar de nuevo")));
    // Trying again sends the request without repeating the question, so the alerts are the
    // question, the failure and the success: three.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 3, 5000);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido cancelado correctamente"));
    QCOMPARE(fixture.requestsTo(deleteKey).size(), 2);
    QCOMPARE(shownNames(1), QStringList{"-"});
}

void TestSellingSheetList::newAndEditHandTheSheetToTheEditor()
{
    // The scene has to be registered before the click, as the list asks the storyboard for the
    // editor by this identifier.
    Storyboard::registerScene(Storyboard::mainName(), Screen::editorIdentifier(), [] { return new EditorStandIn; });
    const SellingSheetOrder draft = SellingSheetFixture::sheet(QStringLiteral("Guardada"));
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("g.qzd"), draft));
    openScreen();
    QVERIFY(settled());
    // Counting the first load here makes sure that the second request below belongs to the
    // editor's closing.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(listKey).size(), 1, 5000);

    QTest::mouseClick(row(0, 0)->editButton, Qt::LeftButton);
    auto *editor = screen->presentedViewController();
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), Screen::editorIdentifier());
    QCOMPARE(editor->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
    SellingSheetOrder expected = draft;
    // The sheet reaches the editor without a save flag, otherwise as it was written.
    expected.save.reset();
    QCOMPARE(StyleSingleton::shared().editingOrder, std::optional<SellingSheetOrder>(expected));
    // The file name travels with the sheet through the same shared object.
    QCOMPARE(StyleSingleton::shared().orderFilename, std::optional<QString>(QStringLiteral("g.qzd")));

    // The list comes back on screen when the editor closes, and loads again.
    editor->dismiss();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(listKey).size(), 2, 5000);
    QVERIFY(settled());

    QTest::mouseClick(screen->newOrderButton, Qt::LeftButton);
    QVERIFY(screen->presentedViewController());
    QCOMPARE(StyleSingleton::shared().editingOrder, std::optional<SellingSheetOrder>(Screen::blankOrder()));
    // A new sheet has no file yet, so the name left by the earlier edit, g.qzd, must be cleared.
    QCOMPARE(StyleSingleton::shared().orderFilename, std::nullopt);
    const QJsonObject blank = Screen::blankOrder().toJson();
    // The document's address is left out of a blank sheet altogether, while the text fields
    // checked below are present.
    QVERIFY(!blank.contains(QStringLiteral("url_pdf")));
    QCOMPARE(blank.value(QStringLiteral("save")), QJsonValue(true));
    QCOMPARE(blank.value(QStringLiteral("id")), QJsonValue(0));
    for (const char *key : {"sub_title", "distribution_logo", "distribution_logo_url", "free_text", "email_to_send1",
                            "email_to_send2", "email_to_send3", "token", "created_at", "name_order", "title"})
        QCOMPARE(blank.value(QLatin1String(key)), QJsonValue(QString()));
}

void TestSellingSheetList::closeDismissesTheList()
{
    // The list needs a controller that presented it, since closing it means being dismissed by
    // that one.
    auto *base = new ViewController;
    window = SellingSheetFixture::showInWindow(base);
    screen = new Screen;
    base->present(screen);
    QVERIFY(base->presentedViewController());
    // Nothing under the veil takes a tap while the list loads.
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloOrderSheet->isHidden(), 5000);
    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    // Dismissal may take some time, so the base is watched until it presents nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!base->presentedViewController(), 5000);
}

// A draft and its copy differ by the end of their names, and a draft's row has the most
// buttons: each name shows whole (wrapped, never cut) beside them, over nothing else.
void TestSellingSheetList::draftNamesShowWholeInTheSheet_data()
{
    QTest::addColumn<QStringList>("names");
    // Cut at the end, these two names would look the same.
    QTest::newRow("a draft and its copy") << QStringList{"Hoja Bar Sol navidad", "Hoja Bar Sol navidad (copia)"};
    QTest::newRow("a long name") << QStringList{"Hoja Restaurante La Marina del Puerto de Valencia - diciembre"};
}

void TestSellingSheetList::draftNamesShowWholeInTheSheet()
{
    QFETCH(QStringList, names);
    // One digit for the day gives 2026-12-01 and 2026-12-02, which is enough for up to nine names.
    for (int index = 0; index < names.size(); ++index)
        QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("2026-12-0%1-10-00-00.qzd").arg(index + 1),
                                                SellingSheetFixture::sheet(names.at(index))));
    fixture.scriptList({fixture.sentSheet(7, QStringLiteral("Enviada 7"))});
    openScreenAsSheet();
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(1), QStringList{"Enviada 7"}, 5000);
    QVERIFY(settled());
    QCOMPARE(shownNames(0).size(), names.size());
    // Layout changes are queued as events; delivering them now makes the positions measured below
    // the final ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Checks that the sheet really is the narrower one, because at the window's full width the
    // names could fit without proving anything.
    QVERIFY(screen->width() < window->width());
    for (int index = 0; index < names.size(); ++index) {
        MyTypeCell *draft = row(0, index);
        QVERIFY(draft);
        QLabel *name = draft->orderDescription;
        const QString text = name->text();
        // Rows may come in another order than the files were written, so the text is looked up
        // among the names and not compared by index.
        QVERIFY2(names.contains(text), qPrintable(text));
        // Every word fits the label's width, and the wrapped lines its height.
        const QFontMetrics metrics(name->font());
        // Lines break between words, so a single word wider than the label would still be cut.
        for (const QString &word : text.split(QLatin1Char(' ')))
            QVERIFY2(metrics.horizontalAdvance(word) <= name->contentsRect().width(), qPrintable(text));
        // heightForWidth gives the height the wrapped text needs at the present width; one pixel
        // is allowed for rounding.
        QVERIFY2(name->heightForWidth(name->width()) <= name->height() + 1,
                 qPrintable(QStringLiteral("%1: %2 px of %3").arg(text).arg(name->height()).arg(name->heightForWidth(name->width()))));
        // Over no other part of the row, and inside it.
        QVERIFY(draft->rect().contains(name->geometry()));
        // The date and two of the buttons are compared with the name; a null here fails the test
        // before it is used.
        for (QWidget *other : {static_cast<QWidget *>(draft->orderDate.data()), static_cast<QWidget *>(draft->viewButton.data()),
                               static_cast<QWidget *>(draft->editButton.data())}) {
            QVERIFY(other);
            QVERIFY2(!name->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        }
    }
}

QTEST_MAIN(TestSellingSheetList)
#include "tst_sellingsheetlist.moc"
