// The main-thread stall of a focus loss with the large catalogue in memory (nothing
// changed, then a changed catalogue) and of a quit with nothing to write, against the
// 50 ms a frame may be late. In process: the app's delegate is handed the focus loss.
// Prints "key value" lines (ms) for bench/run.

#include "support/LargeCatalogue.h"

#include "app/launch/AppDelegate.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace {
bool writeDocument(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(AppPaths::documents());
    QFile file(AppPaths::documents() + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int benchFocusLoss()
{
    const QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    LoginResult login;
    login.msg = QStringLiteral("ok");
    if (!writeDocument(AppSingleton::applicationInformationFileName(), catalogue)
        || !writeDocument(AppSingleton::loginResultFileName(), encodeJSON(login).value_or(QByteArray()))) {
        std::fprintf(stderr, "the session files cannot be written\n");
        return 1;
    }
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    if (!AppSingleton::shared().restoreStoredSession()) {
        std::fprintf(stderr, "the stored session does not read back\n");
        return 1;
    }
    AppDelegate delegate;
    auto stall = [&delegate] {
        QElapsedTimer clock;
        clock.start();
        delegate.applicationDidEnterBackground();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    double unchanged = 0;
    for (int i = 0; i < 3; ++i)
        unchanged = std::max(unchanged, stall());
    // A downloaded catalogue: a new value, so the write is due.
    ApplicationInformation downloaded = decodeJSON<ApplicationInformation>(catalogue).value();
    downloaded.images.removeLast();
    AppSingleton::shared().applicationInformation = downloaded;
    const double changed = stall();
    QElapsedTimer writing;
    writing.start();
    AppSingleton::waitForStoredSession();
    const double backgroundWrite = double(writing.nsecsElapsed()) / 1e6;
    QElapsedTimer quitting;
    quitting.start();
    delegate.applicationWillTerminate();
    const double quit = double(quitting.nsecsElapsed()) / 1e6;

    std::printf("focus_unchanged_ms %.3f\nfocus_changed_ms %.3f\nfocus_write_ms %.3f\nquit_unchanged_ms %.3f\n",
                unchanged, changed, backgroundWrite, quit);
    return 0;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session files go to the test folders, never to a real user's documents.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return benchFocusLoss();
}
