#pragma once

#include "core/AuthCredentials.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InternetPasswordStore;

// The remembered login: one internet-password item of the keychain per server (the
// configured base address), holding the user's e-mail as account and the JSON of an
// `AuthCredentials` as data. The store keeps nothing in memory: the item is its state.
//
// Whenever the credentials are deleted or blanked, the stored setting
// "loadIntoInitialViewController" goes back to false, so the next start shows the login.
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

    // Replaces account and credentials of the stored item. Without an item nothing changes.
    bool updateCredentials(const QString &account, const AuthCredentials &credentials);
    // Stores the credentials; an item that already exists is updated, so a refused add
    // never leaves an old password in place.
    bool saveCredentials(const QString &account, const AuthCredentials &credentials);
    // Nothing when there is no item, the keychain refuses, or the data is not
    // credentials of ours.
    std::optional<StoredCredentials> loadCredentials() const;
    bool deleteCredentials();
    // Keeps the account, blanks password and token.
    bool clearCredentials(const QString &account);

private:
    bool write(const QString &account, const AuthCredentials &credentials, bool addWhenMissing);

    std::shared_ptr<InternetPasswordStore> m_store;
    std::function<QString()> m_server;
};
