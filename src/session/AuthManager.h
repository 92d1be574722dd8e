#pragma once

#include "session/AuthCredentials.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InternetPasswordStore;
class QObject;

// The remembered login: one internet-password item of the keychain per server (the
// configured base address), holding the user's e-mail as account and the JSON of an
// `AuthCredentials` as data. The store keeps nothing in memory: the item is its state.
//
// Whenever the credentials are deleted or blanked, the stored setting
// "loadIntoInitialViewController" goes back to false, so the next start shows the login.
// An item without a password (what a logout of earlier versions left: the account, a
// blank password and token) is no remembered login: it loads as nothing.
// No password, token or account is ever written to the log.
class AuthManager {
public:
    struct StoredCredentials {
        QString account;
        AuthCredentials credentials;
        bool operator==(const StoredCredentials &) const = default;
    };

    // `server` is asked at every call, so a change of configuration is seen at once.
    AuthManager(std::shared_ptr<InternetPasswordStore> store, std::function<QString()> server);

    // The process-wide store over the Secret Service, for the configured base address.
    static AuthManager &shared();
    // Tests put a store of their own in place (nothing to restore the old one).
    static void installShared(std::unique_ptr<AuthManager> manager);

    // Nothing waits for the keychain: it may sit behind an unlock prompt for long, so the
    // work goes through the keychain's queue (in the order asked) and `done` comes later
    // on the main thread, dropped when `receiver` is destroyed first. The setting a
    // delete or a clear resets is written at once.
    using LoadDone = std::function<void(std::optional<StoredCredentials>)>;
    using WriteDone = std::function<void(bool stored)>;
    // Nothing when there is no item, the keychain refuses, the data is not credentials
    // of ours, or they hold no password.
    void loadCredentials(QObject *receiver, LoadDone done) const;
    // Replaces account and credentials of the stored item. Without an item nothing changes.
    void updateCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                           WriteDone done);
    // Stores the credentials; an item that already exists is updated, so a refused add
    // never leaves an old password in place.
    void saveCredentials(const QString &account, const AuthCredentials &credentials, QObject *receiver,
                         WriteDone done);
    // Also the logout's: a rep who has left is remembered no more.
    void deleteCredentials(QObject *receiver, WriteDone done);
    // Keeps `account` on the item with a blank password and token, which loads as no
    // remembered login.
    void clearCredentials(const QString &account, QObject *receiver, WriteDone done);

private:
    static void write(const std::shared_ptr<InternetPasswordStore> &store, const QString &server,
                      const QString &account, const AuthCredentials &credentials, bool addWhenMissing,
                      std::function<void(bool)> done);
    static void load(const std::shared_ptr<InternetPasswordStore> &store, const QString &server, LoadDone done);
    static void remove(const std::shared_ptr<InternetPasswordStore> &store, const QString &server,
                       std::function<void(bool)> done);

    std::shared_ptr<InternetPasswordStore> m_store;
    std::function<QString()> m_server;
};
