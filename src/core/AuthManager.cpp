/*
 * Keeps one login per server in the keychain as JSON and reads it back. Saving, updating and
 * blanking share one write path that differs only in whether it may create the item; loading and
 * deleting call the store directly. The server is asked anew for each operation. Deleting and
 * blanking also reset the start-up setting, whatever the keychain answered.
 */
#include "core/AuthManager.h"

#include "core/JSONCoders.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/InternetPasswordStore.h"

#include <QDebug>

#include <mutex>

namespace {
const QString loadIntoInitialViewControllerKey = QStringLiteral("loadIntoInitialViewController");

std::unique_ptr<AuthManager> &sharedSlot()
{
    static std::unique_ptr<AuthManager> slot;
    return slot;
}

// The text in `what` completes "Unable to ... the credentials", so it has to be a verb such as
// "store".
void logFailure(const char *what, KeychainStatus status)
{
    qInfo().noquote() << QStringLiteral("Unable to %1 the credentials in the keychain: %2.")
                             .arg(QString::fromLatin1(what), describeKeychainStatus(status));
}
}

std::unique_ptr<AuthManager> makeSharedAuthManager(); // AuthManagerShared.cpp

AuthManager::AuthManager(std::shared_ptr<InternetPasswordStore> store, std::function<QString()> server)
    : m_store(std::move(store)), m_server(std::move(server))
{
}

AuthManager &AuthManager::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A manager installed before the first call stays, and the keychain-backed one is then
        // never made.
        if (!sharedSlot())
            sharedSlot() = makeSharedAuthManager();
    });
    return *sharedSlot();
}

void AuthManager::installShared(std::unique_ptr<AuthManager> manager)
{
    // Destroys the manager it replaces, so references taken from shared() earlier must not be used
    // afterwards.
    sharedSlot() = std::move(manager);
}

bool AuthManager::write(const QString &account, const AuthCredentials &credentials, bool addWhenMissing)
{
    // Two texts always encode.
    const QByteArray data = encodeToJSONData(credentials).value_or(QByteArray());
    const QString server = m_server();
    KeychainStatus status = KeychainStatus::failed;
    if (addWhenMissing) {
        status = m_store->add(server, account, data);
        if (status == KeychainStatus::duplicateItem)
            status = m_store->update(server, account, data);
    } else {
        status = m_store->update(server, account, data);
    }
    // A missing item is an expected outcome of an update, so it is not logged, yet the caller
    // still gets false.
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        logFailure("store", status);
    return status == KeychainStatus::success;
}

bool AuthManager::updateCredentials(const QString &account, const AuthCredentials &credentials)
{
    return write(account, credentials, false);
}

bool AuthManager::saveCredentials(const QString &account, const AuthCredentials &credentials)
{
    return write(account, credentials, true);
}

std::optional<AuthManager::StoredCredentials> AuthManager::loadCredentials() const
{
    const KeychainCopyResult result = m_store->copy(m_server());
    if (result.status != KeychainStatus::success || !result.item)
        return std::nullopt;
    auto credentials = decodeJSON<AuthCredentials>(result.item->data);
    if (!credentials.ok())
        return std::nullopt;
    return StoredCredentials{result.item->account, std::move(credentials).value()};
}

bool AuthManager::deleteCredentials()
{
    const KeychainStatus status = m_store->remove(m_server());
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        logFailure("delete", status);
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    // With nothing stored this is false as well, although the setting has been reset by then.
    return status == KeychainStatus::success;
}

bool AuthManager::clearCredentials(const QString &account)
{
    // Update only: blanking must not create an item with empty credentials where none was stored.
    const bool cleared = write(account, AuthCredentials{}, false);
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    return cleared;
}
