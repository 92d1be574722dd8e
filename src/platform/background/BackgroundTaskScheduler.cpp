#include "platform/background/BackgroundTaskScheduler.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/OwnerLock.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/foundation/UnfinishedWrites.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QStorageInfo>

namespace {
// Ends with the application, and with it the thread that writes its requests.
ThreadOwner::UntilApplicationEnds<BackgroundTaskScheduler> &sharedInstance()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<BackgroundTaskScheduler>(
        [] { return std::make_unique<BackgroundTaskScheduler>(); });
    return *owner;
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Why the lock of the requests file was not taken, as its lock file tells.
QString lockRefusal(const QLockFile &lock, const QString &lockPath)
{
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("The task requests file is locked.");
    case QLockFile::PermissionError:
        return QStringLiteral("The lock of the task requests file cannot be made: its folder refuses it.");
    default:
        break;
    }
    const QStorageInfo disk(QFileInfo(lockPath).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() == 0)
        return QStringLiteral("The lock of the task requests file cannot be written: the disk is full.");
    return QStringLiteral("The lock of the task requests file cannot be written.");
}
}

BackgroundTaskScheduler::BackgroundTaskScheduler(QObject *parent)
    : BackgroundTaskScheduler(Options{}, parent)
{
}

BackgroundTaskScheduler::BackgroundTaskScheduler(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_storagePath = m_options.storagePath.isEmpty()
        ? AppPaths::applicationSupport() + QStringLiteral("/BackgroundTaskRequests.json")
        : m_options.storagePath;
    m_poll.setInterval(m_options.pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { runDueTasks(); });
    // One thread, so the background writes are made in the order asked.
    m_writer.setMaxThreadCount(1);
    m_writer.setObjectName(QStringLiteral("BackgroundTaskRequestsWriter"));
    // What is left to write lands before the app ends.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { waitForBackgroundWrites(); });
}

BackgroundTaskScheduler::~BackgroundTaskScheduler()
{
    waitForBackgroundWrites();
}

BackgroundTaskScheduler &BackgroundTaskScheduler::shared()
{
    if (BackgroundTaskScheduler *made = sharedInstance().get())
        return *made;
    // Refused, the application's end has begun: one with no registrations (a submission
    // fails and says so) that writes on the calling thread, as it has none of its own.
    static auto *refusing = [] {
        auto *scheduler = new BackgroundTaskScheduler();
        scheduler->m_writesInLine = true;
        return scheduler;
    }();
    return *refusing;
}

void BackgroundTaskScheduler::installShared(std::unique_ptr<BackgroundTaskScheduler> scheduler)
{
    sharedInstance().set(std::move(scheduler));
}

bool BackgroundTaskScheduler::registerForTask(const QString &identifier, LaunchHandler handler, HandlerQueue queue)
{
    QMutexLocker lock(&m_registrationMutex);
    if (m_launchFinished) {
        qInfo().noquote() << "Background task" << identifier << "registered after launch; ignored";
        return false;
    }
    if (identifier.isEmpty() || !handler || m_registrations.contains(identifier))
        return false;
    m_registrations.insert(identifier, Registration{std::move(handler), queue});
    return true;
}

bool BackgroundTaskScheduler::isRegistered(const QString &identifier) const
{
    QMutexLocker lock(&m_registrationMutex);
    return m_registrations.contains(identifier);
}

bool BackgroundTaskScheduler::submit(const BackgroundTaskRequest &request, QString *error)
{
    if (request.identifier.isEmpty()) {
        setError(error, QStringLiteral("The task request has no identifier."));
        return false;
    }
    if (!isRegistered(request.identifier)) {
        setError(error, QStringLiteral("No launch handler is registered for \"%1\".").arg(request.identifier));
        return false;
    }
    return mutate(
        [&request](QList<BackgroundTaskRequest> &requests) {
            requests.removeIf([&](const BackgroundTaskRequest &r) { return r.identifier == request.identifier; });
            requests.append(request);
        },
        error);
}

void BackgroundTaskScheduler::cancel(const QString &identifier)
{
    QString error;
    if (!mutate([&](QList<BackgroundTaskRequest> &requests) {
            requests.removeIf([&](const BackgroundTaskRequest &r) { return r.identifier == identifier; });
        }, &error))
        qInfo().noquote() << "Could not cancel background task" << identifier + QStringLiteral(":") << error;
}

void BackgroundTaskScheduler::cancelAll()
{
    QString error;
    if (!mutate([](QList<BackgroundTaskRequest> &requests) { requests.clear(); }, &error))
        qInfo().noquote() << "Could not cancel the background tasks:" << error;
}

QList<BackgroundTaskRequest> BackgroundTaskScheduler::pendingTaskRequests() const
{
    // What is still waiting for the writing thread is part of the answer.
    writeResubmissions();
    QMutexLocker lock(&m_storageMutex);
    QString error;
    bool damaged = false;
    return load(&error, &damaged);
}

void BackgroundTaskScheduler::resubmitInBackground(const QString &identifier,
                                                   std::optional<BackgroundTaskRequest> request, WriteFailed failed)
{
    if (request)
        request->identifier = identifier;
    bool first = false;
    {
        QMutexLocker lock(&m_resubmissionsMutex);
        first = m_resubmissions.isEmpty();
        m_resubmissions.insert(identifier, Resubmission{std::move(request), std::move(failed)});
    }
    // One write takes every resubmission waiting when it starts; a later one starts its own.
    if (first && m_writesInLine)
        writeResubmissions();
    else if (first)
        m_writer.start([this] { writeResubmissions(); });
}

void BackgroundTaskScheduler::waitForBackgroundWrites()
{
    m_writer.waitForDone();
}

void BackgroundTaskScheduler::writeResubmissions() const
{
    QString error;
    bool took = false;
    if (mutate({}, &error, &took) || took)
        return;
    // The file could not even be read: those waiting fail now rather than with some
    // later change.
    QHash<QString, Resubmission> failed;
    {
        QMutexLocker lock(&m_resubmissionsMutex);
        failed.swap(m_resubmissions);
    }
    for (const Resubmission &resubmission : std::as_const(failed)) {
        if (resubmission.failed)
            resubmission.failed(error);
    }
}

QList<BackgroundTaskRequest> BackgroundTaskScheduler::load(QString *error, bool *damaged) const
{
    *damaged = false;
    QFile file(m_storagePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return {};
    }
    QString problem;
    const std::optional<QList<BackgroundTaskRequest>> requests = BackgroundTaskRequests::read(file.readAll(), &problem);
    if (!requests) {
        *damaged = true;
        setError(error, problem);
        qInfo().noquote() << "Background task requests in \"" + m_storagePath + "\" cannot be read: \"" + problem + "\"";
        return {};
    }
    return *requests;
}

bool BackgroundTaskScheduler::mutate(const std::function<void(QList<BackgroundTaskRequest> &)> &change,
                                     QString *error, bool *tookResubmissions) const
{
    QMutexLocker lock(&m_storageMutex);
    if (!change) {
        QMutexLocker queued(&m_resubmissionsMutex);
        if (m_resubmissions.isEmpty())
            return true;
    }
    // Another process (the app beside a headless run) may change the file too:
    // every change reads, changes and writes the file under a lock of its own.
    QLockFile fileLock(m_storagePath + QStringLiteral(".lock"));
    if (!fileLock.tryLock(5000)) {
        setError(error, lockRefusal(fileLock, fileLock.fileName()));
        return false;
    }

    QString loadError;
    bool damaged = false;
    QList<BackgroundTaskRequest> requests = load(&loadError, &damaged);
    if (!loadError.isEmpty() && !damaged) {
        setError(error, loadError);
        return false;
    }
    if (damaged) {
        // Keep the damaged file for a look rather than writing over it.
        const QString aside = m_storagePath + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(m_storagePath, aside);
    }

    // The resubmissions asked for before this change come first, in this same write.
    QHash<QString, Resubmission> resubmissions;
    {
        QMutexLocker queued(&m_resubmissionsMutex);
        resubmissions.swap(m_resubmissions);
    }
    if (tookResubmissions)
        *tookResubmissions = true;
    for (auto it = resubmissions.begin(); it != resubmissions.end();) {
        requests.removeIf([&](const BackgroundTaskRequest &r) { return r.identifier == it.key(); });
        if (it->request && !isRegistered(it.key())) {
            // Told once: a failed write below does not tell it again.
            if (it->failed)
                it->failed(QStringLiteral("No launch handler is registered for \"%1\".").arg(it.key()));
            it = resubmissions.erase(it);
            continue;
        }
        if (it->request)
            requests.append(*it->request);
        ++it;
    }
    if (change)
        change(requests);

    const auto failed = [&](const QString &problem) {
        setError(error, problem);
        for (const Resubmission &resubmission : std::as_const(resubmissions)) {
            if (resubmission.failed)
                resubmission.failed(problem);
        }
        return false;
    };
    PrivateFiles::makeFolder(QFileInfo(m_storagePath).absolutePath());
    CheckedWrite::Options options;
    options.permissions = PrivateFiles::fileMode;
    const CheckedWrite::Outcome written =
        CheckedWrite::write(m_storagePath, BackgroundTaskRequests::text(requests), options);
    if (!written)
        return failed(written.error);
    return true;
}

void BackgroundTaskScheduler::start()
{
    {
        QMutexLocker lock(&m_registrationMutex);
        m_launchFinished = true;
    }
    sweepUnfinishedWrites();
    m_poll.start();
    QTimer::singleShot(0, this, [this] { runDueTasks(); });
}

void BackgroundTaskScheduler::sweepUnfinishedWrites() const
{
    // Every write of the requests file is made under its lock (the headless run's too):
    // while this holds it, a temporary of the file's name is one a kill left, however
    // young. Held by another, it is left for the next start.
    QLockFile fileLock(m_storagePath + QStringLiteral(".lock"));
    if (!fileLock.tryLock(0))
        return;
    const QFileInfo requests(m_storagePath);
    UnfinishedWrites::sweep(
        requests.absolutePath(), [name = requests.fileName()](const QString &fileName) { return fileName == name; },
        UnfinishedWrites::Writers::thisProcessAlone,
        // The runner's lock has a name of the same shape; it is never removed.
        {requests.fileName() + QStringLiteral(".runner")});
}

bool BackgroundTaskScheduler::acquireRunnerLock()
{
    if (m_runnerLock)
        return true;
    // Held for the life of the process: only a gone owner (a dead process, or a lock
    // left empty by a kill at its making) frees it, never its age.
    auto lock = OwnerLock::take(m_storagePath + QStringLiteral(".runner"));
    if (!lock)
        return false;
    m_runnerLock = std::move(lock);
    return true;
}

int BackgroundTaskScheduler::runDueTasks()
{
    if (!acquireRunnerLock())
        return 0;

    QSet<QString> running;
    for (const Run &run : std::as_const(m_runs))
        running.insert(run.identifier);
    const bool networkAvailable = !m_options.networkAvailable || m_options.networkAvailable();
    const QDateTime now = QDateTime::currentDateTimeUtc();

    QList<BackgroundTaskRequest> due;
    QString error;
    // Taking the due requests out of the file and launching them is one step, so a
    // run that submits its successor does not find itself still pending.
    const bool changed = mutate(
        [&](QList<BackgroundTaskRequest> &requests) {
            requests.removeIf([&](const BackgroundTaskRequest &request) {
                const bool isDue = isRegistered(request.identifier) && !running.contains(request.identifier)
                    && (!request.earliestBeginDate || *request.earliestBeginDate <= now)
                    && (!request.requiresNetworkConnectivity || networkAvailable);
                if (isDue)
                    due.append(request);
                return isDue;
            });
        },
        &error);
    if (!changed) {
        if (!error.isEmpty())
            qInfo().noquote() << "Could not look for due background tasks:" << error;
        return 0;
    }
    for (const auto &request : std::as_const(due))
        launch(request);
    return int(due.size());
}

void BackgroundTaskScheduler::launch(const BackgroundTaskRequest &request)
{
    const quint64 runId = ++m_nextRunId;
    Registration registration;
    {
        QMutexLocker lock(&m_registrationMutex);
        registration = m_registrations.value(request.identifier);
    }

    // The completion may come from any thread: hop to the main thread, where the
    // scheduler lives, and drop it when the scheduler has gone meanwhile.
    QPointer<BackgroundTaskScheduler> self(this);
    auto task = std::make_shared<BackgroundTask>(request.identifier, [self, runId](bool success) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, runId, success] {
                if (self)
                    self->finishRun(runId, success, false);
            },
            Qt::QueuedConnection);
    });

    auto *expiry = new QTimer(this);
    expiry->setSingleShot(true);
    expiry->setInterval(m_options.expiryIntervalMs);
    connect(expiry, &QTimer::timeout, this, [this, runId] { expireRun(runId); });
    m_runs.insert(runId, Run{request.identifier, task, expiry});
    expiry->start();
    if (m_summary)
        ++m_summary->launched;

    qInfo().noquote() << "Background task" << request.identifier << "launched";

    LaunchHandler handler = registration.handler;
    if (registration.queue == HandlerQueue::main)
        QMetaObject::invokeMethod(this, [handler, task] { handler(task); }, Qt::QueuedConnection);
    else
        GlobalQueue::start([handler, task] { handler(task); });
}

void BackgroundTaskScheduler::expireRun(quint64 runId)
{
    auto it = m_runs.find(runId);
    if (it == m_runs.end())
        return;
    const auto task = it->task;
    // A completion already on its way to this thread wins over the expiry.
    if (task->isCompleted())
        return;
    if (auto handler = task->takeExpirationHandler())
        handler();
    task->close();
    finishRun(runId, false, true);
}

void BackgroundTaskScheduler::finishRun(quint64 runId, bool success, bool expired)
{
    auto it = m_runs.find(runId);
    if (it == m_runs.end())
        return; // completed after it expired
    const Run run = *it;
    m_runs.erase(it);
    run.expiry->deleteLater();
    if (m_summary) {
        if (expired)
            ++m_summary->expired;
        else if (success)
            ++m_summary->succeeded;
        else
            ++m_summary->failed;
    }
    qInfo().noquote() << "Background task" << run.identifier
                      << (expired ? "expired" : success ? "completed" : "failed");
    emit taskFinished(run.identifier, success, expired);
}

BackgroundTaskScheduler::RunSummary BackgroundTaskScheduler::runDueTasksAndWait()
{
    {
        QMutexLocker lock(&m_registrationMutex);
        m_launchFinished = true;
    }
    RunSummary summary;
    if (!acquireRunnerLock()) {
        qInfo().noquote() << "Background tasks are run by another instance of the app";
        summary.otherInstanceRunning = true;
        return summary;
    }
    m_summary = &summary;
    QEventLoop loop;
    const auto connection = connect(this, &BackgroundTaskScheduler::taskFinished, &loop, [this, &loop] {
        if (m_runs.isEmpty())
            loop.quit();
    });
    runDueTasks();
    if (!m_runs.isEmpty())
        loop.exec();
    disconnect(connection);
    m_summary = nullptr;
    return summary;
}
