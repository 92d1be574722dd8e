// The offline start with a large stored catalogue, until the home screen has painted:
// both session files are read back and decoded, the main navigation scene is made and
// shown in the window, and the home screen builds its grid and paints once.

#include "LargeCatalogue.h"

#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "core/AppSingleton.h"
#include "core/DocumentFiles.h"
#include "core/JSONCoders.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QPaintEvent>
#include <QWidget>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

// Three benchmarks share one process and one QApplication: a start driven from session files on
// disk, a plain widget, and a JSON parse. main settles the platform and the test folders before
// the application exists, then registers scenes before any benchmark runs. Both window benchmarks
// wait in a local event loop for a paint or a 20-second timeout, and tear their window down with
// the clock paused.
void registerHomeScenes();

namespace {
LoginResult everySection()
{
    LoginResult r;
    r.msg = QStringLiteral("ok");
    r.showBeerBrochures = r.showBeveragesVitrina = r.showBeveragesBrochures = r.showFoodBrochures = true;
    r.showSellingSheet = r.showFlyer = r.showChalkboard = r.showCarteleria = r.showActivations = true;
    r.showTextile = r.showVideoBrochure = r.showMantelBrochure = r.showEncarteBrochure = true;
    r.appShowWineA4 = r.appShowWineOrder = r.appShowWineTextil = true;
    return r;
}

// QSaveFile writes to a temporary file and commit() puts it in place. The && chain stops at the
// first failure, so a short write never replaces an existing file.
bool writeDocument(const QString &name, const QByteArray &bytes)
{
    QSaveFile file(AppPaths::documents() + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void BM_OfflineStartUntilHomePainted(benchmark::State &state)
{
    const QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    if (!writeDocument(AppSingleton::applicationInformationFileName(), catalogue)
        || !writeDocument(AppSingleton::loginResultFileName(), encodeJSON(everySection()).value_or(QByteArray()))) {
        state.SkipWithError("the session files cannot be written");
        return;
    }
    // Set before the loop, so every start measured here gets "not connected" from this check.
    HomeShell::setConnectivityCheck([] { return false; });
    for (auto _ : state) {
        // A new singleton for each iteration makes the restore start from the files again, not
        // from the session the previous iteration left in memory.
        AppSingleton::installShared(std::make_unique<AppSingleton>());
        if (!AppSingleton::shared().restoreStoredSession()) {
            state.SkipWithError("the stored session does not read back");
            return;
        }
        auto *navigation = Storyboard(HomeShell::mainStoryboard)
                               .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
        // A failed instantiation gives a null home too, so the one check below covers both cases.
        auto *home = navigation ? qobject_cast<WelcomeViewController *>(navigation->rootViewController()) : nullptr;
        if (!home) {
            state.SkipWithError("no home scene");
            return;
        }
        QEventLoop loop;
        QObject::connect(home, &WelcomeViewController::firstPaint, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timeout still pending when the iteration
        // ends dies with it and cannot disturb a later one.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        bool painted = false;
        QObject::connect(home, &WelcomeViewController::firstPaint, [&painted] { painted = true; });
        auto window = std::make_unique<AppWindow>();
        window->setRootViewController(navigation);
        window->show();
        // quit() on a loop that is not yet running is lost. If the paint came during show(),
        // exec() would sit until the 20-second timer.
        if (!painted)
            loop.exec();
        if (!painted) {
            state.SkipWithError("the home screen never painted");
            return;
        }
        state.PauseTiming();
        window.reset();
        // No outer event loop runs between iterations, so deleteLater() objects are destroyed here
        // by hand and do not pile up in the next measurement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["catalogue_MB"] = double(catalogue.size()) / (1024.0 * 1024.0);
}
// Wall time counts because a start that waits in an event loop uses little CPU time while it
// waits.
BENCHMARK(BM_OfflineStartUntilHomePainted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two yardsticks the start is measured against: a bare Qt window of the same size
// shown until its first paint, and the bare parse of the same catalogue bytes.
class PaintSignallingWidget : public QWidget
{
public:
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (painted)
            painted();
    }
};

void BM_BareWindowUntilPainted(benchmark::State &state)
{
    for (auto _ : state) {
        QEventLoop loop;
        bool painted = false;
        // Declared after loop and painted, the window is destroyed before them, also on the early
        // return, so the callback's references stay valid.
        auto window = std::make_unique<PaintSignallingWidget>();
        window->painted = [&] {
            painted = true;
            loop.quit();
        };
        window->resize(1024, 768);
        window->show();
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!painted)
            loop.exec();
        if (!painted) {
            state.SkipWithError("the bare window never painted");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareParseOfStoredCatalogue(benchmark::State &state)
{
    const QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    for (auto _ : state) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(catalogue, &error);
        // Invalid input yields a null document, which would otherwise be timed as a very fast
        // parse.
        if (error.error != QJsonParseError::NoError) {
            state.SkipWithError("the catalogue does not parse");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_BareParseOfStoredCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    // A platform chosen by the caller wins. The variable must be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session files go to the test folders, never to a real user's documents.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    registerHomeScenes();
    // QApplication has already removed the options it recognises from argc and argv, so the
    // benchmark library sees only the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
