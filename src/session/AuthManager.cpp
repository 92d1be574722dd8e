/*
 * Carries the remembered login between the caller and the keychain. The public calls capture the
 * store and the server's address, put a job on KeychainQueue and return; the job runs `write`,
 * `load` or `remove`, whose answer goes on to the caller's `done`. Those three helpers are static
 * and work only on what they are handed, so a queued job reads no field of the manager.
 */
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
    // A manager put in place before the first call is kept: the slot is then filled and the Secret
    // Service one is not built.
    static std::once_flag once;
    std::call_once(once, [] {
        if (!authManagerSlot())
            authManagerSlot() = makeSharedAuthManager();
    });
    return *authManagerSlot();
}

// Destroys the manager it replaces, so a reference taken from shared() earlier must not be used
// afterwards.
void AuthManager::installShared(std::unique_ptr<AuthManager> manager)
{
    authManagerSlot() = std::move(manager);
}

void AuthManager::write(const std::shared_ptr<InternetPasswordStore> &store, const QString &server,
                        const QString &account, const AuthCredentials &credentials, bool addWhenMissing,
                        std::function<void(bool)> done)
{
    // Two texts always encode.
    const QByteArray data = encodeToJSONData(credentials).value_or(QByteArray());
    // An update that finds no item is a normal result, so it is not logged, yet `done` hears false
    // because nothing was stored.
    auto finish = [done = std::move(done)](KeychainStatus status) {
        if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
            logFailure("store", status);
        done(status == KeychainStatus::success);
    };
    if (!addWhenMissing) {
        store->update(server, account, data, std::move(finish));
        return;
    }
    // The store stays alive until its last answer.
    store->add(server, account, data, [store, server, account, data, finish](KeychainStatus status) {
        // A second save for the same server takes this way: the add answers duplicateItem, the
        // update puts the new data in, and `done` gets the update's result, not the add's refusal.
        if (status == KeychainStatus::duplicateItem)
            store->update(server, account, data, finish);
        else
            finish(status);
    });
}

void AuthManager::load(const std::shared_ptr<InternetPasswordStore> &store, const QString &server, LoadDone done)
{
    store->copy(server, [done = std::move(done)](const KeychainCopyResult &result) {
        // Refusal and absence look the same to the caller, and unlike `write` and `remove` this
        // logs neither.
        if (result.status != KeychainStatus::success || !result.item)
            return done(std::nullopt);
        auto credentials = decodeJSON<AuthCredentials>(result.item->data);
        // Without a password nobody can be logged in again with it, at a start or by a
        // silent re-login (an empty one would send a login bound to fail).
        if (!credentials.ok() || credentials->password.isEmpty())
            return done(std::nullopt);
        done(StoredCredentials{result.item->account, std::move(credentials).value()});
    });
}

void AuthManager::remove(const std::shared_ptr<InternetPasswordStore> &store, const QString &server,
                         std::function<void(bool)> done)
{
    // True means an item was really removed; with none there the answer is false, though without a
    // log line.
    store->remove(server, [done = std::move(done)](KeychainStatus status) {
        if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
            logFailure("delete", status);
        done(status == KeychainStatus::success);
    });
}

// Each takes the server now, on the caller's thread, and the store by shared ownership, so
// a store replaced meanwhile still finishes what it was given.

void AuthManager::loadCredentials(QObject *receiver, LoadDone done) const
{
    KeychainQueue::run<std::optional<StoredCredentials>>(
        receiver, [store = m_store, server = m_server()](LoadDone answer) { load(store, server, std::move(answer)); },
        std::move(done));
}

void AuthManager::updateCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                                    WriteDone done)
{
    KeychainQueue::run<bool>(
        receiver,
        [store = m_store, server = m_server(), account, credentials](WriteDone answer) {
            write(store, server, account, credentials, false, std::move(answer));
        },
        std::move(done));
}

void AuthManager::saveCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                                  WriteDone done)
{
    KeychainQueue::run<bool>(
        receiver,
        [store = m_store, server = m_server(), account, credentials](WriteDone answer) {
            write(store, server, account, credentials, true, std::move(answer));
        },
        std::move(done));
}

void AuthManager::deleteCredentials(QObject *receiver, WriteDone done)
{
    // Written before the job is queued, so the next start shows the login even when the keychain
    // stays locked and the job does not get its turn.
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    KeychainQueue::run<bool>(
        receiver, [store = m_store, server = m_server()](WriteDone answer) { remove(store, server, std::move(answer)); },
        std::move(done));
}

void AuthManager::clearCredentials(const QString &account, QObject *receiver, WriteDone done)
{
    StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
    // An update, not a save: for a server without an item no blank one is created, and `done` gets
    // false.
    updateCredentials(account, AuthCredentials{}, receiver, std::move(done));
}
