#include "session/AuthManager.h"

#include "core/base/NetworkConfiguration.h"
#include "platform/keychain/SecretServiceKeychain.h"

// The shared store: the Secret Service, the item under the configured base address
// exactly as configured (the whole address, not only its host).
std::unique_ptr<AuthManager> makeSharedAuthManager()
{
    return std::make_unique<AuthManager>(std::make_shared<SecretServiceKeychain>(), [] {
        return NetworkConfiguration::loadFromBundle().urls.baseURLDev;
    });
}
