// Opening a saved order again from the orders screen: the question, the brochure menu
// with the order, the download of a cloud draft, and what stays as it was otherwise.
#include "orders/support/OrdersTestFixture.h"

#include "brochure/content/BrochureContentScenes.h"
#include "brochure/content/style/BrochureStyleSelectorViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/EditingFixture.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "core/base/AppNotifications.h"
#include "core/base/OrderKey.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AppWindow.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderTypes.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>


using Dir = OrderDiskManager::DirectoryName;

namespace {
const QString question = QStringLiteral(
    "¿Deseas editar el pedido \"Bar Pepe\"? (Si en estos momentos estás tramitado otro pedido es importante "
    "“Guardar” ya que sus datos se perderían al editar éste.)");

// The brands the user created that the catalogue holds now, by id.
QList<qint64> userBrands()
{
    QList<qint64> ids;
    for (const Product &product : AppSingleton::shared().applicationInformation->products) {
        // Brands of the user are told by the category's propertyId of 4. The category is optional,
        // so it is tested before it is read.
        if (product.category && product.category->propertyId == 4)
            ids.append(product.id);
    }
    // Sorted so that the comparisons do not depend on the order of the catalogue.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void addUserBrands(const QList<qint64> &ids)
{
    QList<Product> &products = AppSingleton::shared().applicationInformation->products;
    // A copy and not a reference: appending to the list can move its elements, which would leave a
    // reference to the first one dangling. That first product must have a category, because the
    // loop writes to it without a check.
    const Product model = products.first();
    for (qint64 id : ids) {
        Product brand = model;
        brand.id = id;
        brand.name = QStringLiteral("Mía %1").arg(id);
        brand.category->propertyId = 4;
        products.append(brand);
    }
}

// The order names the brands 12 and 30 and has one entry without a brand. Of the user's brands 0,
// 12, 30 and 31 that init() adds, 31 is thus the one that it has no use for.
SaveBrochuresOrder orderWithBrands()
{
    SaveBrochuresOrder order = OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::beer, "ORV-1", "Bar Pepe");
    for (const std::optional<qint64> &brand : {std::optional<qint64>(12), std::optional<qint64>(30),
                                               std::optional<qint64>()}) {
        SaveBrochuresOrder::Menu::BeerBrand entry;
        entry.brand = brand;
        order.menu.beerBrands.append(entry);
    }
    return order;
}
}

class TestOrdersEdit : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        registerBrochureMenuScenes();
        addUserBrands({0, 12, 30, 31});
        // The orders opened in these tests are of other kinds, beer or chalkboard, so a section
        // that is still vitrina shows that nothing was opened.
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::vitrina);
    }
    void cleanup()
    {
        m_window.reset();
        m_fixture.tearDown();
    }

    void theQuestionNamesTheFileBeforeItsFirstDot();
    void noLeavesEverythingAsItWas();
    void aDraftOpensInTheBrochureMenuAndTheListReloadsAfterwards();
    void anOpenedDraftWithoutASecondPriceIsPlacedStraightAway();
    void aDraftPlacedAgainAfterALostAnswerIsOneOrder_data();
    void aDraftPlacedAgainAfterALostAnswerIsOneOrder();
    void anOrderPlacedRightAfterGuardarComoIsItsDraftsPlacing_data();
    void anOrderPlacedRightAfterGuardarComoIsItsDraftsPlacing();
    void aDraftKeptAfterItsOrderWentToTheOutboxIsAnotherPlacing_data();
    void aDraftKeptAfterItsOrderWentToTheOutboxIsAnotherPlacing();
    void aCloudDraftIsDownloadedByItsNumberAndOpened();
    void aCloudDraftNeedsAConnection();
    void aFailedDownloadOpensNothing();
    void onlyAnOpenedOrderCleansTheUserBrands_data();
    void onlyAnOpenedOrderCleansTheUserBrands();
    void aListRebuiltBeforeTheAnswerOpensNothing();
    void aTextileRowDoesNotOpenBeforeItsSectionExists();

private:
    // Shows the screen over `answer` and waits for the list.
    AllOrdersManagementViewController *show(const QByteArray &answer = OrdersTestFixture::listAnswer({}))
    {
        // With the default answer the server lists no orders, so the rows come from the files
        // saved beforehand.
        return m_fixture.showOverList(answer, m_window);
    }
    // Taps the edit button of the row named `filename`; false when it is not listed.
    static bool tapEdit(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).filename != filename)
                continue;
            auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, i}));
            // click() works on a hidden button too, so visibility is checked here; otherwise a
            // test could press an edit button that the user cannot see.
            if (!cell || cell->editButton->isHidden())
                return false;
            cell->editButton->click();
            return true;
        }
        return false;
    }
    static BrochureMenuViewController *menuOver(AllOrdersManagementViewController *screen)
    {
        // Null when nothing is presented, and also when the presented screen is something other
        // than the brochure menu.
        return qobject_cast<BrochureMenuViewController *>(screen->presentedViewController());
    }
    // Taps "Editar" on `filename`, answers "Sí" and opens the send section of the opened
    // order; nothing when any step is missing.
    BrochureSendViewController *editToSend(AllOrdersManagementViewController *screen, const QString &filename)
    {
        // Nothing is waited for between these steps, so this suits a draft stored on the device,
        // which opens at once. A cloud draft has to be downloaded first and its menu would not be
        // there yet.
        if (!tapEdit(screen, filename) || !m_fixture.alerts->tap("Sí"))
            return nullptr;
        BrochureMenuViewController *menu = menuOver(screen);
        if (!menu)
            return nullptr;
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
        // The section shown must really be the send section; anything else gives null, which the
        // callers check.
        return qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    }
    // The same, then places the opened order from the send section.
    bool editAndPlace(AllOrdersManagementViewController *screen, const QString &filename)
    {
        BrochureSendViewController *send = editToSend(screen, filename);
        if (!send)
            return false;
        // True means that the button was pressed, not that the order was taken. The request and
        // its alert come later and the caller waits for them.
        QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
        return true;
    }
    // Taps "Enviar" on the row named `filename`; false when it has none.
    static bool tapSend(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).filename != filename)
                continue;
            auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, i}));
            // A row can be listed without offering "Enviar", and that counts as a failure here, as
            // with the edit button.
            if (!cell || cell->sendButton->isHidden())
                return false;
            QTest::mouseClick(cell->sendButton, Qt::LeftButton);
            return true;
        }
        return false;
    }
    // The alert open now, when it is titled `title`.
    bool openTitled(const QString &title) const
    {
        const RecordingAlertPresenter::Record *open = m_fixture.alerts->open();
        return open && open->title() == title;
    }
    // A complete brochure order of `cards` brochures kept as the draft `name`, with a
    // third brand, so that the style step offers the three logos its cover asks for.
    static bool saveCompleteDraft(const QString &name, qint64 cards = 20)
    {
        // The fixture that composes the order ends with this function. What the tests open later
        // can therefore come only from the saved file.
        EditingFixture editing;
        const auto made = editing.makeCompleteOrder(BrochureType::beer);
        if (!made->selectSecondPriceType(std::nullopt) || !made->selectProduct(true, 301, 3))
            return false;
        // No second price was chosen, so only the main count is set; the secondary one stays
        // empty.
        made->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{cards, std::nullopt};
        auto order = made->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        if (!order)
            return false;
        // Its own key, as every draft saved by the app has.
        order->idempotencyKey = OrderKey::make();
        return OrdersTestFixture::saveBrochure(name, *order, Dir::draft);
    }

    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

void TestOrdersEdit::theQuestionNamesTheFileBeforeItsFirstDot()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Bar Pepe", OrdersTestFixture::brochureOrder(), Dir::draft));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(tapEdit(screen, "Bar Pepe.qzd"));
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), question);
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
    // Only the part before the first dot is named, so "a.b.qzd" is asked about as "a". A name
    // without a dot is used whole.
    QVERIFY(SavedOrderEditing::editQuestion("a.b.qzd").startsWith("¿Deseas editar el pedido \"a\"?"));
    QVERIFY(SavedOrderEditing::editQuestion("Sin punto").contains("\"Sin punto\""));
}

void TestOrdersEdit::noLeavesEverythingAsItWas()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Bar Pepe", orderWithBrands(), Dir::draft));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // Kept to compare with later: if shared() returns another object, the order being edited was
    // replaced.
    const auto editing = BrochureIntermediateData::shared();
    QVERIFY(tapEdit(screen, "Bar Pepe.qzd"));
    QVERIFY(m_fixture.alerts->tap("No"));
    QCOMPARE(BrochureIntermediateData::shared(), editing);
    QCOMPARE(userBrands(), (QList<qint64>{0, 12, 30, 31}));
    QVERIFY(AppSingleton::shared().actualSection == std::optional(SectionIdentifier::Brochure(BrochureType::vitrina)));
    // Four things stay as they were after "No": the order in progress, the user's brands, the
    // current section and the screen on top.
    QVERIFY(!screen->presentedViewController());
}

void TestOrdersEdit::aDraftOpensInTheBrochureMenuAndTheListReloadsAfterwards()
{
    // A chalkboard, so that the section after opening differs from the vitrina set in init().
    QVERIFY(OrdersTestFixture::saveBrochure("Bar Pepe",
                                            OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::chalkboard),
                                            Dir::draft));
    // A brochure in progress, which the opened order replaces.
    QVERIFY(writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), QByteArray("{}")));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    const auto before = BrochureIntermediateData::shared();
    QVERIFY(tapEdit(screen, "Bar Pepe.qzd"));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    BrochureMenuViewController *menu = menuOver(screen);
    QVERIFY(menu);
    QVERIFY(BrochureIntermediateData::shared() != before);
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("Bar Pepe"));
    // The autosave file belonged to the brochure that was replaced, so it must go with it.
    QVERIFY(!QFile::exists(*documentFilePath(BrochureIntermediateData::autoSaveFileName())));
    QVERIFY(AppSingleton::shared().actualSection == std::optional(SectionIdentifier::Brochure(BrochureType::chalkboard)));
    // The draft is read from the device, so opening it must not ask the server for anything.
    QVERIFY(m_fixture.peer->requestsTo(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL")).isEmpty());

    // Closing the menu brings the list back, loaded anew.
    const qsizetype loads = m_fixture.listRequests().size();
    menu->closeSceneAction();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 3000);
    // Exactly one load more than before the menu was closed. The count is taken first because the
    // screen has already loaded the list when it was shown.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), loads + 1, 5000);
}

// A complete order saved with one price column, opened with "Editar" and placed from
// the send section at once: the style page, which sets the counts, is never visited.
void TestOrdersEdit::anOpenedDraftWithoutASecondPriceIsPlacedStraightAway()
{
    {
        // The inner block ends the composing fixture before the screen opens, so the order that is
        // placed comes from the file and not from what was composed here.
        EditingFixture editing;
        const auto made = editing.makeCompleteOrder(BrochureType::beer);
        QVERIFY(made->selectSecondPriceType(std::nullopt));
        made->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{20, std::nullopt};
        // Confirms that the order could be printed before it is saved. A refusal later on would
        // then come from saving and opening it again.
        QVERIFY(made->validationErrors(OrderRequestType::sendToPrint).isEmpty());
        const auto order = made->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QVERIFY(order);
        // One price column gives one order line. The same count is checked in the request at the
        // end.
        QCOMPARE(order->orderLines.size(), 1);
        QVERIFY(OrdersTestFixture::saveBrochure("Bar Alameda", *order, Dir::draft));
    }
    registerBrochureConfigurationScenes();
    registerBrochureMenuScenes();
    m_fixture.peer->script(OrdersTestFixture::endpointPath("saveOrderURL"),
                           ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/32\","
                                                     "\"order_id\":32,\"message\":\"Pedido 32 realizado\"}"));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(tapEdit(screen, "Bar Alameda.qzd"));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    BrochureMenuViewController *menu = menuOver(screen);
    QVERIFY(menu);

    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
    auto *send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    QVERIFY(send);
    const int shownBefore = m_fixture.alerts->count();
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    // Waits for one new alert, counted from just before the tap, because the edit question has
    // already been recorded.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), shownBefore + 1, 10000);
    // On failure this prints the alert that did come, which usually holds the reason for the
    // refusal.
    QVERIFY2(m_fixture.alerts->last().title() == QStringLiteral("Éxito"),
             qPrintable(m_fixture.alerts->last().title() + QStringLiteral(": ") + m_fixture.alerts->last().message()));
    const auto requests = m_fixture.peer->requestsTo(OrdersTestFixture::endpointPath("saveOrderURL"));
    QCOMPARE(requests.size(), 1);
    const QJsonArray lines = requests.first().jsonBody().value("order_lines").toArray();
    // Saving and opening again must not add a line for the second price that was never chosen.
    QCOMPARE(lines.size(), 1);
}

// A draft opened with "Editar" and placed from the send section, the answer lost, then
// opened with "Editar" again and placed: one intended order, one key, whether the app was
// killed in between (the screens and the order in progress gone, everything read again
// from the disk) or the menu only closed. A placing the answer settled makes the next one
// another order.
void TestOrdersEdit::aDraftPlacedAgainAfterALostAnswerIsOneOrder_data()
{
    QTest::addColumn<bool>("firstAnswered");
    QTest::addColumn<bool>("killed");
    QTest::addColumn<int>("taken");
    // "taken" is the number of distinct orders that the server ends up with after two placings: 1
    // when the second repeats the first, 2 when it is a new order.
    QTest::newRow("answer lost, killed") << false << true << 1;
    QTest::newRow("answer lost, Cerrar") << false << false << 1;
    QTest::newRow("answered, placed again") << true << false << 2;
}

void TestOrdersEdit::aDraftPlacedAgainAfterALostAnswerIsOneOrder()
{
    QFETCH(bool, firstAnswered);
    QFETCH(bool, killed);
    QFETCH(int, taken);
    // The saved draft carries a key of its own, which is what lets the second opening be
    // recognised as the same order.
    QVERIFY(saveCompleteDraft("Bar Alameda"));
    registerBrochureConfigurationScenes();
    const QString path = OrdersTestFixture::endpointPath("saveOrderURL");
    const ScriptedAnswer placed = ScriptedAnswer::json(
        200, "{\"url_order\":\"https://example.com/pedido/32\",\"order_id\":32,\"message\":\"Pedido 32 realizado\"}");
    // From here on the peer treats requests with the same key as one order, so ordersTaken() can
    // differ from the number of requests.
    m_fixture.peer->honourIdempotencyKeys();
    // In the lost case the peer takes the order and its answer does not arrive, so the app cannot
    // know that it was placed. The second placing is answered normally.
    m_fixture.peer->script(path, {firstAnswered ? placed : ScriptedAnswer::dropped(placed), placed});

    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(editAndPlace(screen, "Bar Alameda.qzd"));
    // The answer, or its loss, is told once the request has gone.
    const auto told = [this, path](int requests) {
        // The edit question is titled "Atención" and would otherwise count as the outcome. Any
        // other open alert is taken as the answer or as the news of its loss.
        const RecordingAlertPresenter::Record *open = m_fixture.alerts->open();
        return m_fixture.peer->requestsTo(path).size() == requests && open && open->title() != "Atención";
    };
    QTRY_VERIFY_WITH_TIMEOUT(told(1), 10000);
    if (killed) {
        m_window.reset();
        // Stands for a new start of the app: with the window gone and the shared order replaced,
        // what is known about the first placing has to come from the disk.
        BrochureIntermediateData::replaceSharedWithFresh();
        screen = show();
        QVERIFY(screen);
    } else {
        // The alert about the first placing has to be closed before the menu can be left.
        QVERIFY(m_fixture.alerts->tapIndex(0));
        BrochureMenuViewController *menu = menuOver(screen);
        QVERIFY(menu);
        menu->closeSceneAction();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 3000);
        // Closing the menu loads the list again. The row can be tapped once that load is over.
        QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    }
    QVERIFY(editAndPlace(screen, "Bar Alameda.qzd"));
    QTRY_VERIFY_WITH_TIMEOUT(told(2), 10000);
    const QList<RecordedRequest> requests = m_fixture.peer->requestsTo(path);
    QCOMPARE(requests.size(), 2);
    // Both directions are tested: the keys must be equal when one order is expected and must
    // differ when two are.
    QCOMPARE(requests.first().header("Idempotency-Key") == requests.last().header("Idempotency-Key"), taken == 1);
    QCOMPARE(m_fixture.peer->ordersTaken(path), taken);
}

// "Guardar como" in the send section keeps the order being composed as a draft; the rep
// places it right away from the same screen, the answer is lost and the app killed; the
// draft is then opened with "Editar" and placed: one intended order, one key. A placing the
// answer settled makes the draft's next one another order.
void TestOrdersEdit::anOrderPlacedRightAfterGuardarComoIsItsDraftsPlacing_data()
{
    QTest::addColumn<bool>("firstAnswered");
    QTest::addColumn<int>("placingsTaken");
    QTest::newRow("answer lost, killed") << false << 1;
    QTest::newRow("answered, placed again") << true << 2;
}

void TestOrdersEdit::anOrderPlacedRightAfterGuardarComoIsItsDraftsPlacing()
{
    QFETCH(bool, firstAnswered);
    QFETCH(int, placingsTaken);
    QVERIFY(saveCompleteDraft("Bar Alameda"));
    registerBrochureConfigurationScenes();
    const QString path = OrdersTestFixture::endpointPath("saveOrderURL");
    const ScriptedAnswer placed = ScriptedAnswer::json(
        200, "{\"url_order\":\"https://example.com/pedido/32\",\"order_id\":32,\"message\":\"Pedido 32 realizado\"}");
    m_fixture.peer->honourIdempotencyKeys();
    // Answers are given in the order of the requests: first the cloud save made by "Guardar como",
    // then the first placing, then the second.
    m_fixture.peer->script(path, {ScriptedAnswer::json(200, "{\"order_id\":41}"),
                                  firstAnswered ? placed : ScriptedAnswer::dropped(placed), placed});
    const auto placings = [this, path] {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_fixture.peer->requestsTo(path)) {
            // The cloud save and the placings go to the same path, so they are told apart by the
            // "save" value in the body.
            if (request.jsonBody().value("save").toInt() != int(OrderRequestType::saveCloud))
                found.append(request);
        }
        return found;
    };
    const auto told = [this, placings](int count) {
        const RecordingAlertPresenter::Record *open = m_fixture.alerts->open();
        return placings().size() == count && open && open->title() != "Atención";
    };

    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    BrochureSendViewController *send = editToSend(screen, "Bar Alameda.qzd");
    QVERIFY(send);
    QTest::mouseClick(send->saveButton, Qt::LeftButton);
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Alameda 2")}));
    // The save must be finished before the order is placed. Otherwise the two requests could
    // arrive in the other order and take each other's scripted answers.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open() && m_fixture.alerts->open()->title() == "Pedido guardado",
                             10000);
    QVERIFY(m_fixture.alerts->tapIndex(0));
    // Placed from the same send section, so the order on screen and the draft just kept must share
    // one key.
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(told(1), 10000);

    // Killed: the screens and the order in progress gone, everything read again.
    m_window.reset();
    BrochureIntermediateData::replaceSharedWithFresh();
    screen = show();
    QVERIFY(screen);
    // Opens the new draft, "Bar Alameda 2", and not the one that the order was first opened from.
    QVERIFY(editAndPlace(screen, "Bar Alameda 2.qzd"));
    QTRY_VERIFY_WITH_TIMEOUT(told(2), 10000);
    const QList<RecordedRequest> requests = placings();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().header("Idempotency-Key") == requests.last().header("Idempotency-Key"),
             placingsTaken == 1);
    // The cloud save is an order of its own at that path.
    QCOMPARE(m_fixture.peer->ordersTaken(path), 1 + placingsTaken);
}

// The walk's pending twin. With no connection, "Editar" of a draft, "Realizar pedido" (the
// order goes to the outbox as "Sin enviar"), then "Guardar como" keeps the same order as
// another draft; back online, "Enviar" on the pending row places it; then "Editar" of the
// kept draft, its cards changed from 50 to 100, "Realizar pedido": the draft is another
// placing, so the back office, which honours the keys, takes two orders under two keys,
// the second with the change, and the rep is told the second order's own answer. So is the
// draft the order was opened from, once the pending row's placing is settled.
void TestOrdersEdit::aDraftKeptAfterItsOrderWentToTheOutboxIsAnotherPlacing_data()
{
    QTest::addColumn<QString>("changed");
    QTest::newRow("the draft kept with Guardar como") << "Bar Alameda 2.qzd";
    QTest::newRow("the draft the order was opened from") << "Bar Alameda.qzd";
}

void TestOrdersEdit::aDraftKeptAfterItsOrderWentToTheOutboxIsAnotherPlacing()
{
    QFETCH(QString, changed);
    // Starts with 50 cards, so that the change to 100 can be recognised in the request of the
    // second placing.
    QVERIFY(saveCompleteDraft("Bar Alameda", 50));
    registerBrochureConfigurationScenes();
    // Unlike the other placing tests, this one visits the style page, so its scenes are needed as
    // well.
    registerBrochureStyleScenes();
    const QString path = OrdersTestFixture::endpointPath("saveOrderURL");
    // The number goes into the link, the order id and the message alike. The text of the alert
    // therefore tells which of the answers reached the user.
    const auto placedAs = [](int number) {
        return ScriptedAnswer::json(200, QStringLiteral("{\"url_order\":\"https://example.com/pedido/%1\","
                                                        "\"order_id\":%1,\"message\":\"Pedido %1 recibido.\"}")
                                             .arg(number)
                                             .toUtf8());
    };
    m_fixture.peer->honourIdempotencyKeys();
    // The draft's save in the cloud, then every order taken, in turn.
    m_fixture.peer->script(path, {ScriptedAnswer::json(200, "{\"order_id\":41}"), placedAs(6001), placedAs(6002),
                                  placedAs(6003)});
    const auto placings = [this, path] {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_fixture.peer->requestsTo(path)) {
            if (request.jsonBody().value("save").toInt() == int(OrderRequestType::sendToPrint))
                found.append(request);
        }
        return found;
    };

    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // Cut after the list is shown, so that the placing below goes to the outbox.
    m_fixture.connected = false;
    BrochureSendViewController *send = editToSend(screen, "Bar Alameda.qzd");
    QVERIFY(send);
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    // Checked straight after the tap: with no connection the user is told at once, without waiting
    // for a request to fail.
    QVERIFY(openTitled(QStringLiteral("Sin conexión a internet.")));
    QVERIFY2(m_fixture.alerts->open()->message().contains(QStringLiteral("\"Sin enviar\"")),
             qPrintable(m_fixture.alerts->open()->message()));
    QVERIFY(m_fixture.alerts->tapIndex(0));
    // Created before the save that causes the upload, so that the signal cannot be missed.
    QSignalSpy uploaded(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
    QTest::mouseClick(send->saveButton, Qt::LeftButton);
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Alameda 2")}));
    QTRY_VERIFY_WITH_TIMEOUT(openTitled(QStringLiteral("Guardado sólo localmente")), 10000);
    QVERIFY(m_fixture.alerts->tapIndex(0));
    // The draft's own upload, which the save hands on, is over before the walk goes on.
    QTRY_COMPARE_WITH_TIMEOUT(uploaded.count(), 1, 10000);
    // Neither the outbox order nor the kept draft may have been placed while offline.
    QVERIFY(placings().isEmpty());

    // Back online, the pending row is sent from the list.
    m_fixture.connected = true;
    BrochureMenuViewController *menu = menuOver(screen);
    QVERIFY(menu);
    // The menu covers the list, so it has to be closed, and the list loaded again, before the "Sin
    // enviar" row can be used.
    menu->closeSceneAction();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QVERIFY(tapSend(screen, "Sin enviar.qzd"));
    QTRY_VERIFY_WITH_TIMEOUT(placings().size() == 1 && m_fixture.alerts->open(), 10000);
    QVERIFY2(openTitled(QStringLiteral("Éxito")),
             qPrintable(m_fixture.alerts->open()->title() + QStringLiteral(": ") + m_fixture.alerts->open()->message()));
    // Closing this alert ends the first placing. The draft opened next must not count as a repeat
    // of it.
    QVERIFY(m_fixture.alerts->tapIndex(0));
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);

    // A draft, changed and placed.
    QVERIFY(tapEdit(screen, changed));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    menu = menuOver(screen);
    QVERIFY(menu);
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
    auto *style = qobject_cast<BrochureStyleSelectorViewController *>(menu->activeViewController());
    QVERIFY(style);
    QVERIFY(style->numberBrochuresTextField->isVisible());
    // The field shows the count stored in the draft, which proves that it was read back before it
    // is changed.
    QCOMPARE(style->numberBrochuresTextField->text(), QStringLiteral("50"));
    // The cover's brands, as the step asks of an order opened with it.
    QCOMPARE(style->firstBrandPicker->numberOfRowsInComponent(0), 4); // no logo, and the three
    // Row 0 of each picker is "no logo", so rows 1, 2 and 3 give each position a different brand.
    style->firstBrandPicker->pickRow(1, 0);
    style->secondBrandPicker->pickRow(2, 0);
    style->thirdBrandPicker->pickRow(3, 0);
    style->numberBrochuresTextField->setFocus();
    // The text is selected so that typing replaces it. Without this the new digits would be added
    // to the 50 already there.
    style->numberBrochuresTextField->selectAll();
    QTest::keyClicks(style->numberBrochuresTextField, QStringLiteral("100"));
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
    // The earlier pointer belonged to the menu that was closed, so the send section is fetched
    // again from the new one.
    send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    QVERIFY(send);
    const int shownBefore = m_fixture.alerts->count();
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    // The request alone is not enough: its alert must be new and still open, because the checks
    // below read its text. On a timeout the message gives the number of placings and the last
    // alert.
    QTRY_VERIFY2_WITH_TIMEOUT(placings().size() == 2 && m_fixture.alerts->count() > shownBefore
                                  && m_fixture.alerts->open(),
                              qPrintable(QStringLiteral("%1 placings; %2: %3")
                                             .arg(placings().size())
                                             .arg(m_fixture.alerts->last().title(), m_fixture.alerts->last().message())),
                              10000);
    const QList<RecordedRequest> sent = placings();
    // With one shared key the peer would take the second placing for a repeat of the first, and
    // the change to 100 cards would be lost.
    QVERIFY(sent.first().header("Idempotency-Key") != sent.last().header("Idempotency-Key"));
    QVERIFY(!sent.last().repeat);
    QCOMPARE(m_fixture.peer->ordersTaken(path), 3); // the cloud save and the two placings
    const QJsonArray lines = sent.last().jsonBody().value("order_lines").toArray();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first().toObject().value("quantity").toInteger(), qint64(100));
    QCOMPARE(sent.first().jsonBody().value("order_lines").toArray().first().toObject().value("quantity").toInteger(),
             qint64(50));
    QVERIFY2(openTitled(QStringLiteral("Éxito")),
             qPrintable(m_fixture.alerts->open()->title() + QStringLiteral(": ") + m_fixture.alerts->open()->message()));
    // The message names 6002, so the user sees the second order's own answer and not a replay of
    // 6001.
    QCOMPARE(m_fixture.alerts->open()->message(), QStringLiteral("Pedido 6002 recibido."));
}

void TestOrdersEdit::aCloudDraftIsDownloadedByItsNumberAndOpened()
{
    QByteArray order = OrdersTestFixture::sampleAnswer("retrieveBrochureOrderURL");
    // Gives the sample the number that the row has, so that the list, the path and the downloaded
    // order agree. As a plain text replacement it depends on the space after the colon.
    order.replace("\"id\": 1001", "\"id\": 1004");
    m_fixture.peer->script(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1004"),
                           ScriptedAnswer::json(200, order, 200));
    AllOrdersManagementViewController *screen =
        show(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(1004, 12, 1, "Carta Bar Pepe")}));
    QVERIFY(screen);
    QVERIFY(tapEdit(screen, "Carta Bar Pepe"));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    // The download has only just begun, so the veil must be over the screen; it is gone again once
    // the menu is open.
    QVERIFY(!screen->veloView->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(menuOver(screen), 5000);
    QVERIFY(screen->veloView->isHidden());
    const auto requests = m_fixture.peer->requestsTo(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1004"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("Bar Pepe"));
    // The section comes from the downloaded order; before this it was the vitrina set in init().
    QVERIFY(AppSingleton::shared().actualSection == std::optional(SectionIdentifier::Brochure(BrochureType::beer)));
}

void TestOrdersEdit::aCloudDraftNeedsAConnection()
{
    AllOrdersManagementViewController *screen =
        show(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(1004, 12, 1, "Nube")}));
    QVERIFY(screen);
    // The row itself comes from the server, so the connection is lost only after it is listed.
    m_fixture.connected = false;
    QVERIFY(tapEdit(screen, "Nube"));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Se necesita conexión para descargar el pedido."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(!menuOver(screen));
    // The alert alone would not prove that nothing was sent, so the peer's record is checked too.
    QVERIFY(m_fixture.peer->requestsTo(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1004")).isEmpty());
}

void TestOrdersEdit::aFailedDownloadOpensNothing()
{
    m_fixture.peer->script(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1004"),
                           ScriptedAnswer::json(404, R"({"msg":"El pedido no existe."})"));
    AllOrdersManagementViewController *screen =
        show(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(1004, 12, 1, "Nube")}));
    QVERIFY(screen);
    QVERIFY(tapEdit(screen, "Nube"));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    // The question is an alert as well, so the wait is for the title of the failure and not just
    // for any alert. The server's "msg" becomes its text.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("El pedido no se puede cargar de servidor"), 5000);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("El pedido no existe."));
    QVERIFY(screen->veloView->isHidden());
    QVERIFY(!menuOver(screen));
}

void TestOrdersEdit::onlyAnOpenedOrderCleansTheUserBrands_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<qint64>>("kept");
    // The draft names 12 and 30, so 31 is removed. The brand 0 stays too, although no entry names
    // it.
    QTest::newRow("stored draft keeps its own") << "Bar Pepe.qzd" << "Sí" << QList<qint64>{0, 12, 30};
    // The downloaded sample uses none of the brands added by init(), so none of them is left, not
    // even 0.
    QTest::newRow("cloud draft, opened") << "Nube" << "Sí" << QList<qint64>{};
    QTest::newRow("no") << "Bar Pepe.qzd" << "No" << QList<qint64>{0, 12, 30, 31};
    // The first word is the button to tap and the second one sets the scene: "offline" cuts the
    // connection and "failing" makes the server answer 500.
    QTest::newRow("cloud draft offline") << "Nube" << "Sí offline" << QList<qint64>{0, 12, 30, 31};
    QTest::newRow("cloud draft, failed download") << "Nube" << "Sí failing" << QList<qint64>{0, 12, 30, 31};
    // An empty answer means that no question is expected at all.
    QTest::newRow("textile row") << "Polos.qzd" << "" << QList<qint64>{0, 12, 30, 31};
}

void TestOrdersEdit::onlyAnOpenedOrderCleansTheUserBrands()
{
    QFETCH(QString, row);
    QFETCH(QString, answer);
    QFETCH(QList<qint64>, kept);
    QVERIFY(OrdersTestFixture::saveBrochure("Bar Pepe", orderWithBrands(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveTextile("Polos", OrdersTestFixture::textileOrder(), Dir::draft));
    const bool failing = answer.endsWith("failing");
    // Scripted for all rows, although only the cloud draft "Nube" asks for this path.
    m_fixture.peer->script(OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1004"),
                           failing ? ScriptedAnswer::json(500, R"({"msg":"Caído."})")
                                   : ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("retrieveBrochureOrderURL")));
    AllOrdersManagementViewController *screen =
        show(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(1004, 12, 1, "Nube")}));
    QVERIFY(screen);
    m_fixture.connected = !answer.endsWith("offline");
    const int alertsBefore = m_fixture.alerts->count();
    QVERIFY(tapEdit(screen, row));
    if (answer.isEmpty()) {
        QCOMPARE(m_fixture.alerts->count(), alertsBefore); // no question at all
    } else {
        // Takes the word before the space, so "Sí failing" taps "Sí".
        QVERIFY(m_fixture.alerts->tap(answer.section(' ', 0, 0)));
        if (answer == "Sí")
            QTRY_VERIFY_WITH_TIMEOUT(menuOver(screen), 5000);
        else if (answer != "No")
            QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
        // The menu may be there only when the order could really be opened. The two cases that end
        // in an alert are included.
        QVERIFY(!menuOver(screen) || answer == "Sí");
    }
    // Checked last, when the menu or the alert has come, so a clean-up that ran too early or
    // without an opened order would show here.
    QCOMPARE(userBrands(), kept);
}

void TestOrdersEdit::aListRebuiltBeforeTheAnswerOpensNothing()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Bar Pepe", OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure("Otro", OrdersTestFixture::brochureOrder(), Dir::draft));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(tapEdit(screen, "Bar Pepe.qzd"));
    // While the question is open the file goes and the list is rebuilt.
    QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>("Bar Pepe.qzd", Dir::draft));
    NotificationCenter::shared().post(AppNotification::ReloadOrders);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // Only "Otro" is left, now at the first position. If the open question remembered a position
    // and not the order itself, "Sí" could open this other draft.
    QCOMPARE(screen->saved->draftsOrderList.size(), 1);
    QVERIFY(m_fixture.alerts->tap("Sí"));
    QVERIFY(!menuOver(screen));
}

void TestOrdersEdit::aTextileRowDoesNotOpenBeforeItsSectionExists()
{
    QVERIFY(OrdersTestFixture::saveTextile("Polos", OrdersTestFixture::textileOrder(), Dir::draft));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    const auto editing = BrochureIntermediateData::shared();
    // The tap succeeds, so the row is listed with a visible edit button. What is tested is that
    // pressing it has no effect yet: no question, no change of the order in progress and no new
    // screen.
    QVERIFY(tapEdit(screen, "Polos.qzd"));
    QVERIFY(m_fixture.alerts->isEmpty());
    QCOMPARE(BrochureIntermediateData::shared(), editing);
    QVERIFY(!screen->presentedViewController());
}

QTEST_MAIN(TestOrdersEdit)
#include "tst_ordersedit.moc"
