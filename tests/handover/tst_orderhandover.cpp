// The hand-over of every order kind, without a window: what each reports for a send
// screen to show, what reaches the back-office peer and which files it leaves, for
// placing, preview and "Guardar como", online, offline, refused, with the back office
// stopped and with its answer lost (then repeated, after a restart too). The kinds'
// differences (the table in OrderHandOver.h) are rows of one table here. A brochure's
// cloud save left to the background goes to the app's own uploader (OrderSyncManager),
// which reaches the same peer.
#include "brochure/editing/EditingFixture.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "activation/handover/ActivationOrderHandOver.h"
#include "brochure/handover/BrochureEditingLink.h"
#include "brochure/handover/BrochureOrderHandOver.h"
#include "session/AppSingleton.h"
#include "orders/handover/SavedOrderHandOver.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "promotion/handover/PromotionOrderHandOver.h"
#include "sellingsheet/handover/SellingSheetOrderHandOver.h"
#include "storage/BrochureSyncTask.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderTypes.h"
#include "support/PeerClientFixture.h"
#include "support/SmallDisk.h"
#include "textile/TextileSampleOrder.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/handover/TextileOrderHandOver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ScriptedAnswer)

namespace {
const char *const endpointKeys[] = {"saveOrderURL", "createTextileOrder", "sellingSheetOrderSendURL",
                                    "promotionOrderSendURL", "activationOrderURL"};
const QString draftName = QStringLiteral("Bar Pepe");

// What a send screen is asked to show, in order.
class RecordedDisplay : public OrderHandOverDisplay {
public:
    // Every alert as title and message; a failed request's with the first message the
    // request-failure alert shows.
    QList<QPair<QString, QString>> alerts;
    QList<QString> buttons;
    QList<QString> questions;
    std::function<void()> goOn;
    std::function<void()> goBack;
    std::function<void(const QString &)> nameTyped;
    bool veil = false;
    std::optional<QUrl> placedOrder;
    // The placed order's page, each time the place button opened it.
    QList<QUrl> opened;
    std::optional<QUrl> preview;

    void showAlert(const OrderAlert &alert) override
    {
        alerts.append({alert.title.value_or(QStringLiteral("<none>")), alert.message});
        buttons.append(alert.button);
        if (alert.then)
            alert.then();
    }
    void askQuestion(const QString &title, const QString &, const QString &, const QString &,
                     std::function<void()> onOther, std::function<void()> onCancel) override
    {
        questions.append(title);
        goOn = std::move(onOther);
        goBack = std::move(onCancel);
    }
    void offerAction(const QString &title, const QString &message, const QString &actionTitle, const QString &,
                     std::function<void()> onAction) override
    {
        alerts.append({title, message});
        buttons.append(actionTitle);
        goOn = std::move(onAction);
    }
    void askDraftName(std::function<void(const QString &)> onName) override { nameTyped = std::move(onName); }
    void showRequestFailure(const NetworkError &, const std::optional<QStringList> &messages,
                            const QString &title) override
    {
        alerts.append({title, messages && !messages->isEmpty() ? messages->first() : QStringLiteral("<none>")});
    }
    void showVeil(bool shown) override { veil = shown; }
    void showPlacedOrder(const QUrl &url) override { placedOrder = url; }
    void openPlacedOrder(const QUrl &url) override { opened.append(url); }
    void showPreview(const QUrl &url) override { preview = url; }

    bool hasReported() const { return !alerts.isEmpty() || preview || !questions.isEmpty(); }
};

struct HandOverFixture : PeerClientFixture {
    bool setUp()
    {
        if (!startPeer(endpointKeys, true) || !loadSampleCatalogue())
            return false;
        decideConnection();
        return true;
    }
    void tearDown()
    {
        releaseConnection();
        releaseClient();
    }
};

// The app's background uploader of brochure drafts with what it works with: a scheduler
// of its own for the sync task, a notification centre the user allowed, and the editing
// state reached through the brochure section's link, as the program installs them. A
// draft it cannot get to the back office is left to the sync task soon.
struct BackgroundUploader {
    QTemporaryDir folder;

    bool install()
    {
        BackgroundTaskScheduler::Options options;
        options.storagePath = folder.filePath(QStringLiteral("requests.json"));
        options.pollIntervalMs = 60 * 60 * 1000;
        BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
        if (!BrochureSyncTask::registerBrochureSyncTask())
            return false;
        auto recording = std::make_unique<RecordingNotificationCenter>();
        recording->setAuthorizationStatus(NotificationAuthorizationStatus::authorized);
        UserNotificationCenter::setCurrent(std::move(recording));
        OrderSyncManager::Options uploads;
        uploads.resourceTimeoutMs = 300;
        uploads.connectionRetryMs = 100;
        OrderSyncManager::installShared(std::make_unique<OrderSyncManager>(uploads));
        installBrochureEditingLink();
        return true;
    }
    void remove()
    {
        // What a run left on a worker ends against this test's parts.
        GlobalQueue::waitForDone(5000);
        QCoreApplication::processEvents();
        OrderSyncManager::installShared(nullptr);
        BackgroundTaskScheduler::installShared(nullptr);
        UserNotificationCenter::setCurrent(nullptr);
    }
    // The uploads the hand-over started, once every one has ended; -1 when one is still
    // under way after five seconds.
    static int ended(QSignalSpy &finished)
    {
        if (!QTest::qWaitFor([&finished] { return OrderSyncManager::shared().uploadsUnderWay() == 0; }, 5000))
            return -1;
        return int(finished.size());
    }
};

template <StorableOrder T>
void removeOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<T>(directory))
            disk.deleteOrder<T>(file.fileName, directory);
    }
}

template <StorableOrder T>
QStringList outboxNames()
{
    QStringList names;
    for (const StoredOrderFile &file :
         OrderDiskManager::shared().listOrderFiles<T>(OrderDiskManager::DirectoryName::outbox))
        names.append(file.fileName.chopped(int(qstrlen(OrderDiskManager::fileExtension)) + 1));
    names.sort();
    return names;
}

// The draft of "Guardar como": -1 without one, 0 without the server's number, else that.
template <StorableOrder T>
qint64 draftNumber()
{
    const auto draft = OrderDiskManager::shared().loadOrder<T>(draftName + QStringLiteral(".qzd"),
                                                               OrderDiskManager::DirectoryName::draft);
    return draft ? draft->orderIdentifier.value_or(0) : -1;
}

// The selling sheet of the list's draft "Bar Pepe": 0 while its file is there, -1 once gone.
qint64 sellingSheetDraft()
{
    return OrderDiskManager::shared().orderExists<SellingSheetOrder>(draftName, OrderDiskManager::DirectoryName::draft)
               ? 0
               : -1;
}

qint64 noDraft()
{
    return -1;
}

// The draft of "Guardar como" has a cloud save out with no answer about it yet.
template <StorableOrder T>
bool draftSaveUnconfirmed()
{
    const QString fileName = draftName + QStringLiteral(".qzd");
    const auto directory = OrderDiskManager::DirectoryName::draft;
    const std::optional<T> draft = OrderDiskManager::shared().loadOrder<T>(fileName, directory);
    return draft && DraftSyncRecords::of<T>().isUnconfirmed(fileName, storedOrderKey(*draft, directory, fileName));
}

// One order kind as its send screen's buttons drive its hand-over.
struct KindUnderTest {
    QString path;
    std::unique_ptr<OrderHandOver> handOver;
    std::function<void(OrderRequestType)> send;
    std::function<QStringList()> outbox;
    std::function<qint64()> draft;
    // A tap on the place button (where it differs from a placing sent).
    std::function<void()> place;
};
}

class TestOrderHandOver : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachRoadEndsAsTheScreenShowsIt_data();
    void eachRoadEndsAsTheScreenShowsIt();
    void aSecondTapWhileTheOrderIsOnItsWaySendsNothing_data();
    void aSecondTapWhileTheOrderIsOnItsWaySendsNothing();
    void priceWarningsWaitForTheUser();
    void anExistingDraftIsReplacedOnlyAfterYes_data();
    void anExistingDraftIsReplacedOnlyAfterYes();
    void aPlacingWithoutAnAnswerIsTakenOnce_data();
    void aPlacingWithoutAnAnswerIsTakenOnce();
    void savingAgainAfterALostAnswerKeepsOneDraft_data();
    void savingAgainAfterALostAnswerKeepsOneDraft();
    void onceThePlacingIsTakenThePlaceButtonDoesAsTheKindSays_data();
    void onceThePlacingIsTakenThePlaceButtonDoesAsTheKindSays();
    void aPlacingTheServerTookMakesTheNextAnotherOrder_data();
    void aPlacingTheServerTookMakesTheNextAnotherOrder();
    void aPlacingsAnswerSettlesItOnlyWhenItDecodes_data();
    void aPlacingsAnswerSettlesItOnlyWhenItDecodes();
    void aRefusalSettlesTheKeyOfEveryKind_data();
    void aRefusalSettlesTheKeyOfEveryKind();
    void anOutboxOrderWhoseKeyWasSettledElsewhereIsANewPlacing_data();
    void anOutboxOrderWhoseKeyWasSettledElsewhereIsANewPlacing();
    void anIncompleteOrderIsToldAsTheKindSays_data();
    void anIncompleteOrderIsToldAsTheKindSays();
    void theActivationCountsItsQuota_data();
    void theActivationCountsItsQuota();
    void theRelateQuestion_data();
    void theRelateQuestion();
    void aSaveOnAFullDiskSaysTheDeviceHasNoRoom_data();
    void aSaveOnAFullDiskSaysTheDeviceHasNoRoom();
    void aCloudSaveIsMarkedBeforeItGoesOut_data();
    void aCloudSaveIsMarkedBeforeItGoesOut();

private:
    KindUnderTest makeKind(const QString &kind);
    // "Guardar como" of `order` under draftName, which the back office numbers 12; the
    // display is cleared after. False when the draft did not get its number.
    bool saveTheDraftAs12(KindUnderTest &order);

    HandOverFixture fixture;
    std::unique_ptr<EditingFixture> editing;
    // The activation form's order and activation, which its hand-over holds.
    std::optional<ActivationOrder> activationOrder;
    std::optional<ActivationOrderHandOver::Activation> activation;
    int relateRequests = 0;
    // What the orders screen was told of its row: sent, or to be edited.
    int rowsSent = 0;
    int editsAsked = 0;
    RecordedDisplay display;
    std::unique_ptr<BackgroundUploader> uploader;
};

void TestOrderHandOver::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    display = RecordedDisplay{};
    uploader = std::make_unique<BackgroundUploader>();
    QVERIFY(uploader->install());
    removeOrders<SaveBrochuresOrder>();
    removeOrders<SaveTextileOrder>();
    removeOrders<SellingSheetOrder>();
    activationOrder.reset();
    activation.reset();
    relateRequests = 0;
    rowsSent = 0;
    editsAsked = 0;
}

void TestOrderHandOver::cleanup()
{
    if (uploader)
        uploader->remove();
    uploader.reset();
    fixture.tearDown();
    editing.reset();
}

bool TestOrderHandOver::saveTheDraftAs12(KindUnderTest &order)
{
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":12})"));
    order.send(OrderRequestType::saveCloud);
    display.nameTyped(draftName);
    const bool numbered = QTest::qWaitFor([&] { return order.draft() == qint64(12); }, 5000);
    display = RecordedDisplay{};
    return numbered;
}

KindUnderTest TestOrderHandOver::makeKind(const QString &kind)
{
    KindUnderTest made;
    if (kind == QLatin1String("brochure")) {
        editing = std::make_unique<EditingFixture>();
        BrochureIntermediateData::installShared(editing->makeCompleteOrder());
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::beer);
        auto handOver = std::make_unique<BrochureOrderHandOver>(display);
        BrochureOrderHandOver *brochure = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("saveOrderURL"));
        made.place = [brochure] { brochure->placeOrder(false); };
        made.send = [brochure](OrderRequestType requestType) {
            if (requestType == OrderRequestType::saveCloud)
                brochure->askDraftName();
            else
                brochure->validateOrder(requestType);
        };
        made.handOver = std::move(handOver);
        made.outbox = outboxNames<SaveBrochuresOrder>;
        made.draft = draftNumber<SaveBrochuresOrder>;
    } else if (kind == QLatin1String("selling sheet")) {
        SellingSheetOrder sheet;
        sheet.orderName = draftName;
        sheet.title = QStringLiteral("Cervezas de temporada");
        sheet.idempotencyKey = OrderKey::make();
        const QString fileName = draftName + QStringLiteral(".qzd");
        OrderDiskManager::shared().saveOrder(draftName, sheet, OrderDiskManager::DirectoryName::draft);
        auto handOver = std::make_unique<SellingSheetOrderHandOver>(display);
        SellingSheetOrderHandOver *list = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("sellingSheetOrderSendURL"));
        made.send = [list, sheet, fileName](OrderRequestType requestType) {
            if (requestType == OrderRequestType::sendPreview)
                list->previewDraft(sheet);
            else
                list->sendDraft(fileName, sheet);
        };
        made.handOver = std::move(handOver);
        made.outbox = [] { return QStringList(); };
        made.draft = sellingSheetDraft;
    } else if (kind == QLatin1String("promotion")) {
        auto handOver = std::make_unique<PromotionOrderHandOver>(display);
        PromotionOrderHandOver *form = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("promotionOrderSendURL"));
        made.send = [form](OrderRequestType requestType) {
            PromotionOrder order;
            order.save = requestType == OrderRequestType::sendToPrint;
            order.promotionId = 31;
            order.customer.name = QStringLiteral("Bar Pepe");
            order.supports.append(PromotionOrder::Support{1, 1});
            form->sendOrder(order);
        };
        made.handOver = std::move(handOver);
        made.outbox = [] { return QStringList(); };
        made.draft = noDraft;
    } else if (kind == QLatin1String("activation")) {
        activation.emplace();
        activation->id = 7;
        activation->quota = 5;
        activation->numberMade = 1;
        activation->canBeRelatedWithAnotherActivations = false;
        activationOrder.emplace();
        activationOrder->activationInfo.activationId = 7;
        activationOrder->customer.name = QStringLiteral("Bar Pepe");
        auto handOver = std::make_unique<ActivationOrderHandOver>(display, activationOrder, activation);
        ActivationOrderHandOver *form = handOver.get();
        QObject::connect(form, &ActivationOrderHandOver::relateRequested, form, [this] { ++relateRequests; });
        made.path = HandOverFixture::endpointPath(QStringLiteral("activationOrderURL"));
        made.send = [form](OrderRequestType) { form->sendOrder(); };
        made.place = [form] {
            if (!form->opensPlacedOrder())
                form->sendOrder();
        };
        made.handOver = std::move(handOver);
        made.outbox = [] { return QStringList(); };
        made.draft = noDraft;
    } else if (kind == QLatin1String("saved textile order")) {
        AppSingleton::shared().actualApplicationType = ApplicationType::textil;
        AppSingleton::shared().actualSection = SectionIdentifier::Textile(ApplicationType::textil);
        TextileIntermediateData::replaceSharedWithFresh();
        TextileSampleOrder::fillCompleteOrder();
        std::optional<SaveTextileOrder> unsent =
            TextileIntermediateData::shared()->makeSaveTextileOrder(OrderRequestType::sendToPrint, true);
        SavedOrderHandOver::StoredOrder stored;
        if (unsent) {
            unsent->idempotencyKey = OrderKey::make();
            const std::optional<QString> name = OrderDiskManager::shared().saveUnsentOrder(*unsent);
            stored.textile = unsent;
            stored.filename = name.value_or(QString()) + QStringLiteral(".qzd");
        }
        stored.directory = OrderDiskManager::DirectoryName::outbox;
        auto handOver = std::make_unique<SavedOrderHandOver>(display);
        SavedOrderHandOver *row = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("createTextileOrder"));
        made.send = [row, stored, this](OrderRequestType) {
            row->sendOrder(stored, [this] { ++rowsSent; }, [this] { ++editsAsked; });
        };
        made.handOver = std::move(handOver);
        made.outbox = outboxNames<SaveTextileOrder>;
        made.draft = noDraft;
    } else if (kind == QLatin1String("saved order")) {
        // A brochure order waiting in the outbox, sent from its row.
        editing = std::make_unique<EditingFixture>();
        BrochureIntermediateData::installShared(editing->makeCompleteOrder());
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::beer);
        std::optional<SaveBrochuresOrder> unsent =
            BrochureIntermediateData::shared()->makeSaveBrochuresOrder(OrderRequestType::sendToPrint, true);
        SavedOrderHandOver::StoredOrder stored;
        if (unsent) {
            unsent->idempotencyKey = OrderKey::make();
            const std::optional<QString> name = OrderDiskManager::shared().saveUnsentOrder(*unsent);
            stored.brochure = unsent;
            stored.filename = name.value_or(QString()) + QStringLiteral(".qzd");
        }
        stored.directory = OrderDiskManager::DirectoryName::outbox;
        auto handOver = std::make_unique<SavedOrderHandOver>(display);
        SavedOrderHandOver *row = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("saveOrderURL"));
        made.send = [row, stored, this](OrderRequestType) {
            row->sendOrder(stored, [this] { ++rowsSent; }, [this] { ++editsAsked; });
        };
        made.handOver = std::move(handOver);
        made.outbox = outboxNames<SaveBrochuresOrder>;
        made.draft = noDraft;
    } else {
        AppSingleton::shared().actualApplicationType = ApplicationType::textil;
        AppSingleton::shared().actualSection = SectionIdentifier::Textile(ApplicationType::textil);
        TextileIntermediateData::replaceSharedWithFresh();
        TextileSampleOrder::fillCompleteOrder();
        auto handOver = std::make_unique<TextileOrderHandOver>(display);
        TextileOrderHandOver *textile = handOver.get();
        made.path = HandOverFixture::endpointPath(QStringLiteral("createTextileOrder"));
        made.place = [textile] { textile->placeOrder(); };
        made.send = [textile](OrderRequestType requestType) {
            if (requestType == OrderRequestType::saveCloud)
                textile->saveDraftAs();
            else
                textile->sendOrder(requestType);
        };
        made.handOver = std::move(handOver);
        made.outbox = outboxNames<SaveTextileOrder>;
        made.draft = draftNumber<SaveTextileOrder>;
    }
    return made;
}

void TestOrderHandOver::eachRoadEndsAsTheScreenShowsIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("request");
    // "online" (the peer answers `answer` with 200), "refused" (with 500), "rejected" (with
    // 422), "offline" (the
    // device has no route, as far as the app knows; a kind that sends all the same gets
    // `answer`), "stopped" (nothing listens), "lost" (the answer dropped) and "late" (it
    // comes after the client gave up).
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("outbox");
    QTest::addColumn<qint64>("draft");
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("handedOn");
    // The alert's one button where the kind names its own ("Ok"), or the action a
    // refusal offers ("Editar pedido"); empty: not looked at.
    QTest::addColumn<QString>("button");

    const int place = int(OrderRequestType::sendToPrint);
    const int preview = int(OrderRequestType::sendPreview);
    const int save = int(OrderRequestType::saveCloud);
    const QString placed = QStringLiteral("placed");
    const QString document = QStringLiteral("preview");
    const QByteArray brochurePlaced = R"({"url_order":"https://example.com/pedido/7","order_id":7,"message":"Pedido 7 realizado"})";
    const QByteArray textilePlaced = R"({"url_order":"https://example.com/pedido/8","order_id":8})";
    const QByteArray pdf = R"({"url_pdf":"https://example.com/carta.pdf"})";
    const QByteArray refusal = R"({"msg":"Cliente bloqueado"})";
    const QString noConnection = QStringLiteral("Sin conexión a internet.");
    const QString keptUnsent = QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"Sin enviar\".");
    const QString onlyLocal = QStringLiteral("Guardado sólo localmente");
    const QString onlyLocalText =
        QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido sincronizar.");
    const QString savedTitle = QStringLiteral("Pedido guardado");
    const QString savedText = QStringLiteral("El pedido se encuentra guardado en local y sincronizado");
    const QString cannotPlace = QStringLiteral("El pedido no se puede realizar");
    const QString cannotSync = QStringLiteral("El pedido no se puede sincronizar");
    const QString noLink = QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte.");
    const QString noDocument = QStringLiteral("No hay url que previsualizar. Contacte con soporte.");
    const QString error = QStringLiteral("Error");
    const QStringList none;
    const QStringList unsent{QStringLiteral("Sin enviar")};

    for (const QString &kind : {QStringLiteral("brochure"), QStringLiteral("textile")}) {
        const bool brochure = kind == QLatin1String("brochure");
        const QByteArray placedAnswer = brochure ? brochurePlaced : textilePlaced;
        const QString placedText = brochure ? QStringLiteral("Pedido 7 realizado")
                                            : QStringLiteral("Pedido realizado correctamente.");
        // Only a brochure's cloud save goes on to the background uploader, whose upload
        // goes to the same peer at once.
        const int background = brochure ? 1 : 0;
        auto row = [&kind](const char *name) -> QTestData & { return QTest::addRow("%s, %s", qPrintable(kind), name); };
        row("placing") << kind << place << "online" << placedAnswer << "Éxito" << placedText << placed << none
                       << qint64(-1) << 1 << 0 << QString();
        row("placing without a link") << kind << place << "online" << QByteArray(R"({"message":"Ok"})") << error
                                      << noLink << QString() << none << qint64(-1) << 1 << 0 << QString();
        row("preview") << kind << preview << "online" << pdf << QString() << QString() << document << none
                       << qint64(-1) << 1 << 0 << QString();
        row("preview without a document") << kind << preview << "online" << QByteArray("{}") << error << noDocument
                                          << QString() << none << qint64(-1) << 1 << 0 << QString();
        row("Guardar como") << kind << save << "online" << QByteArray(R"({"order_id":55})") << savedTitle
                            << savedText << QString() << none << qint64(55) << 1 << 0 << QString();
        // The server's word without a number: saved, the draft keeps none, nothing more
        // goes.
        row("Guardar como, answered without a number") << kind << save << "online" << QByteArray("{}") << savedTitle
                                                       << savedText << QString() << none << qint64(0) << 1 << 0
                                                       << QString();
        row("placing offline") << kind << place << "offline" << QByteArray() << noConnection << keptUnsent
                               << QString() << unsent << qint64(-1) << 0 << 0 << QString();
        row("preview offline") << kind << preview << "offline" << QByteArray() << error
                               << QStringLiteral("No hay conexión a internet.") << QString() << none << qint64(-1)
                               << 0 << 0 << QString();
        // The device taken for offline, the back office there all the same: the uploader
        // reaches it, and the draft takes its number.
        row("Guardar como offline") << kind << save << "offline" << QByteArray(R"({"order_id":56})") << onlyLocal
                                    << onlyLocalText << QString() << none << qint64(brochure ? 56 : 0) << background
                                    << background << QString();
        row("placing refused") << kind << place << "refused" << refusal << cannotPlace
                               << QStringLiteral("Cliente bloqueado") << QString() << none << qint64(-1) << 1 << 0 << QString();
        row("preview refused") << kind << preview << "refused" << refusal
                               << QStringLiteral("El pedido no se puede previsualizar")
                               << QStringLiteral("Cliente bloqueado") << QString() << none << qint64(-1) << 1 << 0 << QString();
        row("Guardar como refused") << kind << save << "refused" << refusal << cannotSync
                                    << QStringLiteral("Cliente bloqueado") << QString() << none << qint64(0)
                                    << 1 + background << background << QString();
        row("placing, back office stopped") << kind << place << "stopped" << QByteArray() << noConnection
                                            << keptUnsent << QString() << unsent << qint64(-1) << 0 << 0 << QString();
        row("Guardar como, back office stopped") << kind << save << "stopped" << QByteArray() << onlyLocal
                                                 << onlyLocalText << QString() << none << qint64(0) << 0
                                                 << background << QString();
        // The back office took the order: nothing goes to the outbox, which would place
        // it a second time.
        row("placing, answer lost") << kind << place << "lost" << placedAnswer << cannotPlace
                                    << NetworkMessages::incidentText << QString() << none << qint64(-1) << 1 << 0 << QString();
        row("placing, no answer in time") << kind << place << "late" << placedAnswer << cannotPlace
                                          << NetworkMessages::timeOutText << QString() << none << qint64(-1) << 1 << 0 << QString();
        // The uploader asks again at once under the draft's key, answered as the first:
        // the draft has the number of the one order the back office took.
        row("Guardar como, answer lost") << kind << save << "lost" << QByteArray(R"({"order_id":55})") << cannotSync
                                         << NetworkMessages::incidentText << QString() << none
                                         << qint64(brochure ? 55 : 0) << 1 + background << background << QString();
    }

    // The kinds whose answers are their own. "placed" is the order's page (the activation's
    // document), "preview" the server's document.
    const QByteArray generic = R"({"url":"https://example.com/hoja.pdf","order_id":91})";
    const QByteArray genericRefusal = R"({"errors":{"name_order":["El nombre ya existe."]}})";
    const QString refusalText = QStringLiteral("No se ha podido completar la operación.\nEl nombre ya existe.");
    const QString attention = QStringLiteral("¡Atención!");
    const QString untitled = QStringLiteral("<none>");
    const QString noInternet = QStringLiteral("No hay conexión a internet.");
    const QString ok = QStringLiteral("Ok");
    const QString blocked = QStringLiteral("Cliente bloqueado");
    // A back office that nothing answers for is told as the shared alert tells an incident.
    const QString unreachable = NetworkMessages::incidentText;

    // The selling sheet: refused offline, its draft file gone once the server took it.
    auto sheet = [](const char *name) -> QTestData & { return QTest::addRow("selling sheet, %s", name); };
    sheet("placing") << "selling sheet" << place << "online" << generic << untitled
                     << QStringLiteral("Pedido enviado correctamente") << QString() << none << qint64(-1) << 1 << 0
                     << QStringLiteral("Aceptar");
    sheet("placing, errors answered") << "selling sheet" << place << "online" << genericRefusal << attention
                                      << refusalText << QString() << none << qint64(0) << 1 << 0 << ok;
    sheet("placing, errors, none listed") << "selling sheet" << place << "online" << QByteArray(R"({"errors": {}})")
                                          << attention << QStringLiteral("No se ha podido completar la operación.")
                                          << QString() << none << qint64(0) << 1 << 0 << ok;
    sheet("placing, errors of several fields")
        << "selling sheet" << place << "online"
        << QByteArray(R"({"errors": {"title": ["El título es obligatorio."], "items": ["Sin módulos.", "Revise los precios."]}})")
        << attention
        << QStringLiteral("No se ha podido completar la operación.\nSin módulos.\nRevise los precios.\nEl título es "
                          "obligatorio.")
        << QString() << none << qint64(0) << 1 << 0 << ok;
    sheet("placing rejected with the field's message")
        << "selling sheet" << place << "rejected"
        << QByteArray(R"({"msg": "Datos no válidos", "errors": {"name_order": ["El nombre ya existe."]}})")
        << cannotPlace << QStringLiteral("El nombre ya existe.") << QString() << none << qint64(0) << 1 << 0
        << QString();
    sheet("placing, server error") << "selling sheet" << place << "refused" << QByteArray("{}") << cannotPlace
                                   << NetworkMessages::incidentText << QString() << none << qint64(0) << 1 << 0
                                   << QString();
    // The server's word, whatever it names: its content is not examined, the draft goes.
    sheet("placing, empty answer") << "selling sheet" << place << "online" << QByteArray("{}") << untitled
                                   << QStringLiteral("Pedido enviado correctamente") << QString() << none
                                   << qint64(-1) << 1 << 0 << QStringLiteral("Aceptar");
    sheet("placing, list answer") << "selling sheet" << place << "online" << QByteArray("[1,2,3]") << cannotPlace
                                  << NetworkMessages::incidentText << QString() << none << qint64(0) << 1 << 0
                                  << QString();
    sheet("preview") << "selling sheet" << preview << "online" << generic << QString() << QString() << document
                     << none << qint64(0) << 1 << 0 << QString();
    sheet("placing offline") << "selling sheet" << place << "offline" << QByteArray() << error << noInternet
                             << QString() << none << qint64(0) << 0 << 0 << QString();
    sheet("preview offline") << "selling sheet" << preview << "offline" << QByteArray() << error << noInternet
                             << QString() << none << qint64(0) << 0 << 0 << QString();
    sheet("placing refused") << "selling sheet" << place << "refused" << refusal << cannotPlace << blocked
                             << QString() << none << qint64(0) << 1 << 0 << QString();
    sheet("preview refused") << "selling sheet" << preview << "refused" << refusal
                             << QStringLiteral("El pedido no se puede previsualizar") << blocked << QString() << none
                             << qint64(0) << 1 << 0 << QString();
    sheet("placing, back office stopped") << "selling sheet" << place << "stopped" << QByteArray() << cannotPlace
                                          << unreachable << QString() << none << qint64(0) << 0 << 0 << QString();
    sheet("placing, answer lost") << "selling sheet" << place << "lost" << generic << cannotPlace
                                  << NetworkMessages::incidentText << QString() << none << qint64(0) << 1 << 0
                                  << QString();

    // The promotion form: refused offline, a failed placing "no se puede generar".
    const QString cannotGenerate = QStringLiteral("El pedido no se puede generar");
    auto poster = [](const char *name) -> QTestData & { return QTest::addRow("promotion, %s", name); };
    poster("placing") << "promotion" << place << "online" << generic << untitled
                      << QStringLiteral("Pedido realizado correctamente") << QString() << none << qint64(-1) << 1 << 0
                      << ok;
    poster("placing, errors answered") << "promotion" << place << "online" << genericRefusal << attention
                                       << refusalText << QString() << none << qint64(-1) << 1 << 0 << ok;
    poster("preview") << "promotion" << preview << "online" << generic << QString() << QString() << document << none
                      << qint64(-1) << 1 << 0 << QString();
    poster("preview, errors, empty map") << "promotion" << preview << "online"
                                         << QByteArray(R"({"errors": {}, "url": "http://x/a.pdf"})") << attention
                                         << QStringLiteral("No se ha podido completar la operación.") << QString()
                                         << none << qint64(-1) << 1 << 0 << ok;
    // A preview answer without a document shows nothing.
    poster("preview without a document") << "promotion" << preview << "online" << QByteArray("{}") << QString()
                                         << QString() << QString() << none << qint64(-1) << 1 << 0 << QString();
    poster("preview rejected") << "promotion" << preview << "rejected" << QByteArray(R"({"msg": "No permitido"})")
                               << QStringLiteral("El pedido no se puede previsualizar")
                               << QStringLiteral("No permitido") << QString() << none << qint64(-1) << 1 << 0
                               << QString();
    // No "errors": the order is placed, whatever else the answer names.
    poster("placing, empty answer") << "promotion" << place << "online" << QByteArray("{}") << untitled
                                    << QStringLiteral("Pedido realizado correctamente") << QString() << none
                                    << qint64(-1) << 1 << 0 << ok;
    poster("placing, list answer") << "promotion" << place << "online" << QByteArray("[1,2,3]") << cannotGenerate
                                   << NetworkMessages::incidentText << QString() << none << qint64(-1) << 1 << 0
                                   << QString();
    poster("placing offline") << "promotion" << place << "offline" << QByteArray() << error << noInternet
                              << QString() << none << qint64(-1) << 0 << 0 << QString();
    poster("preview offline") << "promotion" << preview << "offline" << QByteArray() << error << noInternet
                              << QString() << none << qint64(-1) << 0 << 0 << QString();
    poster("placing refused") << "promotion" << place << "refused" << refusal << cannotGenerate << blocked
                              << QString() << none << qint64(-1) << 1 << 0 << QString();
    poster("preview refused") << "promotion" << preview << "refused" << refusal
                              << QStringLiteral("El pedido no se puede previsualizar") << blocked << QString() << none
                              << qint64(-1) << 1 << 0 << QString();
    poster("placing, back office stopped") << "promotion" << place << "stopped" << QByteArray() << cannotGenerate
                                           << unreachable << QString() << none << qint64(-1) << 0 << 0 << QString();

    // The activation form: the connection is not looked at, the request goes (and, when
    // nothing answers it, fails as any other).
    const QByteArray activated = R"({"url":"https://example.com/activacion/9.pdf","order_id":9,"quota":5,"number_made":2})";
    auto event = [](const char *name) -> QTestData & { return QTest::addRow("activation, %s", name); };
    event("placing") << "activation" << place << "online" << activated << QStringLiteral("Éxito")
                     << QStringLiteral("Pedido realizado correctamente. ") << placed << none << qint64(-1) << 1 << 0
                     << QStringLiteral("Aceptar");
    event("placing, device taken for offline") << "activation" << place << "offline" << activated
                                               << QStringLiteral("Éxito")
                                               << QStringLiteral("Pedido realizado correctamente. ") << placed << none
                                               << qint64(-1) << 1 << 0 << QString();
    event("placing refused") << "activation" << place << "refused" << refusal << cannotPlace << blocked << QString()
                             << none << qint64(-1) << 1 << 0 << QString();
    event("placing, server error") << "activation" << place << "refused" << QByteArray("{}") << cannotPlace
                                   << NetworkMessages::incidentText << QString() << none << qint64(-1) << 1 << 0
                                   << QString();
    event("placing, answer that does not decode") << "activation" << place << "online"
                                                  << QByteArray(R"({"order_id": "x"})") << cannotPlace
                                                  << NetworkMessages::incidentText << QString() << none << qint64(-1)
                                                  << 1 << 0 << QString();
    // Placed, without a document: the success, then that there is no page to see it.
    event("placing, empty answer") << "activation" << place << "online" << QByteArray("{}")
                                   << QStringLiteral("Éxito") << QStringLiteral("Pedido realizado correctamente. ")
                                   << QString() << none << qint64(-1) << 1 << 0 << QStringLiteral("Aceptar");
    event("placing, counters only") << "activation" << place << "online"
                                    << QByteArray(R"({"quota": 6, "number_made": 3})") << QStringLiteral("Éxito")
                                    << QStringLiteral("Pedido realizado correctamente. ") << QString() << none
                                    << qint64(-1) << 1 << 0 << QStringLiteral("Aceptar");
    event("placing, list answer") << "activation" << place << "online" << QByteArray("[1,2,3]") << cannotPlace
                                  << NetworkMessages::incidentText << QString() << none << qint64(-1) << 1 << 0
                                  << QString();
    event("placing, back office stopped") << "activation" << place << "stopped" << QByteArray() << cannotPlace
                                          << unreachable << QString() << none << qint64(-1) << 0 << 0 << QString();

    // "Enviar" on a saved order: refused offline with texts of its own, a refusal offers
    // to edit the order, the outbox file goes once the server took it.
    const QString editOrder = QStringLiteral("Editar pedido");
    auto saved = [](const char *name) -> QTestData & { return QTest::addRow("saved order, %s", name); };
    saved("placing") << "saved order" << place << "online" << brochurePlaced << QStringLiteral("Éxito")
                     << QStringLiteral("Pedido realizado correctamente.") << QString() << none << qint64(-1) << 1 << 0
                     << QString();
    saved("placing offline") << "saved order" << place << "offline" << QByteArray()
                             << QStringLiteral("No se ha podido enviar el pedido")
                             << QStringLiteral("Sin conexión a internet") << QString() << unsent << qint64(-1) << 0
                             << 0 << QString();
    saved("placing refused") << "saved order" << place << "refused" << refusal << cannotPlace << blocked << QString()
                             << unsent << qint64(-1) << 1 << 0 << editOrder;
    saved("placing, back office stopped") << "saved order" << place << "stopped" << QByteArray() << cannotPlace
                                          << unreachable << QString() << unsent << qint64(-1) << 0 << 0 << editOrder;
    // A textile order waiting in the outbox goes to the textile order request.
    QTest::newRow("saved order, a textile one, placing")
        << "saved textile order" << place << "online" << textilePlaced << QStringLiteral("Éxito")
        << QStringLiteral("Pedido realizado correctamente.") << QString() << none << qint64(-1) << 1 << 0 << QString();
    // An answer that decodes is the server's word, though it names neither the order's
    // page nor its number: the stored file goes.
    QTest::newRow("saved order, a textile one, no page nor number")
        << "saved textile order" << place << "online" << QByteArray(R"({"message":"Ok"})") << QStringLiteral("Éxito")
        << QStringLiteral("Pedido realizado correctamente.") << QString() << none << qint64(-1) << 1 << 0 << QString();
    saved("placing, no page nor number") << "saved order" << place << "online" << QByteArray(R"({"message":"Ok"})")
                                         << QStringLiteral("Éxito") << QStringLiteral("Pedido realizado correctamente.")
                                         << QString() << none << qint64(-1) << 1 << 0 << QString();
}

void TestOrderHandOver::eachRoadEndsAsTheScreenShowsIt()
{
    QFETCH(QString, kind);
    QFETCH(int, request);
    QFETCH(QString, road);
    QFETCH(QByteArray, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QStringList, outbox);
    QFETCH(qint64, draft);
    QFETCH(int, orders);
    QFETCH(int, handedOn);
    QFETCH(QString, button);

    KindUnderTest order = makeKind(kind);
    QSignalSpy uploads(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
    if (road == QLatin1String("online") || road == QLatin1String("refused") || road == QLatin1String("rejected"))
        fixture.peer->script(order.path, ScriptedAnswer::json(road == QLatin1String("online")    ? 200
                                                              : road == QLatin1String("refused") ? 500
                                                                                                 : 422,
                                                              answer));
    else if (road == QLatin1String("lost") || road == QLatin1String("late"))
        fixture.loseTheNextAnswer(order.path, answer, road == QLatin1String("late"));
    else if (road == QLatin1String("offline")) {
        fixture.connected = false;
        // A back office that would answer all the same: only a kind that sends without
        // looking reaches it.
        if (!answer.isEmpty())
            fixture.peer->script(order.path, ScriptedAnswer::json(200, answer));
    }
    else if (road == QLatin1String("stopped"))
        fixture.peer.reset();

    const auto requestType = OrderRequestType(request);
    order.send(requestType);
    if (requestType == OrderRequestType::saveCloud) {
        QVERIFY(display.nameTyped);
        display.nameTyped(draftName);
    }
    // A road that ends showing nothing ends when its answer is in.
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported()
                                 || (title.isEmpty() && shown.isEmpty() && !order.handOver->requestInFlight()),
                             5000);

    // An activation placed without its document says so once the success is read.
    const bool noDocumentAfter =
        kind == QLatin1String("activation") && title == QStringLiteral("Éxito") && shown != QLatin1String("placed");
    QCOMPARE(display.alerts.size(), title.isEmpty() ? 0 : noDocumentAfter ? 2 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(display.alerts.first().first, title);
        QCOMPARE(display.alerts.first().second, message);
    }
    if (noDocumentAfter)
        QCOMPARE(display.alerts.at(1),
                 qMakePair(QStringLiteral("Error"),
                           QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte.")));
    QCOMPARE(display.placedOrder.has_value(), shown == QLatin1String("placed"));
    QCOMPARE(display.preview.has_value(), shown == QLatin1String("preview"));
    QVERIFY(!display.veil);
    QVERIFY(!order.handOver->requestInFlight());
    QCOMPARE(BackgroundUploader::ended(uploads), handedOn);
    QCOMPARE(order.outbox(), outbox);
    QCOMPARE(order.draft(), draft);
    QCOMPARE(fixture.peer ? fixture.peer->requestsTo(order.path).size() : 0, orders);
    // A cloud save the back office did not confirm is left to the background sync too.
    QCOMPARE(BackgroundTaskScheduler::shared().pendingTaskRequests().size(), qsizetype(handedOn));
    if (!button.isEmpty())
        QCOMPARE(display.buttons.value(0), button);
    if (kind.startsWith(QLatin1String("saved"))) {
        // The screen drops the row of an order placed, and opens the refused one to edit.
        QCOMPARE(rowsSent, outbox.isEmpty() ? 1 : 0);
        if (button == QLatin1String("Editar pedido")) {
            QVERIFY(display.goOn);
            display.goOn();
            QCOMPARE(editsAsked, 1);
        }
    }
}

void TestOrderHandOver::aSecondTapWhileTheOrderIsOnItsWaySendsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("brochure") << "brochure";
    QTest::newRow("textile") << "textile";
}

void TestOrderHandOver::aSecondTapWhileTheOrderIsOnItsWaySendsNothing()
{
    QFETCH(QString, kind);
    KindUnderTest order = makeKind(kind);
    fixture.peer->script(order.path,
                         ScriptedAnswer::json(200, R"({"url_order":"https://example.com/pedido/7","order_id":7})", 300));
    order.send(OrderRequestType::sendToPrint);
    QVERIFY(order.handOver->requestInFlight());
    order.send(OrderRequestType::sendToPrint);
    order.send(OrderRequestType::sendPreview);
    QTRY_VERIFY_WITH_TIMEOUT(display.placedOrder.has_value(), 5000);
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), 1);
    QCOMPARE(display.alerts.size(), 1);
}

// A brochure's prices above the line that asks for a second look: nothing goes until the
// user answers "Continuar", and then without asking again.
void TestOrderHandOver::priceWarningsWaitForTheUser()
{
    KindUnderTest order = makeKind(QStringLiteral("brochure"));
    BrochureIntermediateData::shared()->setPrice(7, PriceType::main, 101, 1);
    QVERIFY(!BrochureIntermediateData::shared()->brandFormatWarnings().isEmpty());
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"url_order":"https://example.com/pedido/7"})"));
    order.send(OrderRequestType::sendToPrint);
    QCOMPARE(display.questions, QStringList{QStringLiteral("¿Los precios son correctos?")});
    QTest::qWait(50);
    QVERIFY(fixture.peer->requestsTo(order.path).isEmpty());
    display.goOn();
    QTRY_VERIFY_WITH_TIMEOUT(display.placedOrder.has_value(), 5000);
    QCOMPARE(display.questions.size(), 1);
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), 1);
}

void TestOrderHandOver::anExistingDraftIsReplacedOnlyAfterYes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("yes");
    QTest::newRow("brochure, yes") << "brochure" << true;
    QTest::newRow("brochure, no") << "brochure" << false;
    QTest::newRow("textile, yes") << "textile" << true;
    QTest::newRow("textile, no") << "textile" << false;
}

void TestOrderHandOver::anExistingDraftIsReplacedOnlyAfterYes()
{
    QFETCH(QString, kind);
    QFETCH(bool, yes);
    KindUnderTest order = makeKind(kind);
    QVERIFY(saveTheDraftAs12(order));

    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":13})"));
    order.send(OrderRequestType::saveCloud);
    display.nameTyped(draftName);
    QCOMPARE(display.questions, QStringList{QStringLiteral("Atención")});
    if (!yes) {
        QTest::qWait(50);
        QCOMPARE(order.draft(), qint64(12));
        QCOMPARE(fixture.peer->requestsTo(order.path).size(), 1);
        return;
    }
    display.goOn();
    QTRY_COMPARE_WITH_TIMEOUT(order.draft(), qint64(13), 5000);
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), 2);
    // Each save is an order of its own: a key of its own.
    const auto requests = fixture.peer->requestsTo(order.path);
    QVERIFY(requests.first().header("Idempotency-Key") != requests.last().header("Idempotency-Key"));
}

void TestOrderHandOver::aPlacingWithoutAnAnswerIsTakenOnce_data()
{
    QTest::addColumn<QString>("kind");
    // "lost": the back office took the order and the connection dropped before its
    // answer; "gateway": it took it and a gateway in front answered 504.
    QTest::addColumn<QString>("road");
    // The title the failure of the first tap is told under.
    QTest::addColumn<QString>("failure");
    const QString cannotPlace = QStringLiteral("El pedido no se puede realizar");
    for (const char *kind : {"brochure", "textile", "selling sheet", "activation", "saved order"}) {
        QTest::addRow("%s, answer lost, then a restart", kind) << kind << "lost" << cannotPlace;
        QTest::addRow("%s, 504 after the back office took it", kind) << kind << "gateway" << cannotPlace;
    }
    // The promotion form in both of its sections, whose requests name the section.
    const QString cannotGenerate = QStringLiteral("El pedido no se puede generar");
    for (const char *kind : {"promotion", "social networks"}) {
        QTest::addRow("%s, answer lost, then a restart", kind) << kind << "lost" << cannotGenerate;
        QTest::addRow("%s, 504 after the back office took it", kind) << kind << "gateway" << cannotGenerate;
    }
}

// The rep taps the place button again after a failure that says nothing of the order,
// with a new start of the app in between (a new REST client; the brochure comes back
// from its working file): the back office takes the order once.
void TestOrderHandOver::aPlacingWithoutAnAnswerIsTakenOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, road);
    QFETCH(QString, failure);
    if (kind == QLatin1String("social networks")) {
        AppSingleton::shared().actualApplicationType = ApplicationType::rrss;
        AppSingleton::shared().actualSection = SectionIdentifier::rrss();
        kind = QStringLiteral("promotion");
    }
    KindUnderTest order = makeKind(kind);
    const bool brochure = kind == QLatin1String("brochure");
    const QByteArray placed = R"({"url_order":"https://example.com/pedido/7","order_id":7,"url":"https://example.com/7.pdf"})";
    if (road == QLatin1String("lost"))
        fixture.loseTheNextAnswer(order.path, placed, false);
    else
        fixture.gatewayTimesOutOnTheNext(order.path, placed);
    if (brochure) {
        // The send screen is reached through the menu, which keeps the working file.
        const auto working = BrochureIntermediateData::shared()->makeWorkingOrder();
        QVERIFY(working);
        QVERIFY(TemporalBrochureFiles::write(*working));
    }
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported(), 5000);
    QVERIFY(!display.placedOrder);
    QCOMPARE(display.alerts.first().first, failure);

    fixture.restartClient();
    if (brochure) {
        const auto resumed = TemporalBrochureFiles::load();
        QVERIFY(resumed);
        BrochureIntermediateData::replaceSharedWithFresh()->resumeOrder(*resumed);
    }
    display = RecordedDisplay{};
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported(), 5000);
    QVERIFY(display.placedOrder || display.alerts.first().second.startsWith(QStringLiteral("Pedido ")));
    QVERIFY(display.alerts.isEmpty() || display.alerts.first().first != failure);
    const auto placings = fixture.peer->requestsTo(order.path);
    QCOMPARE(placings.size(), 2);
    QVERIFY(placings.last().repeat);
    QCOMPARE(fixture.peer->ordersTaken(order.path), 1);
}

void TestOrderHandOver::savingAgainAfterALostAnswerKeepsOneDraft_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("brochure") << "brochure";
    QTest::newRow("textile") << "textile";
}

// "Guardar como" whose answer was lost: the back office keeps one draft, the one of the
// first save. A brochure's is asked for again at once by the background uploader, under
// the draft's key; a textile draft, saved again under the same name ("Sí" to the
// question), goes under that key too.
void TestOrderHandOver::savingAgainAfterALostAnswerKeepsOneDraft()
{
    QFETCH(QString, kind);
    KindUnderTest order = makeKind(kind);
    QSignalSpy uploads(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
    fixture.loseTheNextAnswer(order.path, R"({"order_id":55})", false);
    order.send(OrderRequestType::saveCloud);
    display.nameTyped(draftName);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported(), 5000);
    QCOMPARE(display.alerts.first().first, QStringLiteral("El pedido no se puede sincronizar"));
    if (kind == QLatin1String("brochure")) {
        QCOMPARE(BackgroundUploader::ended(uploads), 1);
        QCOMPARE(uploads.first().first().toBool(), true);
        QCOMPARE(order.draft(), qint64(55));
        const auto requests = fixture.peer->requestsTo(order.path);
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.last().repeat);
        QCOMPARE(requests.last().header("Idempotency-Key"), requests.first().header("Idempotency-Key"));
        QCOMPARE(fixture.peer->ordersTaken(order.path), 1);
        return;
    }
    QCOMPARE(order.draft(), qint64(0));

    display = RecordedDisplay{};
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":56})"));
    order.send(OrderRequestType::saveCloud);
    display.nameTyped(draftName);
    QCOMPARE(display.questions, QStringList{QStringLiteral("Atención")});
    display.goOn();
    QTRY_COMPARE_WITH_TIMEOUT(order.draft(), qint64(55), 5000);
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), 2);
    QCOMPARE(fixture.peer->ordersTaken(order.path), 1);
}

void TestOrderHandOver::onceThePlacingIsTakenThePlaceButtonDoesAsTheKindSays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("answer");
    // The page the second tap opens; empty: it places another order.
    QTest::addColumn<QString>("opened");
    QTest::newRow("brochure") << "brochure"
                              << QByteArray(R"({"url_order":"https://example.com/pedido/7","order_id":7,"message":"Hecho"})")
                              << "https://example.com/pedido/7";
    QTest::newRow("textile") << "textile" << QByteArray(R"({"url_order":"https://example.com/pedido/8","order_id":8})")
                             << "https://example.com/pedido/8";
    QTest::newRow("activation") << "activation"
                                << QByteArray(R"({"url":"https://example.com/9.pdf","order_id":9,"quota":5,"number_made":2})")
                                << "https://example.com/9.pdf";
    QTest::newRow("promotion") << "promotion" << QByteArray(R"({"order_id":31,"url":"https://example.com/31.pdf"})")
                               << QString();
}

// Placed and taken, then the place button again: the kinds whose button shows the placed
// order open its page and send nothing; the promotion form places another order.
void TestOrderHandOver::onceThePlacingIsTakenThePlaceButtonDoesAsTheKindSays()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, answer);
    QFETCH(QString, opened);
    KindUnderTest order = makeKind(kind);
    const auto tap = order.place ? order.place : [&order] { order.send(OrderRequestType::sendToPrint); };
    fixture.peer->script(order.path, ScriptedAnswer::json(200, answer));
    tap();
    QTRY_COMPARE_WITH_TIMEOUT(display.alerts.size(), 1, 5000);
    QVERIFY(display.opened.isEmpty());
    tap();
    if (opened.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(display.alerts.size(), 2, 5000);
        QVERIFY(display.opened.isEmpty());
        QCOMPARE(fixture.peer->requestsTo(order.path).size(), 2);
        return;
    }
    QCOMPARE(display.opened, QList<QUrl>{QUrl(opened)});
    QCOMPARE(display.alerts.size(), 1);
    QTest::qWait(50);
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), 1);
}

void TestOrderHandOver::aPlacingTheServerTookMakesTheNextAnotherOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("promotion") << "promotion" << QByteArray(R"({"order_id":3001,"url":"https://example.com/3001.pdf"})");
    QTest::newRow("activation") << "activation"
                                << QByteArray(R"({"order_id":4001,"url":"https://example.com/4001.pdf","quota":9,"number_made":2})");
}

// The same form placed twice, each time taken: two orders, each under its own key.
void TestOrderHandOver::aPlacingTheServerTookMakesTheNextAnotherOrder()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, answer);
    KindUnderTest order = makeKind(kind);
    fixture.peer->honourIdempotencyKeys();
    fixture.peer->script(order.path, ScriptedAnswer::json(200, answer));
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(!display.alerts.isEmpty(), 5000);
    order.send(OrderRequestType::sendToPrint);
    QTRY_COMPARE_WITH_TIMEOUT(display.alerts.size(), 2, 5000);
    QCOMPARE(display.alerts.last().first, display.alerts.first().first);
    const auto placings = fixture.peer->requestsTo(order.path);
    QCOMPARE(placings.size(), 2);
    QVERIFY(placings.first().header("Idempotency-Key") != placings.last().header("Idempotency-Key"));
    QCOMPARE(fixture.peer->ordersTaken(order.path), 2);
}

void TestOrderHandOver::aPlacingsAnswerSettlesItOnlyWhenItDecodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ScriptedAnswer>("answer");
    // The first alert told, as title and message.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // The order's file (the selling sheet's draft, the saved order's outbox file) is still
    // on the device; a kind without one keeps nothing in the outbox either way.
    QTest::addColumn<bool>("fileKept");
    // The next placing of the same order goes under another key: the answer settled it.
    QTest::addColumn<bool>("settled");

    const QString error = QStringLiteral("Error");
    const QString noLink = QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte.");
    const QString untitled = QStringLiteral("<none>");
    const QString success = QStringLiteral("Éxito");
    const QString cannotPlace = QStringLiteral("El pedido no se puede realizar");
    const QString incident = NetworkMessages::incidentText;
    const ScriptedAnswer empty = ScriptedAnswer::json(200, "{}");
    const ScriptedAnswer nothing = ScriptedAnswer::json(200, "");
    const ScriptedAnswer page = ScriptedAnswer::of(200, "<html><body>Bienvenido</body></html>", "text/html");

    // Per kind: the answer that names neither page nor number, one with only what the
    // kind does not need to tell the order (its counters, a customer), and the failed
    // ones: an empty body and a portal's page.
    struct Kind {
        const char *name;
        QByteArray partial;
        QString title;
        QString message;
        bool hasFile;
        QString failure;
    };
    const QList<Kind> kinds{
        {"brochure", R"({"customer_id":3,"message":"Recibido"})", error, noLink, false, cannotPlace},
        {"textile", R"({"order_id":8})", error, noLink, false, cannotPlace},
        {"selling sheet", R"({"order_id":91})", untitled, QStringLiteral("Pedido enviado correctamente"), true,
         cannotPlace},
        {"promotion", R"({"order_id":31})", untitled, QStringLiteral("Pedido realizado correctamente"), false,
         QStringLiteral("El pedido no se puede generar")},
        {"activation", R"({"quota":6,"number_made":3})", success, QStringLiteral("Pedido realizado correctamente. "),
         false, cannotPlace},
        {"saved order", R"({"customer_id":3})", success, QStringLiteral("Pedido realizado correctamente."), true,
         cannotPlace},
        {"saved textile order", R"({"customer_id":3})", success, QStringLiteral("Pedido realizado correctamente."),
         true, cannotPlace},
    };
    for (const Kind &kind : kinds) {
        QTest::addRow("%s, {}", kind.name) << kind.name << empty << kind.title << kind.message << false << true;
        QTest::addRow("%s, %s", kind.name, kind.partial.constData())
            << kind.name << ScriptedAnswer::json(200, kind.partial) << kind.title << kind.message << false << true;
        QTest::addRow("%s, an empty body", kind.name)
            << kind.name << nothing << kind.failure << incident << kind.hasFile << false;
        QTest::addRow("%s, a page", kind.name) << kind.name << page << kind.failure << incident << kind.hasFile << false;
    }
}

// A 200 whose body decodes is the server's word, whatever it names: the kind tells what
// its screen tells of it, a stored order's file goes, and the next placing is another
// order under another key. A body that does not decode says nothing of the order: the
// failure road, nothing deleted, and the order placed again is the same one.
void TestOrderHandOver::aPlacingsAnswerSettlesItOnlyWhenItDecodes()
{
    QFETCH(QString, kind);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, fileKept);
    QFETCH(bool, settled);
    KindUnderTest order = makeKind(kind);
    fixture.peer->honourIdempotencyKeys();
    fixture.peer->script(order.path, answer);
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !order.handOver->requestInFlight(), 5000);
    QCOMPARE(display.alerts.first(), qMakePair(title, message));
    QVERIFY(!display.veil);
    QVERIFY(!display.placedOrder);
    QCOMPARE(order.outbox().isEmpty(), !fileKept || kind == QLatin1String("selling sheet"));
    QCOMPARE(order.draft() == qint64(0), fileKept && kind == QLatin1String("selling sheet"));
    if (kind.startsWith(QLatin1String("saved")))
        QCOMPARE(rowsSent, fileKept ? 0 : 1);
    // A stored order placed is gone: nothing is left to place under its key.
    if (kind == QLatin1String("selling sheet") || kind.startsWith(QLatin1String("saved"))) {
        if (!fileKept)
            return;
    }

    display = RecordedDisplay{};
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !order.handOver->requestInFlight(), 5000);
    const auto placings = fixture.peer->requestsTo(order.path);
    QCOMPARE(placings.size(), 2);
    QCOMPARE(placings.first().header("Idempotency-Key") != placings.last().header("Idempotency-Key"), settled);
    QCOMPARE(placings.last().repeat, !settled);
    QCOMPARE(fixture.peer->ordersTaken(order.path), settled ? 2 : 1);
}

void TestOrderHandOver::aRefusalSettlesTheKeyOfEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ScriptedAnswer>("answer");
    // The next placing of the same order goes under another key: the answer settled it.
    QTest::addColumn<bool>("settled");
    const ScriptedAnswer refused = ScriptedAnswer::json(400, R"({"msg":"Pedido no válido."})");
    const ScriptedAnswer unavailable = ScriptedAnswer::json(503, R"({"msg":"En mantenimiento."})");
    for (const char *kind :
         {"brochure", "textile", "selling sheet", "promotion", "activation", "saved order", "saved textile order"}) {
        QTest::addRow("%s, refused", kind) << kind << refused << true;
        QTest::addRow("%s, the server unavailable", kind) << kind << unavailable << false;
    }
    // The sheet's refusal comes in a 200, its "errors".
    QTest::newRow("selling sheet, errors in its answer")
        << "selling sheet" << ScriptedAnswer::json(200, R"({"errors":{"title":["El título es obligatorio."]}})")
        << true;
}

// A refusal is an answer about the order, on whatever road it was placed: the order, kept
// where it was and placed again, is another placing under another key, which a back office
// that honours the keys reads anew (a sheet refused in a 200 is not refused again from the
// back office's memory). A status that speaks of the server says nothing of the order: the
// next placing is a repeat under the same key.
void TestOrderHandOver::aRefusalSettlesTheKeyOfEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, settled);
    KindUnderTest order = makeKind(kind);
    fixture.peer->honourIdempotencyKeys();
    fixture.peer->script(order.path, {answer, ScriptedAnswer::json(400, R"({"msg":"Otra vez no."})")});
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !order.handOver->requestInFlight(), 5000);
    QVERIFY(order.outbox().isEmpty() || kind.startsWith(QLatin1String("saved")));
    display = RecordedDisplay{};
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !order.handOver->requestInFlight(), 5000);
    const auto placings = fixture.peer->requestsTo(order.path);
    QCOMPARE(placings.size(), 2);
    QCOMPARE(placings.first().header("Idempotency-Key") != placings.last().header("Idempotency-Key"), settled);
    QVERIFY(!placings.last().repeat);
}

void TestOrderHandOver::anOutboxOrderWhoseKeyWasSettledElsewhereIsANewPlacing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("brochure") << "brochure";
    QTest::newRow("textile") << "textile";
}

// Without a connection the order goes to the outbox under its placing's key; back online,
// the order in progress is placed from its screen (taken); then "Enviar" on the outbox's
// row: the placing its key named is settled, so the row places another order, under
// another key, and the back office that honours the keys takes it as a new one.
void TestOrderHandOver::anOutboxOrderWhoseKeyWasSettledElsewhereIsANewPlacing()
{
    QFETCH(QString, kind);
    const bool textile = kind == QLatin1String("textile");
    KindUnderTest order = makeKind(kind);
    fixture.peer->honourIdempotencyKeys();
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"url_order":"https://example.com/pedido/51",)"
                                                               R"("order_id":51,"message":"Pedido 51 recibido."})"));
    fixture.connected = false;
    order.send(OrderRequestType::sendToPrint);
    const QStringList kept = order.outbox();
    QCOMPARE(kept.size(), 1);
    fixture.connected = true;
    display = RecordedDisplay{};
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !order.handOver->requestInFlight(), 5000);
    QCOMPARE(fixture.peer->ordersTaken(order.path), 1);

    SavedOrderHandOver::StoredOrder stored;
    stored.filename = kept.first() + QStringLiteral(".qzd");
    stored.directory = OrderDiskManager::DirectoryName::outbox;
    if (textile)
        stored.textile = OrderDiskManager::shared().loadOrder<SaveTextileOrder>(stored.filename, stored.directory);
    else
        stored.brochure = OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(stored.filename, stored.directory);
    QVERIFY(stored.textile || stored.brochure);
    SavedOrderHandOver row(display);
    display = RecordedDisplay{};
    row.sendOrder(stored, [this] { ++rowsSent; }, [this] { ++editsAsked; });
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported() && !row.requestInFlight(), 5000);
    const auto placings = fixture.peer->requestsTo(order.path);
    QCOMPARE(placings.size(), 2);
    QVERIFY(placings.first().header("Idempotency-Key") != placings.last().header("Idempotency-Key"));
    QVERIFY(!placings.last().repeat);
    QCOMPARE(fixture.peer->ordersTaken(order.path), 2);
    QCOMPARE(rowsSent, 1);
}

void TestOrderHandOver::anIncompleteOrderIsToldAsTheKindSays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::newRow("brochure") << "brochure" << "Pedido incompleto" << "Aceptar";
    QTest::newRow("textile") << "textile" << "Pedido incompleto" << "Aceptar";
    QTest::newRow("promotion") << "promotion" << "¡Atención!" << "Ok";
    QTest::newRow("activation") << "activation" << "Atención" << "Aceptar";
}

// What the kind's checks find missing is told, one a line, under the kind's title; nothing
// is sent, also where there is no connection.
void TestOrderHandOver::anIncompleteOrderIsToldAsTheKindSays()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, button);
    KindUnderTest order = makeKind(kind);
    fixture.connected = false;
    QStringList missing;
    if (kind == QLatin1String("brochure")) {
        BrochureIntermediateData::installShared(editing->makeOrder());
        missing = BrochureIntermediateData::shared()->validationErrors(OrderRequestType::sendToPrint);
        order.send(OrderRequestType::sendToPrint);
    } else if (kind == QLatin1String("textile")) {
        TextileIntermediateData::replaceSharedWithFresh();
        missing = TextileIntermediateData::shared()->validationErrors();
        order.send(OrderRequestType::sendToPrint);
    } else if (kind == QLatin1String("promotion")) {
        missing = QStringList{QStringLiteral("El nombre del establecimiento es obligatorio."),
                              QStringLiteral("El precio no es válido.")};
        static_cast<PromotionOrderHandOver *>(order.handOver.get())->sendOrder(PromotionOrder{}, missing);
    } else {
        missing = QStringList{QStringLiteral("No hay seleccionada ninguna fecha."),
                              QStringLiteral("El campo Aforo es obligatorio.")};
        static_cast<ActivationOrderHandOver *>(order.handOver.get())->sendOrder(missing.join(QLatin1Char('\n')));
    }
    QVERIFY(!missing.isEmpty());
    QCOMPARE(display.alerts.size(), 1);
    QCOMPARE(display.alerts.first(), qMakePair(title, missing.join(QLatin1Char('\n'))));
    QCOMPARE(display.buttons, QStringList{button});
    QVERIFY(!display.veil);
    QVERIFY(!order.handOver->requestInFlight());
    QCOMPARE(order.outbox(), QStringList());
    QTest::qWait(50);
    QVERIFY(fixture.peer->requestsTo(order.path).isEmpty());
}

void TestOrderHandOver::theActivationCountsItsQuota_data()
{
    QTest::addColumn<bool>("relatable");
    QTest::addColumn<int>("quota");
    QTest::addColumn<int>("made");
    QTest::addColumn<QByteArray>("answer");
    // The question to relate a further activation, or else the success text.
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("quotaAfter");
    QTest::addColumn<int>("madeAfter");
    const QString done = QStringLiteral("Pedido realizado correctamente.");
    const QString noQuotaLeft = QStringLiteral("\n\nYa no dispones de cupo para realizar más activaciones de este tipo");
    const QByteArray url = "\"url\":\"http://127.0.0.1:9/web/preview/4001.pdf\"";
    auto answer = [&url](const char *rest) { return '{' + url + rest + '}'; };
    QTest::newRow("five of five") << true << 5 << 4 << answer(R"(,"order_id":9,"quota":5,"number_made":5)")
                                  << QString() << done + QStringLiteral(" ") + noQuotaLeft << 5 << 5;
    QTest::newRow("no counters: one more made") << true << 3 << 2 << answer(R"(,"order_id":9)") << QString()
                                                << done + QStringLiteral(" ") + noQuotaLeft << 3 << 3;
    QTest::newRow("not relatable, quota left") << false << 6 << 2
                                               << answer(R"(,"order_id":9,"quota":6,"number_made":3)") << QString()
                                               << done + QStringLiteral(" ") << 6 << 3;
    // Relating needs the new order's number: without one there is nothing to ask.
    QTest::newRow("relatable without order id") << true << 6 << 2 << answer(R"(,"quota":6,"number_made":3)")
                                                << QString() << done << 6 << 3;
    QTest::newRow("relatable, quota left") << true << 6 << 2 << answer(R"(,"order_id":9,"quota":6,"number_made":3)")
                                           << QStringLiteral("Pedido realizado con éxito") << QString() << 6 << 3;
}

void TestOrderHandOver::theActivationCountsItsQuota()
{
    QFETCH(bool, relatable);
    QFETCH(int, quota);
    QFETCH(int, made);
    QFETCH(QByteArray, answer);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(int, quotaAfter);
    QFETCH(int, madeAfter);
    KindUnderTest order = makeKind(QStringLiteral("activation"));
    activation->canBeRelatedWithAnotherActivations = relatable;
    activation->quota = quota;
    activation->numberMade = made;
    fixture.peer->script(order.path, ScriptedAnswer::json(200, answer));
    order.send(OrderRequestType::sendToPrint);
    QTRY_VERIFY_WITH_TIMEOUT(display.hasReported(), 5000);
    QCOMPARE(activation->quota, quotaAfter);
    QCOMPARE(activation->numberMade, madeAfter);
    QVERIFY(!display.veil);
    if (!question.isEmpty()) {
        QCOMPARE(display.questions, QStringList{question});
        QVERIFY(display.alerts.isEmpty());
        return;
    }
    QVERIFY(display.questions.isEmpty());
    QCOMPARE(display.alerts.size(), 1);
    QCOMPARE(display.alerts.first(), qMakePair(QStringLiteral("Éxito"), message));
    QCOMPARE(display.placedOrder, std::optional<QUrl>(QUrl(QStringLiteral("http://127.0.0.1:9/web/preview/4001.pdf"))));
}

void TestOrderHandOver::theRelateQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Sí") << true;
    QTest::newRow("No") << false;
}

// "Sí" hands the relation to the form and tells nothing more; "No" tells the success and
// then that the answer named no document.
void TestOrderHandOver::theRelateQuestion()
{
    QFETCH(bool, yes);
    KindUnderTest order = makeKind(QStringLiteral("activation"));
    activation->canBeRelatedWithAnotherActivations = true;
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":4001,"quota":6,"number_made":2})"));
    order.send(OrderRequestType::sendToPrint);
    QTRY_COMPARE_WITH_TIMEOUT(display.questions, QStringList{QStringLiteral("Pedido realizado con éxito")}, 5000);
    if (yes) {
        display.goOn();
        QCOMPARE(relateRequests, 1);
        QVERIFY(display.alerts.isEmpty());
        QVERIFY(!display.placedOrder);
        return;
    }
    display.goBack();
    QCOMPARE(relateRequests, 0);
    const QList<QPair<QString, QString>> told{
        {QStringLiteral("Éxito"), QStringLiteral("Pedido realizado correctamente.")},
        {QStringLiteral("Error"), QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte.")}};
    QCOMPARE(display.alerts, told);
    QVERIFY(!display.placedOrder);
}

void TestOrderHandOver::aSaveOnAFullDiskSaysTheDeviceHasNoRoom_data()
{
    QTest::addColumn<QString>("kind");
    // "Guardar como" of a new draft, of one replacing a draft of that name, or a placing
    // without a connection into the outbox.
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("title");
    for (const QString &kind : {QStringLiteral("brochure"), QStringLiteral("textile")}) {
        const bool brochure = kind == QLatin1String("brochure");
        QTest::addRow("%s, Guardar como", qPrintable(kind))
            << kind << "new" << (brochure ? "Error al guardar pedido." : "Guardar pedido.");
        QTest::addRow("%s, Guardar como over a draft", qPrintable(kind))
            << kind << "replacing" << (brochure ? "Error al guardar pedido." : "Sobrescribir pedido.");
        QTest::addRow("%s, placing offline", qPrintable(kind)) << kind << "outbox" << "Sin conexión a internet.";
    }
}

void TestOrderHandOver::aSaveOnAFullDiskSaysTheDeviceHasNoRoom()
{
    QFETCH(QString, kind);
    QFETCH(QString, save);
    QFETCH(QString, title);
    KindUnderTest order = makeKind(kind);
    SmallDisk disk(OrderDiskManager::shared().ordersDirectoryURL());
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    // The order folders, made anew on the small disk.
    OrderDiskManager{};
    if (save == QLatin1String("replacing")) {
        QVERIFY(saveTheDraftAs12(order));
    }
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":13})"));
    fixture.connected = save != QLatin1String("outbox");
    QVERIFY2(disk.refuse(SmallDisk::Refusal::full), qPrintable(disk.why()));

    if (save == QLatin1String("outbox")) {
        order.send(OrderRequestType::sendToPrint);
    } else {
        order.send(OrderRequestType::saveCloud);
        display.nameTyped(draftName);
        if (save == QLatin1String("replacing"))
            display.goOn();
    }

    QCOMPARE(display.alerts, (QList<QPair<QString, QString>>{
                                 {title, QStringLiteral("No hay espacio suficiente en el dispositivo. El pedido no se ha "
                                                        "guardado.")}}));
    QVERIFY(!display.veil);
    // Nothing of the refused save went out, and the draft before is as it was.
    QCOMPARE(fixture.peer->requestsTo(order.path).size(), save == QLatin1String("replacing") ? 1 : 0);
    QCOMPARE(order.draft(), save == QLatin1String("replacing") ? qint64(12) : qint64(-1));
    QCOMPARE(order.outbox(), QStringList());
}

void TestOrderHandOver::aCloudSaveIsMarkedBeforeItGoesOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("brochure") << "brochure";
    QTest::newRow("textile") << "textile";
}

// A "Guardar como" whose upload is on its way is marked before any answer: an app killed
// now keeps the draft's key for its next save under that name. The answer settles it.
void TestOrderHandOver::aCloudSaveIsMarkedBeforeItGoesOut()
{
    QFETCH(QString, kind);
    KindUnderTest order = makeKind(kind);
    const auto unconfirmed =
        kind == QLatin1String("brochure") ? draftSaveUnconfirmed<SaveBrochuresOrder> : draftSaveUnconfirmed<SaveTextileOrder>;
    fixture.peer->script(order.path, ScriptedAnswer::json(200, R"({"order_id":55})", 1500));
    order.send(OrderRequestType::saveCloud);
    display.nameTyped(draftName);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.peer->requestsTo(order.path).size(), 1, 5000);
    QVERIFY(!display.hasReported());
    QVERIFY(unconfirmed());
    QTRY_COMPARE_WITH_TIMEOUT(order.draft(), qint64(55), 10000);
    QVERIFY(!unconfirmed());
}

QTEST_GUILESS_MAIN(TestOrderHandOver)
#include "tst_orderhandover.moc"
