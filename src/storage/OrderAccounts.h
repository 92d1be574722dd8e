#pragma once

#include "storage/OrderDiskManager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class NetworkManager;
class QObject;

// The account the orders on the device belong to. The orders folder holds the orders of
// one account, named in its record (".account" inside it); the orders of every other
// account that used the device wait whole, records and all, in a folder of their own
// under <documents>/accounts_orders, named in its record too, until that account logs in
// again and they are put back. So nothing of one account is listed, copied, placed or
// uploaded while another is logged in: every reader of the orders folder reads only the
// orders of the account in use.
//
// A change of hands is a row of renames, each of which leaves the files whole at one
// place or the other, so a kill at any point leaves a state that says whose everything
// is, and the next takeOver() finishes or undoes it:
//   1. the order in progress (files of the documents folder, the orders folder's
//      account's) moves into the orders folder, still that account's;
//   2. the orders folder, with it, goes aside under the waiting folder;
//   3. the new account's waiting folder (or a fresh one recorded for it, made before
//      step 1) takes the orders folder's place;
//   4. its order in progress, inside it, goes back to the documents folder.
// The documents folder therefore never holds an order in progress while the orders
// folder is not its account's; an order in progress found inside the orders folder is
// that folder's account's and goes back to the documents folder at its next takeOver().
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
    // account's is put aside whole and `account`'s own, if it has any waiting, put back;
    // `account`'s own order in progress left inside its orders by a change cut short
    // goes back to the documents folder. False when a folder could not be moved or the
    // record not written: the orders then stay, or are put back, as they were (the log
    // says what could not be put back, and the next takeOver() finishes it), and nothing
    // is lost.
    bool takeOver(const QString &account) const;

    // The accounts whose orders wait on the device, with how many orders each.
    struct Waiting {
        QString account;
        int orders = 0;
        bool operator==(const Waiting &) const = default;
    };
    // Counted once for each state of the waiting folders (each change of hands makes a
    // new one): a later call that finds them as they were takes the count made then.
    QList<Waiting> waitingAccounts() const;
    // The same without counting on the calling thread (the main one): `done` runs at once
    // with the count made for the waiting folders as they are, or, when there is none
    // yet, on the main thread once a worker has made it; dropped when `receiver` is
    // destroyed first.
    static void waitingAccounts(QObject *receiver, std::function<void(const QList<Waiting> &)> done);

    static QString recordFileName() { return QStringLiteral(".account"); }
    // Where the orders of other accounts wait.
    static QString waitingFolder();

private:
    static QString waitingPlace(const QString &account);
    static QStringList placesOf(const QString &account);
    static QString freePlaceFor(const QString &account);
    static QList<Waiting> countWaiting();
    static std::optional<QString> recordedAccount(const QString &ordersFolder);
    static int orderFilesIn(const QString &ordersFolder);
    static bool writeRecord(const QString &folder, const QString &account);
    bool takeUnrecorded(const QString &account) const;
    bool changeHands(const QString &from, const QString &to) const;
    static bool putOrderInProgressInto(const QString &ordersFolder);
    static bool bringOrderInProgressBack(const QString &ordersFolder);

    const OrderDiskManager &m_store;
};
