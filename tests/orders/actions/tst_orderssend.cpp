// Sending an unsent order from its row: what goes to the server, and what becomes of
// the file and the list on each answer.
#include "orders/support/OrdersTestFixture.h"

#include "app/home/WelcomeViewController.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "core/base/OrderKey.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AppWindow.h"
#include "storage/NetworkRawOrderSender.h"
#include "storage/OrderUploadManager.h"
#include "storage/StoredOrderTypes.h"

#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// These three are filled in during static initialisation, before QTEST_MAIN creates the
// application object, so endpointPath has to work without one.
const QString savePath = OrdersTestFixture::endpointPath("saveOrderURL");
const QString textilePath = OrdersTestFixture::endpointPath("createTextileOrder");
const QString rawPath = OrdersTestFixture::endpointPath("sendRawOrder");

// Mixes both kinds of id on both levels: category -1 holds drink -3 and drink 12, and category 7
// has no drinks. The brochure test expects the negative ids to be missing from the request and 12
// and 7 to arrive unchanged.
SaveBrochuresOrder orderWithOwnDrinks()
{
    SaveBrochuresOrder order = OrdersTestFixture::brochureOrder(4321);
    order.save = OrderRequestType::saveCloud;
    using Category = SaveBrochuresOrder::Menu::OtherDrinkCategory;
    Category mine;
    mine.id = -1;
    mine.name = QStringLiteral("Cócteles");
    mine.position = 1;
    Category::OtherDrink ownDrink;
    ownDrink.id = -3;
    ownDrink.name = QStringLiteral("Mojito");
    Category::OtherDrink catalogueDrink;
    catalogueDrink.id = 12;
    catalogueDrink.name = QStringLiteral("Vermut");
    mine.elements = {ownDrink, catalogueDrink};
    Category catalogue;
    catalogue.id = 7;
    catalogue.name = QStringLiteral("Refrescos");
    order.menu.otherDrinks = QList<Category>{mine, catalogue};
    return order;
}

// Gives the raw bytes of a stored outbox order. `folder` is the subfolder of the order type and
// `fileName` carries its extension. A file that cannot be opened gives an empty array, just as an
// empty file does.
QByteArray fileBytes(const QString &folder, const QString &fileName)
{
    QFile file(OrderDiskManager::shared().typeFolderPath(Dir::outbox, folder) + QLatin1Char('/') + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// The tests share one path: store an order in the outbox, script the peer's answer, show the list,
// click the row's send button, then wait for a request or an alert before looking at the disk and
// the list. The answer is scripted before the click because the request leaves as a result of it.
class TestOrdersSend : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again for each data row, so no row sees the files or
    // requests of another. A failed check here makes Qt Test skip the test body.
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup()
    {
        // The window goes before the fixture is torn down, so that no screen outlives the set-up
        // it was shown over.
        m_window.reset();
        m_fixture.tearDown();
    }

    void offlineNothingIsSent();
    void aBrochureGoesToPrintWithoutTheDevicesOwnIds();
    void aSentOrderWhoseFileCannotGoIsStillListed();
    void aRefusalOffersToEditTheOrder();
    void aTextileOrderGoesToItsOwnEndpoint();
    void copiesOfAPendingOrderThenEnviarPlaceItOnce_data();
    void copiesOfAPendingOrderThenEnviarPlaceItOnce();
    void onlyAnAnswerThatDecodesDeletesTheFile_data();
    void onlyAnAnswerThatDecodesDeletesTheFile();

private:
    // The server's list is empty here, so the rows the tests look for come from the orders on
    // disk. An order must therefore be saved before this call. The window is kept in m_window, and
    // callers check the returned screen for null.
    AllOrdersManagementViewController *show()
    {
        return m_fixture.showOverList(OrdersTestFixture::listAnswer({}), m_window);
    }
    // Finds the row by file name, extension included, and returns null when there is no such row,
    // no cell of the expected type, or a hidden button. A non-null result thus also proves that
    // the row offers sending. Fetch it again for a second click rather than keeping the pointer,
    // since the list may have been rebuilt.
    static QPushButton *sendButton(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).filename != filename)
                continue;
            // The index in draftsOrderList doubles as the row number in section 0. The cast also
            // turns a missing cell into null, so one check below covers both cases.
            auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, i}));
            return cell && !cell->sendButton->isHidden() ? cell->sendButton.data() : nullptr;
        }
        return nullptr;
    }
    // Looks at the list's data, not at the table's cells, so a row counts as listed even when no
    // cell is built for it.
    static bool listed(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (const SavedOrderRow &row : screen->saved->draftsOrderList) {
            if (row.filename == filename)
                return true;
        }
        return false;
    }

    // Declared before the window so that it is destroyed after it, the same order as in cleanup.
    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

void TestOrdersSend::offlineNothingIsSent()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", OrdersTestFixture::brochureOrder(), Dir::outbox));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // The connection is cut after the screen is up, so the list has loaded normally and the click
    // is what meets the missing connection.
    m_fixture.connected = false;
    QPushButton *send = sendButton(screen, "Sin enviar.qzd");
    QVERIFY(send);
    QTest::mouseClick(send, Qt::LeftButton);
    // No waiting here: the refusal has to be raised within the click itself, and the busy veil
    // must not be left showing.
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("No se ha podido enviar el pedido"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sin conexión a internet"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(screen->veloView->isHidden());
    // An absence cannot be waited for, so a request sent by mistake gets a short time to reach the
    // peer before the count is read.
    QTest::qWait(100);
    QVERIFY(m_fixture.peer->requestsTo(savePath).isEmpty());
}

void TestOrdersSend::aBrochureGoesToPrintWithoutTheDevicesOwnIds()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", orderWithOwnDrinks(), Dir::outbox));
    m_fixture.peer->script(savePath, ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("saveOrderURL"), 200));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    // Checked straight after the click, while the answer is still to come: the veil covers the
    // screen for as long as the sending lasts.
    QVERIFY(!screen->veloView->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(savePath).size(), 1, 5000);
    const QJsonObject body = m_fixture.peer->requestsTo(savePath).first().jsonBody();
    // The file was stored with saveCloud; what counts here is the value that reaches the server.
    QCOMPARE(body.value("save").toInt(), 1);
    QCOMPARE(body.value("id").toInteger(), qint64(4321));
    const QJsonArray drinks = body.value("menu").toObject().value("other_drinks").toArray();
    QCOMPARE(drinks.size(), 2);
    const QJsonObject mine = drinks.at(0).toObject();
    // Category -1 must leave out its id altogether, not send it as a negative number or null, and
    // is known by its name alone.
    QVERIFY(!mine.contains("category_id"));
    QCOMPARE(mine.value("category_name").toString(), QStringLiteral("Cócteles"));
    const QJsonArray elements = mine.value("other_products").toArray();
    QCOMPARE(elements.size(), 2);
    // Within that same category the rule applies drink by drink: -3 loses its id and keeps its
    // name, while 12 keeps its id.
    QVERIFY(!elements.at(0).toObject().contains("product_format_id"));
    QCOMPARE(elements.at(0).toObject().value("product_format_name").toString(), QStringLiteral("Mojito"));
    QCOMPARE(elements.at(1).toObject().value("product_format_id").toInteger(), qint64(12));
    QCOMPARE(drinks.at(1).toObject().value("category_id").toInteger(), qint64(7));

    // Success: the file goes, the list is loaded again, the user is told.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("Éxito"), 5000);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente."));
    // orderExists takes the name without its extension, whereas the list and deleteOrder use "Sin
    // enviar.qzd".
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", Dir::outbox));
    QVERIFY(!listed(screen, "Sin enviar.qzd"));
    // One request came from showing the screen, the second from the reload after the success.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 2, 5000);
}

void TestOrdersSend::aSentOrderWhoseFileCannotGoIsStillListed()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", orderWithOwnDrinks(), Dir::outbox));
    // Read before the click, to be compared once the request has arrived.
    const QByteArray stored = fileBytes("SaveBrochuresOrder", "Sin enviar.qzd");
    m_fixture.peer->script(savePath, ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("saveOrderURL"), 300));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(savePath).size(), 1, 5000);
    // The stored order was sent as it was: the file itself is untouched.
    QCOMPARE(fileBytes("SaveBrochuresOrder", "Sin enviar.qzd"), stored);
    // Removing the file here makes the screen's own deletion fail. It has to happen after the
    // request has arrived, so that the order has already been read, and before its answer is
    // handled.
    QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>("Sin enviar.qzd", Dir::outbox));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Enviado"));
    QCOMPARE(m_fixture.alerts->last().message(),
             QStringLiteral("El pedido se ha enviado correctamente pero no se ha podido borrar del dispositivo."));
    // The row stays although the file is gone, because this outcome does not reload the list: the
    // request count is still the 1 from showing the screen.
    QVERIFY(listed(screen, "Sin enviar.qzd"));
    QVERIFY(screen->veloView->isHidden());
    QCOMPARE(m_fixture.listRequests().size(), 1);
}

void TestOrdersSend::aRefusalOffersToEditTheOrder()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", OrdersTestFixture::brochureOrder(), Dir::outbox));
    m_fixture.peer->script(savePath,
                           ScriptedAnswer::json(422, R"({"msg":"x","errors":{"a":["Falta el logo."],"b":["Sin precio."]}})"));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
    // The alert is built from the texts under "errors", one per line in the order a, b; the "msg"
    // value "x" does not appear.
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Falta el logo.\nSin precio."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"Cancelar", "Editar pedido"}));
    QVERIFY(screen->veloView->isHidden());
    // Tapping leads to a second question, not straight to the editor, and the file must survive
    // until that is answered.
    QVERIFY(m_fixture.alerts->tap("Editar pedido"));
    QCOMPARE(m_fixture.alerts->last().message(), SavedOrderEditing::editQuestion("Sin enviar.qzd"));
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", Dir::outbox));
}

void TestOrdersSend::aTextileOrderGoesToItsOwnEndpoint()
{
    SaveTextileOrder order = OrdersTestFixture::textileOrder();
    order.save = OrderRequestType::saveCloud;
    QVERIFY(OrdersTestFixture::saveTextile("Sin enviar", order, Dir::outbox));
    m_fixture.peer->script(textilePath, ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("createTextileOrder")));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(textilePath).size(), 1, 5000);
    // Same rule as for a brochure: stored with saveCloud, it reaches the server with "save" as 1.
    QCOMPARE(m_fixture.peer->requestsTo(textilePath).first().jsonBody().value("save").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("Éxito"), 5000);
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveTextileOrder>("Sin enviar", Dir::outbox));
    // Guards against a textile order being sent to the brochure address, alone or as well.
    QVERIFY(m_fixture.peer->requestsTo(savePath).isEmpty());
}

void TestOrdersSend::copiesOfAPendingOrderThenEnviarPlaceItOnce_data()
{
    QTest::addColumn<Dir>("folder");
    // False leaves the order as the fixture builds it. With no key known beforehand, those rows
    // can compare the keys seen in the requests with each other, but not with an expected value.
    QTest::addColumn<bool>("keyed");
    // A back office that keeps one answer per key whatever the address (per account).
    QTest::addColumn<bool>("keysAcrossPaths");
    QTest::newRow("outbox order") << Dir::outbox << true << false;
    QTest::newRow("outbox order written before keys") << Dir::outbox << false << false;
    QTest::newRow("outbox order, keys kept over all addresses") << Dir::outbox << true << true;
    QTest::newRow("outbox order written before keys, keys kept over all addresses") << Dir::outbox << false << true;
}

// The home screen copies every pending order to the server after each refresh that asks
// for it, and the files stay (a copy places nothing at the sample back office). Each copy
// carries a key made from the order's, the same for every copy and never the placing's,
// and "Enviar" places the order under its own key once, also when its first answer is
// lost on the way, and also at a back office that keeps keys over all its addresses.
void TestOrdersSend::copiesOfAPendingOrderThenEnviarPlaceItOnce()
{
    QFETCH(Dir, folder);
    QFETCH(bool, keyed);
    QFETCH(bool, keysAcrossPaths);
    SaveBrochuresOrder order = OrdersTestFixture::brochureOrder();
    if (keyed)
        order.idempotencyKey = OrderKey::make();
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", order, folder));
    m_fixture.peer->honourIdempotencyKeys(true, keysAcrossPaths);
    m_fixture.peer->script(rawPath, ScriptedAnswer::json(200, "{}"));
    const ScriptedAnswer placed = ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("saveOrderURL"));
    // The first placing is taken by the peer but its answer is lost; the second attempt gets the
    // answer through. This is the case in which a missing or changed key would place the order
    // twice.
    m_fixture.peer->script(savePath, {ScriptedAnswer::dropped(placed), placed});

    // Three refreshes that ask for the copy: the home screen's gathering and chain.
    NetworkRawOrderSender sender(NetworkManager::shared());
    for (int refresh = 1; refresh <= 3; ++refresh) {
        auto group = std::make_shared<DispatchGroup>();
        // Gathered anew in each round: finding exactly one order every time shows that the earlier
        // copies left the file in place.
        const WelcomeViewController::PendingOrders pending = WelcomeViewController::gatherPendingOrders();
        QCOMPARE(pending.size(), 1);
        group->enter();
        const auto chain = OrderUploadManager::create(pending, group, sender);
        NotificationCenter::shared().post(AppNotification::UploadOrder);
        // The count is cumulative, 1, 2 and then 3, so each round must add exactly one copy.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(rawPath).size(), refresh, 5000);
        // A use count of 1 means that only the local pointer still holds the group, so the chain
        // and its callbacks have let go of it before the next round starts.
        QTRY_VERIFY_WITH_TIMEOUT(chain->remainingOrders() == 0 && group.use_count() == 1, 5000);
    }
    // A missing header becomes an empty array, which the next check rejects.
    const QByteArray copyKey = m_fixture.peer->requestsTo(rawPath).first().header(OrderKey::header).value_or(QByteArray());
    QVERIFY(!copyKey.isEmpty());
    if (keyed)
        QCOMPARE(copyKey, OrderKey::derived(*order.idempotencyKey, QStringLiteral("copy")).toUtf8());
    for (const RecordedRequest &copy : m_fixture.peer->requestsTo(rawPath)) {
        QCOMPARE(copy.header(OrderKey::header), copyKey);
        // The key travels in the header and must not leak into the order's body.
        QVERIFY(!copy.jsonBody().contains(OrderKey::member));
    }
    QVERIFY(m_fixture.peer->requestsTo(savePath).isEmpty());
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", folder));

    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
    // The lost answer looks like a refusal to the rep. Cancelling closes the alert and keeps the
    // file, so the order can be sent again.
    QVERIFY(m_fixture.alerts->tap("Cancelar"));
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", folder));
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("Éxito"), 5000);
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", folder));

    const auto placings = m_fixture.peer->requestsTo(savePath);
    QCOMPARE(placings.size(), 2);
    const QByteArray placingKey = placings.first().header(OrderKey::header).value_or(QByteArray());
    QCOMPARE(placings.last().header(OrderKey::header), placingKey);
    // The peer recognised the second request by its key, so two requests count as one order below.
    QVERIFY(placings.last().repeat);
    // At a back office with keys kept over all addresses, a shared key would make the placing get
    // the copy's stored "{}" back, and no order would be placed.
    QVERIFY(placingKey != copyKey);
    if (keyed)
        QCOMPARE(placingKey, order.idempotencyKey->toUtf8());
    QCOMPARE(m_fixture.peer->ordersTaken(savePath), 1);
}

// Each body is tried on both order types, since they go to different endpoints and are stored as
// different types.
void TestOrdersSend::onlyAnAnswerThatDecodesDeletesTheFile_data()
{
    QTest::addColumn<bool>("textile");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("brochure, {}") << false << QByteArray("{}") << true;
    QTest::newRow("textile, {}") << true << QByteArray("{}") << true;
    QTest::newRow("brochure, an empty body") << false << QByteArray() << false;
    QTest::newRow("textile, an empty body") << true << QByteArray() << false;
}

// A 200 whose body decodes is the server's word that it has the order, though it names
// neither the order's page nor its number: the file goes and the rep hears "Éxito". One
// that does not decode (a captive portal's, a proxy's empty answer) says nothing of the
// order: the file stays and the rep hears of an incident.
void TestOrdersSend::onlyAnAnswerThatDecodesDeletesTheFile()
{
    QFETCH(bool, textile);
    QFETCH(QByteArray, answer);
    QFETCH(bool, sent);
    if (textile)
        QVERIFY(OrdersTestFixture::saveTextile("Sin enviar", OrdersTestFixture::textileOrder(), Dir::outbox));
    else
        QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", OrdersTestFixture::brochureOrder(), Dir::outbox));
    const QString path = textile ? textilePath : savePath;
    m_fixture.peer->script(path, ScriptedAnswer::json(200, answer));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QTest::mouseClick(sendButton(screen, "Sin enviar.qzd"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    // An answer that does not decode must not cause a silent second attempt either.
    QCOMPARE(m_fixture.peer->requestsTo(path).size(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), sent ? QStringLiteral("Éxito") : QStringLiteral("El pedido no se puede realizar"));
    QCOMPARE(m_fixture.alerts->last().message(),
             sent ? QStringLiteral("Pedido realizado correctamente.") : NetworkMessages::incidentText);
    QVERIFY(screen->veloView->isHidden());
    // Waits because the row may leave the list slightly after the alert opens. When the file is
    // kept, the condition holds at once.
    QTRY_COMPARE_WITH_TIMEOUT(listed(screen, "Sin enviar.qzd"), !sent, 5000);
    // The lookup is by type as well as by name, so it must use the type that was saved; the other
    // one would report the file as gone.
    const bool kept = textile ? OrderDiskManager::shared().orderExists<SaveTextileOrder>("Sin enviar", Dir::outbox)
                              : OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", Dir::outbox);
    QCOMPARE(kept, !sent);
}

// The widgets and clicks need the application object this macro creates. The moc include after it
// is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOrdersSend)
#include "tst_orderssend.moc"
