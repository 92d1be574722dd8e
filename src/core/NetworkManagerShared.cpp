/*
 * Keeps one NetworkManager for the whole process in a slot behind a mutex: shared() fills it on
 * first use, unless installShared() has put a manager there before.
 */
#include "core/NetworkManager.h"

#include "platform/reachability/Reachability.h"

#include <QMutex>

namespace {
QMutex &sharedGuard()
{
    static QMutex guard;
    return guard;
}

std::unique_ptr<NetworkManager> &sharedSlot()
{
    static std::unique_ptr<NetworkManager> instance;
    return instance;
}
}

NetworkManager::Endpoints NetworkManager::sharedEndpoints()
{
    // qFatal ends the program, so installShared() has to run before the first shared() call.
    qFatal("NetworkManager: no endpoint configuration is available");
    return {};
}

bool NetworkManager::isConnectedToNetwork()
{
    return reachability::isConnectedToNetwork();
}

NetworkManager &NetworkManager::shared()
{
    QMutexLocker lock(&sharedGuard());
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<NetworkManager>(sharedEndpoints());
    return *slot;
}

void NetworkManager::installShared(std::unique_ptr<NetworkManager> manager)
{
    QMutexLocker lock(&sharedGuard());
    sharedSlot() = std::move(manager);
}
