#pragma once

class BackgroundTaskScheduler;

// The app's headless mode, started by the systemd user timer in place of the
// operating system waking the app: main registers its tasks as at any launch,
// then, when its arguments hold runBackgroundTasksArgument, returns the result of
// runBackgroundTasksHeadless instead of showing a window.
inline constexpr const char *runBackgroundTasksArgument = "--run-background-tasks";

// True when `argv` asks for the headless mode.
bool wantsHeadlessBackgroundRun(int argc, char **argv);

// Runs the due tasks and returns once each has completed or expired: 0 when every
// launched task succeeded (or none was due, or another instance runs them), 1 when
// one failed or expired.
int runBackgroundTasksHeadless(BackgroundTaskScheduler &scheduler);
