#include "orders/list/LocalOrderRows.h"

#include "platform/foundation/MainThread.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {
template <class Order, class MakeRow>
void appendRows(QList<SavedOrderRow> &rows, const OrderDiskManager &disk, OrderDiskManager::DirectoryName directory,
                MakeRow makeRow)
{
    for (const StoredOrderFile &file : disk.listOrderFiles<Order>(directory)) {
        std::optional<Order> order = disk.loadOrder<Order>(file.fileName, directory);
        if (order)
            rows.append(makeRow(std::move(*order), file.fileName, directory, file.creationDate));
    }
}
}

QList<SavedOrderRow> listLocalOrderRows(const OrderDiskManager &disk)
{
    using Dir = OrderDiskManager::DirectoryName;
    QList<SavedOrderRow> rows;
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::draft, brochureFileRow);
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::outbox, brochureFileRow);
    appendRows<SaveTextileOrder>(rows, disk, Dir::draft, textileFileRow);
    appendRows<SaveTextileOrder>(rows, disk, Dir::outbox, textileFileRow);
    sortSavedOrdersNewestFirst(rows);
    return rows;
}

QThreadPool &LocalOrderRowsRead::worker()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setObjectName(QStringLiteral("OrdersScreenWorker"));
        // What it is doing ends before the app's shared objects go.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, made, [made] { made->waitForDone(); });
        return made;
    }();
    return *pool;
}

std::shared_ptr<LocalOrderRowsRead> LocalOrderRowsRead::start(const OrderDiskManager &disk, QObject *context,
                                                              Read read)
{
    std::shared_ptr<LocalOrderRowsRead> reading(new LocalOrderRowsRead);
    // The context is only looked at on the main thread, where it may go away.
    worker().start([reading, &disk, guard = QPointer<QObject>(context), read = std::move(read)] {
        reading->m_rows = listLocalOrderRows(disk);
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

void LocalOrderRowsRead::whenRead(QObject *context, Read read)
{
    // Queued behind the reading on the one worker thread.
    worker().start([reading = shared_from_this(), guard = QPointer<QObject>(context), read = std::move(read)] {
        dispatchToMain([reading, guard, read, rows = reading->m_rows] {
            if (guard)
                read(*reading, rows);
        });
    });
}

std::optional<QList<SavedOrderRow>> LocalOrderRowsRead::rowsWithin(std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    if (!m_doneChanged.wait_for(lock, wait, [this] { return m_done; }))
        return std::nullopt;
    return m_rows;
}

void LocalOrderRowsRead::merge(OrderList answer, QObject *context, Merged merged)
{
    worker().start([reading = shared_from_this(), answer = std::move(answer), guard = QPointer<QObject>(context),
                    merged = std::move(merged)] {
        auto lists = std::make_shared<const MergedOrderLists>(mergeOrderList(reading->m_rows, answer));
        dispatchToMain([guard, lists, merged] {
            if (guard)
                merged(*lists);
        });
    });
}
