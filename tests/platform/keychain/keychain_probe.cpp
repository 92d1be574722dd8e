// A small program for the keychain queue's tests, run in a process of its own:
//   keychain_probe abandon   queues work on a keychain that never answers, then ends;
//   keychain_probe save      saves an item through the queue and prints the status
//                            (run where the Secret Service's collection is locked); its
//                            store waits ten minutes before it gives up;
//   keychain_probe stalled   asks a Secret Service that does not answer (the test has
//                            stopped its process), ends at once, and prints, once the
//                            application object is gone, the keychain's threads still
//                            in the process ("joined" when there are none).
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {
QStringList keychainThreadsLeft()
{
    QStringList left;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll().trimmed());
        if (name.startsWith(QLatin1String("Keychain")))
            left.append(name);
    }
    left.sort();
    return left;
}

int stalled(int argc, char **argv)
{
    {
        QCoreApplication app(argc, argv);
        // A time-out far beyond the test's wait: only an end that gives up on the call ends
        // the probe in time.
        auto store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos probe"),
                                                             std::chrono::minutes(10));
        auto calling = std::make_shared<std::atomic<bool>>(false);
        KeychainQueue::run<KeychainStatus>(
            &app,
            [store, calling] {
                *calling = true;
                return store->copy(QStringLiteral("https://probe.example/")).status;
            },
            [](KeychainStatus) { std::puts("answered"); });
        QDeadlineTimer deadline(10000);
        while (!*calling && !deadline.hasExpired())
            QThread::msleep(5);
    }
    // A thread that has just ended may take a moment to leave the process's list.
    QDeadlineTimer leaving(5000);
    QStringList left = keychainThreadsLeft();
    while (!left.isEmpty() && !leaving.hasExpired()) {
        QThread::msleep(20);
        left = keychainThreadsLeft();
    }
    std::puts(left.isEmpty() ? "joined" : qPrintable(QStringLiteral("left: ") + left.join(u", ")));
    std::fflush(stdout);
    return 0;
}
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "stalled") == 0)
        return stalled(argc, argv);
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == QLatin1String("abandon")) {
        auto held = std::make_shared<InMemoryKeychain>();
        held->hold(true);
        KeychainQueue::run<KeychainStatus>(
            &app, [held] { return held->copy(QStringLiteral("server")).status; },
            [](KeychainStatus) { std::puts("answered"); });
        QTimer::singleShot(50, &app, &QCoreApplication::quit);
        const int code = app.exec();
        std::puts(KeychainQueue::waitForPending(std::chrono::milliseconds(200)) ? "done" : "pending");
        std::fflush(stdout);
        return code;
    }
    if (mode == QLatin1String("save")) {
        // A time-out far beyond the test's wait: only a refusal at once ends the probe in time.
        auto store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos probe"),
                                                             std::chrono::minutes(10));
        KeychainQueue::run<KeychainStatus>(
            &app, [store] { return store->add(QStringLiteral("https://probe.example/"), QStringLiteral("p"), "p"); },
            [](KeychainStatus status) {
                std::puts(qPrintable(describeKeychainStatus(status)));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        return app.exec();
    }
    return 2;
}
