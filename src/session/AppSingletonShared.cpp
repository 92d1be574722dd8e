#include "session/AppSingleton.h"

#include "core/base/NetworkConfiguration.h"
#include "platform/keychain/SecretServiceKeychain.h"

// The stored login answer's tokens sit in a keychain family of their own, under the same
// base address as the remembered credentials.
std::unique_ptr<AppSingleton> makeSharedAppSingleton()
{
    return std::make_unique<AppSingleton>(std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos session")),
                                          [] { return NetworkConfiguration::loadFromBundle().urls.baseURLDev; });
}
