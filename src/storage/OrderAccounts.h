#pragma once

#include "storage/OrderDiskManager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class NetworkManager;

// The account the orders on the device belong to. The orders folder holds the orders of
// one account, named in its record (".account" inside it); the orders of every other
// account that used the device wait whole, records and all, in a folder of their own
// (<documents>/accounts_orders/<a name made from the account>) until that account logs in
// again and they are put back. So nothing of one account is listed, copied, placed or
// uploaded while another is logged in: every reader of the orders folder reads only the
// orders of the account in use.
//
// Orders kept before the account was recorded belong to the account that logs in next.
class OrderAccounts {
public:
    explicit OrderAccounts(const OrderDiskManager &store = OrderDiskManager::shared());

    // The order being composed is kept outside the orders folder, in files of the
    // documents folder, and in memory; it is its account's as the orders are, and goes
    // aside and comes back with them, so another account never finds it to place.
    struct OrderInProgress {
        // The order's own file first (its presence is an order of the account), then the
        // files that go with it.
        QStringList documentFiles;
        // Waits for the writes of those files under way.
        std::function<void()> finishWrites;
        // Drops the order from memory once the orders have changed hands.
        std::function<void()> forget;
    };
    static void setOrderInProgress(OrderInProgress inProgress);

    static bool sameAccount(const QString &a, const QString &b);

    // The account the orders folder is recorded for; nothing before any login recorded one.
    std::optional<QString> owner() const;
    // The orders folder is recorded for `account`.
    bool belongTo(const std::optional<QString> &account) const;
    // The orders folder may go out under `client`'s token: it is recorded for the account
    // the token is of (a token no login has named is that account's from now on), or for
    // no account yet, whose orders go with the login in use.
    bool mayGoUnder(NetworkManager &client) const;
    // The same for orders read when the folder was `readFor`'s (owner() then): false
    // once the folder has changed hands since, whoever holds the token now.
    bool mayGoUnder(NetworkManager &client, const std::optional<QString> &readFor) const;
    // How many order files the orders folder holds.
    int orderCount() const;
    // An order being composed is on the device (it is the orders folder's account's).
    bool holdsOrderInProgress() const;

    // Makes the orders folder `account`'s: an unrecorded one becomes its, another
    // account's is put aside whole and `account`'s own, if it has any waiting, put back.
    // False when a folder could not be moved or the record not written: the orders
    // folder then stays as it was, and nothing is lost.
    bool takeOver(const QString &account) const;

    // The accounts whose orders wait on the device, with how many orders each.
    struct Waiting {
        QString account;
        int orders = 0;
    };
    QList<Waiting> waitingAccounts() const;

    static QString recordFileName() { return QStringLiteral(".account"); }
    // Where the orders of other accounts wait.
    static QString waitingFolder();

private:
    static QString waitingPlace(const QString &account);
    static std::optional<QString> recordedAccount(const QString &ordersFolder);
    static int orderFilesIn(const QString &ordersFolder);
    bool record(const QString &account) const;
    static bool putOrderInProgressAside(const QString &place);
    static void bringOrderInProgressBack(const QString &ordersFolder);

    const OrderDiskManager &m_store;
};
