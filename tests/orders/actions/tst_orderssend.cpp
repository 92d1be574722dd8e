// Sending an unsent order from its row: what goes to the server, and what becomes of
// the file and the list on each answer.
#include "orders/support/OrdersTestFixture.h"

#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"
#include "storage/StoredOrderTypes.h"

#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
const QString savePath = OrdersTestFixture::endpointPath("saveOrderURL");
const QString textilePath = OrdersTestFixture::endpointPath("createTextileOrder");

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

QByteArray fileBytes(const QString &folder, const QString &fileName)
{
    QFile file(OrderDiskManager::shared().typeFolderPath(Dir::outbox, folder) + QLatin1Char('/') + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

class TestOrdersSend : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup()
    {
        m_window.reset();
        m_fixture.tearDown();
    }

    void offlineNothingIsSent();
    void aBrochureGoesToPrintWithoutTheDevicesOwnIds();
    void aSentOrderWhoseFileCannotGoIsStillListed();
    void aRefusalOffersToEditTheOrder();
    void aTextileOrderGoesToItsOwnEndpoint();

private:
    AllOrdersManagementViewController *show()
    {
        m_fixture.scriptList(OrdersTestFixture::listAnswer({}));
        AllOrdersManagementViewController *screen = nullptr;
        m_window = m_fixture.showOrdersScreen(&screen);
        if (!QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000))
            return nullptr;
        return screen;
    }
    static QPushButton *sendButton(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (int i = 0; i < screen->draftsOrderList.size(); ++i) {
            if (screen->draftsOrderList.at(i).filename != filename)
                continue;
            auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, i}));
            return cell && !cell->sendButton->isHidden() ? cell->sendButton.data() : nullptr;
        }
        return nullptr;
    }
    static bool listed(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (const SavedOrderRow &row : screen->draftsOrderList) {
            if (row.filename == filename)
                return true;
        }
        return false;
    }

    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

void TestOrdersSend::offlineNothingIsSent()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", OrdersTestFixture::brochureOrder(), Dir::outbox));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    m_fixture.connected = false;
    QPushButton *send = sendButton(screen, "Sin enviar.qzd");
    QVERIFY(send);
    send->click();
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("No se ha podido enviar el pedido"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sin conexión a internet"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(screen->veloView->isHidden());
    QTest::qWait(100);
    QVERIFY(m_fixture.peer->requestsTo(savePath).isEmpty());
}

void TestOrdersSend::aBrochureGoesToPrintWithoutTheDevicesOwnIds()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", orderWithOwnDrinks(), Dir::outbox));
    m_fixture.peer->script(savePath, ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("saveOrderURL"), 200));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    sendButton(screen, "Sin enviar.qzd")->click();
    QVERIFY(!screen->veloView->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(savePath).size(), 1, 5000);
    const QJsonObject body = m_fixture.peer->requestsTo(savePath).first().jsonBody();
    QCOMPARE(body.value("save").toInt(), 1);
    QCOMPARE(body.value("id").toInteger(), qint64(4321));
    const QJsonArray drinks = body.value("menu").toObject().value("other_drinks").toArray();
    QCOMPARE(drinks.size(), 2);
    const QJsonObject mine = drinks.at(0).toObject();
    QVERIFY(!mine.contains("category_id"));
    QCOMPARE(mine.value("category_name").toString(), QStringLiteral("Cócteles"));
    const QJsonArray elements = mine.value("other_products").toArray();
    QCOMPARE(elements.size(), 2);
    QVERIFY(!elements.at(0).toObject().contains("product_format_id"));
    QCOMPARE(elements.at(0).toObject().value("product_format_name").toString(), QStringLiteral("Mojito"));
    QCOMPARE(elements.at(1).toObject().value("product_format_id").toInteger(), qint64(12));
    QCOMPARE(drinks.at(1).toObject().value("category_id").toInteger(), qint64(7));

    // Success: the file goes, the list is loaded again, the user is told.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("Éxito"), 5000);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente."));
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveBrochuresOrder>("Sin enviar", Dir::outbox));
    QVERIFY(!listed(screen, "Sin enviar.qzd"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 2, 5000);
}

void TestOrdersSend::aSentOrderWhoseFileCannotGoIsStillListed()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Sin enviar", orderWithOwnDrinks(), Dir::outbox));
    const QByteArray stored = fileBytes("SaveBrochuresOrder", "Sin enviar.qzd");
    m_fixture.peer->script(savePath, ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer("saveOrderURL"), 300));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    sendButton(screen, "Sin enviar.qzd")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(savePath).size(), 1, 5000);
    // The stored order was sent as it was: the file itself is untouched.
    QCOMPARE(fileBytes("SaveBrochuresOrder", "Sin enviar.qzd"), stored);
    QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>("Sin enviar.qzd", Dir::outbox));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Enviado"));
    QCOMPARE(m_fixture.alerts->last().message(),
             QStringLiteral("El pedido se ha enviado correctamente pero no se ha podido borrar del dispositivo."));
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
    sendButton(screen, "Sin enviar.qzd")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Falta el logo.\nSin precio."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"Cancelar", "Editar pedido"}));
    QVERIFY(screen->veloView->isHidden());
    QVERIFY(m_fixture.alerts->tap("Editar pedido"));
    QCOMPARE(m_fixture.alerts->last().message(), AllOrdersManagementViewController::editQuestion("Sin enviar.qzd"));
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
    sendButton(screen, "Sin enviar.qzd")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requestsTo(textilePath).size(), 1, 5000);
    QCOMPARE(m_fixture.peer->requestsTo(textilePath).first().jsonBody().value("save").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty() && m_fixture.alerts->last().title() == QStringLiteral("Éxito"), 5000);
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveTextileOrder>("Sin enviar", Dir::outbox));
    QVERIFY(m_fixture.peer->requestsTo(savePath).isEmpty());
}

QTEST_MAIN(TestOrdersSend)
#include "tst_orderssend.moc"
