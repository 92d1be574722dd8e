#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app keeps its secrets as internet-password items: one item per server, holding
// the account it belongs to and an opaque blob of data. An item is found by its server
// alone, as the app's callers expect; the account is returned with it, never searched.
//
// Every operation is synchronous and may be called from any thread except a store's own
// worker; a store may take long to answer (a locked Secret Service waits for its unlock
// prompt), so the screens go through KeychainQueue rather than call it in line. None of
// them logs the data or the account.

enum class KeychainStatus {
    success,
    itemNotFound,  // no item for that server
    duplicateItem, // add refused: an item for that server already exists
    notAvailable,  // no secret store is running, or it is locked and cannot be opened
    failed,        // any other refusal of the secret store, a time-out included
};

struct InternetPasswordItem {
    QString account;
    QByteArray data;
    bool operator==(const InternetPasswordItem &) const = default;
};

struct KeychainCopyResult {
    KeychainStatus status = KeychainStatus::failed;
    std::optional<InternetPasswordItem> item; // present exactly when status is success
};

QString describeKeychainStatus(KeychainStatus status);

class InternetPasswordStore {
public:
    virtual ~InternetPasswordStore() = default;

    // Creates the item; refuses with duplicateItem when the server already has one.
    virtual KeychainStatus add(const QString &server, const QString &account, const QByteArray &data) = 0;
    // Replaces account and data of the server's item; itemNotFound when there is none.
    virtual KeychainStatus update(const QString &server, const QString &account, const QByteArray &data) = 0;
    virtual KeychainCopyResult copy(const QString &server) = 0;
    // itemNotFound when there was nothing to remove.
    virtual KeychainStatus remove(const QString &server) = 0;
};
