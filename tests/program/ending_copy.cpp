// The program as its entry function makes it, with a keychain that holds the end back
// until it is told to answer: a copy whose end a test can hold open as long as it needs.
// Told on its standard input: "close" closes the window as a rep does (it prints
// "closing" once the end has begun); "answer" lets the keychain answer, and the end go on.
#include "app/launch/AppDelegate.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/ui/AppWindow.h"
#include "program/AppEntry.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>

#include <chrono>
#include <cstdio>
#include <memory>

#include <unistd.h>

int main(int argc, char **argv)
{
    auto held = std::make_shared<InMemoryKeychain>();
    held->hold(true);
    return runVelmoPedidos(argc, argv, [held](AppDelegate &delegate) {
        // Only the answer ends the wait.
        delegate.keychainPatienceAtExit = std::chrono::minutes(10);
        KeychainQueue::run<KeychainStatus>(
            nullptr,
            [held](std::function<void(KeychainStatus)> answer) {
                held->copy(QStringLiteral("https://pedidos.example/"),
                           [answer](const KeychainCopyResult &result) { answer(result.status); });
            },
            {});
        // After the delegate's own: the end has begun when this prints.
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] {
            std::puts("closing");
            std::fflush(stdout);
        });
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, qApp, [input, held, &delegate] {
            char bytes[256];
            const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (got <= 0) {
                input->setEnabled(false);
                return;
            }
            const QByteArray told(bytes, qsizetype(got));
            if (told.contains("close")) {
                if (AppWindow *window = delegate.window())
                    window->close();
            }
            if (told.contains("answer"))
                held->hold(false);
        });
    });
}
