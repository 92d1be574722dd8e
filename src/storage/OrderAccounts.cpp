#include "storage/OrderAccounts.h"

#include "session/DocumentFiles.h"
#include "session/NetworkManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
OrderAccounts::OrderInProgress &orderInProgress()
{
    static OrderAccounts::OrderInProgress inProgress;
    return inProgress;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class AtTarget { refuse, replace };

// One rename, never a copy (QFile::rename copies what it cannot rename): whatever stops
// the process, the entry is whole either at its old place or at its new one. False, with
// errno set, when it stayed where it was.
bool moveEntry(const QString &from, const QString &to, AtTarget atTarget)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (atTarget == AtTarget::replace)
        return ::rename(source.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system that does not take the flag: nothing may be there.
    struct stat status {};
    if (::lstat(target.constData(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// A folder that holds folders and nothing else: no file, no link, nothing of anyone's.
bool holdsNothing(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (!entry.isDir() || entry.isSymLink())
            return false;
    }
    return true;
}

// Removes `folder` only when it holds nothing (see holdsNothing): the deepest folders
// first, each removed only while it is empty, so a file that turns up meanwhile stays.
bool removeWhenHoldingNothing(const QString &folder)
{
    if (!holdsNothing(folder))
        return false;
    QStringList folders;
    QDirIterator entries(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        folders.append(entries.next());
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString &inner : std::as_const(folders)) {
        if (::rmdir(QFile::encodeName(inner).constData()) != 0)
            return false;
    }
    return ::rmdir(QFile::encodeName(folder).constData()) == 0;
}

// The waiting folders as they are now: each one's name, inode and last change (a rename
// changes it), so a count made for them holds while this stays the same. Nothing writes
// into a waiting folder while it waits.
QByteArray waitingState(const QString &waitingFolder)
{
    QByteArray state;
    const QStringList names =
        QDir(waitingFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        struct stat status {};
        if (::lstat(QFile::encodeName(QDir(waitingFolder).filePath(name)).constData(), &status) != 0)
            continue;
        state += name.toUtf8() + ' ' + QByteArray::number(qulonglong(status.st_ino)) + ' '
                 + QByteArray::number(qlonglong(status.st_ctim.tv_sec)) + '.'
                 + QByteArray::number(qlonglong(status.st_ctim.tv_nsec)) + '\n';
    }
    return state;
}

struct WaitingCount {
    QMutex lock;
    bool counted = false;
    QByteArray state;
    QList<OrderAccounts::Waiting> waiting;
};

WaitingCount &waitingCount()
{
    static auto *count = new WaitingCount;
    return *count;
}

std::optional<QList<OrderAccounts::Waiting>> countedFor(const QByteArray &state)
{
    WaitingCount &count = waitingCount();
    QMutexLocker lock(&count.lock);
    if (count.counted && count.state == state)
        return count.waiting;
    return std::nullopt;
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
    // Left inside the orders by a change cut short, it is still the account's.
    const std::optional<QString> path = documentFilePath(files.first());
    return (path && QFileInfo::exists(*path)) || QFileInfo::exists(QDir(m_store.ordersDirectoryURL()).filePath(files.first()));
}

bool OrderAccounts::putOrderInProgressInto(const QString &ordersFolder)
{
    for (const QString &name : orderInProgress().documentFiles) {
        const std::optional<QString> path = documentFilePath(name);
        if (!path || !QFileInfo::exists(*path))
            continue;
        // One found there is an older copy of the same account's, left by a change cut
        // short while this one had taken its place: this one is the order as it is now.
        if (!moveEntry(*path, QDir(ordersFolder).filePath(name), AtTarget::replace)) {
            qInfo().noquote() << "The order in progress cannot be put with its account's orders:" << name
                              << systemError(errno);
            // Back as they were; one that cannot come back is still inside its account's
            // orders, and comes back at their next takeOver.
            bringOrderInProgressBack(ordersFolder);
            return false;
        }
    }
    return true;
}

bool OrderAccounts::bringOrderInProgressBack(const QString &ordersFolder)
{
    bool allBack = true;
    for (const QString &name : orderInProgress().documentFiles) {
        const QString kept = QDir(ordersFolder).filePath(name);
        if (!QFileInfo::exists(kept))
            continue;
        const std::optional<QString> path = documentFilePath(name);
        // One that cannot come back (or finds the account's newer one in its place) stays
        // with the orders, and goes and comes with them.
        if (!path || QFileInfo::exists(*path))
            continue;
        if (!moveEntry(kept, *path, AtTarget::refuse)) {
            qInfo().noquote() << "The order in progress stays with its account's orders:" << name
                              << systemError(errno);
            allBack = false;
        }
    }
    return allBack;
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

QStringList OrderAccounts::placesOf(const QString &account)
{
    // Whose a waiting folder is, its record says; the one named after the account first.
    QStringList places;
    const QString named = waitingPlace(account);
    const QDir folder(waitingFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString place = folder.filePath(name);
        const std::optional<QString> recorded = recordedAccount(place);
        if (!recorded || !sameAccount(*recorded, account))
            continue;
        if (place == named)
            places.prepend(place);
        else
            places.append(place);
    }
    return places;
}

QString OrderAccounts::freePlaceFor(const QString &account)
{
    const QString named = waitingPlace(account);
    QString place = named;
    for (int n = 2; QFileInfo::exists(place) || QFileInfo(place).isSymLink(); ++n)
        place = named + QStringLiteral("-%1").arg(n);
    return place;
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

bool OrderAccounts::writeRecord(const QString &folder, const QString &account)
{
    if (!PrivateFiles::makeFolder(folder))
        return false;
    // Through the checked write: on a full disk the record before stays and this says so.
    const QString path = QDir(folder).filePath(recordFileName());
    if (!CheckedWrite::write(path, account.trimmed().toUtf8()))
        return false;
    PrivateFiles::restrictFile(path);
    return true;
}

bool OrderAccounts::takeOver(const QString &account) const
{
    const std::optional<QString> recorded = owner();
    bool taken = true;
    if (recorded && sameAccount(*recorded, account)) {
        // A change of hands cut short may have left the account's order in progress with
        // its orders; once it is back, that change is over.
        bringOrderInProgressBack(m_store.ordersDirectoryURL());
    } else {
        taken = recorded ? changeHands(*recorded, account) : takeUnrecorded(account);
    }
    // Counted now, on a worker, while the login goes on, so that the orders screen finds
    // the count made; a count already made for the folders as they are is not made again.
    if (taken)
        GlobalQueue::start([] { countWaiting(); });
    return taken;
}

bool OrderAccounts::takeUnrecorded(const QString &account) const
{
    const QString orders = m_store.ordersDirectoryURL();
    const QStringList own = placesOf(account);
    // A folder holding anything (orders kept before accounts were recorded, a damaged
    // file, a mark) is the account's from now on, with what it holds; only a folder
    // holding nothing (made anew at the start after a change cut short between its
    // moves) gives way to the account's waiting orders.
    if (own.isEmpty() || !holdsNothing(orders)) {
        if (!writeRecord(orders, account))
            return false;
        bringOrderInProgressBack(orders);
        return true;
    }
    if (!removeWhenHoldingNothing(orders)) {
        qInfo().noquote() << "The empty orders folder cannot give way to the account's orders";
        [[maybe_unused]] const OrderDiskManager made;
        return false;
    }
    if (!moveEntry(own.first(), orders, AtTarget::refuse)) {
        qInfo().noquote() << "The orders of the account cannot be put in place:" << systemError(errno);
        // The store's folders again, as a first start makes them; the account's orders
        // keep waiting.
        [[maybe_unused]] const OrderDiskManager made;
        return false;
    }
    // Made fresh for a change cut short, it may lack the store's folders.
    [[maybe_unused]] const OrderDiskManager made;
    bringOrderInProgressBack(orders);
    return true;
}

bool OrderAccounts::changeHands(const QString &from, const QString &to) const
{
    const QString orders = m_store.ordersDirectoryURL();
    if (!PrivateFiles::makeFolder(waitingFolder()))
        return false;
    // The order in progress is written on a thread of its own: whole before it moves.
    if (orderInProgress().finishWrites)
        orderInProgress().finishWrites();

    // The new account's orders, ready beside the others before anything moves: its
    // waiting ones, or a folder of its own recorded for it (waiting with no order until
    // it is put in place).
    const QStringList own = placesOf(to);
    const bool fresh = own.isEmpty();
    const QString incoming = fresh ? freePlaceFor(to) : own.first();
    const auto discardFresh = [&] {
        if (fresh && QFile::remove(QDir(incoming).filePath(recordFileName())))
            removeWhenHoldingNothing(incoming);
    };
    if (fresh && !writeRecord(incoming, to)) {
        qInfo().noquote() << "The orders of the account cannot be made ready";
        discardFresh();
        return false;
    }

    // 1. The order in progress joins the orders it belongs to.
    if (!putOrderInProgressInto(orders)) {
        discardFresh();
        return false;
    }
    // 2. The previous account's orders, with it, go aside whole.
    const QString aside = freePlaceFor(from);
    if (!moveEntry(orders, aside, AtTarget::refuse)) {
        qInfo().noquote() << "The orders of the previous account cannot be put aside:" << systemError(errno);
        bringOrderInProgressBack(orders);
        discardFresh();
        return false;
    }
    // 3. The account's own take their place.
    if (!moveEntry(incoming, orders, AtTarget::refuse)) {
        qInfo().noquote() << "The orders of the account cannot be put in place:" << systemError(errno);
        // Back as it was: the previous account's orders in place, in use by nobody.
        if (moveEntry(aside, orders, AtTarget::refuse)) {
            bringOrderInProgressBack(orders);
        } else {
            // Whole where they are: the next takeOver finds the folder made anew at the
            // start empty and puts whichever account logs in in place.
            qInfo().noquote() << "The orders of the previous account cannot be put back; they wait aside:"
                              << systemError(errno);
        }
        discardFresh();
        return false;
    }
    if (fresh) {
        // The store's folders, as a first start makes them.
        [[maybe_unused]] const OrderDiskManager made;
    }
    // 4. Its order in progress comes back to the documents folder.
    bringOrderInProgressBack(orders);
    // What was in memory was the other account's order.
    if (orderInProgress().forget)
        orderInProgress().forget();
    return true;
}

QList<OrderAccounts::Waiting> OrderAccounts::waitingAccounts() const
{
    return countWaiting();
}

QList<OrderAccounts::Waiting> OrderAccounts::countWaiting()
{
    const QString folder = waitingFolder();
    const QByteArray state = waitingState(folder);
    if (std::optional<QList<Waiting>> counted = countedFor(state))
        return *counted;
    // The order in progress kept aside with them is one of its orders too.
    const QStringList &inProgressFiles = orderInProgress().documentFiles;
    const QString inProgress = inProgressFiles.isEmpty() ? QString() : inProgressFiles.first();
    QList<Waiting> waiting;
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString place = QDir(folder).filePath(name);
        const std::optional<QString> account = recordedAccount(place);
        const int orders =
            orderFilesIn(place) + (!inProgress.isEmpty() && QFileInfo::exists(QDir(place).filePath(inProgress)) ? 1 : 0);
        if (!account || orders == 0)
            continue;
        const auto same = std::find_if(waiting.begin(), waiting.end(),
                                       [&](const Waiting &found) { return sameAccount(found.account, *account); });
        if (same != waiting.end())
            same->orders += orders;
        else
            waiting.append({*account, orders});
    }
    // Kept only for the folders as they were throughout the count.
    if (waitingState(folder) == state) {
        WaitingCount &count = waitingCount();
        QMutexLocker lock(&count.lock);
        count.counted = true;
        count.state = state;
        count.waiting = waiting;
    }
    return waiting;
}

void OrderAccounts::waitingAccounts(QObject *receiver, std::function<void(const QList<Waiting> &)> done)
{
    if (std::optional<QList<Waiting>> counted = countedFor(waitingState(waitingFolder()))) {
        if (done)
            done(*counted);
        return;
    }
    const bool guarded = receiver != nullptr;
    QPointer<QObject> guard(receiver);
    GlobalQueue::start([guarded, guard, done = std::move(done)] {
        const QList<Waiting> waiting = countWaiting();
        if (!done)
            return;
        dispatchToMain([guarded, guard, done, waiting] {
            if (!guarded || guard)
                done(waiting);
        });
    });
}
