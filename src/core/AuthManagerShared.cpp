#include "core/AuthManager.h"

#include "platform/keychain/SecretServiceKeychain.h"

// The shared store: the Secret Service, items under the configured base address.
std::unique_ptr<AuthManager> makeSharedAuthManager()
{
    return std::make_unique<AuthManager>(std::make_shared<SecretServiceKeychain>(), [] {
        return QString(); // replaced by the endpoint configuration's base address
    });
}
