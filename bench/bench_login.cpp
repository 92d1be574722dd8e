// The first minutes after a login, through the real home screen, with the large
// catalogue, each figure beside a yardstick of the same run:
//  - the longest main-thread stall while the catalogue answer is handled (download,
//    decode, storing, the refresh's start) against the 50 ms a frame may be late;
//  - the cold image refresh the screen starts against curl fetching the same URLs six at
//    a time;
//  - the chain upload of 100 pending orders the screen sends next against curl posting
//    the same orders in sequence;
//  - the resident memory once all that is over against the catalogue file (a bound of
//    six times its size);
//  - the first quit after that login, until the process has ended, against the frame
//    budget (a bound of three frames).
//
// The app runs in a child process (a fresh process, so its memory and its quit are its
// own): `bench_login --child <base address>`. The parent serves it from the back-office
// peer on a thread of its own and runs curl against the same peer.

#include "BenchSupport.h"
#include "LargeCatalogue.h"

#include "app/AppScenes.h"
#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "model/brochure/SaveBrochuresOrder.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"
#include "support/BackofficePeer.h"
#include "support/ResidentMemory.h"
#include "support/TestImages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif
#include <ctime>
#include <unistd.h>

namespace {
// VELMO_BENCH_ORDERS sets another length of the chain (a profile wants a longer one).
int ordersInChain()
{
    static const int orders = [] {
        bool ok = false;
        const int wanted = qEnvironmentVariableIntValue("VELMO_BENCH_ORDERS", &ok);
        return ok && wanted > 0 ? wanted : 100;
    }();
    return orders;
}
const char *const endpointKeys[] = {"appInformationURL", "userInformation", "sendRawOrder", "loginURL"};

QByteArray sampleOrderBytes()
{
    QFile file(QStringLiteral(VELMO_SAMPLE_ORDER));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample order missing");
    return file.readAll();
}

LoginResult loginAnswer()
{
    LoginResult login;
    login.msg = QStringLiteral("ok");
    login.showBeerBrochures = login.showCarteleria = login.showSellingSheet = login.showTextile = true;
    login.sendOrderInformation = true;
    return login;
}

// CLOCK_MONOTONIC in seconds: the clock `perf record -k mono` stamps samples with, so a
// profile can be cut to the upload's window.
double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Since the process started: the verbose lines and the probe's window share it.
const QElapsedTimer &processClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

// How late the main thread's event loop comes back to a 1 ms timer: the longest gap
// between two of its turns, within a window of time.
class StallProbe : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_recording && now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestEndedAt = elapsedMs(processClock());
            }
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    void record(bool on)
    {
        m_last = m_clock.nsecsElapsed();
        m_recording = on;
        if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE"))
            std::fprintf(stderr, "at %.1f ms: stall probe %s\n", elapsedMs(processClock()), on ? "on" : "off");
    }
    double longestMs() const { return double(m_longest) / 1e6; }
    // When the longest stall ended, on the process clock.
    double longestEndedAtMs() const { return m_longestEndedAt; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    double m_longestEndedAt = 0;
    bool m_recording = false;
};

// --- the app's side ---------------------------------------------------------------

int runChild(const QString &base)
{
    // As the app's main does (the parent's side is only the yardsticks' and the peer's).
    keepFreedMemoryReturnable();
    QStandardPaths::setTestModeEnabled(true);
    registerAppScenes();
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = base + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
    HomeShell::setConnectivityCheck([] { return true; });

    // What a login on the login screen leaves: its answer in the session (asking for the
    // copy of the pending orders), the orders in the outbox, nothing stored yet.
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    AppSingleton::shared().loginResult = loginAnswer();
    const auto order = decodeJSON<SaveBrochuresOrder>(sampleOrderBytes());
    if (!order.ok())
        qFatal("the sample order does not decode");
    for (int i = 0; i < ordersInChain(); ++i) {
        if (!OrderDiskManager::shared().saveOrder(QStringLiteral("Pedido %1").arg(i), *order,
                                                  OrderDiskManager::DirectoryName::outbox))
            qFatal("the pending orders cannot be written");
    }

    AppDelegate delegate;
    auto *window = new AppWindow;
    window->setFixedSize(AppWindow::defaultSize);
    delegate.setWindow(window);
    window->show();
    delegate.observeApplication(qApp);
    auto *navigation = Storyboard(HomeShell::mainStoryboard)
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    auto *home = navigation ? qobject_cast<WelcomeViewController *>(navigation->rootViewController()) : nullptr;
    if (!home)
        qFatal("no home screen");
    home->downloadApplicationInformation = true;

    StallProbe probe;
    QElapsedTimer clock;
    double adopted = -1, uploadStarted = -1, uploadEnded = -1, refreshEnded = -1;
    double uploadStartedAt = 0, uploadEndedAt = 0;
    bool silentRunningAtUpload = false;
    // The probe starts once the catalogue's request has gone out (the refresh's own text,
    // the second one after the showing's) and the screen has painted for the first time:
    // the first paint of the home screen is not the answer's.
    int informationTexts = 0;
    bool painted = false;
    bool recording = false;
    auto startProbe = [&] {
        if (!recording && painted && informationTexts >= 2 && adopted < 0) {
            recording = true;
            probe.record(true);
        }
    };
    QObject::connect(home, &WelcomeViewController::firstPaint, home, [&] {
        // Emitted inside that paint: the probe starts once it is over.
        QTimer::singleShot(0, home, [&] {
            painted = true;
            startProbe();
        });
    });
    QObject::connect(home, &WelcomeViewController::veilTextChanged, home, [&](const QString &text) {
        if (text == WelcomeViewController::updatingInformationText()) {
            ++informationTexts;
            startProbe();
        }
        if (adopted < 0 && text.startsWith(QStringLiteral("Actualizando imágenes 0/"))) {
            if (!recording) {
                std::fprintf(stderr, "the catalogue came before the home screen's first paint\n");
                recording = true;
                probe.record(true);
            }
            adopted = elapsedMs(clock);
            // The refresh's start belongs to the handling of the answer: a few frames more.
            QTimer::singleShot(200, home, [&probe] { probe.record(false); });
        }
        if (uploadStarted < 0 && text.startsWith(QLatin1String("Enviando pedidos 0/"))) {
            uploadStarted = elapsedMs(clock);
            uploadStartedAt = monotonicSeconds();
            // Under callgrind, the profile holds the upload alone.
            CALLGRIND_ZERO_STATS;
            silentRunningAtUpload = home->silentImagePrefetcher() && !home->silentImagePrefetcher()->isFinished();
        }
    });
    clock.start();
    delegate.setRootViewController(navigation);
    const bool ended = spinUntil(
        [&] {
            ImagePrefetcher *progress = home->imagePrefetcher();
            ImagePrefetcher *silent = home->silentImagePrefetcher();
            if (refreshEnded < 0 && progress && silent && progress->isFinished() && silent->isFinished())
                refreshEnded = elapsedMs(clock);
            if (uploadStarted >= 0 && uploadEnded < 0 && home->progressVeilView->isHidden()) {
                uploadEnded = elapsedMs(clock);
                uploadEndedAt = monotonicSeconds();
                CALLGRIND_DUMP_STATS_AT("upload");
            }
            return refreshEnded >= 0 && uploadEnded >= 0;
        },
        300000);
    if (!ended) {
        std::fprintf(stderr, "the refresh and upload did not end (catalogue at %.0f ms, upload at %.0f ms)\n", adopted,
                     uploadStarted);
        return 1;
    }
    // The refresh's last answers and deleted objects settle.
    spinUntil([] { return false; }, 500);
    if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE"))
    {
        std::fprintf(stderr, "the longest stall, %.1f ms, ended at %.1f ms\n", probe.longestMs(),
                     probe.longestEndedAtMs());
        std::fprintf(stderr, "the upload ran from %.6f to %.6f s on the monotonic clock\n", uploadStartedAt,
                     uploadEndedAt);
    }
    std::printf("stall %.3f\n", probe.longestMs());
    std::printf("refresh %.3f\n", refreshEnded - adopted);
    std::printf("upload %.3f\n", uploadEnded - uploadStarted);
    std::printf("overlap %d\n", silentRunningAtUpload ? 1 : 0);
#ifdef __GLIBC__
    if (qEnvironmentVariableIsSet("VELMO_BENCH_MALLOC_STATS"))
        malloc_stats();
#endif
    std::printf("ready\n");
    std::fflush(stdout);
    // Under a heap profiler, what is still allocated at this point is what it reports as
    // leaked when the process ends here.
    if (qEnvironmentVariableIsSet("VELMO_BENCH_END_WHEN_SETTLED")) {
        QThread::sleep(2);
        std::_Exit(0);
    }

    // "quit" on stdin ends the app the way closing its window does.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QElapsedTimer terminating;
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&terminating] {
        terminating.start();
        QCoreApplication::quit();
    });
    const int status = qApp->exec();
    if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE"))
        std::fprintf(stderr, "quit handlers done after %.1f ms\n", elapsedMs(terminating));
    return status;
}

// --- the yardsticks' side ---------------------------------------------------------

int runParent(const QString &program)
{
    const QByteArray png = TestImages::png(Qt::darkRed, 48);
    QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    PeerOnThread peer([png, &catalogue](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, png, 0, "image/png", {}, 0};
        if (request.path == QLatin1String("/api/appInformationURL"))
            return ScriptedAnswer::json(200, catalogue);
        if (request.path == QLatin1String("/api/userInformation"))
            return ScriptedAnswer::json(200, QJsonDocument(loginAnswer().toJson()).toJson(QJsonDocument::Compact));
        if (request.path == QLatin1String("/api/sendRawOrder"))
            return ScriptedAnswer::json(200, "{}");
        return std::nullopt;
    });
    if (!peer.isListening()) {
        std::fprintf(stderr, "the back-office peer cannot listen\n");
        return 1;
    }
    catalogue.replace("http://127.0.0.1:8080", peer.baseAddress().toUtf8());
    const auto decoded = decodeJSON<ApplicationInformation>(catalogue);
    if (!decoded.ok()) {
        std::fprintf(stderr, "the large catalogue does not decode\n");
        return 1;
    }
    QList<QUrl> imageUrls;
    for (qint64 type : {HashedResource::prefetchWithProgress, HashedResource::prefetchInBackground})
        for (const HashedResource &image : decoded->imagesToPrefetch(type))
            imageUrls.append(image.downloadURL);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // VELMO_BENCH_CHILD_PREFIX runs the app's side under a profiler, e.g.
    // "valgrind --tool=callgrind --collect-atstart=no" or "perf record -k mono -g".
    QStringList command = QString::fromLocal8Bit(qgetenv("VELMO_BENCH_CHILD_PREFIX")).split(u' ', Qt::SkipEmptyParts);
    command << program << QStringLiteral("--child") << peer.baseAddress();
    child.start(command.takeFirst(), command);
    QHash<QString, double> figures;
    const bool ready = spinUntil(
        [&] {
            while (child.canReadLine()) {
                const QList<QByteArray> words = child.readLine().trimmed().split(' ');
                figures.insert(QString::fromUtf8(words.value(0)), words.value(1).toDouble());
            }
            return figures.contains(QStringLiteral("ready")) || child.state() == QProcess::NotRunning;
        },
        300000);
    if (!ready || !figures.contains(QStringLiteral("ready"))) {
        std::fprintf(stderr, "the app did not get through its login\n");
        child.kill();
        child.waitForFinished(5000);
        return 1;
    }
    const qint64 resident = residentKiB(QString::number(child.processId()));
    // Where that memory is, mapping by mapping, for a closer look.
    if (const QString path = qEnvironmentVariable("VELMO_BENCH_SMAPS"); !path.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/%1/smaps").arg(child.processId()));
        QFile copy(path);
        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(smaps.readAll());
    }

    // The yardsticks, while the app sits idle.
    QList<double> curlRefreshes, curlUploads;
    const QByteArray order = sampleOrderBytes();
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir folder;
        if (const auto ms = curlImages(imageUrls, folder.path()))
            curlRefreshes.append(*ms);
        if (const auto ms = curlChain(peer.baseAddress() + QStringLiteral("/api/sendRawOrder"), order, ordersInChain()))
            curlUploads.append(*ms);
    }
    std::sort(curlRefreshes.begin(), curlRefreshes.end());
    std::sort(curlUploads.begin(), curlUploads.end());

    QElapsedTimer quitting;
    quitting.start();
    child.write("quit\n");
    const bool quit = spinUntil([&child] { return child.state() == QProcess::NotRunning; }, 60000);
    const double quitMs = elapsedMs(quitting);
    if (!quit)
        child.kill();

    printRow(QStringLiteral("longest main-thread stall while the catalogue answer is handled"),
             figures.value(QStringLiteral("stall")), QStringLiteral("frame budget"), 50.0, 1.0);
    printRow(QStringLiteral("cold image refresh through the home screen (%1 images)").arg(imageUrls.size()),
             figures.value(QStringLiteral("refresh")), QStringLiteral("curl --parallel-max 6"),
             curlRefreshes.value(curlRefreshes.size() / 2), 2.0);
    printRow(QStringLiteral("chain upload of %1 orders through the home screen%2")
                 .arg(ordersInChain())
                 .arg(figures.value(QStringLiteral("overlap")) > 0 ? QStringLiteral(" (beside the silent prefetch)")
                                                                  : QString()),
             figures.value(QStringLiteral("upload")), QStringLiteral("curl in sequence"),
             curlUploads.value(curlUploads.size() / 2), 2.0);
    const double fileMiB = double(catalogue.size()) / (1024.0 * 1024.0);
    const double residentMiB = double(resident) / 1024.0;
    std::printf("| resident memory after a login | %.1f MiB | catalogue file %.1f MiB | %.2f× | ≤ 6.0× %s |\n",
                residentMiB, fileMiB, residentMiB / fileMiB, residentMiB <= 6.0 * fileMiB ? "ok" : "OVER");
    printRow(QStringLiteral("first quit after a login, until the process has ended"), quitMs,
             QStringLiteral("frame budget"), 50.0, 3.0);
    return quit && child.exitCode() == 0 ? 0 : 1;
}
}

// With VELMO_BENCH_VERBOSE, every event the main thread takes longer than 20 ms over is
// named on stderr: where a stall comes from.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_verbose || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const int type = event->type();
        QByteArray name = receiver->metaObject()->className();
        for (QObject *up = receiver->parent(); up; up = up->parent())
            name += QByteArray(" < ") + up->metaObject()->className();
        const bool handled = QApplication::notify(receiver, event);
        if (clock.elapsed() > 20)
            std::fprintf(stderr, "at %.1f ms: slow event %d to %s: %lld ms\n", elapsedMs(processClock()), type,
                         name.constData(), qlonglong(clock.elapsed()));
        return handled;
    }

private:
    bool m_verbose = qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE");
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmo Pedidos"));
    processClock();
    TimedApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--child"))
        return runChild(arguments.at(2));
    return runParent(QCoreApplication::applicationFilePath());
}
