/*
 * Builds and clears away the surroundings an orders screen test runs in, and supplies the data
 * such a test needs. setUp prepares paths, peer, session, hooks, scheduler, delegate and scenes in
 * that order; tearDown first waits for the screens' worker and then takes these down. In between,
 * a test writes order files through the shared OrderDiskManager or scripts the list answer on the
 * peer, shows the screen in a window, and reads the visible rows back as plain strings. The order
 * store and the scheduler are process-wide, so what one test leaves in them would reach the next.
 */
#include "orders/support/OrdersTestFixture.h"

#include "app/home/HomeShell.h"
#include "app/launch/AppDelegate.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "orders/OrdersScenes.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "program/SectionLinks.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>

namespace {
// startPeer receives these keys in setUp. The first is the same text as listKey, whose path
// scriptList and listRequests look up.
const char *const endpointKeys[] = {"retrieveBrochureOrderListURL", "saveOrderURL", "deleteOrder",
                                    "retrieveBrochureOrderURL", "retrieveTextileOrder", "createTextileOrder",
                                    "claimOrder", "demandBrandQr", "sendRawOrder"};

template <class Order>
void removeFiles(const OrderDiskManager &disk)
{
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<Order>(directory))
            disk.deleteOrder<Order>(file.fileName, directory);
    }
}
}

// A false return stops halfway: the delegate, the scheduler and the scenes are not set up then, so
// a test must not go on after it.
bool OrdersTestFixture::setUp()
{
    // Test mode makes QStandardPaths answer with test locations instead of the user's own, so it
    // is switched on before any path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(AppPaths::documents());
    // After the writer has put down what the test before saved, or that write would bring
    // the working file back into this test.
    TemporalBrochureFiles::waitForWrites();
    if (const auto path = documentFilePath(BrochureIntermediateData::autoSaveFileName()))
        QFile::remove(*path);
    if (!startPeer(endpointKeys))
        return false;
    servePictures();
    if (!loadSampleCatalogue())
        return false;
    // Follows loadSampleCatalogue, so that the session already holds the sample catalogue when the
    // fresh shared data is made with the session as its source.
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();

    recordAlerts();
    removeStoredOrders();
    decideConnection();

    // A new folder for each test keeps the requests stored by one test out of the next one's
    // scheduler.
    schedulerFolder = std::make_unique<QTemporaryDir>();
    BackgroundTaskScheduler::Options options;
    options.storagePath = schedulerFolder->filePath(QStringLiteral("requests.json"));
    BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
    // The handler is empty, so a launch of the sync task during a test does no work.
    BackgroundTaskScheduler::shared().registerForTask(AppDelegate::brochuresSyncTaskIdentifier,
                                                      [](std::shared_ptr<BackgroundTask>) {});
    delegate = std::make_unique<AppDelegate>();

    // Scenes registered by an earlier test are dropped first, so the registration starts from an
    // empty set.
    Storyboard::removeAllScenes();
    registerOrdersScenes();
    // The orders screen reaches the brochure and textile sections through the links the
    // program installs at start.
    installSectionLinks();
    return true;
}

void OrdersTestFixture::tearDown()
{
    // What the screens left on their worker ends before the next test's files come.
    AllOrdersManagementViewController::waitForWorker();
    HomeShell::setScreenSwitcher({});
    releaseHooks();
    delegate.reset();
    releaseNetwork();
    // The scheduler goes before its folder, because its storagePath lies inside that folder.
    BackgroundTaskScheduler::installShared(nullptr);
    schedulerFolder.reset();
    removeStoredOrders();
}

void OrdersTestFixture::scriptList(const QByteArray &body, int status, int delayMs) const
{
    peer->script(endpointPath(listKey), ScriptedAnswer::json(status, body, delayMs));
}

QByteArray OrdersTestFixture::sampleAnswer(const QString &key)
{
    // The key is the file's base name: "saveOrderURL" reads saveOrderURL.json in the samples
    // folder. A file that cannot be opened gives an empty array, the same as an empty file, so a
    // caller that needs the sample should check for that.
    QFile file(QStringLiteral(VELMO_BACKOFFICE_SAMPLES) + QLatin1Char('/') + key + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SaveBrochuresOrder OrdersTestFixture::brochureOrder(std::optional<qint64> number, BrochureType type,
                                                    const QString &customerCode, const QString &customerName)
{
    SaveBrochuresOrder order;
    order.orderIdentifier = number;
    order.menu.orderType = type;
    order.menu.customer.orvo = customerCode;
    order.menu.customer.name = customerName;
    return order;
}

SaveTextileOrder OrdersTestFixture::textileOrder(std::optional<qint64> number, const std::optional<QString> &customerName)
{
    SaveTextileOrder order;
    order.orderIdentifier = number;
    // Without a name the order gets no customer at all, which differs from a customer whose name
    // is unset.
    if (customerName) {
        SaveTextileOrder::Customer customer;
        customer.name = customerName;
        order.customer = customer;
    }
    return order;
}

bool OrdersTestFixture::saveBrochure(const QString &name, const SaveBrochuresOrder &order,
                                     OrderDiskManager::DirectoryName dir)
{
    // qWait keeps the event loop running, so timers and queued calls of a screen already shown can
    // run before the file is saved.
    QTest::qWait(15);
    return OrderDiskManager::shared().saveOrder(name, order, dir);
}

bool OrdersTestFixture::saveTextile(const QString &name, const SaveTextileOrder &order,
                                    OrderDiskManager::DirectoryName dir)
{
    QTest::qWait(15);
    return OrderDiskManager::shared().saveOrder(name, order, dir);
}

bool OrdersTestFixture::writeRawBrochureFile(const QString &fileName, const QByteArray &bytes,
                                             OrderDiskManager::DirectoryName dir)
{
    return writeRawFile(OrderTypeTraits<SaveBrochuresOrder>::folderName(), fileName, bytes, dir);
}

// Bypasses the store's encoding, so a test can plant bytes that do not decode as an order. The
// file name is used as given, extension included. QSaveFile puts the file in place only at commit,
// so a failed or short write returns false and leaves no partial file under that name.
bool OrdersTestFixture::writeRawFile(const QString &typeFolder, const QString &fileName, const QByteArray &bytes,
                                     OrderDiskManager::DirectoryName dir)
{
    const QString folder = OrderDiskManager::shared().typeFolderPath(dir, typeFolder);
    QSaveFile file(QDir(folder).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Works in two passes: the typed one goes through the orders the store lists for each type, the
// second through whatever is still in the type folders. setUp and tearDown both call it, so files
// left by an aborted run do not reach the next test either.
void OrdersTestFixture::removeStoredOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    removeFiles<SaveBrochuresOrder>(disk);
    removeFiles<SaveTextileOrder>(disk);
    // Files the store cannot decode are removed by name.
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const QString &type : {OrderTypeTraits<SaveBrochuresOrder>::folderName(),
                                    OrderTypeTraits<SaveTextileOrder>::folderName()}) {
            for (const StoredOrderFile &file : disk.listFiles(directory, type))
                disk.deleteFile(file.fileName, directory, type);
        }
    }
}

// The token is derived from the id, so id 7 gives "t7" and rows with different ids have different
// tokens. Without a filename the key is left out of the row rather than sent as null.
QJsonObject OrdersTestFixture::brochureRow(qint64 id, int stateId, int typeId, const std::optional<QString> &filename,
                                           const QString &date)
{
    QJsonObject row{{"id", id},          {"fecha", date},       {"can_demand_qr", true}, {"tipo", "Carta de Cervezas"},
                    {"tipoId", typeId},  {"pdv", "Bar Pepe"},  {"orvo", "ORV-1"},      {"estado", "Pendiente"},
                    {"estadoId", stateId}, {"token", QStringLiteral("t%1").arg(id)}};
    if (filename)
        row.insert(QStringLiteral("name_archive_tablet"), *filename);
    return row;
}

// Unlike in brochureRow, the token is the same "tx" whatever the id, so textile rows cannot be
// told apart by it.
QJsonObject OrdersTestFixture::textileRow(qint64 id, int stateId, const std::optional<QString> &filename,
                                          const QString &date)
{
    QJsonObject row{{"id", id},           {"application_type_id", 8}, {"fecha", date},     {"token", "tx"},
                    {"pdv", "Bar Sol"},   {"estado", "En revisión"},  {"estadoId", stateId}, {"typography_id", 1}};
    if (filename)
        row.insert(QStringLiteral("name_archive_tablet"), *filename);
    return row;
}

QByteArray OrdersTestFixture::listAnswer(const QJsonArray &brochure, const QJsonArray &textile,
                                         const QJsonObject &summary)
{
    return QJsonDocument(QJsonObject{{"resumen", summary}, {"pedidos", brochure}, {"pedidos_textil", textile}})
        .toJson(QJsonDocument::Compact);
}

// Only cells in view are read, so rows scrolled out of sight are missing from the result. A cell
// of another class than SavedOrdersCell counts as the empty list's row.
QStringList OrdersTestFixture::savedRows(AllOrdersManagementViewController *screen)
{
    QStringList rows;
    for (TableViewCell *cell : screen->savedOrdersTable->visibleCells()) {
        auto *saved = qobject_cast<SavedOrdersCell *>(cell);
        rows.append(saved ? saved->statusLabel->text() + QLatin1Char('|') + saved->fileNameLabel->text()
                                + QLatin1Char('|') + saved->numberLabel->text()
                          : QStringLiteral("empty"));
    }
    return rows;
}

QStringList OrdersTestFixture::sentRows(AllOrdersManagementViewController *screen)
{
    QStringList rows;
    for (TableViewCell *cell : screen->sentOrdersTable->visibleCells()) {
        auto *sent = qobject_cast<SentOrdersCell *>(cell);
        rows.append(sent ? sent->orderNumber->text() : QStringLiteral("empty"));
    }
    return rows;
}

std::unique_ptr<AppWindow> OrdersTestFixture::showOrdersScreen(AllOrdersManagementViewController **screen)
{
    auto *orders = new AllOrdersManagementViewController;
    *screen = orders;
    return showInWindow(orders);
}

// The answer is scripted before the screen is shown, because the screen requests its list as it
// loads. qWaitFor runs the event loop, which lets the answer arrive and the veil hide. After a
// timeout the result is null, but `window` still holds the window that was shown.
AllOrdersManagementViewController *OrdersTestFixture::showOverList(const QByteArray &answer,
                                                                   std::unique_ptr<AppWindow> &window)
{
    scriptList(answer);
    AllOrdersManagementViewController *screen = nullptr;
    window = showOrdersScreen(&screen);
    if (!QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000))
        return nullptr;
    return screen;
}

// The fixed size matters to the tests: it limits how many cells are visible, and so what savedRows
// and sentRows return.
std::unique_ptr<AppWindow> OrdersTestFixture::showInWindow(ViewController *root)
{
    return PeerSessionFixture::showInWindow(root, QSize(1024, 768));
}

// There are three outcomes: no value when no sync request is pending, a null QDateTime when one is
// pending without an earliest date, and otherwise that date. A caller must therefore test the
// optional and the date's validity separately.
std::optional<QDateTime> OrdersTestFixture::pendingSyncRequestDate()
{
    for (const BackgroundTaskRequest &request : BackgroundTaskScheduler::shared().pendingTaskRequests()) {
        if (request.identifier == AppDelegate::brochuresSyncTaskIdentifier)
            return request.earliestBeginDate.value_or(QDateTime());
    }
    return std::nullopt;
}
