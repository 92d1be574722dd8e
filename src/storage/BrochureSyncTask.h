#pragma once

#include <QString>

#include <memory>

class BackgroundTask;
class BackgroundTaskScheduler;
class UserNotificationCenterDelegate;

// The background task "com.Velmo.brochures": brochure drafts that the server never
// accepted are posted later as save-in-the-cloud orders, at most two per run, while
// the app runs or in the headless mode the system timer starts. A draft the server
// accepts is rewritten with its order id and the user is told "Pedido guardado".
// Every run first asks for the next one.
//
// A run takes the drafts least recently tried first (never tried before any), so a
// draft the server keeps refusing does not hold back the others; it leaves out a
// draft whose upload is already under way (the send screen's immediate upload, in
// this process or another), and never posts a draft the server has accepted, even
// when its rewrite with the id failed: that rewrite is tried again instead. Every
// upload goes under the draft's key, so asking again about a draft whose last upload
// had no answer is no second order at a back office that honours the key.
namespace BrochureSyncTask {

inline const QString identifier = QStringLiteral("com.Velmo.brochures");
inline constexpr int uploadsPerRun = 2;

struct Options {
    // Made the notification centre's delegate when a run posts "Pedido guardado"
    // (the app delegate); null leaves the delegate as it is.
    UserNotificationCenterDelegate *notificationDelegate = nullptr;
};

// Registers the task's launch handler; the app calls it while launching, before the
// scheduler starts, and the headless mode the same way. False when the scheduler
// refuses (already started, or registered before).
bool registerBrochureSyncTask(BackgroundTaskScheduler &scheduler, Options options = {});
bool registerBrochureSyncTask(Options options = {});

// Submits the next run, one second from now, with a network; replaces a pending one.
// A refusal is written to the console ("Could not schedule brochures sync: ...").
void scheduleBrochuresSync(BackgroundTaskScheduler &scheduler);
void scheduleBrochuresSync();
// Cancels the pending run, then schedules one anew, and puts the systemd timer in
// place that runs it with the app closed (the uploader does this, for a draft it
// was given to upload).
void rescheduleBrochuresSync();

// The body of one run (the launch handler calls it on the scheduler's worker).
void handleBrochuresSyncTask(std::shared_ptr<BackgroundTask> task, BackgroundTaskScheduler &scheduler,
                             Options options = {});

} // namespace BrochureSyncTask
