#include "HomeTestFixture.h"

#include "support/TestImages.h"

#include "app/home/HomeShell.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "storage/StoredOrderTypes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTest>

void registerHomeScenes();

namespace {
const char *const endpointKeys[] = {
    "loginURL", "getCustomerDataFromOrvoCodeURL", "appInformationURL", "priceRecommendationURL", "searchMapsURL",
    "profileInformationURL", "sellingSheetOrderListURL", "sellingSheetOrderSendURL", "sellingSheetOrderDeleteURL",
    "promotionOrderSendURL", "saveOrderURL", "retrieveBrochureOrderListURL", "retrieveBrochureOrderURL",
    "activationOrderURL", "activationUserQuota", "sendRawOrder", "createTextileOrder", "retrieveTextileOrder",
    "userInformation", "claimOrder", "demandBrandQr", "suggestionMailboxAdd"};
}

bool HomeTestFixture::setUp()
{
    QStandardPaths::setTestModeEnabled(true);
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
    AppSingleton::installShared(std::make_unique<AppSingleton>());

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);

    QDir(ImageCache::defaultFolder()).removeRecursively();
    ImageCache::installShared(std::make_unique<ImageCache>(ImageCache::defaultFolder()));
    removeStoredBrochureOrders();

    connected = true;
    HomeShell::setConnectivityCheck([this] { return connected; });

    Storyboard::removeAllScenes();
    registerHomeScenes();
    registerStandIn(HomeShell::mainStoryboard, HomeShell::loginNavigationIdentifier);
    return true;
}

void HomeTestFixture::tearDown()
{
    HomeShell::setConnectivityCheck({});
    AlertPresenter::setShared(nullptr);
    UrlOpener::setShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
    // Let screens released by the test go before the client and peer they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
}

QByteArray HomeTestFixture::sampleCatalogue() const
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray json = file.readAll();
    json.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    return json;
}

QByteArray HomeTestFixture::loginResultJson(const LoginResult &result)
{
    return QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact);
}

void HomeTestFixture::serveImages(int delayMs)
{
    const QByteArray image = TestImages::png();
    peer->setFallback([image, delayMs](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, delayMs, "image/png"};
        return std::nullopt;
    });
}

int HomeTestFixture::requestsUnder(const QString &prefix) const
{
    int count = 0;
    for (const RecordedRequest &request : peer->requests())
        count += request.path.startsWith(prefix) ? 1 : 0;
    return count;
}

QStringList HomeTestFixture::requestedPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : peer->requests())
        paths.append(request.path);
    return paths;
}

void HomeTestFixture::registerStandIn(const QString &storyboard, const QString &identifier)
{
    Storyboard::registerScene(storyboard, identifier, [identifier] {
        auto *screen = new ViewController;
        screen->setObjectName(identifier);
        return screen;
    });
}

std::unique_ptr<AppWindow> HomeTestFixture::showInWindow(ViewController *root, QSize size)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(size);
    window->setRootViewController(root);
    window->show();
    return window;
}

void removeStoredBrochureOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveBrochuresOrder>(directory))
            disk.deleteOrder<SaveBrochuresOrder>(file.fileName, directory);
    }
}
