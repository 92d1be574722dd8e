#include "session/AuthManager.h"

#include "core/base/JSONCoders.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/InternetPasswordStore.h"
#include "platform/keychain/KeychainQueue.h"

#include <QDebug>

#include <mutex>

namespace {
const QString loadIntoInitialViewControllerKey = QStringLiteral("loadIntoInitialViewController");

std::unique_ptr<AuthManager> &authManagerSlot()
{
    static std::unique_ptr<AuthManager> slot;
    return slot;
}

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
        if (!authManagerSlot())
            authManagerSlot() = makeSharedAuthManager();
    });
    return *authManagerSlot();
}

void AuthManager::installShared(std::unique_ptr<AuthManager> manager)
{
    authManagerSlot() = std::move(manager);
}

bool AuthManager::write(InternetPasswordStore &store, const QString &server, const QString &account,
                        const AuthCredentials &credentials, bool addWhenMissing)
{
    // Two texts always encode.
    const QByteArray data = encodeToJSONData(credentials).value_or(QByteArray());
    KeychainStatus status = KeychainStatus::failed;
    if (addWhenMissing) {
        status = store.add(server, account, data);
        if (status == KeychainStatus::duplicateItem)
            status = store.update(server, account, data);
    } else {
        status = store.update(server, account, data);
    }
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        logFailure("store", status);
    return status == KeychainStatus::success;
}

std::optional<AuthManager::StoredCredentials> AuthManager::load(InternetPasswordStore &store, const QString &server)
{
    const KeychainCopyResult result = store.copy(server);
    if (result.status != KeychainStatus::success || !result.item)
        return std::nullopt;
    auto credentials = decodeJSON<AuthCredentials>(result.item->data);
    if (!credentials.ok())
        return std::nullopt;
    return StoredCredentials{result.item->account, std::move(credentials).value()};
}

bool AuthManager::remove(InternetPasswordStore &store, const QString &server)
{
    const KeychainStatus status = store.remove(server);
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        logFailure("delete", status);
    return status == KeychainStatus::success;
}

bool AuthManager::updateCredentials(const QString &account, const AuthCredentials &credentials)
{
    return write(*m_store, m_server(), account, credentials, false);
}

bool AuthManager::saveCredentials(const QString &account, const AuthCredentials &credentials)
{
    return write(*m_store, m_server(), account, credentials, true);
}

std::optional<AuthManager::StoredCredentials> AuthManager::loadCredentials() const
{
    return load(*m_store, m_server());
}

bool AuthManager::deleteCredentials()
{
    const bool removed = remove(*m_store, m_server());
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    return removed;
}

bool AuthManager::clearCredentials(const QString &account)
{
    const bool cleared = write(*m_store, m_server(), account, AuthCredentials{}, false);
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    return cleared;
}

// The asynchronous forms take the server now, on the caller's thread, and the store by
// shared ownership, so a store replaced meanwhile still finishes what it was given.

void AuthManager::loadCredentials(QObject *receiver, LoadDone done) const
{
    KeychainQueue::run<std::optional<StoredCredentials>>(
        receiver, [store = m_store, server = m_server()] { return load(*store, server); }, std::move(done));
}

void AuthManager::updateCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                                    WriteDone done)
{
    KeychainQueue::run<bool>(
        receiver,
        [store = m_store, server = m_server(), account, credentials] {
            return write(*store, server, account, credentials, false);
        },
        std::move(done));
}

void AuthManager::saveCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                                  WriteDone done)
{
    KeychainQueue::run<bool>(
        receiver,
        [store = m_store, server = m_server(), account, credentials] {
            return write(*store, server, account, credentials, true);
        },
        std::move(done));
}

void AuthManager::deleteCredentials(QObject *receiver, WriteDone done)
{
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    KeychainQueue::run<bool>(
        receiver, [store = m_store, server = m_server()] { return remove(*store, server); }, std::move(done));
}

void AuthManager::clearStoredCredentials(QObject *receiver, WriteDone done)
{
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    KeychainQueue::run<bool>(
        receiver,
        [store = m_store, server = m_server()] {
            const std::optional<StoredCredentials> stored = load(*store, server);
            return stored && write(*store, server, stored->account, AuthCredentials{}, false);
        },
        std::move(done));
}
