/*
 * Builds the starting state of a home-screen test and reads back what the peer was asked. setUp()
 * begins with the peer and gives up if that fails, then replaces the shared session and image
 * cache, and refills the scene registry last. The request helpers read the list the peer recorded,
 * so they need a setUp() that succeeded.
 */
#include "HomeTestFixture.h"

#include "app/AppScenes.h"
#include "app/home/HomeShell.h"
#include "session/AppSingleton.h"
#include "platform/foundation/AppPaths.h"
#include "platform/images/ImageCache.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "storage/StoredOrderTypes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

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
    if (!startPeer(endpointKeys))
        return false;
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    recordAlerts();

    // The folder is emptied before the new cache is built on it, so a picture stored by an earlier
    // test cannot spare a request that this one expects.
    QDir(ImageCache::defaultFolder()).removeRecursively();
    ImageCache::installShared(std::make_unique<ImageCache>(ImageCache::defaultFolder()));
    removeStoredBrochureOrders();

    decideConnection();

    Storyboard::removeAllScenes();
    registerHomeScenes();
    registerStandIn(Storyboard::mainName(), HomeShell::loginNavigationIdentifier);
    return true;
}

void HomeTestFixture::tearDown()
{
    releaseSession();
}

QByteArray HomeTestFixture::loginResultJson(const LoginResult &result)
{
    return QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact);
}

int HomeTestFixture::requestsUnder(const QString &prefix) const
{
    // Repeats count: two requests for "/images/n.png" give 2 under the prefix "/images/".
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
    // The identifier is captured by value because the factory runs long after this call has
    // returned.
    Storyboard::registerScene(storyboard, identifier, [identifier] {
        auto *screen = new ViewController;
        screen->setObjectName(identifier);
        return screen;
    });
}

void removeStoredBrochureOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveBrochuresOrder>(directory))
            disk.deleteOrder<SaveBrochuresOrder>(file.fileName, directory);
    }
}
