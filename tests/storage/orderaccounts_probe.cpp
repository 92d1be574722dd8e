// A start of the app that logs in as another account, in a process of its own, for the
// tests that stop it in the middle of the change of hands:
//   orderaccounts_probe <organization> <application> <account>
// takes the orders folder of the test's data folder (the test's names give its folders)
// over for <account>, with the order in progress the test names, and prints "taken" or
// "refused" and how many changes of the file system it made. VELMO_PROBE_KILL_AT and
// VELMO_PROBE_FAIL_FROM stop it there (FileSystemStops.cpp).
#include "FileSystemStops.h"

#include "storage/OrderAccounts.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: orderaccounts_probe <organization> <application> <account>\n");
        return 2;
    }
    QCoreApplication::setOrganizationName(arguments.at(1));
    QCoreApplication::setApplicationName(arguments.at(2));
    QStandardPaths::setTestModeEnabled(true);
    OrderAccounts::setOrderInProgress(
        {qEnvironmentVariable("VELMO_PROBE_IN_PROGRESS").split(QLatin1Char(','), Qt::SkipEmptyParts), {}, {}});
    // The start makes the store's folders before anyone logs in.
    const OrderDiskManager store;
    FileSystemStops::arm();
    const bool taken = OrderAccounts(store).takeOver(arguments.at(3));
    FileSystemStops::disarm();
    std::printf("%s %ld\n", taken ? "taken" : "refused", FileSystemStops::changesMade());
    std::fflush(stdout);
    return 0;
}
