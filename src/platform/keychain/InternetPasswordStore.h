#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The app keeps its secrets as internet-password items: one item per server, holding
// the account it belongs to and an opaque blob of data. An item is found by its server
// alone, as the app's callers expect; the account is returned with it, never searched.
//
// Every operation is asked on the main thread and answers there later, never inside the
// call: a store may take long to answer (a locked Secret Service waits for its unlock
// prompt), so nothing waits for it, and the screens go through KeychainQueue, which runs
// one piece of keychain work after another. None of them logs the data or the account.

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
    using StatusDone = std::function<void(KeychainStatus status)>;
    using CopyDone = std::function<void(const KeychainCopyResult &result)>;

    virtual ~InternetPasswordStore() = default;

    // `done` gets the answer once, on the main thread; an answer still to come when the
    // application ends is dropped.
    // Creates the item; refuses with duplicateItem when the server already has one.
    virtual void add(const QString &server, const QString &account, const QByteArray &data, StatusDone done) = 0;
    // Replaces account and data of the server's item; itemNotFound when there is none.
    virtual void update(const QString &server, const QString &account, const QByteArray &data, StatusDone done) = 0;
    virtual void copy(const QString &server, CopyDone done) = 0;
    // itemNotFound when there was nothing to remove.
    virtual void remove(const QString &server, StatusDone done) = 0;
};
