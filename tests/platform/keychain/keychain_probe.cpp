// A small program for the keychain queue's tests, run in a process of its own:
//   keychain_probe abandon   queues work on a keychain that never answers, then ends;
//   keychain_probe save      saves an item through the queue and prints the status
//                            (run where the Secret Service's collection is locked); its
//                            store waits ten minutes before it gives up.
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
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
