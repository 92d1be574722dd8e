#include "orders/list/LocalOrderRows.h"

#include "orders/list/OrderFolderWatch.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/foundation/UserTurn.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <type_traits>

namespace {
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void yieldBeforeFile(const LocalOrderReadingProgress *progress)
{
    if (progress && progress->yieldsToUser)
        UserTurn::waitUntilOver();
}

template <class Order, class MakeRow>
void appendRows(QList<SavedOrderRow> &rows, const OrderDiskManager &disk, OrderDiskManager::DirectoryName directory,
                const QList<StoredOrderFile> &files, MakeRow makeRow, LocalOrderReadingProgress *progress)
{
    for (const StoredOrderFile &file : files) {
        yieldBeforeFile(progress);
        std::optional<Order> order = disk.loadOrder<Order>(file.fileName, directory);
        if (order)
            rows.append(makeRow(std::move(*order), file.fileName, directory, file.creationDate));
        else
            rows.append(unreadableFileRow(std::is_same_v<Order, SaveBrochuresOrder>, file.fileName, directory,
                                          file.creationDate));
        if (progress)
            progress->filesRead.fetch_add(1, std::memory_order_relaxed);
    }
}
}

QList<SavedOrderRow> listLocalOrderRows(const OrderDiskManager &disk, LocalOrderReadingProgress *progress)
{
    using Dir = OrderDiskManager::DirectoryName;
    // Every folder listed before any file is read, so the progress knows what is ahead.
    const QList<StoredOrderFile> brochureDrafts = disk.listOrderFiles<SaveBrochuresOrder>(Dir::draft);
    const QList<StoredOrderFile> brochureOutbox = disk.listOrderFiles<SaveBrochuresOrder>(Dir::outbox);
    const QList<StoredOrderFile> textileDrafts = disk.listOrderFiles<SaveTextileOrder>(Dir::draft);
    const QList<StoredOrderFile> textileOutbox = disk.listOrderFiles<SaveTextileOrder>(Dir::outbox);
    if (progress)
        progress->files.store(brochureDrafts.size() + brochureOutbox.size() + textileDrafts.size() + textileOutbox.size(),
                              std::memory_order_relaxed);
    QList<SavedOrderRow> rows;
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::draft, brochureDrafts, brochureFileRow, progress);
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::outbox, brochureOutbox, brochureFileRow, progress);
    appendRows<SaveTextileOrder>(rows, disk, Dir::draft, textileDrafts, textileFileRow, progress);
    appendRows<SaveTextileOrder>(rows, disk, Dir::outbox, textileOutbox, textileFileRow, progress);
    sortSavedOrdersNewestFirst(rows);
    return rows;
}

namespace {
struct LocalFolder {
    OrderDiskManager::DirectoryName directory;
    QString typeFolder;
    bool brochure;
};

// The folders a listing reads, in its order.
const QList<LocalFolder> &localFolders()
{
    using Dir = OrderDiskManager::DirectoryName;
    static const QList<LocalFolder> folders{
        {Dir::draft, OrderTypeTraits<SaveBrochuresOrder>::folderName(), true},
        {Dir::outbox, OrderTypeTraits<SaveBrochuresOrder>::folderName(), true},
        {Dir::draft, OrderTypeTraits<SaveTextileOrder>::folderName(), false},
        {Dir::outbox, OrderTypeTraits<SaveTextileOrder>::folderName(), false},
    };
    return folders;
}
}

namespace {
QStringList localFolderPaths(const OrderDiskManager &disk)
{
    QStringList paths;
    for (const LocalFolder &folder : localFolders())
        paths.append(disk.typeFolderPath(folder.directory, folder.typeFolder));
    return paths;
}
}

LocalOrderFilesState localOrderFilesState(const OrderDiskManager &disk)
{
    LocalOrderFilesState state;
    for (const LocalFolder &folder : localFolders())
        state.append(disk.folderState(folder.directory, folder.typeFolder));
    return state;
}

QList<SavedOrderRow> listLocalOrderRowsAgain(const OrderDiskManager &disk, const LocalOrderFilesState &state,
                                             const LocalOrderFilesState &earlierState,
                                             const QList<SavedOrderRow> &earlierRows,
                                             LocalOrderReadingProgress *progress, qsizetype *filesRead)
{
    const QList<LocalFolder> &folders = localFolders();
    // The earlier rows by folder and file name.
    QList<QHash<QString, const SavedOrderRow *>> earlier(folders.size());
    for (const SavedOrderRow &row : earlierRows) {
        if (!row.state || (!row.holdsLocalOrder() && !row.unreadable))
            continue;
        for (qsizetype index = 0; index < folders.size(); ++index) {
            if (folders[index].directory == *row.state && folders[index].brochure == row.isBrochure())
                earlier[index].insert(row.filename, &row);
        }
    }
    // Each file's earlier row when it is as it was then; the rows keep the order a fresh
    // listing gives them, so rows of the same date stay in the same order.
    QList<QList<const SavedOrderRow *>> taken(state.size());
    qsizetype toRead = 0;
    for (qsizetype index = 0; index < folders.size() && index < state.size(); ++index) {
        QHash<QString, QByteArray> before;
        if (index < earlierState.size() && earlierState[index].listed) {
            before.reserve(earlierState[index].files.size());
            for (const auto &[name, identity] : earlierState[index].files)
                before.insert(name, identity);
        }
        taken[index].reserve(state[index].files.size());
        for (const auto &[name, identity] : state[index].files) {
            const SavedOrderRow *row = earlier[index].value(name);
            const auto known = before.constFind(name);
            const bool same = row && known != before.cend() && *known == identity;
            taken[index].append(same ? row : nullptr);
            toRead += same ? 0 : 1;
        }
    }
    if (progress)
        progress->files.store(toRead, std::memory_order_relaxed);
    QList<SavedOrderRow> rows;
    for (qsizetype index = 0; index < folders.size() && index < state.size(); ++index) {
        const LocalFolder &folder = folders[index];
        for (qsizetype at = 0; at < state[index].files.size(); ++at) {
            if (const SavedOrderRow *row = taken[index][at]) {
                rows.append(*row);
                continue;
            }
            yieldBeforeFile(progress);
            const QString &fileName = state[index].files[at].first;
            if (const std::optional<StoredOrderFile> file = disk.listedFile(fileName, folder.directory, folder.typeFolder)) {
                if (folder.brochure) {
                    if (std::optional<SaveBrochuresOrder> order = disk.loadOrder<SaveBrochuresOrder>(fileName, folder.directory))
                        rows.append(brochureFileRow(std::move(*order), fileName, folder.directory, file->creationDate));
                    else
                        rows.append(unreadableFileRow(true, fileName, folder.directory, file->creationDate));
                } else if (std::optional<SaveTextileOrder> order = disk.loadOrder<SaveTextileOrder>(fileName, folder.directory)) {
                    rows.append(textileFileRow(std::move(*order), fileName, folder.directory, file->creationDate));
                } else {
                    rows.append(unreadableFileRow(false, fileName, folder.directory, file->creationDate));
                }
            }
            if (progress)
                progress->filesRead.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (filesRead)
        *filesRead = toRead;
    sortSavedOrdersNewestFirst(rows);
    return rows;
}

bool readingLikelyEndsWithin(std::chrono::nanoseconds elapsed, qsizetype filesRead, qsizetype files,
                             std::chrono::milliseconds wait)
{
    if (filesRead >= files && files >= 0)
        return true;
    // Until the folders are listed and a file is read, nothing says the reading is near
    // its end; a wait then would mostly hold up the first paint for nothing.
    if (files < 0 || filesRead <= 0)
        return false;
    const double remaining = double(elapsed.count()) * double(files - filesRead) / double(filesRead);
    return remaining <= double(std::chrono::nanoseconds(wait).count());
}

namespace {
// The two threads that read order files, owned until the application ends; at the end of
// its loop already the readings waiting for the thread ahead are dropped, both threads
// finish what they are doing, and nothing is started on them after that (a reading
// asked for then never ends; whoever waits for one waits within a bound).
class OrderReadingThreads : public QObject {
public:
    OrderReadingThreads()
        : m_screen(ThreadOwner::namedPool(QStringLiteral("OrdersScreenWorker"), 1)),
          m_ahead(ThreadOwner::namedPool(QStringLiteral("OrdersReadAhead"), 1))
    {
        // A reading ahead is only worth the time nothing else wants: it must not take
        // the cores from a start or a login going on meanwhile (SCHED_IDLE on Linux).
        m_ahead->setThreadPriority(QThread::IdlePriority);
        // What they are doing ends before the app's shared objects go.
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &OrderReadingThreads::stop);
    }
    // A pool waits for its work and joins its thread as it goes.
    ~OrderReadingThreads() override { stop(); }

    // Null without an application or once its loop has ended. Main thread only.
    static OrderReadingThreads *shared()
    {
        static auto *owner = new ThreadOwner::UntilApplicationEnds<OrderReadingThreads>(
            [] { return std::make_unique<OrderReadingThreads>(); });
        if (!QCoreApplication::instance())
            return nullptr;
        OrderReadingThreads *threads = owner->get();
        return threads && !threads->m_stopped ? threads : nullptr;
    }

    QThreadPool &screen() { return *m_screen; }
    QThreadPool &ahead() { return *m_ahead; }

    void waitForDone()
    {
        m_ahead->waitForDone();
        m_screen->waitForDone();
    }

private:
    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        m_ahead->clear();
        waitForDone();
    }

    std::unique_ptr<QThreadPool> m_screen;
    std::unique_ptr<QThreadPool> m_ahead;
    bool m_stopped = false;
};

std::weak_ptr<const LocalOrderRowsRead> &aheadReading()
{
    // Only touched on the main thread.
    static std::weak_ptr<const LocalOrderRowsRead> reading;
    return reading;
}
}

bool LocalOrderRowsRead::startOnWorker(std::function<void()> job)
{
    OrderReadingThreads *threads = OrderReadingThreads::shared();
    if (!threads)
        return false;
    threads->screen().start(std::move(job));
    return true;
}

void LocalOrderRowsRead::waitForThreads()
{
    if (OrderReadingThreads *threads = OrderReadingThreads::shared())
        threads->waitForDone();
}

bool LocalOrderRowsRead::isDone() const
{
    const std::lock_guard<std::mutex> lock(m_doneMutex);
    return m_done;
}

std::shared_ptr<LocalOrderRowsRead> LocalOrderRowsRead::start(const OrderDiskManager &disk, QObject *context,
                                                              Read read, std::shared_ptr<const LocalOrderRowsRead> earlier)
{
    return startOn(false, disk, context, std::move(read), std::move(earlier));
}

std::shared_ptr<LocalOrderRowsRead> LocalOrderRowsRead::startOn(bool ahead, const OrderDiskManager &disk,
                                                                QObject *context, Read read,
                                                                std::shared_ptr<const LocalOrderRowsRead> earlier)
{
    std::shared_ptr<LocalOrderRowsRead> reading(new LocalOrderRowsRead);
    if (earlier)
        reading->m_fromDoneReading = earlier->isDone();
    OrderReadingThreads *threads = OrderReadingThreads::shared();
    if (!threads)
        return reading;
    // Ahead of the user, the reading waits between files while a tap is being answered.
    reading->m_progress.yieldsToUser = ahead;
    if (ahead)
        UserTurn::watch();
    // The context is only looked at on the main thread, where it may go away.
    (ahead ? threads->ahead() : threads->screen()).start([reading, &disk, guard = QPointer<QObject>(context), read = std::move(read),
                earlier = std::move(earlier)]() mutable {
        reading->m_startedAtNs.store(std::max<qint64>(1, steadyNowNs()), std::memory_order_relaxed);
        // Taken before the folders are listed, as their state is.
        const std::optional<quint64> watchMark = OrderFolderWatch::mark(localFolderPaths(disk));
        // An earlier reading still under way (one made ahead, on its own thread) is not
        // waited for; one that is done has settled its rows and state.
        if (earlier && !earlier->isDone())
            earlier.reset();
        // Nothing changed in the folders since the earlier reading listed them: its state
        // stands, without statting every file again.
        const bool unchanged = earlier && watchMark && earlier->m_watchMark
                               && OrderFolderWatch::unchangedSince(*earlier->m_watchMark);
        reading->m_state = unchanged ? earlier->m_state : localOrderFilesState(disk);
        reading->m_watchMark = watchMark;
        const bool listed = std::all_of(reading->m_state.cbegin(), reading->m_state.cend(),
                                        [](const OrderFolderState &folder) { return folder.listed; });
        if (earlier && listed && earlier->m_state == reading->m_state) {
            reading->m_rows = earlier->m_rows;
            reading->m_progress.files.store(0, std::memory_order_relaxed);
        } else if (listed) {
            // The folders are listed already: without an earlier reading every file is read.
            reading->m_rows = listLocalOrderRowsAgain(disk, reading->m_state,
                                                      earlier ? earlier->m_state : LocalOrderFilesState(),
                                                      earlier ? earlier->m_rows : QList<SavedOrderRow>(),
                                                      &reading->m_progress, &reading->m_filesRead);
        } else {
            reading->m_rows = listLocalOrderRows(disk, &reading->m_progress);
            reading->m_filesRead = reading->m_progress.filesRead.load(std::memory_order_relaxed);
        }
        {
            const std::lock_guard<std::mutex> lock(reading->m_doneMutex);
            reading->m_done = true;
        }
        reading->m_doneChanged.notify_all();
        if (!read)
            return;
        dispatchToMain([reading, guard, read, rows = reading->m_rows] {
            if (guard)
                read(*reading, rows);
        });
    });
    return reading;
}

std::shared_ptr<LocalOrderRowsRead> LocalOrderRowsRead::startAhead(const OrderDiskManager &disk)
{
    std::shared_ptr<LocalOrderRowsRead> reading = startOn(true, disk, nullptr, {}, aheadReading().lock());
    aheadReading() = reading;
    return reading;
}

std::shared_ptr<const LocalOrderRowsRead> LocalOrderRowsRead::ahead()
{
    return aheadReading().lock();
}

qsizetype LocalOrderRowsRead::filesRead() const
{
    const std::lock_guard<std::mutex> lock(m_doneMutex);
    return m_done ? m_filesRead : -1;
}

void LocalOrderRowsRead::whenRead(QObject *context, Read read)
{
    // Queued behind the reading on the one worker thread.
    startOnWorker([reading = shared_from_this(), guard = QPointer<QObject>(context), read = std::move(read)] {
        dispatchToMain([reading, guard, read, rows = reading->m_rows] {
            if (guard)
                read(*reading, rows);
        });
    });
}

std::optional<QList<SavedOrderRow>> LocalOrderRowsRead::rowsWithin(std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    // Taking a done reading's rows lists the folders and nothing more: worth the wait.
    if (!m_done && !m_fromDoneReading) {
        const qint64 startedAt = m_startedAtNs.load(std::memory_order_relaxed);
        const auto elapsed = std::chrono::nanoseconds(startedAt ? steadyNowNs() - startedAt : 0);
        if (!readingLikelyEndsWithin(elapsed, m_progress.filesRead.load(std::memory_order_relaxed),
                                     m_progress.files.load(std::memory_order_relaxed), wait))
            return std::nullopt;
    }
    if (!m_doneChanged.wait_for(lock, wait, [this] { return m_done; }))
        return std::nullopt;
    return m_rows;
}

void LocalOrderRowsRead::merge(OrderList answer, QObject *context, Merged merged)
{
    startOnWorker([reading = shared_from_this(), answer = std::move(answer), guard = QPointer<QObject>(context),
                    merged = std::move(merged)] {
        auto lists = std::make_shared<const MergedOrderLists>(mergeOrderList(reading->m_rows, answer));
        dispatchToMain([guard, lists, merged] {
            if (guard)
                merged(*lists);
        });
    });
}
