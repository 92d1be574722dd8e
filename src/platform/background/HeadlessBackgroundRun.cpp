/*
 * Scans the arguments for an exact flag, and turns one blocking scheduler run into a log line and
 * an exit code.
 */
#include "platform/background/HeadlessBackgroundRun.h"

#include "platform/background/BackgroundTaskScheduler.h"

#include <QDebug>

#include <cstring>

bool wantsHeadlessBackgroundRun(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // The whole argument must match: "--run-background-tasks=1" does not count.
        if (argv[i] && std::strcmp(argv[i], runBackgroundTasksArgument) == 0)
            return true;
    }
    return false;
}

int runBackgroundTasksHeadless(BackgroundTaskScheduler &scheduler)
{
    // This call ends registration, so handlers must be registered before it.
    const auto summary = scheduler.runDueTasksAndWait();
    qInfo().noquote() << QStringLiteral("Background run: %1 launched, %2 completed, %3 failed, %4 expired")
                             .arg(summary.launched)
                             .arg(summary.succeeded)
                             .arg(summary.failed)
                             .arg(summary.expired);
    // One expiry among three launches is enough for 1.
    return summary.failed > 0 || summary.expired > 0 ? 1 : 0;
}
