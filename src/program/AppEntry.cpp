#include "program/AppEntry.h"

#include "app/launch/AppDelegate.h"
#include "app/launch/LaunchOptions.h"
#include "app/launch/LaunchViewController.h"
#include "app/launch/Translations.h"
#include "app/launch/UrlSchemeServer.h"
#include "app/kit/SharedStyle.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "storage/BrochureSyncTask.h"
#include "platform/background/HeadlessBackgroundRun.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/OwnerLock.h"
#include "platform/http/SystemProxy.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/KeyboardNotifications.h"
#include "program/AllScenes.h"
#include "program/SectionLinks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {
void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmo Pedidos"));
}

// Another copy listens in this session though this one holds the data folder (a copy of
// another data folder, or one that runs without the guard): the link is its. It may have
// just begun to listen, so the hand-over is tried for a few seconds.
int handOverToTheRunningCopy(const QString &socketName, const std::optional<QUrl> &url)
{
    if (!UrlSchemeServer::fitsHandOver(url)) {
        qCritical().noquote() << "Velmo Pedidos ya está abierto y el enlace es demasiado largo para entregárselo.";
        return 1;
    }
    const QDeadlineTimer deadline(3000);
    for (;;) {
        if (UrlSchemeServer::handToRunningInstance(socketName, url))
            return 0;
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    qCritical().noquote() << "Velmo Pedidos ya está abierto.";
    return 1;
}

// How long a start waits for the copy that holds the data folder: one that is ending gives
// the keychain at most a second and a half, then ends its threads.
constexpr int lockPatienceMs = 10000;

// Another copy holds the data folder. One that runs takes the link (one that has just
// taken the lock may not listen yet, so the hand-over is tried again); one that is ending
// closed its link server when its end began and lets go of the lock in moments, and this
// start then takes the lock and runs. Nothing when this start took the lock (or found it
// refused for another reason than a holder, `lockError`); else the start's exit code.
// Nothing that does not fit in a message goes half-way: the rep is told the link is too
// long.
std::optional<int> handOverOrTakeTheLock(const QString &lockPath, const QString &socketName,
                                         const std::optional<QUrl> &url,
                                         std::unique_ptr<OwnerLock::Lock> &lock, int &lockError)
{
    const bool fits = UrlSchemeServer::fitsHandOver(url);
    const QDeadlineTimer deadline(lockPatienceMs);
    bool toldOfTheWait = false;
    for (;;) {
        if (!socketName.isEmpty()) {
            // A link too long for the hand-over still brings the running copy forward.
            const std::optional<QUrl> handed = fits ? url : std::nullopt;
            if (UrlSchemeServer::handToRunningInstance(socketName, handed, 1000)) {
                if (fits)
                    return 0;
                break;
            }
        }
        lock = OwnerLock::take(lockPath, &lockError, OwnerLock::EmptyFile::free);
        if (lock || lockError != QLockFile::LockFailedError)
            return std::nullopt;
        if (deadline.hasExpired())
            break;
        if (!std::exchange(toldOfTheWait, true))
            qInfo().noquote() << "The copy that holds the data folder takes no link (it is starting or ending); this "
                                 "start waits for its lock";
        QThread::msleep(100);
    }
    qCritical().noquote() << (fits ? QStringLiteral("Velmo Pedidos ya está abierto.")
                                   : QStringLiteral("Velmo Pedidos ya está abierto y el enlace es demasiado largo para "
                                                    "entregárselo."));
    return 1;
}

int runHeadless(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppDelegate delegate;
    BrochureSyncTask::registerBrochureSyncTask({&delegate});
    // Without an answer the desktop centre stays undetermined and drops what a run posts.
    UserNotificationCenter::current().requestAuthorization(
        NotificationAuthorizationOption::alert | NotificationAuthorizationOption::sound, [](bool, const QString &) {});
    return runBackgroundTasksHeadless(BackgroundTaskScheduler::shared());
}
}

int runVelmoPedidos(int argc, char **argv, const std::function<void(AppDelegate &)> &aboutToRun)
{
    keepFreedMemoryReturnable();
    setIdentity();
    // Qt's own requests (documents, fonts) take the proxy the app's others take.
    http::useSystemProxy();
    // Before anything runs that uploads a draft or opens a saved order.
    installSectionLinks();
    if (wantsHeadlessBackgroundRun(argc, argv))
        return runHeadless(argc, argv);

    QApplication app(argc, argv);
    // The closed window ends the app through its delegate, which gives the keychain a
    // moment without holding the event loop (endApplication).
    app.setQuitOnLastWindowClosed(false);
    SharedStyle::applyLook();
    QString error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse(app.arguments(), &error);
    if (!options) {
        qCritical().noquote() << error;
        return 2;
    }
    LaunchOptions::setCurrent(*options);
    installSpanishTranslations(app);

    // One copy per data folder for the whole run: two would each send the same outbox
    // order and write the same files. The kernel frees the lock when the process ends,
    // however it ends; asking the socket who runs is no lock (two copies started at once
    // both find nobody, and two sessions of one user have two runtime folders).
    // A lock file left empty by a kill at its making is free once no process holds it.
    const QString lockPath = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("VelmoPedidos.lock"));
    int lockError = QLockFile::NoError;
    std::unique_ptr<OwnerLock::Lock> onlyCopy = OwnerLock::take(lockPath, &lockError, OwnerLock::EmptyFile::free);
    UrlSchemeServer instance;
    if (!onlyCopy && lockError == QLockFile::LockFailedError) {
        if (const std::optional<int> ended = handOverOrTakeTheLock(lockPath, instance.name(), options->url, onlyCopy,
                                                                   lockError))
            return *ended;
    }
    if (!onlyCopy)
        qCritical().noquote() << "The data folder of Velmo Pedidos cannot be locked; the app runs without that guard";
    // Without a private folder for the socket the app runs alone, without hand-over.
    if (instance.name().isEmpty())
        qCritical().noquote() << "Velmo Pedidos has no private runtime folder; links cannot be handed to it";
    else if (!instance.listen())
        return handOverToTheRunningCopy(instance.name(), options->url);

    registerAllScenes();
    KeyboardNotifications::installInputMethodBridge();

    AppDelegate delegate;
    delegate.holdsDataFolder = onlyCopy != nullptr;
    auto *window = new AppWindow;
    window->setWindowTitle(QStringLiteral("Velmo Pedidos"));
    // A tablet's screen: the window keeps its size whatever a screen or the window
    // manager asks for.
    window->keepFixedSize(AppWindow::defaultSize);
    // The initial scene, shown until the first-screen choice swaps it.
    window->setRootViewController(new LaunchViewController);
    delegate.setWindow(window);
    window->show();
    delegate.observeApplication(&app);

    delegate.setLinkServer(&instance);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, &AppDelegate::endApplication);
    QObject::connect(&instance, &UrlSchemeServer::urlReceived, &delegate, &AppDelegate::openURL);
    QObject::connect(&instance, &UrlSchemeServer::activationRequested, &delegate, [&delegate] {
        if (AppWindow *shown = delegate.window()) {
            shown->showNormal();
            shown->raise();
            shown->activateWindow();
        }
    });

    // Before the launch, so the drafts left unsent by an earlier run are uploaded by it.
    BrochureSyncTask::registerBrochureSyncTask({&delegate});
    delegate.didFinishLaunching();
    BackgroundTaskScheduler::shared().start();
    if (options->url) {
        const QUrl url = *options->url;
        QTimer::singleShot(0, &delegate, [&delegate, url] { delegate.openLaunchURL(url); });
    }
    if (aboutToRun)
        aboutToRun(delegate);
    return app.exec();
}
