#include "storage/OrderAccounts.h"

#include "session/DocumentFiles.h"
#include "session/NetworkManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace {
OrderAccounts::OrderInProgress &orderInProgress()
{
    static OrderAccounts::OrderInProgress inProgress;
    return inProgress;
}

bool renameFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    qInfo().noquote() << "The order in progress cannot be moved:" << QFileInfo(from).fileName();
    return false;
}
}

OrderAccounts::OrderAccounts(const OrderDiskManager &store)
    : m_store(store)
{
}

void OrderAccounts::setOrderInProgress(OrderInProgress inProgress)
{
    orderInProgress() = std::move(inProgress);
}

bool OrderAccounts::holdsOrderInProgress() const
{
    const QStringList &files = orderInProgress().documentFiles;
    if (files.isEmpty())
        return false;
    const std::optional<QString> path = documentFilePath(files.first());
    return path && QFileInfo::exists(*path);
}

bool OrderAccounts::putOrderInProgressAside(const QString &place)
{
    QStringList moved;
    for (const QString &name : orderInProgress().documentFiles) {
        const std::optional<QString> path = documentFilePath(name);
        if (!path || !QFileInfo::exists(*path))
            continue;
        if (!renameFile(*path, QDir(place).filePath(name))) {
            // Back as they were: the order stays whole where it was.
            for (const QString &back : moved)
                renameFile(QDir(place).filePath(back), *documentFilePath(back));
            return false;
        }
        moved.append(name);
    }
    return true;
}

void OrderAccounts::bringOrderInProgressBack(const QString &ordersFolder)
{
    for (const QString &name : orderInProgress().documentFiles) {
        const QString kept = QDir(ordersFolder).filePath(name);
        const std::optional<QString> path = documentFilePath(name);
        // One that cannot come back (or finds another in its place) stays with the
        // orders, and goes and comes with them at the next change.
        if (path && QFileInfo::exists(kept) && !QFileInfo::exists(*path))
            renameFile(kept, *path);
    }
}

bool OrderAccounts::sameAccount(const QString &a, const QString &b)
{
    // The back office takes an e-mail address in any case.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString OrderAccounts::waitingFolder()
{
    return QDir(AppPaths::documentsLocation()).filePath(QStringLiteral("accounts_orders"));
}

QString OrderAccounts::waitingPlace(const QString &account)
{
    // An e-mail address is no file name (it may hold a "/"); the folder is named by a
    // digest of it, and the record inside says whose it is.
    const QByteArray digest = QCryptographicHash::hash(account.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256);
    return QDir(waitingFolder()).filePath(QString::fromLatin1(digest.toHex().left(32)));
}

std::optional<QString> OrderAccounts::recordedAccount(const QString &ordersFolder)
{
    QFile file(QDir(ordersFolder).filePath(recordFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString account = QString::fromUtf8(file.readAll()).trimmed();
    if (account.isEmpty())
        return std::nullopt;
    return account;
}

int OrderAccounts::orderFilesIn(const QString &ordersFolder)
{
    int count = 0;
    for (OrderDiskManager::DirectoryName directory : OrderDiskManager::allDirectoryNames()) {
        for (const QString &typeFolder : OrderDiskManager::orderTypeFolders()) {
            const QDir folder(QDir(ordersFolder).filePath(OrderDiskManager::rawValue(directory) + QLatin1Char('/') + typeFolder));
            count += int(folder.entryList({QStringLiteral("*.") + QLatin1String(OrderDiskManager::fileExtension)},
                                          QDir::Files | QDir::Hidden)
                             .size());
        }
    }
    return count;
}

std::optional<QString> OrderAccounts::owner() const
{
    return recordedAccount(m_store.ordersDirectoryURL());
}

bool OrderAccounts::belongTo(const std::optional<QString> &account) const
{
    const std::optional<QString> recorded = owner();
    return account && recorded && sameAccount(*recorded, *account);
}

bool OrderAccounts::mayGoUnder(NetworkManager &client) const
{
    const std::optional<QString> recorded = owner();
    return !recorded || client.goesAs(*recorded);
}

bool OrderAccounts::mayGoUnder(NetworkManager &client, const std::optional<QString> &readFor) const
{
    const std::optional<QString> recorded = owner();
    if (recorded.has_value() != readFor.has_value() || (recorded && !sameAccount(*recorded, *readFor)))
        return false;
    return !recorded || client.goesAs(*recorded);
}

int OrderAccounts::orderCount() const
{
    return orderFilesIn(m_store.ordersDirectoryURL());
}

bool OrderAccounts::record(const QString &account) const
{
    if (!PrivateFiles::makeFolder(m_store.ordersDirectoryURL()))
        return false;
    // Through the checked write: on a full disk the record before stays and this says so.
    const QString path = QDir(m_store.ordersDirectoryURL()).filePath(recordFileName());
    if (!CheckedWrite::write(path, account.trimmed().toUtf8()))
        return false;
    PrivateFiles::restrictFile(path);
    return true;
}

bool OrderAccounts::takeOver(const QString &account) const
{
    const QString orders = m_store.ordersDirectoryURL();
    const QString ownPlace = waitingPlace(account);
    const std::optional<QString> recorded = owner();
    if (recorded && sameAccount(*recorded, account))
        return true;
    if (!recorded) {
        // A folder a move cut short left empty (made anew at the start) gives way to the
        // account's waiting orders; one with orders in it is the account's from now on.
        if (QDir(ownPlace).exists() && orderCount() == 0) {
            QDir(orders).removeRecursively();
            if (QDir().rename(ownPlace, orders)) {
                bringOrderInProgressBack(orders);
                return true;
            }
            // The store's folders again, as a first start makes them.
            [[maybe_unused]] const OrderDiskManager made;
        }
        return record(account);
    }
    if (!PrivateFiles::makeFolder(waitingFolder()))
        return false;
    // The order in progress is written on a thread of its own: whole before it moves.
    if (orderInProgress().finishWrites)
        orderInProgress().finishWrites();
    const QString asidePlace = waitingPlace(*recorded);
    if (QDir(asidePlace).exists() || !QDir().rename(orders, asidePlace)) {
        qInfo().noquote() << "The orders of the previous account cannot be put aside";
        return false;
    }
    const auto putBack = [&] {
        // Back as it was: the previous account's orders stay in place, in use by nobody.
        QDir(orders).removeRecursively();
        QDir().rename(asidePlace, orders);
        bringOrderInProgressBack(orders);
        qInfo().noquote() << "The orders of the account cannot be put in place";
        return false;
    };
    if (!putOrderInProgressAside(asidePlace))
        return putBack();
    bool inPlace = false;
    if (QDir(ownPlace).exists()) {
        inPlace = QDir().rename(ownPlace, orders);
        if (inPlace)
            bringOrderInProgressBack(orders);
    } else if (PrivateFiles::makeFolder(orders) && record(account)) {
        // The store's folders, as a first start makes them.
        [[maybe_unused]] const OrderDiskManager made;
        inPlace = true;
    }
    if (!inPlace)
        return putBack();
    // What was in memory was the other account's order.
    if (orderInProgress().forget)
        orderInProgress().forget();
    return true;
}

QList<OrderAccounts::Waiting> OrderAccounts::waitingAccounts() const
{
    QList<Waiting> waiting;
    const QDir folder(waitingFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString place = folder.filePath(name);
        const std::optional<QString> account = recordedAccount(place);
        // An order in progress kept aside with them is one of its orders too.
        const QStringList &inProgress = orderInProgress().documentFiles;
        const int orders = orderFilesIn(place)
                           + (!inProgress.isEmpty() && QFileInfo::exists(QDir(place).filePath(inProgress.first())) ? 1 : 0);
        if (account && orders > 0)
            waiting.append({*account, orders});
    }
    return waiting;
}
