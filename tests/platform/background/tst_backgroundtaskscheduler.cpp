/*
 * Exercises the background task scheduler against a real requests file in a temporary folder:
 * requests are submitted for registered identifiers, launched by start(), runDueTasks() or
 * runDueTasksAndWait(), and their ends reported by taskFinished or a run summary. State passes
 * between schedulers through the files beside requests.json, so a second scheduler with the same
 * options plays a restarted app or another process, and a lock file made by hand plays a competing
 * writer or runner. Handlers are registered before the scheduler starts, since registration is
 * refused afterwards. After runDueTasks(), a main-queue handler still needs the event loop to
 * turn, hence the timed waits. The last test checks the text of the systemd units.
 */
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/background/HeadlessBackgroundRun.h"
#include "platform/background/SystemdUserUnits.h"
#include "support/AbandonedLock.h"
#include "support/SmallDisk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {
// Two identifiers, so that a test can check that work on one leaves the other's request alone.
const QString taskId = QStringLiteral("com.example.sync");
const QString otherId = QStringLiteral("com.example.other");

// The date lies a second in the past, so the request is due at the very next look.
BackgroundTaskRequest dueRequest(const QString &identifier, bool network = false)
{
    return BackgroundTaskRequest{identifier, QDateTime::currentDateTimeUtc().addSecs(-1), network};
}
}

// init() runs before each test function and each data row and makes a new folder, so neither
// requests nor locks pass from one to the next.
class TestBackgroundTaskScheduler : public QObject {
    Q_OBJECT

private:
    // Assigning a new folder in init() destroys the previous one, which deletes its requests file
    // and locks.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The five-second defaults are longer than the two-second waits for a launch, so a poll or an
    // expiry does not step in by chance. A test about polling or expiry passes a shorter interval,
    // as options(50) or options(5000, 100) do.
    BackgroundTaskScheduler::Options options(int pollMs = 5000, int expiryMs = 5000) const
    {
        BackgroundTaskScheduler::Options o;
        // The tests find the neighbouring files by appending to this path: .lock for the lock on
        // writes, .runner for the lock of the running instance and .damaged for a file set aside.
        o.storagePath = m_dir->filePath(QStringLiteral("requests.json"));
        o.pollIntervalMs = pollMs;
        o.expiryIntervalMs = expiryMs;
        return o;
    }

    // A handler on the main queue that keeps the tasks it gets, uncompleted.
    static BackgroundTaskScheduler::LaunchHandler keeping(QList<std::shared_ptr<BackgroundTask>> &tasks)
    {
        // The list is captured by reference and filled without a lock, so the handler must be
        // registered on the main queue, the thread that also reads the list. The stored pointers
        // keep the tasks alive for the test to complete later.
        return [&tasks](std::shared_ptr<BackgroundTask> task) { tasks.append(task); };
    }

private slots:
    // Test mode points QStandardPaths at separate test folders, so paths taken from it stay clear
    // of the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void requestsSurviveARestart()
    {
        // The request must compare equal after its trip through the file, so the milliseconds of
        // the date have to survive, and so does the network flag, set here because a lost one
        // would otherwise pass for the default.
        const BackgroundTaskRequest request{taskId, QDateTime::currentDateTimeUtc().addMSecs(-250), true};
        {
            // The inner scope destroys the first scheduler before the second reads the file, as a
            // restart would.
            BackgroundTaskScheduler first(options());
            QVERIFY(first.registerForTask(taskId, [](auto) {}));
            QString error;
            QVERIFY2(first.submit(request, &error), qPrintable(error));
        }

        // No handler is registered yet: listing the pending requests does not depend on one.
        BackgroundTaskScheduler second(options());
        QCOMPARE(second.pendingTaskRequests(), QList<BackgroundTaskRequest>{request});

        QList<std::shared_ptr<BackgroundTask>> tasks;
        QVERIFY(second.registerForTask(taskId, keeping(tasks), BackgroundTaskScheduler::HandlerQueue::main));
        second.start();
        // The poll interval is 5000 ms and the wait 2000 ms, so start() has to look for due
        // requests at once and not at the first tick.
        QTRY_COMPARE_WITH_TIMEOUT(tasks.size(), 1, 2000);
        QCOMPARE(tasks.first()->identifier(), taskId);
        // The launch itself takes the request out of the list; the task is still uncompleted here.
        QVERIFY(second.pendingTaskRequests().isEmpty());
    }

    // Submission is keyed by identifier: the due request that needs the network is replaced whole
    // by the one a minute ahead, so neither its date nor its network flag may remain.
    void aNewRequestReplacesThePendingOne()
    {
        BackgroundTaskScheduler scheduler(options());
        scheduler.registerForTask(taskId, [](auto) {});
        const BackgroundTaskRequest later{taskId, QDateTime::currentDateTimeUtc().addSecs(60), false};
        QVERIFY(scheduler.submit(dueRequest(taskId, true)));
        QVERIFY(scheduler.submit(later));
        QCOMPARE(scheduler.pendingTaskRequests(), QList<BackgroundTaskRequest>{later});
    }

    // A resubmission leaves the caller at once: the file is written on the scheduler's
    // own thread, once the lock another holder has on it is free, with the last request
    // asked for; what has not been written yet is part of what the scheduler lists.
    void aResubmissionIsWrittenOnTheSchedulersThread()
    {
        const auto o = options();
        BackgroundTaskScheduler scheduler(o);
        scheduler.registerForTask(taskId, [](auto) {});
        scheduler.registerForTask(otherId, [](auto) {});
        const BackgroundTaskRequest old{taskId, QDateTime::currentDateTimeUtc().addDays(2), false};
        const BackgroundTaskRequest other{otherId, QDateTime::currentDateTimeUtc().addDays(3), false};
        QVERIFY(scheduler.submit(old));
        QVERIFY(scheduler.submit(other));
        // What is on the disk, as another process would read it.
        const auto onDisk = [&o] { return BackgroundTaskScheduler(o).pendingTaskRequests(); };

        // Plays another process that is writing the requests file. tryLock(0) does not wait, so
        // the check proves the lock is held before any resubmission is made.
        auto held = std::make_unique<QLockFile>(o.storagePath + QStringLiteral(".lock"));
        QVERIFY(held->tryLock(0));
        const BackgroundTaskRequest first{taskId, QDateTime::currentDateTimeUtc().addSecs(30), true};
        const BackgroundTaskRequest last{taskId, QDateTime::currentDateTimeUtc().addSecs(1), true};
        scheduler.resubmitInBackground(taskId, first);
        scheduler.resubmitInBackground(taskId, last);
        // Back at once, nothing written while the lock is held.
        QCOMPARE(onDisk(), (QList<BackgroundTaskRequest>{old, other}));
        // Destroying the lock object releases the lock, which lets the waiting write go ahead.
        held.reset();
        // The replaced request moves to the end: {old, other} becomes {other, last}. Should the
        // file briefly hold first instead, the repeated comparison just tries again until the
        // final state is there.
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(), (QList<BackgroundTaskRequest>{other, last}), 5000);

        // Cancelled only: the other identifier's request stays.
        scheduler.resubmitInBackground(taskId, std::nullopt);
        QCOMPARE(scheduler.pendingTaskRequests(), QList<BackgroundTaskRequest>{other});
        // The file is sure to show the cancellation only once the queued write is through.
        scheduler.waitForBackgroundWrites();
        QCOMPARE(onDisk(), QList<BackgroundTaskRequest>{other});
    }

    // An identifier without a handler is cancelled, not submitted, and the error reaches
    // the caller's callback, on the writing thread, once.
    void aResubmissionWithoutAHandlerFailsOnTheWritingThread()
    {
        BackgroundTaskScheduler scheduler(options());
        scheduler.registerForTask(otherId, [](auto) {});
        QVERIFY(scheduler.submit(dueRequest(otherId)));
        // The callback fills the two lists on the writing thread while the test reads them on its
        // own, so both sides take this mutex.
        QMutex mutex;
        QStringList errors;
        QList<QThread *> threads;
        scheduler.resubmitInBackground(taskId, dueRequest(taskId), [&](const QString &error) {
            QMutexLocker lock(&mutex);
            errors.append(error);
            threads.append(QThread::currentThread());
        });
        // The callback must have run by the time this returns. Otherwise the lists could still be
        // empty, and the locals it captured by reference could be gone when it does run.
        scheduler.waitForBackgroundWrites();
        QMutexLocker lock(&mutex);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(taskId));
        QVERIFY(threads.first() != QThread::currentThread());
        // The failed resubmission must neither add an entry for taskId nor disturb the one otherId
        // already had.
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1);
        QCOMPARE(scheduler.pendingTaskRequests().first().identifier, otherId);
    }

    // submit() needs a handler for the identifier. Without one it returns false, names the
    // identifier in the error and leaves nothing pending.
    void submittingAnUnregisteredIdentifierFails()
    {
        BackgroundTaskScheduler scheduler(options());
        QString error;
        QVERIFY(!scheduler.submit(dueRequest(taskId), &error));
        QVERIFY(error.contains(taskId));
        QVERIFY(scheduler.pendingTaskRequests().isEmpty());
    }

    // Two different cases are refused with false: a second handler for an identifier that has one,
    // and a handler for a new identifier once start() has run. The late one must leave no trace,
    // so isRegistered() stays false.
    void registrationAfterLaunchIsRefused()
    {
        BackgroundTaskScheduler scheduler(options());
        QVERIFY(scheduler.registerForTask(taskId, [](auto) {}));
        QVERIFY(!scheduler.registerForTask(taskId, [](auto) {}));
        scheduler.start();
        QVERIFY(!scheduler.registerForTask(otherId, [](auto) {}));
        QVERIFY(!scheduler.isRegistered(otherId));
    }

    void earliestBeginDateIsHonoured()
    {
        // With a 50 ms poll the launch follows soon after the date passes; the default of five
        // seconds could overrun the three-second wait below.
        BackgroundTaskScheduler scheduler(options(50));
        QList<std::shared_ptr<BackgroundTask>> tasks;
        scheduler.registerForTask(taskId, keeping(tasks), BackgroundTaskScheduler::HandlerQueue::main);
        // The clock starts before the begin date is worked out, so time spent on submitting adds
        // to the reading and cannot make a punctual launch look early.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(scheduler.submit({taskId, QDateTime::currentDateTimeUtc().addMSecs(400), false}));
        // A look made by hand while the date is still ahead launches nothing; the launch comes
        // from the polling that start() sets going.
        QCOMPARE(scheduler.runDueTasks(), 0);
        scheduler.start();
        QTRY_COMPARE_WITH_TIMEOUT(tasks.size(), 1, 3000);
        QVERIFY(clock.elapsed() >= 400);
    }

    void networkRequirementIsHonoured_data()
    {
        QTest::addColumn<bool>("requiresNetwork");
        QTest::addColumn<bool>("networkAvailable");
        // The number of tasks the first look launches. Only needing the network while it is absent
        // holds a request back.
        QTest::addColumn<int>("launched");
        QTest::newRow("needed and present") << true << true << 1;
        QTest::newRow("needed and absent") << true << false << 0;
        QTest::newRow("not needed, absent") << false << false << 1;
    }
    void networkRequirementIsHonoured()
    {
        QFETCH(bool, requiresNetwork);
        QFETCH(bool, networkAvailable);
        QFETCH(int, launched);
        std::atomic<bool> online = networkAvailable;
        auto o = options();
        // The predicate reads the flag by reference, so changing the flag later changes what the
        // scheduler sees. The flag is declared before the scheduler and therefore outlives it.
        o.networkAvailable = [&online] { return online.load(); };
        BackgroundTaskScheduler scheduler(o);
        QList<std::shared_ptr<BackgroundTask>> tasks;
        scheduler.registerForTask(taskId, keeping(tasks), BackgroundTaskScheduler::HandlerQueue::main);
        QVERIFY(scheduler.submit(dueRequest(taskId, requiresNetwork)));

        QCOMPARE(scheduler.runDueTasks(), launched);
        // A launched request leaves the list and a held one stays: 1 - 1 gives none pending, 1 - 0
        // gives one.
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1 - launched);
        if (launched == 0) {
            // Coming online makes the waiting request due at the next look.
            online = true;
            QCOMPARE(scheduler.runDueTasks(), 1);
        }
        // By now each row has had exactly one launch, at the first look or, for the absent
        // network, at the second.
        QTRY_COMPARE_WITH_TIMEOUT(tasks.size(), 1, 2000);
    }

    void cancelRemovesRequests()
    {
        BackgroundTaskScheduler scheduler(options());
        scheduler.registerForTask(taskId, [](auto) {});
        scheduler.registerForTask(otherId, [](auto) {});
        QVERIFY(scheduler.submit(dueRequest(taskId)));
        QVERIFY(scheduler.submit(dueRequest(otherId)));

        scheduler.cancel(taskId);
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1);
        QCOMPARE(scheduler.pendingTaskRequests().first().identifier, otherId);

        // Submitted again so that cancelAll() has two requests to remove and not just one.
        QVERIFY(scheduler.submit(dueRequest(taskId)));
        scheduler.cancelAll();
        QVERIFY(scheduler.pendingTaskRequests().isEmpty());
        QCOMPARE(scheduler.runDueTasks(), 0);
        // Cancelling is remembered across a restart too.
        QVERIFY(BackgroundTaskScheduler(options()).pendingTaskRequests().isEmpty());
    }

    // A due request for an identifier whose task is still running waits in the list; completing
    // the task frees the identifier for the next launch.
    void aRunningTaskIsNotLaunchedAgainUntilItCompletes()
    {
        BackgroundTaskScheduler scheduler(options());
        QList<std::shared_ptr<BackgroundTask>> tasks;
        // Like the app's handler: the next run is asked for first of all.
        scheduler.registerForTask(
            taskId,
            [&](std::shared_ptr<BackgroundTask> task) {
                // This request is due already, so only the running task can keep it from being
                // launched.
                scheduler.submit(dueRequest(taskId));
                tasks.append(task);
            },
            BackgroundTaskScheduler::HandlerQueue::main);
        QSignalSpy finished(&scheduler, &BackgroundTaskScheduler::taskFinished);
        QVERIFY(scheduler.submit(dueRequest(taskId)));

        // The first look launches 1 and empties the list, the handler puts a request back, the
        // second look launches 0 and leaves it pending, and the look after the completion launches
        // 1 again.
        QCOMPARE(scheduler.runDueTasks(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(tasks.size(), 1, 2000);
        QCOMPARE(scheduler.runDueTasks(), 0);
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1);

        tasks.first()->setTaskCompleted(true);
        tasks.first()->setTaskCompleted(false); // only the first completion counts
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        // The arguments are the identifier, whether the task succeeded and whether it expired. Had
        // the second completion counted, the middle value would be false.
        QCOMPARE(finished.first(), (QVariantList{taskId, true, false}));
        QCOMPARE(scheduler.runningTaskCount(), 0);
        QCOMPARE(scheduler.runDueTasks(), 1);
        // Gives a signal for the ignored completion time to arrive. The task of the second launch
        // stays uncompleted and has five seconds before it expires, so the count must still be
        // one.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    void anOverdueTaskExpires()
    {
        // The task may run for 100 ms. start() is not called, so the expiry has to be watched from
        // the launch by runDueTasks() alone.
        BackgroundTaskScheduler scheduler(options(5000, 100));
        std::shared_ptr<BackgroundTask> kept;
        bool expirationHandled = false;
        scheduler.registerForTask(
            taskId,
            [&](std::shared_ptr<BackgroundTask> task) {
                task->setExpirationHandler([&, task] {
                    expirationHandled = true;
                    task->setTaskCompleted(false);
                });
                kept = task;
            },
            BackgroundTaskScheduler::HandlerQueue::main);
        QSignalSpy finished(&scheduler, &BackgroundTaskScheduler::taskFinished);
        QVERIFY(scheduler.submit(dueRequest(taskId)));
        QCOMPARE(scheduler.runDueTasks(), 1);

        QVERIFY(finished.wait(2000));
        QVERIFY(expirationHandled);
        // The expiration handler completes the task itself, with false, yet the end is still
        // reported as an expiry, and in a single signal.
        QCOMPARE(finished.first(), (QVariantList{taskId, false, true}));
        // A completion arriving after expiry is not reported again.
        kept->setTaskCompleted(true);
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(scheduler.runningTaskCount(), 0);
    }

    void headlessRunWaitsForEveryDueTask()
    {
        // The 300 ms expiry bounds the whole run, since the task that is not completed would
        // otherwise hold it for the default five seconds.
        BackgroundTaskScheduler scheduler(options(5000, 300));
        // Written by the worker and read by the main thread, hence atomic.
        std::atomic<bool> ranOffMainThread = false;
        QThread *mainThread = QThread::currentThread();
        // One task asks for its next run and completes from the worker; the other
        // never completes and expires.
        scheduler.registerForTask(taskId, [&](std::shared_ptr<BackgroundTask> task) {
            ranOffMainThread = QThread::currentThread() != mainThread;
            // One second ahead lies beyond the 300 ms or so that the run lasts, so this request is
            // not picked up by the same run and is still pending at the end.
            scheduler.submit({taskId, QDateTime::currentDateTimeUtc().addSecs(1), true});
            // The delay makes the run wait for a completion instead of finding it already made.
            QThread::msleep(50);
            task->setTaskCompleted(true);
        });
        // Letting go of the task pointer does not complete the task: it still runs into its
        // expiry.
        scheduler.registerForTask(otherId, [](std::shared_ptr<BackgroundTask>) {});
        scheduler.registerForTask(QStringLiteral("com.example.later"), [](auto) {});
        QVERIFY(scheduler.submit(dueRequest(taskId, true)));
        QVERIFY(scheduler.submit(dueRequest(otherId)));
        QVERIFY(scheduler.submit({QStringLiteral("com.example.later"), QDateTime::currentDateTimeUtc().addSecs(3600), false}));

        // The later request is an hour away: the run comes back without waiting for it.
        const auto summary = scheduler.runDueTasksAndWait();
        // The two launched tasks split into one succeeded and one expired; an expired task is not
        // counted as failed as well.
        QCOMPARE(summary.launched, 2);
        QCOMPARE(summary.succeeded, 1);
        QCOMPARE(summary.expired, 1);
        QCOMPARE(summary.failed, 0);
        QVERIFY(ranOffMainThread);
        // The headless run marks the scheduler as started without a call to start().
        QVERIFY(scheduler.isStarted());
        // The next run asked for during this one and the later task stay pending.
        QCOMPARE(scheduler.pendingTaskRequests().size(), 2);
    }

    void headlessRunWithNothingDueReturnsAtOnce()
    {
        BackgroundTaskScheduler scheduler(options());
        scheduler.registerForTask(taskId, [](auto) {});
        QCOMPARE(runBackgroundTasksHeadless(scheduler), 0);
        // argv holds pointers to writable characters, so the arguments are arrays and not string
        // literals.
        char program[] = "app";
        char flag[] = "--run-background-tasks";
        char *argv[] = {program, flag};
        // Both calls pass the same array; with a count of 1 the flag lies past the end and must
        // not be seen.
        QVERIFY(wantsHeadlessBackgroundRun(2, argv));
        QVERIFY(!wantsHeadlessBackgroundRun(1, argv));
    }

    void onlyOneInstanceRunsTasks()
    {
        // The open app holds the runner lock; a headless run started by the timer
        // meanwhile leaves the work to it.
        BackgroundTaskScheduler app(options());
        QList<std::shared_ptr<BackgroundTask>> appTasks;
        app.registerForTask(taskId, keeping(appTasks), BackgroundTaskScheduler::HandlerQueue::main);
        // Nothing is pending, so this returns 0, but the look is what makes the app's scheduler
        // take the runner lock before the headless one tries.
        QCOMPARE(app.runDueTasks(), 0);

        BackgroundTaskScheduler headless(options());
        bool headlessRan = false;
        headless.registerForTask(taskId, [&](auto) { headlessRan = true; });
        // Submitting works while another instance holds the runner lock, because writes go under a
        // lock of their own.
        QVERIFY(headless.submit(dueRequest(taskId)));
        const auto summary = headless.runDueTasksAndWait();
        // This flag tells the outcome apart from a run that found nothing due, which would also
        // have launched 0.
        QVERIFY(summary.otherInstanceRunning);
        QCOMPARE(summary.launched, 0);
        QCOMPARE(headless.pendingTaskRequests().size(), 1);

        // The request was written by the other scheduler after the app's first look, so this look
        // has to take in the file as it is now.
        QCOMPARE(app.runDueTasks(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(appTasks.size(), 1, 2000);
        QVERIFY(!headlessRan);
    }

    // A runner lock left by a killed run or a power cut must not stop every later run
    // (the headless run would end with success having run nothing); one just made may
    // be a starting instance's and is left to it.
    void abandonedRunnerLockIsTakenOver_data()
    {
        // The kind travels as an int, which test data can hold without further declarations, and
        // is turned back into the enum where it is used.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("empty, left long ago") << int(AbandonedLock::Kind::emptyAndOld) << true;
        QTest::newRow("owner process ended") << int(AbandonedLock::Kind::deadOwner) << true;
        QTest::newRow("empty, just made") << int(AbandonedLock::Kind::emptyAndFresh) << false;
    }
    void abandonedRunnerLockIsTakenOver()
    {
        QFETCH(int, kind);
        QFETCH(bool, takenOver);
        const auto o = options();
        // Made before the scheduler exists, so that its first try for the runner lock already
        // meets the abandoned one.
        QVERIFY(AbandonedLock::make(o.storagePath + QStringLiteral(".runner"), AbandonedLock::Kind(kind)));
        BackgroundTaskScheduler scheduler(o);
        int ran = 0;
        scheduler.registerForTask(taskId, [&ran](std::shared_ptr<BackgroundTask> task) {
            ++ran;
            task->setTaskCompleted(true);
        }, BackgroundTaskScheduler::HandlerQueue::main);
        QVERIFY(scheduler.submit(dueRequest(taskId)));
        // The handler is on the main queue and this call blocks the main thread, so the wait has
        // to let queued handlers run; otherwise the task would expire and not succeed.
        const auto summary = scheduler.runDueTasksAndWait();
        QCOMPARE(summary.otherInstanceRunning, !takenOver);
        QCOMPARE(summary.succeeded, takenOver ? 1 : 0);
        QCOMPARE(ran, takenOver ? 1 : 0);
        // Taking the lock over runs the task and leaves 0 pending; leaving it alone runs nothing
        // and keeps the request, 1 pending, for a later run.
        QCOMPARE(scheduler.pendingTaskRequests().size(), takenOver ? 0 : 1);
    }

    void aDamagedFileIsKeptAsideAndReplaced()
    {
        const auto o = options();
        {
            QFile file(o.storagePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The text breaks off inside an object, so it does not parse as JSON at all.
            file.write("{\"requests\": [ {\"identifier\": 4");
        }
        BackgroundTaskScheduler scheduler(o);
        // A file that cannot be parsed counts as an empty list, and the scheduler stays usable for
        // the submission that follows.
        QVERIFY(scheduler.pendingTaskRequests().isEmpty());
        scheduler.registerForTask(taskId, [](auto) {});
        QVERIFY(scheduler.submit(dueRequest(taskId)));
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1);
        QFile aside(o.storagePath + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The copy must hold the damaged bytes unchanged, because the submission has put a new
        // file in their place.
        QCOMPARE(aside.readAll(), QByteArray("{\"requests\": [ {\"identifier\": 4"));
    }

    // A request read from the file survives the next write: the file that
    // results reads back whole, nothing set aside.
    void aRequestReadFromTheFileSurvivesTheNextWrite_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QDateTime>("keptDate");
        // 12:00 at two hours east of UTC is 10:00 UTC.
        QTest::newRow("a date with an offset")
            << QByteArray("2030-06-01T12:00:00.000+02:00")
            << QDateTime(QDate(2030, 6, 1), QTime(10, 0), Qt::UTC);
        // 23:00 at five hours west is 04:00 UTC on the first day of year 10000, which a four-digit
        // year cannot express, so the date is held at the last millisecond of 9999.
        QTest::newRow("late on the last day of year 9999, west")
            << QByteArray("9999-12-31T23:00:00.000-05:00")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
        // 01:00 at five hours east is 20:00 UTC on the day before year 1 begins, so the date is
        // raised to the first instant of year 1.
        QTest::newRow("early on the first day of year 1, east")
            << QByteArray("0001-01-01T01:00:00.000+05:00")
            << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // The upper limit itself has to pass through unchanged.
        QTest::newRow("the last instant in UTC")
            << QByteArray("9999-12-31T23:59:59.999Z")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    }

    void aRequestReadFromTheFileSurvivesTheNextWrite()
    {
        QFETCH(QByteArray, written);
        QFETCH(QDateTime, keptDate);
        const auto o = options();
        {
            QFile file(o.storagePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The entry has only an identifier and a date, without a network flag, and must still
            // be read as a whole request.
            file.write("{\"requests\": [{\"identifier\": \"" + otherId.toUtf8()
                       + "\", \"earliestBeginDate\": \"" + written + "\"}]}");
        }
        {
            BackgroundTaskScheduler scheduler(o);
            QCOMPARE(scheduler.pendingTaskRequests().size(), 1);
            // Only taskId gets a handler. Its submission rewrites the file, and the request of
            // otherId has to be carried along although nothing here could run it.
            QVERIFY(scheduler.registerForTask(taskId, [](auto) {}));
            QString error;
            QVERIFY2(scheduler.submit(dueRequest(taskId), &error), qPrintable(error));
        }
        // A new scheduler sees only what was written, not what the previous one remembered.
        BackgroundTaskScheduler again(o);
        const QList<BackgroundTaskRequest> pending = again.pendingTaskRequests();
        QCOMPARE(pending.size(), 2);
        QVERIFY(!QFile::exists(o.storagePath + QStringLiteral(".damaged")));
        // Found by identifier, so the check does not depend on the order of the list.
        const auto kept = std::find_if(pending.cbegin(), pending.cend(),
                                       [](const BackgroundTaskRequest &r) { return r.identifier == otherId; });
        QVERIFY(kept != pending.cend());
        // Checked first because reading an empty optional is undefined behaviour.
        QVERIFY(kept->earliestBeginDate.has_value());
        QCOMPARE(kept->earliestBeginDate->toUTC(), keptDate);
    }

    // What a kill leaves of a write of the requests file: its whole new bytes under a
    // temporary name beside it. The start removes them while it holds the file's lock
    // (every write is made under it, the headless run's too), however young; what a write
    // under way in another process has, while that one holds the lock, stays.
    void theStartSweepsWhatAKilledWriteOfTheRequestsLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("lockHeldElsewhere");
        QTest::addColumn<bool>("removed");
        // The name of the requests file followed by a dot and six characters, the shape Qt gives
        // its temporary files.
        const QString temporary = QStringLiteral("requests.json.aB3xYz");
        QTest::newRow("just left") << temporary << 0 << false << true;
        QTest::newRow("left an hour ago") << temporary << 3600 << false << true;
        QTest::newRow("a write under way elsewhere") << temporary << 0 << true << false;
        // The word runner has six letters too, so the shape of the name alone does not tell this
        // lock from a temporary file; the sweep has to spare it, however old.
        QTest::newRow("the runner's lock") << QStringLiteral("requests.json.runner") << 3600 << false << false;
        QTest::newRow("another file's") << QStringLiteral("other.json.aB3xYz") << 3600 << false << false;
    }

    void theStartSweepsWhatAKilledWriteOfTheRequestsLeft()
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, lockHeldElsewhere);
        QFETCH(bool, removed);
        const auto o = options();
        const QString left = m_dir->filePath(name);
        {
            QFile file(left);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("{\"requests\": []}\n") > 0);
            // Flushed before the time is set, because buffered bytes reaching the disk at closing
            // would move the modification time back to now.
            QVERIFY(file.flush());
            if (ageSeconds > 0)
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                         QFileDevice::FileModificationTime));
        }
        // Constructing the object takes no lock; only the row with a write under way elsewhere
        // goes on to hold it.
        QLockFile writing(o.storagePath + QStringLiteral(".lock"));
        if (lockHeldElsewhere)
            QVERIFY(writing.tryLock(0));
        BackgroundTaskScheduler scheduler(o);
        scheduler.start();
        // Checked without waiting: the sweep has to be over when start() returns.
        QCOMPARE(QFile::exists(left), !removed);
    }

    // A lock of the requests file that cannot be made says why: a full disk or a folder
    // that refuses it is no lock held by another.
    void aLockThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("said");
        QTest::newRow("full disk") << int(SmallDisk::Refusal::full)
                                   << QStringLiteral("The lock of the task requests file cannot be written: the disk is full.");
        QTest::newRow("read-only disk") << int(SmallDisk::Refusal::readOnly)
                                        << QStringLiteral("The lock of the task requests file cannot be made: its folder "
                                                          "refuses it.");
    }

    void aLockThatCannotBeMadeSaysWhy()
    {
        QFETCH(int, refusal);
        QFETCH(QString, said);
        // The refusal needs a disk of its own; where none can be mounted the test is skipped, not
        // failed.
        SmallDisk disk(m_dir->filePath(QStringLiteral("disk")));
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.why()));
        BackgroundTaskScheduler::Options o = options();
        // The lock's name is built from this path, so it lands on the small disk as well.
        o.storagePath = disk.folder() + QStringLiteral("/requests.json");
        BackgroundTaskScheduler scheduler(o);
        QVERIFY(scheduler.registerForTask(taskId, [](auto) {}));
        // The disk starts refusing only after the scheduler is set up, so the error can only come
        // from the submission.
        QVERIFY2(disk.refuse(SmallDisk::Refusal(refusal)), qPrintable(disk.why()));
        QString error;
        QVERIFY(!scheduler.submit(dueRequest(taskId), &error));
        QCOMPARE(error, said);
    }

    void systemdUnitsAreInstalled()
    {
        QString error;
        // The path holds a space and a percent sign, both of which need care in a unit file.
        const QStringList written = SystemdUserUnits::install(QStringLiteral("/opt/Velmo Pedidos/bin/velmo%1"), &error);
        QVERIFY2(written.size() == 2, qPrintable(error));
        const QString folder = SystemdUserUnits::userUnitFolder();
        QVERIFY(folder.endsWith(QStringLiteral("/systemd/user")));

        QFile service(folder + QStringLiteral("/velmo-pedidos-background.service"));
        QVERIFY(service.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(service.readAll());
        // The quotes keep the path with its space as one argument. systemd reads a percent sign as
        // the start of a specifier, so velmo%1 is written velmo%%1, which it turns back into
        // velmo%1.
        QVERIFY2(text.contains(
                     QStringLiteral("ExecStart=/usr/bin/env \"/opt/Velmo Pedidos/bin/velmo%%1\" --run-background-tasks\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Type=oneshot")));

        QFile timer(folder + QStringLiteral("/velmo-pedidos-background.timer"));
        QVERIFY(timer.open(QIODevice::ReadOnly));
        const QString timerText = QString::fromUtf8(timer.readAll());
        QCOMPARE(timerText, SystemdUserUnits::timerUnit());
        // Enabling a timer acts on this entry; without it the timer would not be started at login.
        QVERIFY(timerText.contains(QStringLiteral("WantedBy=timers.target")));

        // A newline in the path stays inside its argument: it starts no directive.
        const QString injected = SystemdUserUnits::serviceUnit(QStringLiteral("/bin/x\nExecStartPre=/bin/evil"));
        // Both checks include the newline in front, since a directive counts only at the start of
        // a line; the same words may still stand inside the quoted argument.
        QVERIFY(!injected.contains(QStringLiteral("\nExecStartPre=")));
        QCOMPARE(injected.count(QStringLiteral("\nExecStart=")), 1);
    }
};

// Provides a QCoreApplication, whose event loop the timers and main-queue handlers need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestBackgroundTaskScheduler)
#include "tst_backgroundtaskscheduler.moc"
