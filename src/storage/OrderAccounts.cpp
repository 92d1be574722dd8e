#include "storage/OrderAccounts.h"

#include "core/session/NetworkManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtDebug>

OrderAccounts::OrderAccounts(const OrderDiskManager &store)
    : m_store(store)
{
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
            if (QDir().rename(ownPlace, orders))
                return true;
            // The store's folders again, as a first start makes them.
            [[maybe_unused]] const OrderDiskManager made;
        }
        return record(account);
    }
    if (!PrivateFiles::makeFolder(waitingFolder()))
        return false;
    const QString asidePlace = waitingPlace(*recorded);
    if (QDir(asidePlace).exists() || !QDir().rename(orders, asidePlace)) {
        qInfo().noquote() << "The orders of the previous account cannot be put aside";
        return false;
    }
    if (QDir(ownPlace).exists()) {
        if (QDir().rename(ownPlace, orders))
            return true;
    } else if (PrivateFiles::makeFolder(orders) && record(account)) {
        // The store's folders, as a first start makes them.
        [[maybe_unused]] const OrderDiskManager made;
        return true;
    }
    // Back as it was: the previous account's orders stay in place, in use by nobody.
    QDir(orders).removeRecursively();
    QDir().rename(asidePlace, orders);
    qInfo().noquote() << "The orders of the account cannot be put in place";
    return false;
}

QList<OrderAccounts::Waiting> OrderAccounts::waitingAccounts() const
{
    QList<Waiting> waiting;
    const QDir folder(waitingFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString place = folder.filePath(name);
        const std::optional<QString> account = recordedAccount(place);
        const int orders = orderFilesIn(place);
        if (account && orders > 0)
            waiting.append({*account, orders});
    }
    return waiting;
}
