// A small program for the keychain queue's tests, run in a process of its own:
//   keychain_probe abandon   queues work on a keychain that never answers, then ends;
//   keychain_probe save      saves an item through the queue and prints the status
//                            (run where the Secret Service's collection is locked); its
//                            store waits ten minutes before it gives up;
//   keychain_probe timeout   asks a Secret Service that does not answer (the test has
//                            stopped its process) through a store whose time-out is one
//                            second; prints the status it fails with, then whether the
//                            event loop kept turning meanwhile ("loop went on");
//   keychain_probe stalled   asks a Secret Service that does not answer (the test has
//                            stopped its process), ends at once, and prints, once the
//                            application object is gone, whether the call was answered
//                            ("abandoned" when it was not) and the threads named for the
//                            keychain in the process (none: it has no thread of ours).
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <memory>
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
    auto answered = std::make_shared<bool>(false);
    {
        QCoreApplication app(argc, argv);
        // A time-out far beyond the test's wait: only an end that gives up on the call ends
        // the probe in time.
        auto store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos probe"),
                                                             std::chrono::minutes(10));
        KeychainQueue::run<KeychainStatus>(
            &app,
            [store](std::function<void(KeychainStatus)> answer) {
                store->copy(QStringLiteral("https://probe.example/"),
                            [answer](const KeychainCopyResult &result) { answer(result.status); });
            },
            [answered](KeychainStatus) { *answered = true; });
        // Long enough for the call to reach the stopped Secret Service.
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
        app.exec();
    }
    const QStringList left = keychainThreadsLeft();
    std::puts(*answered ? "answered" : "abandoned");
    std::puts(left.isEmpty() ? "no keychain thread" : qPrintable(QStringLiteral("left: ") + left.join(u", ")));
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
            &app,
            [held](std::function<void(KeychainStatus)> answer) {
                held->copy(QStringLiteral("server"), [answer](const KeychainCopyResult &result) { answer(result.status); });
            },
            [](KeychainStatus) { std::puts("answered"); });
        QTimer::singleShot(50, &app, &QCoreApplication::quit);
        const int code = app.exec();
        std::puts(KeychainQueue::isIdle() ? "done" : "pending");
        std::fflush(stdout);
        return code;
    }
    if (mode == QLatin1String("timeout")) {
        auto store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos probe"),
                                                             std::chrono::seconds(1));
        int turns = 0;
        QTimer turning;
        QObject::connect(&turning, &QTimer::timeout, &app, [&turns] { ++turns; });
        turning.start(20);
        KeychainQueue::run<KeychainStatus>(
            &app,
            [store](std::function<void(KeychainStatus)> answer) {
                store->copy(QStringLiteral("https://probe.example/"),
                            [answer](const KeychainCopyResult &result) { answer(result.status); });
            },
            [&turns](KeychainStatus status) {
                std::puts(qPrintable(describeKeychainStatus(status)));
                std::puts(turns > 0 ? "loop went on" : "loop held");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        // Far beyond the store's time-out: a store that never gives up is cut short here.
        QTimer::singleShot(30000, &app, [] {
            std::puts("no answer");
            std::fflush(stdout);
            QCoreApplication::exit(4);
        });
        return app.exec();
    }
    if (mode == QLatin1String("save")) {
        // A time-out far beyond the test's wait: only a refusal at once ends the probe in time.
        auto store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos probe"),
                                                             std::chrono::minutes(10));
        KeychainQueue::run<KeychainStatus>(
            &app,
            [store](std::function<void(KeychainStatus)> answer) {
                store->add(QStringLiteral("https://probe.example/"), QStringLiteral("p"), "p", answer);
            },
            [](KeychainStatus status) {
                std::puts(qPrintable(describeKeychainStatus(status)));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        return app.exec();
    }
    return 2;
}
