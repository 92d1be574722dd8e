#include "session/NetworkManager.h"

#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "core/base/NetworkConfiguration.h"
#include "session/TokenRefreshInstall.h"

#include "platform/reachability/Reachability.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex &sharedGuard()
{
    static QMutex guard;
    return guard;
}

std::unique_ptr<NetworkManager> &networkManagerSlot()
{
    static std::unique_ptr<NetworkManager> instance;
    return instance;
}

bool releaseRegistered = false;

// The shared client goes with the application object, not with the process: its
// session's network access runs on a thread of Qt's, which must stop while Qt is still
// whole. Left to the static destructors, that thread went on handling its connections
// (a server closing them, say) while the application and Qt's globals were torn down.
void releaseShared()
{
    std::unique_ptr<NetworkManager> released;
    {
        QMutexLocker lock(&sharedGuard());
        released = std::move(networkManagerSlot());
        releaseRegistered = false;
    }
    // Destroyed outside the lock: whatever runs meanwhile may ask for the client again.
}

// Under the guard.
void releaseWithTheApplication()
{
    if (!releaseRegistered) {
        releaseRegistered = true;
        qAddPostRoutine(releaseShared);
    }
}
}

NetworkManager::Endpoints NetworkManager::sharedEndpoints()
{
    const NetworkConfiguration &configuration = NetworkConfiguration::loadFromBundle();
    Endpoints endpoints;
    endpoints.baseURL = configuration.urls.baseURLDev;
    const QJsonObject urls = configuration.urls.toJson();
    for (auto it = urls.begin(); it != urls.end(); ++it)
        endpoints.paths.insert(it.key(), it.value().toString());
    return endpoints;
}

bool NetworkManager::isConnectedToNetwork()
{
    return reachability::isConnectedToNetwork();
}

NetworkManager &NetworkManager::shared()
{
    QMutexLocker lock(&sharedGuard());
    auto &slot = networkManagerSlot();
    if (!slot) {
        slot = std::make_unique<NetworkManager>(sharedEndpoints());
        // The session state is read at the moment a request is made.
        slot->setPushTokenProvider([] { return AppSingleton::shared().pushToken; });
        slot->setSectionProvider([] { return AppSingleton::shared().actualSection; });
        // An expired token never reaches a screen: a 401 logs in again with the
        // remembered credentials. The client lives as long as the application object
        // (below), the session as long as the process.
        installTokenRefresh(*slot, AuthManager::shared());
        releaseWithTheApplication();
    }
    return *slot;
}

void NetworkManager::installShared(std::unique_ptr<NetworkManager> manager)
{
    QMutexLocker lock(&sharedGuard());
    networkManagerSlot() = std::move(manager);
    if (networkManagerSlot())
        releaseWithTheApplication();
}
