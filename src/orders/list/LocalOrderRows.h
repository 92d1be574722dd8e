#pragma once

#include "orders/list/SavedOrderRow.h"
#include "storage/OrderDiskManager.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class OrderDiskManager;
class QObject;

// How far a reading of the order files has come, told as it goes (from any thread).
struct LocalOrderReadingProgress {
    // The files to read once all four folders are listed; -1 until then.
    std::atomic<qsizetype> files{-1};
    std::atomic<qsizetype> filesRead{0};
    // Set before the reading starts: it waits before each file while the user's tap is
    // being answered.
    bool yieldsToUser = false;
};

// The rows of the order files on the device: brochure drafts, brochure outbox, textile
// drafts, textile outbox, each folder in the store's order, then all of them newest
// first. A file that does not read or decode is listed as such (unreadableFileRow),
// never left out: the rep would take the order for gone while its file stays.
QList<SavedOrderRow> listLocalOrderRows(const OrderDiskManager &disk, LocalOrderReadingProgress *progress = nullptr);

// Whether a reading that has read `filesRead` of `files` in `elapsed` is likely to end
// within `wait` at the pace it has kept (`files` is -1 while the folders are being
// listed). One whose pace is not known yet is not: most of a reading is still ahead then.
bool readingLikelyEndsWithin(std::chrono::nanoseconds elapsed, qsizetype filesRead, qsizetype files,
                             std::chrono::milliseconds wait);

// The state of the four folders a listing reads, in the listing's order.
using LocalOrderFilesState = QList<OrderFolderState>;
LocalOrderFilesState localOrderFilesState(const OrderDiskManager &disk);

// The rows of the files as `state` finds them, taken from `earlierRows` (a listing of the
// files when they were as `earlierState` says) for every file whose identity is the same,
// read for the others; `filesRead` gets how many were read.
QList<SavedOrderRow> listLocalOrderRowsAgain(const OrderDiskManager &disk, const LocalOrderFilesState &state,
                                             const LocalOrderFilesState &earlierState,
                                             const QList<SavedOrderRow> &earlierRows,
                                             LocalOrderReadingProgress *progress, qsizetype *filesRead);

// One reading of the order files for the orders screen, made on the screen's worker, off
// the main thread: hundreds of files are read and decoded. The server's answers are
// merged into the rows of a reading on the same worker, after the reading, so a load
// reads the files once however many answers it merges. What the worker makes reaches the
// main thread only, and only while the given context lives.
//
// A reading made with an earlier one takes that one's rows of the files that are as they
// were when it read them (the folders' state, taken before any file is read, compared on
// the worker): those files are listed, not read again.
class LocalOrderRowsRead : public std::enable_shared_from_this<LocalOrderRowsRead> {
public:
    using Read = std::function<void(const LocalOrderRowsRead &read, const QList<SavedOrderRow> &rows)>;
    using Merged = std::function<void(const MergedOrderLists &merged)>;

    // Starts reading `disk`'s files (the store outlives the reading); `read`, when
    // given, gets the rows on the main thread.
    static std::shared_ptr<LocalOrderRowsRead> start(const OrderDiskManager &disk, QObject *context, Read read = {},
                                                     std::shared_ptr<const LocalOrderRowsRead> earlier = {});

    // A reading made before the orders screen is, while another screen sits there; the
    // screen made next starts from it (ahead()) once it is done. One made while an
    // earlier one is kept starts from that one, so nothing is read again when nothing
    // changed. What it returns holds the reading.
    static std::shared_ptr<LocalOrderRowsRead> startAhead(const OrderDiskManager &disk);
    // The reading made ahead that someone still holds, or null.
    static std::shared_ptr<const LocalOrderRowsRead> ahead();

    // How many files this reading read, those taken from an earlier reading left out
    // (known once the reading is done; -1 until then).
    qsizetype filesRead() const;

    // `read` gets the rows of this reading on the main thread once they are read (a
    // reading started without one, then claimed).
    void whenRead(QObject *context, Read read);

    // The rows of this reading if it is done within `wait` (waited for on the calling
    // thread, never longer), else nothing: a screen about to paint for the first time
    // shows them in that paint rather than in a second one. A reading whose pace so far
    // says it cannot end in time is not waited for at all: the wait would only hold up
    // the first paint, and the rows come in the second one anyway.
    std::optional<QList<SavedOrderRow>> rowsWithin(std::chrono::milliseconds wait) const;

    // Merges `answer` into the rows of this reading once they are read; `merged` gets
    // the lists on the main thread.
    void merge(OrderList answer, QObject *context, Merged merged);

    // Runs `job` on the screen's worker: one thread, so what is asked of it runs in the
    // order asked. The readings made ahead have a thread of their own, which runs only
    // when nothing else would and waits while a tap is answered. Both are owned until
    // the application ends: at the end of its loop they finish what they are doing (what
    // waits for the thread ahead is dropped) and take nothing more, and they are joined
    // with the application object. False, with nothing run, after the loop's end or
    // without an application.
    static bool startOnWorker(std::function<void()> job);
    // Until both threads have done all that was asked of them.
    static void waitForThreads();

private:
    LocalOrderRowsRead() = default;
    static std::shared_ptr<LocalOrderRowsRead> startOn(bool ahead, const OrderDiskManager &disk,
                                                       QObject *context, Read read,
                                                       std::shared_ptr<const LocalOrderRowsRead> earlier);
    bool isDone() const;
    // Written by the reading and read by the merges after it, all on the worker; read
    // on the main thread too once `m_done` says the reading is over.
    QList<SavedOrderRow> m_rows;
    mutable std::mutex m_doneMutex;
    mutable std::condition_variable m_doneChanged;
    bool m_done = false;
    qsizetype m_filesRead = 0;
    // The folders' state before the reading read any file; written by the worker before
    // `m_done`.
    LocalOrderFilesState m_state;
    // Made with an earlier reading that was done: taking its rows only lists the folders.
    bool m_fromDoneReading = false;
    // The folders' watch when the reading began (OrderFolderWatch), if they are watched;
    // written by the worker before `m_done`.
    std::optional<quint64> m_watchMark;
    LocalOrderReadingProgress m_progress;
    // When the worker began the reading (QElapsedTimer's clock); 0 until it has.
    std::atomic<qint64> m_startedAtNs{0};
};
