#pragma once

#include "platform/background/BackgroundTask.h"
#include "platform/background/BackgroundTaskRequest.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>
#include <memory>

namespace OwnerLock { class Lock; }

// Deferred work in the manner of a mobile background-task scheduler: the app
// registers a handler per task identifier while it launches, then submits requests
// (earliest start, network needed) that outlive the process in a file. Due requests
// run while the app runs (on a timer, and once when launching has finished) and in
// the headless mode that a systemd user timer starts (HeadlessBackgroundRun.h).
//
// Only one process runs tasks at a time: the first to start holds a runner lock
// beside the requests file for as long as it lives, so a timer-started headless
// run and an open app never upload the same work twice.
//
// The scheduler lives on the main thread; submit, cancel and pendingTaskRequests
// may be called from any thread (a launch handler runs off the main thread and
// submits its next run first).
class BackgroundTaskScheduler : public QObject {
    Q_OBJECT
public:
    using LaunchHandler = std::function<void(std::shared_ptr<BackgroundTask>)>;

    // Where a launch handler runs: on a worker of the global thread pool, as the
    // system's own queue would, or queued on the main thread.
    enum class HandlerQueue { background, main };

    struct Options {
        // Empty: "BackgroundTaskRequests.json" in the application-support folder.
        QString storagePath;
        // How often the running app looks for due requests.
        int pollIntervalMs = 5 * 60 * 1000;
        // How long a run may take before its expiration handler is called.
        int expiryIntervalMs = 3 * 60 * 1000;
        // Whether the device has a network now; absent means always.
        std::function<bool()> networkAvailable;
    };

    explicit BackgroundTaskScheduler(QObject *parent = nullptr);
    explicit BackgroundTaskScheduler(Options options, QObject *parent = nullptr);
    ~BackgroundTaskScheduler() override;

    // The process-wide scheduler, made on first use and destroyed with the application
    // object, its writing thread joined then. A test (or main, to pass the reachability
    // check) installs its own; the previous one is destroyed. Asked for once the
    // application's end has begun and the shared one has ended: one without
    // registrations that makes its writes on the calling thread.
    static BackgroundTaskScheduler &shared();
    static void installShared(std::unique_ptr<BackgroundTaskScheduler> scheduler);

    // Refused (false) once launching has finished, for an empty identifier and for
    // an identifier registered before.
    bool registerForTask(const QString &identifier, LaunchHandler handler, HandlerQueue queue = HandlerQueue::background);
    bool isRegistered(const QString &identifier) const;

    // Stores the request, replacing a pending one of the same identifier. False with
    // a description in `error` when the identifier has no handler or the file
    // cannot be written.
    bool submit(const BackgroundTaskRequest &request, QString *error = nullptr);
    void cancel(const QString &identifier);
    void cancelAll();
    QList<BackgroundTaskRequest> pendingTaskRequests() const;

    // Cancels the pending request of `identifier` and, when given, submits `request` in
    // its place, in one write made on the scheduler's own thread: a screen that does this
    // each time it opens never waits for the disk. Until that write is made a later call
    // for the same identifier takes its place, and any other change or look at the
    // requests (from any thread) makes it first, so they land in the order asked. The
    // file is replaced whole: a process killed before the write leaves the requests as
    // they were. `failed`, when given, gets the error on the writing thread (a request
    // whose identifier has no handler is cancelled, not submitted, and fails).
    using WriteFailed = std::function<void(const QString &error)>;
    void resubmitInBackground(const QString &identifier, std::optional<BackgroundTaskRequest> request,
                              WriteFailed failed = {});
    // Until what resubmitInBackground left to the scheduler's thread has been written.
    void waitForBackgroundWrites();

    // Launching has finished: no more registrations; due requests run now (queued)
    // and then every poll interval.
    void start();
    bool isStarted() const { return m_launchFinished; }

    // Launches every request that is due now and returns how many it launched. A
    // request whose identifier still runs waits for the next look; so does one
    // whose identifier has no handler in this process. Nothing runs when another
    // process holds the runner lock.
    int runDueTasks();
    int runningTaskCount() const { return int(m_runs.size()); }

    struct RunSummary {
        int launched = 0;
        int succeeded = 0;
        int failed = 0;
        int expired = 0;
        bool otherInstanceRunning = false;
    };
    // For the headless mode: ends launching, runs the due tasks and returns when
    // each has completed or expired (runs its own event loop until then; call it
    // from main in place of exec()).
    RunSummary runDueTasksAndWait();

    QString storagePath() const { return m_storagePath; }

signals:
    void taskFinished(const QString &identifier, bool success, bool expired);

private:
    // What a kill left of the requests file's writes goes at the start.
    void sweepUnfinishedWrites() const;
    struct Registration {
        LaunchHandler handler;
        HandlerQueue queue = HandlerQueue::background;
    };
    struct Run {
        QString identifier;
        std::shared_ptr<BackgroundTask> task;
        QTimer *expiry = nullptr;
    };

    struct Resubmission {
        std::optional<BackgroundTaskRequest> request;
        WriteFailed failed;
    };

    QList<BackgroundTaskRequest> load(QString *error, bool *damaged) const;
    // Reads, changes and writes the file, the resubmissions still waiting first (and
    // tells whether it took them); with no change and none waiting, nothing is written.
    bool mutate(const std::function<void(QList<BackgroundTaskRequest> &)> &change, QString *error,
                bool *tookResubmissions = nullptr) const;
    void writeResubmissions() const;
    bool acquireRunnerLock();
    void launch(const BackgroundTaskRequest &request);
    void finishRun(quint64 runId, bool success, bool expired);
    void expireRun(quint64 runId);

    Options m_options;
    QString m_storagePath;
    mutable QMutex m_storageMutex;
    // What resubmitInBackground left for the writing thread, by identifier.
    mutable QMutex m_resubmissionsMutex;
    mutable QHash<QString, Resubmission> m_resubmissions;
    QThreadPool m_writer;
    // Made once the application's end had begun: no thread is started for the writes.
    bool m_writesInLine = false;
    mutable QMutex m_registrationMutex;
    QHash<QString, Registration> m_registrations;
    bool m_launchFinished = false;
    QTimer m_poll;
    std::unique_ptr<OwnerLock::Lock> m_runnerLock;
    QMap<quint64, Run> m_runs;
    quint64 m_nextRunId = 0;
    RunSummary *m_summary = nullptr;
};
