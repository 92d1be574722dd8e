/*
 * Gives a cloud-sync test its working parts and takes them down afterwards. setUp empties the
 * orders folder, starts the peer, then installs the REST client, notification centre, scheduler,
 * uploader and editing state as the process-wide instances that the sync code reaches. The
 * destructor clears these except the REST client, which the next setUp replaces. Drafts go through
 * the shared store, and acceptSaves decides how the peer answers their uploads.
 */
#include "SyncTestFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "session/NetworkManager.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/usernotifications/DesktopNotifications.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "platform/usernotifications/TestNotificationService.h"
#include "program/SectionLinks.h"
#include "storage/BrochureSyncTask.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
NetworkManager::Endpoints endpointsAt(const QString &base)
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = base;
    endpoints.paths.insert(QStringLiteral("saveOrderURL"), SyncTestFixture::savePath);
    return endpoints;
}

void installClient(const QString &base)
{
    auto client = std::make_unique<NetworkManager>(endpointsAt(base));
    client->setAccessToken(QString::fromLatin1(SyncTestFixture::token));
    NetworkManager::installShared(std::move(client));
}
}

// Installs nothing. When a test assigns a new fixture over the old one, the new one is constructed
// before the old destructor clears the shared parts, so the installing has to wait for setUp.
SyncTestFixture::SyncTestFixture() = default;

SyncTestFixture::~SyncTestFixture()
{
    // A run still listing drafts on a worker, and what it queued for the main thread,
    // end against this test's parts, not the next test's.
    GlobalQueue::waitForDone(5000);
    QCoreApplication::processEvents();
    // The uploader and the task hold the centre as delegate; they go first.
    OrderSyncManager::installShared(nullptr);
    BackgroundTaskScheduler::installShared(nullptr);
    UserNotificationCenter::setCurrent(nullptr);
    BrochureIntermediateData::installShared(nullptr);
    // A hook left by a test that refuses commits would otherwise make the next test's saves fail.
    OrderDiskManager::setBeforeCommitHookForTesting({});
}

bool SyncTestFixture::setUp(QString *error, int runExpiryMs)
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A fresh orders folder: the store remakes its layout when a new instance is made.
    QDir(OrderDiskManager::shared().ordersDirectoryURL()).removeRecursively();
    OrderDiskManager fresh;

    m_peer = std::make_unique<BackofficePeer>();
    if (!m_peer->start()) {
        *error = QStringLiteral("the peer cannot listen");
        return false;
    }
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost)) {
        *error = QStringLiteral("no free port for the offline address");
        return false;
    }
    // Listening without a port lets the system pick a free one. Read it before close, after which
    // serverPort gives 0.
    m_closedPort = closed.serverPort();
    closed.close();
    goOnline();

    auto recording = std::make_unique<RecordingNotificationCenter>();
    recording->setAuthorizationStatus(NotificationAuthorizationStatus::authorized);
    // Taken before the move, which leaves `recording` empty; the fixture only observes the centre.
    m_recording = recording.get();
    UserNotificationCenter::setCurrent(std::move(recording));

    BackgroundTaskScheduler::Options options;
    options.storagePath = m_dir->filePath(QStringLiteral("requests.json"));
    // One hour, 3,600,000 ms, far longer than a test, so that tests launch their runs themselves.
    options.pollIntervalMs = 60 * 60 * 1000;
    options.expiryIntervalMs = runExpiryMs;
    BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
    if (!BrochureSyncTask::registerBrochureSyncTask()) {
        *error = QStringLiteral("the sync task cannot be registered");
        return false;
    }

    OrderSyncManager::installShared(std::make_unique<OrderSyncManager>());
    // The uploads reach the editing state through the link the program installs.
    installSectionLinks();
    // The tests and the shared instance hold the same object, so an id set by an upload shows
    // through editingState().
    m_editingState = std::make_shared<BrochureIntermediateData>(BrochureCatalogueSource{});
    BrochureIntermediateData::installShared(m_editingState);
    return true;
}

BackgroundTaskScheduler &SyncTestFixture::scheduler()
{
    return BackgroundTaskScheduler::shared();
}

void SyncTestFixture::goOffline()
{
    installClient(QStringLiteral("http://127.0.0.1:%1").arg(m_closedPort));
}

void SyncTestFixture::goOnline()
{
    installClient(m_peer->baseAddress());
}

SaveBrochuresOrder SyncTestFixture::order(const std::optional<QString> &name)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/order_full.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The brochure order of the test data is missing");
    auto decoded = decodeJSON<SaveBrochuresOrder>(file.readAll());
    if (!decoded.ok())
        qFatal("The brochure order of the test data does not decode");
    SaveBrochuresOrder order = *decoded;
    order.filename = name;
    // Without an id the draft counts as unsent, and a run will pick it up.
    order.orderIdentifier.reset();
    order.save = OrderRequestType::sendToPrint;
    return order;
}

bool SyncTestFixture::saveDraft(const QString &name, const SaveBrochuresOrder &order)
{
    const QString fileName = name + QStringLiteral(".qzd");
    // orderExists and saveOrder take the bare name, overwriteOrder the file name: for "A" these
    // are "A" and "A.qzd".
    if (OrderDiskManager::shared().orderExists<SaveBrochuresOrder>(name, Dir::draft))
        return OrderDiskManager::shared().overwriteOrder(order, fileName, Dir::draft);
    return OrderDiskManager::shared().saveOrder(name, order, Dir::draft);
}

std::optional<SaveBrochuresOrder> SyncTestFixture::loadDraft(const QString &name)
{
    return OrderDiskManager::shared().loadOrder<SaveBrochuresOrder>(name + QStringLiteral(".qzd"), Dir::draft);
}

QString SyncTestFixture::draftPath(const QString &name)
{
    return QDir(OrderDiskManager::shared().typeFolderPath(Dir::draft, QStringLiteral("SaveBrochuresOrder")))
        .filePath(name + QStringLiteral(".qzd"));
}

void SyncTestFixture::acceptSaves(qint64 firstId, int delayMs)
{
    // The counter is on the heap so that copies of the callback share it. With firstId 501, the
    // first save is answered {"order_id":501} and the next 502; other paths get no answer from
    // here and use up no number.
    auto next = std::make_shared<qint64>(firstId);
    m_peer->setFallback([next, delayMs](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path != savePath)
            return std::nullopt;
        const QByteArray body = "{\"order_id\":" + QByteArray::number((*next)++) + "}";
        return ScriptedAnswer::json(200, body, delayMs);
    });
}

bool SyncTestFixture::useDesktopNotifications(TestNotificationService &service, QString *error)
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::useDesktopNotifications(service, error);
}
