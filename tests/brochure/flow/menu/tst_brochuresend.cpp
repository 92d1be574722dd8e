#include "FlowTestFixture.h"
#include "brochure/editing/EditingFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "session/NetworkManager.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "program/SectionLinks.h"
#include "storage/BrochureSyncTask.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderSyncManager.h"
#include "support/LostAnswerCases.h"
#include "support/SmallDisk.h"
#include "storage/StoredOrderTypes.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

namespace {
// The preview screen stands in for the web preview: it only keeps the link it was given.
class PreviewStandIn : public ViewController {
public:
    std::optional<QUrl> url;
};

const auto outbox = OrderDiskManager::DirectoryName::outbox;
const auto drafts = OrderDiskManager::DirectoryName::draft;
}

class TestBrochureSend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void placingOnlineSendsAndShowsTheOrder();
    void refusedRequestTitle_data();
    void refusedRequestTitle();
    void refusedRequestShowsTheServerMessage_data();
    void refusedRequestShowsTheServerMessage();
    void placedOrderOpensItsLinkInsteadOfPlacingAgain();
    void placingWithoutOrderLinkSaysSo();
    void incompleteOrderIsNotSent();
    void priceWarningAnswers_data();
    void priceWarningAnswers();
    void previewCarriesNoLogoAndOpensTheDocument();
    void offlinePreviewWritesNothing();
    void offlinePlacingsGoToTheOutbox();
    void stoppedBackOfficeCountsAsOffline();
    void theFirstTapAfterTheBackOfficeIsBackGoesThrough();
    void serverErrorKeepsTheIncidentAlert();
    void saveAsOnlineWritesTheDraftThenTheCloud();
    void saveAsOfflineKeepsTheDraftForTheBackgroundUpload();
    void saveAsOnAFullDiskSaysSoAndSendsNothing();
    void saveAsRacedWithABackgroundRunPostsEachDraftOnce();
    void redirectedPlacingIsNotSentOn();
    void aLostAnswerTakesTheOrderOnce_data();
    void aLostAnswerTakesTheOrderOnce();
    void saveAsAnsweredWithoutANumberIsSavedWithoutOne();
    void saveAsExistingNameAsksToOverwrite_data();
    void saveAsExistingNameAsksToOverwrite();
    void saveAsEmptyNameSavesNothing();
    void saveAsTooLongANameSaysSoAndSavesNothing();
    void draftNameFilter_data();
    void draftNameFilter();
    void summaryWithoutCustomer();

private:
    BrochureSendViewController *openScreen();
    // The app's own background sync: a scheduler of this test with the sync task, a
    // fresh uploader (the send screen's upload after a failure included) and a
    // recording notification centre; undone in cleanup().
    void useBackgroundSync();
    void useCompleteOrder(BrochureType type = BrochureType::beer);
    // A complete order on the send screen, the back office stopped (its port refusing
    // connections until one listens on it again), and "Realizar pedido" pressed: the
    // refused request takes the offline road. Answers the stopped back office's port.
    quint16 placeWithTheBackOfficeStopped();
    QList<RecordedRequest> orderRequests() const
    {
        return fixture.peer->requestsTo(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")));
    }

    FlowTestFixture fixture;
    std::unique_ptr<QTemporaryDir> schedulerFolder;
    std::unique_ptr<EditingFixture> editing;
    std::unique_ptr<AppWindow> window;
    QPointer<BrochureSendViewController> screen;
    // The uploads of the app's background uploader that have ended.
    std::unique_ptr<QSignalSpy> uploadsEnded;
    // The cloud saves handed to the background uploader, once its uploads have ended (-1
    // while one is still under way after five seconds).
    int uploadsHandedOn() const;
};

void TestBrochureSend::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    useBackgroundSync();
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WebPreviewViewController"),
                              [] { return new PreviewStandIn; });
}

void TestBrochureSend::cleanup()
{
    window.reset();
    uploadsEnded.reset();
    // A run still on a worker, and what it queued, end against this test's parts.
    GlobalQueue::waitForDone(5000);
    QCoreApplication::processEvents();
    OrderSyncManager::installShared(nullptr);
    BackgroundTaskScheduler::installShared(nullptr);
    UserNotificationCenter::setCurrent(nullptr);
    schedulerFolder.reset();
    fixture.tearDown();
    editing.reset();
}

void TestBrochureSend::useBackgroundSync()
{
    schedulerFolder = std::make_unique<QTemporaryDir>();
    BackgroundTaskScheduler::Options options;
    options.storagePath = schedulerFolder->filePath(QStringLiteral("requests.json"));
    options.pollIntervalMs = 60 * 60 * 1000;
    BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
    QVERIFY(BrochureSyncTask::registerBrochureSyncTask());
    auto recording = std::make_unique<RecordingNotificationCenter>();
    recording->setAuthorizationStatus(NotificationAuthorizationStatus::authorized);
    UserNotificationCenter::setCurrent(std::move(recording));
    // A draft the uploader cannot get to the back office is left to the sync task soon.
    OrderSyncManager::Options uploads;
    uploads.resourceTimeoutMs = 300;
    uploads.connectionRetryMs = 100;
    OrderSyncManager::installShared(std::make_unique<OrderSyncManager>(uploads));
    uploadsEnded = std::make_unique<QSignalSpy>(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
    // The app's own upload after a failure, reaching the editing state through the
    // program's link.
    installSectionLinks();
}

int TestBrochureSend::uploadsHandedOn() const
{
    if (!QTest::qWaitFor([] { return OrderSyncManager::shared().uploadsUnderWay() == 0; }, 5000))
        return -1;
    return int(uploadsEnded->size());
}

void TestBrochureSend::useCompleteOrder(BrochureType type)
{
    editing = std::make_unique<EditingFixture>();
    auto order = editing->makeCompleteOrder(type);
    order->customerInformation->imageLogo = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    BrochureIntermediateData::installShared(order);
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(type);
}

BrochureSendViewController *TestBrochureSend::openScreen()
{
    screen = new BrochureSendViewController;
    window = FlowTestFixture::showInWindow(screen);
    return screen;
}

void TestBrochureSend::placingOnlineSendsAndShowsTheOrder()
{
    useCompleteOrder();
    QVERIFY(writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), QByteArray("{}")));
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/7\","
                                                   "\"order_id\":7,\"message\":\"Pedido 7 realizado\"}"));
    openScreen();
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);

    QCOMPARE(orderRequests().size(), 1);
    const QJsonObject body = orderRequests().first().jsonBody();
    QCOMPARE(body.value("save").toInt(), 1);
    QVERIFY(body.value("menu").toObject().value("customer").toObject().contains("image_logo"));
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido 7 realizado"));
    QCOMPARE(screen->makeOrderButton->text(), QStringLiteral("Ver pedido"));
    QVERIFY(screen->buidOrderWithoutPrinted->isHidden());
    QVERIFY(screen->printedMyselfButton->isHidden());
    QVERIFY(screen->printedVelmoButton->isHidden());
    QCOMPARE(screen->printedVelmoCenterConstant, 0.0);
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QVERIFY(!BrochureIntermediateData::shared()->printedMyself);
}

void TestBrochureSend::refusedRequestTitle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("placing") << int(OrderRequestType::sendToPrint) << "El pedido no se puede realizar";
    QTest::newRow("preview") << int(OrderRequestType::sendPreview) << "El pedido no se puede previsualizar";
    QTest::newRow("save") << int(OrderRequestType::saveCloud) << "El pedido no se puede sincronizar";
}

void TestBrochureSend::refusedRequestTitle()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(500, "{\"msg\":\"Cliente bloqueado\"}"));
    openScreen();
    screen->handOver->validateOrder(OrderRequestType(kind));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QCOMPARE(fixture.alerts->last().title(), title);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cliente bloqueado"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    // Only a failed save is handed on to the background upload; nothing else is kept.
    QCOMPARE(uploadsHandedOn(), kind == int(OrderRequestType::saveCloud) ? 1 : 0);
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(outbox).isEmpty());
    QVERIFY(screen->makeOrderButton->text() != QStringLiteral("Ver pedido"));
}

void TestBrochureSend::refusedRequestShowsTheServerMessage_data()
{
    QTest::addColumn<int>("status");
    for (int status : {400, 403, 404, 409, 418, 422, 500, 503})
        QTest::addRow("%d", status) << status;
}

void TestBrochureSend::refusedRequestShowsTheServerMessage()
{
    // Every refused status without a rule of its own shows the server's message; a 422
    // without the validation body falls back to it as well.
    QFETCH(int, status);
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(status, "{\"msg\":\"Cliente bloqueado\"}"));
    openScreen();
    screen->sendOrderAction();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cliente bloqueado"));
}

void TestBrochureSend::placedOrderOpensItsLinkInsteadOfPlacingAgain()
{
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/7\",\"message\":\"Ok\"}"));
    openScreen();
    screen->sendOrderMyselfAction();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QVERIFY(BrochureIntermediateData::shared()->printedMyself);
    QVERIFY(orderRequests().first().jsonBody().contains("menu"));
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QCOMPARE(fixture.opener->opened, QList<QUrl>{QUrl("https://example.com/pedido/7")});
    QCOMPARE(orderRequests().size(), 1);
    QVERIFY(!BrochureIntermediateData::shared()->printedMyself);
}

void TestBrochureSend::placingWithoutOrderLinkSaysSo()
{
    useCompleteOrder();
    QVERIFY(writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), QByteArray("{}")));
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"message\":\"Ok\"}"));
    openScreen();
    screen->sendOrderAction();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte."));
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    QVERIFY(!screen->orderURL);
}

void TestBrochureSend::incompleteOrderIsNotSent()
{
    useCompleteOrder();
    BrochureIntermediateData::shared()->customerInformation.reset();
    openScreen();
    screen->sendOrderAction();
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido incompleto"));
    QCOMPARE(fixture.alerts->last().message(),
             BrochureIntermediateData::shared()->validationErrors(OrderRequestType::sendToPrint).join('\n'));
    QTest::qWait(100);
    QVERIFY(orderRequests().isEmpty());
}

void TestBrochureSend::priceWarningAnswers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::newRow("placing, correct") << int(OrderRequestType::sendToPrint) << "Corregir";
    QTest::newRow("placing, go on") << int(OrderRequestType::sendToPrint) << "Continuar";
    QTest::newRow("preview, correct") << int(OrderRequestType::sendPreview) << "Corregir";
    QTest::newRow("preview, go on") << int(OrderRequestType::sendPreview) << "Continuar";
}

void TestBrochureSend::priceWarningAnswers()
{
    QFETCH(int, kind);
    QFETCH(QString, answer);
    const auto requestType = OrderRequestType(kind);
    useCompleteOrder();
    auto order = BrochureIntermediateData::shared();
    // Above the price that asks for a second look, not above the one that is refused.
    order->setPrice(7, PriceType::main, 101, 1);
    QVERIFY(order->validationErrors(requestType).isEmpty());
    const QStringList warnings = order->brandFormatWarnings();
    QVERIFY(!warnings.isEmpty());
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/8\","
                                                   "\"url_pdf\":\"https://example.com/carta.pdf\",\"message\":\"Ok\"}"));
    openScreen();
    QTest::mouseClick(requestType == OrderRequestType::sendToPrint ? screen->makeOrderButton.data()
                                                                   : screen->previewButton.data(),
                      Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("¿Los precios son correctos?"));
    QCOMPARE(fixture.alerts->last().message(), warnings.join('\n'));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Corregir", "Continuar"}));
    QVERIFY(fixture.alerts->tap(answer));

    if (answer == QStringLiteral("Corregir")) {
        QTest::qWait(100);
        QVERIFY(orderRequests().isEmpty());
        QCOMPARE(fixture.alerts->count(), 1);
        QVERIFY(!screen->presentedViewController());
        QVERIFY(screen->makeOrderButton->text() != QStringLiteral("Ver pedido"));
        return;
    }
    // Sent at once, without asking again.
    QTRY_COMPARE_WITH_TIMEOUT(orderRequests().size(), 1, 5000);
    QCOMPARE(orderRequests().first().jsonBody().value("save").toInt(), kind);
    if (requestType == OrderRequestType::sendToPrint) {
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(screen->presentedViewController(), 5000);
        QCOMPARE(fixture.alerts->count(), 1);
    }
}

void TestBrochureSend::previewCarriesNoLogoAndOpensTheDocument()
{
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_pdf\":\"https://example.com/carta.pdf\"}"));
    openScreen();
    QTest::mouseClick(screen->previewButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(screen->presentedViewController(), 5000);
    const QJsonObject body = orderRequests().first().jsonBody();
    QCOMPARE(body.value("save").toInt(), 2);
    QVERIFY(!body.value("menu").toObject().value("customer").toObject().contains("image_logo"));
    QCOMPARE(screen->previewURL, std::optional<QUrl>(QUrl("https://example.com/carta.pdf")));
    // The preview leaves the order as it was, logo included.
    QVERIFY(BrochureIntermediateData::shared()->customerInformation->imageLogo);
    QVERIFY(fixture.alerts->isEmpty());
}

void TestBrochureSend::offlinePreviewWritesNothing()
{
    useCompleteOrder();
    fixture.connected = false;
    openScreen();
    screen->previewAction();
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(outbox).isEmpty());
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(drafts).isEmpty());
}

void TestBrochureSend::offlinePlacingsGoToTheOutbox()
{
    useCompleteOrder();
    fixture.connected = false;
    openScreen();
    for (const QString &name : {QStringLiteral("Sin enviar"), QStringLiteral("Sin enviar(1)")}) {
        screen->sendOrderAction();
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet."));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"") + name
                     + QStringLiteral("\"."));
        const auto stored = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(name + ".qzd", outbox);
        QVERIFY(stored);
        QCOMPARE(stored->save, OrderRequestType::sendToPrint);
    }
    // A gap is filled first.
    QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>(QStringLiteral("Sin enviar.qzd"), outbox));
    screen->sendOrderAction();
    QVERIFY(fixture.alerts->last().message().contains(QStringLiteral("\"Sin enviar\"")));
    QTest::qWait(50);
    QVERIFY(orderRequests().isEmpty());
}

quint16 TestBrochureSend::placeWithTheBackOfficeStopped()
{
    useCompleteOrder();
    openScreen();
    const quint16 port = fixture.peer->port();
    fixture.peer.reset();
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    [&] { QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000); }();
    return port;
}

void TestBrochureSend::stoppedBackOfficeCountsAsOffline()
{
    // The network is up, but nothing listens on the back office's port any more. The
    // first placing finds out by trying: refused, so it takes the offline road.
    const quint16 port = placeWithTheBackOfficeStopped();
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet."));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"Sin enviar\"."));
    const auto stored = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(QStringLiteral("Sin enviar.qzd"), outbox);
    QVERIFY(stored);
    QCOMPARE(stored->save, OrderRequestType::sendToPrint);
    QVERIFY(screen->makeOrderButton->text() != QStringLiteral("Ver pedido"));

    // From then on the screen knows at once.
    QVERIFY(!NetworkManager::isConnectedToNetwork());
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 2);
    QVERIFY(fixture.alerts->last().message().contains(QStringLiteral("\"Sin enviar(1)\"")));

    // "Guardar como" keeps the draft and says it is only local.
    screen->saveOrderAction();
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin servidor")}));
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardado sólo localmente"));
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(QStringLiteral("Sin servidor"), drafts));
    // The uploader finds the back office gone too, and leaves the draft to the sync task.
    QCOMPARE(uploadsHandedOn(), 1);
    QCOMPARE(uploadsEnded->first().first().toBool(), false);

    // The back office back: the probe a check starts sees it, with no request made for that.
    fixture.peer = std::make_unique<BackofficePeer>();
    QVERIFY(fixture.peer->start(port));
    QTRY_VERIFY_WITH_TIMEOUT(NetworkManager::isConnectedToNetwork(), 5000);
    QVERIFY(fixture.peer->requests().isEmpty());
}

// The back office stopped, then back on its port after the probes have seen it down. The
// first tap after its return waits for the probe its check starts, and the order is placed:
// no offline road, nothing more in the outbox.
void TestBrochureSend::theFirstTapAfterTheBackOfficeIsBackGoesThrough()
{
    const quint16 port = placeWithTheBackOfficeStopped();
    QCOMPARE(fixture.alerts->count(), 1);
    QVERIFY(!reachability::serverReachable());
    // The probes the refused request and that check started have found the port closed.
    QTRY_VERIFY_WITH_TIMEOUT(!reachability::serverProbeUnderWay(), 5000);

    fixture.peer = std::make_unique<BackofficePeer>();
    QVERIFY(fixture.peer->start(port));
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/7\","
                                                   "\"order_id\":7,\"message\":\"Pedido 7 realizado\"}"));
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido 7 realizado"));
    QCOMPARE(orderRequests().size(), 1);
    QCOMPARE(screen->makeOrderButton->text(), QStringLiteral("Ver pedido"));
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(QStringLiteral("Sin enviar(1)"), outbox));
}

void TestBrochureSend::serverErrorKeepsTheIncidentAlert()
{
    // A reachable server that answers with an error is no offline case: nothing is kept.
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::of(500, "Internal Server Error", "text/plain"));
    openScreen();
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
    QCOMPARE(fixture.alerts->last().message(), NetworkMessages::incidentText);
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(outbox).isEmpty());
    QVERIFY(NetworkManager::isConnectedToNetwork());
}

void TestBrochureSend::saveAsOnlineWritesTheDraftThenTheCloud()
{
    useCompleteOrder();
    // An incomplete order is saved and sent all the same.
    BrochureIntermediateData::shared()->selectedNumberOfBrochures.reset();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"order_id\":55}"));
    openScreen();
    QTest::mouseClick(screen->saveButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardar como"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Nombre:"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Guardar", "Cancelar"}));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Pepe")}));

    // The draft is on the device before the request answers.
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(QStringLiteral("Bar Pepe"), drafts));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido guardado"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
    QCOMPARE(orderRequests().first().jsonBody().value("save").toInt(), 3);
    QCOMPARE(BrochureIntermediateData::shared()->fileName, std::optional<QString>(QStringLiteral("Bar Pepe")));
    QCOMPARE(BrochureIntermediateData::shared()->orderIdentifier, std::optional<qint64>(55));
    const auto stored = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(QStringLiteral("Bar Pepe.qzd"), drafts);
    QVERIFY(stored);
    QCOMPARE(stored->orderIdentifier, std::optional<qint64>(55));
    QCOMPARE(stored->filename, std::optional<QString>(QStringLiteral("Bar Pepe")));
    QCOMPARE(uploadsHandedOn(), 0);
}

void TestBrochureSend::saveAsOfflineKeepsTheDraftForTheBackgroundUpload()
{
    useCompleteOrder();
    fixture.connected = false;
    openScreen();
    screen->saveOrderAction();
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin red")}));
    QVERIFY(OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(QStringLiteral("Sin red"), drafts));
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardado sólo localmente"));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido sincronizar."));
    // The screen sends nothing; the background uploader posts the draft, here to a back
    // office that is there all the same.
    QCOMPARE(uploadsHandedOn(), 1);
    QCOMPARE(orderRequests().size(), 1);
    QCOMPARE(orderRequests().first().jsonBody().value("save").toInt(), 3);
    QCOMPARE(orderRequests().first().jsonBody().value("name_archive_tablet").toString(), QStringLiteral("Sin red"));
}

void TestBrochureSend::saveAsOnAFullDiskSaysSoAndSendsNothing()
{
    SmallDisk disk(OrderDiskManager::shared().ordersDirectoryURL());
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    // The order folders, made anew on the small disk.
    OrderDiskManager{};
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"order_id\":55}"));
    openScreen();
    QVERIFY2(disk.refuse(SmallDisk::Refusal::full), qPrintable(disk.why()));
    QTest::mouseClick(screen->saveButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Pepe")}));

    QCOMPARE(fixture.alerts->count(), 2);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error al guardar pedido."));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("No hay espacio suficiente en el dispositivo. El pedido no se ha guardado."));
    QVERIFY(!OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(QStringLiteral("Bar Pepe"), drafts));
    QVERIFY(orderRequests().isEmpty());
    QCOMPARE(uploadsHandedOn(), 0);
}

// "Guardar como" posts the draft it has just written while a background run may be
// starting on a worker: the run lists the drafts before or after the new one is there,
// and takes it before, during or after the screen's own upload. Whichever takes the
// draft first posts it; the other never does. Answers come after 0-49 ms.
void TestBrochureSend::saveAsRacedWithABackgroundRunPostsEachDraftOnce()
{
    useCompleteOrder();
    BackgroundTaskScheduler &scheduler = BackgroundTaskScheduler::shared();

    // Drafts the server has already, for a run to look through.
    for (int i = 0; i < 20; ++i) {
        SaveBrochuresOrder placed = *BrochureIntermediateData::shared()->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        placed.orderIdentifier = 5000 + i;
        QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Enviado %1").arg(i), placed, drafts));
    }
    const int tries = 50;
    QList<ScriptedAnswer> answers;
    for (int i = 0; i < 2 * tries; ++i)
        answers.append(ScriptedAnswer::json(200, "{\"order_id\":" + QByteArray::number(100 + i) + "}", (i * 7) % 50));
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")), answers);
    openScreen();
    QSignalSpy runs(&scheduler, &BackgroundTaskScheduler::taskFinished);

    const QStringList outcomes{QStringLiteral("Pedido guardado"), QStringLiteral("Guardado sólo localmente")};
    for (int attempt = 0; attempt < tries; ++attempt) {
        const QString name = QStringLiteral("Carrera %1").arg(attempt);
        const BackgroundTaskRequest due{BrochureSyncTask::identifier, QDateTime::currentDateTimeUtc().addMSecs(-1), true};
        QVERIFY(scheduler.submit(due));
        const bool runFirst = attempt % 2 == 0;
        if (runFirst)
            QCOMPARE(scheduler.runDueTasks(), 1);
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {name}));
        if (!runFirst)
            QCOMPARE(scheduler.runDueTasks(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open() && outcomes.contains(fixture.alerts->open()->title()), 5000);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        QTRY_COMPARE_WITH_TIMEOUT(runs.size(), attempt + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(OrderDiskManager::shared()
                                     .loadOrder<SaveBrochuresOrder>(name + QStringLiteral(".qzd"), drafts)
                                     ->orderIdentifier.has_value(),
                                 5000);
    }
    QStringList posted;
    for (const RecordedRequest &request : orderRequests())
        posted.append(request.jsonBody().value(QStringLiteral("name_archive_tablet")).toString());
    for (int attempt = 0; attempt < tries; ++attempt)
        QCOMPARE(posted.count(QStringLiteral("Carrera %1").arg(attempt)), 1);
    QCOMPARE(posted.size(), tries);
    QCOMPARE(uploadsHandedOn(), 0);
}

// A 307 or 308 would have the order posted again, body and all, to wherever it points,
// while the screen reports a failure; nothing follows it.
void TestBrochureSend::redirectedPlacingIsNotSentOn()
{
    useCompleteOrder();
    ScriptedAnswer redirect = ScriptedAnswer::json(307, "{}");
    redirect.headers = {{"Location", "/api/elsewhere"}};
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")), redirect);
    fixture.peer->script(QStringLiteral("/api/elsewhere"),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/7\",\"order_id\":7}"));
    openScreen();
    QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
    QTest::qWait(100);
    QCOMPARE(orderRequests().size(), 1);
    QVERIFY(fixture.peer->requestsTo(QStringLiteral("/api/elsewhere")).isEmpty());
    QVERIFY(fixture.alerts->last().title() != QStringLiteral("Éxito"));
    QVERIFY(screen->makeOrderButton->text() != QStringLiteral("Ver pedido"));
}

// A back office that read the order and lost its answer, or did not answer in time. The
// order went out once (Qt sends no copy of its own). A placing tapped again is the same
// order, answered as the first time by a back office that honours its key. A cloud save
// is sent, not confirmed: the upload after the failure asks again at once under the
// draft's key, which settles it, and the next background run has nothing to send.
void TestBrochureSend::aLostAnswerTakesTheOrderOnce_data()
{
    LostAnswerCases::addRows();
}

void TestBrochureSend::aLostAnswerTakesTheOrderOnce()
{
    QFETCH(bool, cloud);
    QFETCH(bool, stalls);
    useCompleteOrder();
    const QString path = FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL"));
    fixture.loseTheNextAnswer(path,
                              cloud ? "{\"order_id\":55}"
                                    : "{\"url_order\":\"https://example.com/pedido/7\",\"order_id\":7,"
                                      "\"message\":\"Pedido 7 realizado\"}",
                              stalls);
    openScreen();
    QSignalSpy fallbackUploads(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
    QVERIFY(LostAnswerCases::tapSend(screen.data(), *fixture.alerts, cloud, QStringLiteral("Sin respuesta")));
    QTRY_VERIFY_WITH_TIMEOUT(fixture.showsTheLostAnswer(cloud, stalls), 5000);
    // A cloud save's repeat goes out at once, and may already have by now.
    if (cloud)
        QVERIFY(!orderRequests().isEmpty());
    else
        QCOMPARE(orderRequests().size(), 1);
    const QByteArray key = orderRequests().first().header("Idempotency-Key").value_or(QByteArray());
    QVERIFY(!key.isEmpty());
    QVERIFY(!orderRequests().first().body.contains("idempotency_key"));
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(outbox).isEmpty());
    QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));

    if (!cloud) {
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->last().title(), QStringLiteral("Éxito"), 5000);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido 7 realizado"));
        QCOMPARE(screen->makeOrderButton->text(), QStringLiteral("Ver pedido"));
    } else {
        // The app's own upload after the failure: it asks again at once, under the key.
        QTRY_COMPARE_WITH_TIMEOUT(fallbackUploads.size(), 1, 5000);
        QCOMPARE(fallbackUploads.first().first().toBool(), true);
        const auto draft = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(QStringLiteral("Sin respuesta.qzd"), drafts);
        QVERIFY(draft);
        QCOMPARE(draft->orderIdentifier, std::optional<qint64>(55));
        QCOMPARE(draft->idempotencyKey, std::optional<QString>(QString::fromUtf8(key)));

        // The draft has its number: the background run sends nothing more.
        BackgroundTaskScheduler &scheduler = BackgroundTaskScheduler::shared();
        QSignalSpy runs(&scheduler, &BackgroundTaskScheduler::taskFinished);
        QVERIFY(scheduler.submit({BrochureSyncTask::identifier, QDateTime::currentDateTimeUtc().addMSecs(-1), true}));
        QCOMPARE(scheduler.runDueTasks(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 1, 5000);
    }
    QCOMPARE(orderRequests().size(), 2);
    QCOMPARE(orderRequests().last().header("Idempotency-Key"), key);
    QVERIFY(orderRequests().last().repeat);
    QCOMPARE(fixture.peer->ordersTaken(path), 1);
}

// A save answered with a 200 that decodes but gives no number is the server's word: the
// draft is saved and synchronised as the rep is told, it keeps no number, and nothing is
// handed on to ask again.
void TestBrochureSend::saveAsAnsweredWithoutANumberIsSavedWithoutOne()
{
    useCompleteOrder();
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")), ScriptedAnswer::json(200, "{}"));
    openScreen();
    QTest::mouseClick(screen->saveButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin numero")}));
    QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido guardado"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
    QCOMPARE(OrderSyncManager::shared().uploadsUnderWay(), 0);
    QCOMPARE(orderRequests().size(), 1);
    const auto draft = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(QStringLiteral("Sin numero.qzd"), drafts);
    QVERIFY(draft && !draft->orderIdentifier);
    QVERIFY(!BrochureIntermediateData::shared()->orderIdentifier);
    // The upload is settled: it is not left sent, not confirmed.
    QVERIFY(!DraftSyncRecords().isUnconfirmed(QStringLiteral("Sin numero.qzd"),
                                              QString::fromUtf8(orderRequests().first().header("Idempotency-Key")
                                                                    .value_or(QByteArray()))));
    QVERIFY(BackgroundTaskScheduler::shared().pendingTaskRequests().isEmpty());
}

void TestBrochureSend::saveAsExistingNameAsksToOverwrite_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << "Sí";
    QTest::newRow("no") << "No";
}

void TestBrochureSend::saveAsExistingNameAsksToOverwrite()
{
    QFETCH(QString, answer);
    useCompleteOrder();
    SaveBrochuresOrder old = *BrochureIntermediateData::shared()->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    old.menu.customer.name = QStringLiteral("Antiguo");
    QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Bar Pepe"), old, drafts));
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"order_id\":12}"));
    openScreen();
    screen->saveOrderAction();
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Pepe")}));
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
    QCOMPARE(BrochureIntermediateData::shared()->fileName, std::optional<QString>(QStringLiteral("Bar Pepe")));
    QVERIFY(fixture.alerts->tap(answer));

    const auto stored = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(QStringLiteral("Bar Pepe.qzd"), drafts);
    QVERIFY(stored);
    if (answer == QStringLiteral("No")) {
        QCOMPARE(stored->menu.customer.name, QStringLiteral("Antiguo"));
        QTest::qWait(50);
        QVERIFY(orderRequests().isEmpty());
        return;
    }
    QCOMPARE(stored->menu.customer.name, QStringLiteral("Cervecería La Alameda"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->last().title(), QStringLiteral("Pedido guardado"), 5000);
    QCOMPARE(orderRequests().size(), 1);
}

void TestBrochureSend::saveAsEmptyNameSavesNothing()
{
    useCompleteOrder();
    openScreen();
    screen->saveOrderAction();
    QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QString()}));
    QCOMPARE(fixture.alerts->count(), 1);
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(drafts).isEmpty());
}

void TestBrochureSend::saveAsTooLongANameSaysSoAndSavesNothing()
{
    useCompleteOrder();
    openScreen();
    screen->saveOrderAction();
    // The field's filter already refuses such a text; should it get through all the
    // same, the screen says why and keeps nothing.
    fixture.alerts->tap(QStringLiteral("Guardar"), {QString(OrderDiskManager::maximumNameLength + 1, QLatin1Char('a'))});
    if (fixture.alerts->count() == 2) {
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error al guardar pedido."));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("El nombre no puede tener más de %1 caracteres.").arg(OrderDiskManager::maximumNameLength));
    }
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(drafts).isEmpty());
    QVERIFY(orderRequests().isEmpty());
}

void TestBrochureSend::draftNameFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("letters, digits, blanks") << "Bar Pepe 2" << true;
    QTest::newRow("tab") << "Bar\tPepe" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("accent") << "Cafetería" << false;
    QTest::newRow("eñe") << "Añil" << false;
    QTest::newRow("punctuation") << "bar.pepe" << false;
    QTest::newRow("path") << "../x" << false;
    QTest::newRow("as long as a name may be") << QString(OrderDiskManager::maximumNameLength, QLatin1Char('a')) << true;
    QTest::newRow("one letter longer") << QString(OrderDiskManager::maximumNameLength + 1, QLatin1Char('a')) << false;
}

void TestBrochureSend::draftNameFilter()
{
    QFETCH(QString, text);
    QFETCH(bool, allowed);
    openScreen();
    screen->saveOrderAction();
    QCOMPARE(fixture.alerts->last().alert.textFields.size(), 1);
    const AlertTextField &field = fixture.alerts->last().alert.textFields.first();
    QVERIFY(field.text.isEmpty());
    QVERIFY(field.shouldChange);
    QCOMPARE(field.shouldChange(text), allowed);
}

void TestBrochureSend::summaryWithoutCustomer()
{
    openScreen();
    QCOMPARE(screen->localNameLabel->text(), QStringLiteral("Nombre del local no especificado"));
    QCOMPARE(screen->orderDataInfoLeftWarning->text(), QStringLiteral("Nombre del local no especificado\n"));
    QVERIFY(screen->orderDataInfoRightWarning->text().startsWith(
        QStringLiteral("Nombre del cliente sin especificar\nEmail del cliente sin especificar\n"
                       "Teléfono de contacto del cliente sin especificar\n")));
    QCOMPARE(screen->logoLabel->text(), QStringLiteral("Sin logotipo"));
    QVERIFY(screen->freeTextForSupport->toPlainText().isEmpty());
}

QTEST_MAIN(TestBrochureSend)
#include "tst_brochuresend.moc"
