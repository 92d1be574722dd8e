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

namespace {
void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmo Pedidos"));
}

// The copy that runs on this data folder holds it; one that has just taken it may not
// listen yet, so the hand-over is tried for a few seconds. Nothing that does not fit in
// a message goes half-way: the rep is told the link is too long.
int handOverToTheRunningCopy(const QString &socketName, const std::optional<QUrl> &url)
{
    if (!UrlSchemeServer::fitsHandOver(url)) {
        qCritical().noquote() << "Velmo Pedidos ya está abierto y el enlace es demasiado largo para entregárselo.";
        return 1;
    }
    if (!socketName.isEmpty()) {
        const QDeadlineTimer deadline(3000);
        for (;;) {
            if (UrlSchemeServer::handToRunningInstance(socketName, url))
                return 0;
            if (deadline.hasExpired())
                break;
            QThread::msleep(100);
        }
    }
    qCritical().noquote() << "Velmo Pedidos ya está abierto.";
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
    int lockError = QLockFile::NoError;
    const std::unique_ptr<OwnerLock::Lock> onlyCopy =
        OwnerLock::take(QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("VelmoPedidos.lock")), &lockError);
    UrlSchemeServer instance;
    if (!onlyCopy && lockError == QLockFile::LockFailedError)
        return handOverToTheRunningCopy(instance.name(), options->url);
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
