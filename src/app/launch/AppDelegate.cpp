#include "app/launch/AppDelegate.h"

#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/LaunchOptions.h"
#include "app/launch/LaunchSettingKeys.h"
#include "app/launch/LaunchViewController.h"
#include "app/launch/RootSwapSnapshot.h"
#include "app/launch/URLParser.h"
#include "app/launch/UrlSchemeServer.h"
#include "app/kit/VeilView.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/DocumentFiles.h"
#include "session/NetworkManager.h"
#include "session/TokenRefreshInstall.h"
#include "platform/analytics/Analytics.h"
#include "platform/background/SystemdUserTimer.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/foundation/UserTurn.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/push/PushClient.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderAccounts.h"
#include "storage/OrderSyncManager.h"

#include <QDateTime>
#include <QEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
constexpr const char *tokenRefreshInstalledProperty = "velmoTokenRefreshInstalled";

QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}

QStringList &sectionDocumentFiles()
{
    static QStringList fileNames;
    return fileNames;
}

// Deletes `old` once `shown`, the window that replaced it, has had its first frame: a
// whole screen taken apart (its lists' rows, its native window and picture buffer) costs
// milliseconds the new screen's first frame should not wait for. A window that is never
// exposed (a window system that shows nothing) lets the old one go after a second.
class ReleaseAfterFirstFrame : public QObject {
public:
    ReleaseAfterFirstFrame(QWindow *shown, AppWindow *old) : QObject(old), m_shown(shown)
    {
        shown->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { release(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints on its expose, after this filter: the old one goes after that.
        if (watched == m_shown && event->type() == QEvent::Expose && m_shown->isExposed())
            QTimer::singleShot(0, this, [this] { release(); });
        return false;
    }

private:
    void release()
    {
        if (m_shown)
            m_shown->removeEventFilter(this);
        parent()->deleteLater();
    }

    QPointer<QWindow> m_shown;
};

bool holdsInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
}

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate()
{
    if (m_switchersInstalled) {
        HomeShell::setRootSwitcher({});
        HomeShell::setScreenSwitcher({});
        OrderSyncManager::setOrdersScreenOpener({});
        reachability::setProbeWaitShownBy({});
    }
    delete m_connectionCheckVeil;
    if (m_notificationDelegate && UserNotificationCenter::current().delegate() == this)
        UserNotificationCenter::current().setDelegate(nullptr);
    abandonPendingRoot();
    delete m_preparedWindow;
    delete m_window;
    for (const QPointer<AppWindow> &replaced : std::as_const(m_replacedWindows))
        delete replaced;
}

void AppDelegate::showConnectionCheckWait(bool waiting)
{
    if (!waiting) {
        VeilView::setShown(m_connectionCheckVeil, false);
        delete m_connectionCheckVeil;
        return;
    }
    AppWindow *window = m_window;
    if (!window || !window->isVisible() || m_connectionCheckVeil)
        return;
    auto *veil = new VeilView(window);
    veil->setGeometry(window->rect());
    VeilView::setShown(veil, true);
    // The main thread waits next: the veil is drawn now, not at the next turn of the loop.
    veil->repaint();
    m_connectionCheckVeil = veil;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate();
}

QString AppDelegate::storyboardName(RootScreen screen)
{
    return screen == RootScreen::launch ? QStringLiteral("LaunchScreen") : Storyboard::mainName();
}

QString AppDelegate::sceneIdentifier(RootScreen screen)
{
    switch (screen) {
    case RootScreen::mainNavigation:
        return QStringLiteral("MainNavigationControllerIdentifier");
    case RootScreen::loginNavigation:
        return QStringLiteral("LoginNavigationControllerIdentifier");
    case RootScreen::launch:
        return QStringLiteral("LaunchViewControllerIdentifier");
    case RootScreen::allOrders:
        return QStringLiteral("AllOrdersControllerIdentifier");
    }
    return {};
}

ViewController *AppDelegate::instantiate(RootScreen screen) const
{
    return Storyboard(storyboardName(screen)).instantiateViewController(sceneIdentifier(screen));
}

void AppDelegate::setWindow(AppWindow *window)
{
    if (m_window == window)
        return;
    abandonPendingRoot();
    delete m_window;
    m_window = window;
    delete m_preparedWindow;
    prepareWindowSoon();
}

void AppDelegate::prepareWindowSoon()
{
    // Making a native window costs round trips to the display server; made while the
    // screen just shown sits there, the next switch of screens only has to show it.
    QTimer::singleShot(windowPreparationDelayMs, this, [this] { prepareWindow(); });
}

void AppDelegate::prepareWindow()
{
    if (!m_window)
        return;
    prepareOrdersScene();
    if (m_preparedWindow)
        return;
    auto *window = new AppWindow;
    // The size rule first: new window flags would make the native window anew.
    window->takeSizeRuleOf(*m_window);
    window->setGeometry(m_window->geometry());
    window->setWindowTitle(m_window->windowTitle());
    window->winId();
    m_preparedWindow = window;
}

void AppDelegate::prepareOrdersScene()
{
    // The orders screen is what a tap on home or on a notification puts in the next
    // window: what it prepares (its fonts, its reading of the order files) is held while
    // another screen sits there, and made anew after each change of screen, when the
    // files may have changed. The orders screen itself has its own reading.
    if (m_shownScene == sceneIdentifier(RootScreen::allOrders)) {
        m_ordersScenePreparation.reset();
        return;
    }
    m_ordersScenePreparation =
        Storyboard(storyboardName(RootScreen::allOrders)).prepare(sceneIdentifier(RootScreen::allOrders));
}

void AppDelegate::setSectionDocumentFiles(QStringList fileNames)
{
    sectionDocumentFiles() = std::move(fileNames);
}

AppWindow *AppDelegate::takePreparedWindow()
{
    AppWindow *window = m_preparedWindow;
    m_preparedWindow = nullptr;
    if (!window)
        window = new AppWindow;
    if (m_window) {
        // The new window takes the old one's place and its fixed tablet size.
        if (window->keepsFixedSize() != m_window->keepsFixedSize() || window->size() != m_window->size())
            window->takeSizeRuleOf(*m_window);
        window->setGeometry(m_window->geometry());
        window->setWindowTitle(m_window->windowTitle());
    }
    return window;
}

void AppDelegate::restoreSessionAtLaunch()
{
    const QStringList sessionFiles{AppSingleton::loginResultFileName(), AppSingleton::applicationInformationFileName()};
    // Earlier versions kept a copy beside each session file; nothing reads them any more,
    // and the catalogue's is megabytes. Removed on the writer, so the start does not wait.
    QStringList retiredCopies;
    for (const QString &file : sessionFiles)
        retiredCopies.append(file + QStringLiteral(".copy"));
    sweepUnfinishedDocumentWrites(sessionFiles + retiredCopies + sectionDocumentFiles(), holdsDataFolder);
    AppSingleton::writeInBackground([retiredCopies] {
        for (const QString &copy : retiredCopies) {
            if (const std::optional<QString> path = documentFilePath(copy))
                QFile::remove(*path);
        }
    });
    // Before anything reads a setting or writes one over a damaged file.
    StoredSettings::restoreFromCopyIfDamaged();
    AppSingleton::shared().restoreStoredSession();
    m_sessionReadAtLaunch = true;
    // While the launch screen shows and the keychain answers: the change to home, which
    // comes next on most roads, then finds its pictures decoded.
    WelcomeViewController::decodePicturesAhead();
}

bool AppDelegate::didFinishLaunching()
{
    // What runs ahead of the user waits while a tap is being answered.
    UserTurn::watch();
    restoreSessionAtLaunch();

    // The REST client learns the push token and the open section from the session, and
    // answers a 401 by logging in again with the remembered credentials.
    NetworkManager &client = NetworkManager::shared();
    client.setPushTokenProvider([]() -> std::optional<QString> {
        if (const std::optional<QString> token = AppSingleton::shared().pushToken)
            return token;
        const PushClient &push = PushClient::shared();
        return push.isConfigured() ? push.registrationToken() : std::nullopt;
    });
    client.setSectionProvider([] { return AppSingleton::shared().actualSection; });
    if (!client.property(tokenRefreshInstalledProperty).toBool()) {
        installTokenRefresh(client, AuthManager::shared());
        client.setProperty(tokenRefreshInstalledProperty, true);
    }

    // The home screen's logout and its way back to the login swap roots through here.
    HomeShell::setRootSwitcher([this](QWidget *, ViewController *root) { setRootViewController(root); });
    HomeShell::setScreenSwitcher([this](QWidget *, const QString &storyboard, const QString &identifier) {
        showScreen(storyboard, identifier);
    });
    // The uploader answers the taps on its own notifications while it is the centre's
    // delegate; its "Pedido guardado" and "Ver pedido" open the orders through here.
    OrderSyncManager::setOrdersScreenOpener([this] { showScreen(RootScreen::allOrders); });
    // A tap whose connection check waits for the back office's probe is seen answered.
    reachability::setProbeWaitShownBy([this](bool waiting) { showConnectionCheckWait(waiting); });
    m_switchersInstalled = true;

    loadInitialViewController();
    registerBackgroundSyncTask();

    Analytics::shared().configure();
    PushClient &push = PushClient::shared();
    push.configure();
    connect(&push, &PushClient::registrationTokenReceived, this, [this](const QString &token) {
        didReceiveRegistrationToken(token.isEmpty() ? std::nullopt : std::optional<QString>(token));
    });
    connect(&push, &PushClient::didRegisterForRemoteNotifications, this,
            &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken);
    connect(&push, &PushClient::didFailToRegisterForRemoteNotifications, this,
            &AppDelegate::didFailToRegisterForRemoteNotificationsWithError);

    UserNotificationCenter &center = UserNotificationCenter::current();
    center.setDelegate(this);
    m_notificationDelegate = true;
    // The answer changes nothing: the remote registration is asked for either way.
    center.requestAuthorization(NotificationAuthorizationOption::alert | NotificationAuthorizationOption::badge
                                    | NotificationAuthorizationOption::sound,
                                [](bool, const QString &) {});
    push.registerForRemoteNotifications();
    return true;
}

void AppDelegate::observeApplication(QGuiApplication *application)
{
    m_state = application->applicationState();
    connect(application, &QGuiApplication::applicationStateChanged, this, &AppDelegate::applicationStateChanged);
    connect(application, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_state;
    m_state = state;
    if (previous == Qt::ApplicationActive && state != Qt::ApplicationActive)
        applicationDidEnterBackground();
    // A desktop window that only lost the focus was never put away: its session in
    // memory is intact, so only a return from hidden or suspended reads it back.
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        m_inBackground = true;
    if (state == Qt::ApplicationActive && m_inBackground) {
        m_inBackground = false;
        applicationWillEnterForeground();
    }
}

void AppDelegate::loadInitialViewController()
{
    const int choice = ++m_initialChoice;
    if (!StoredSettings::boolValue(loadIntoInitialViewControllerKey)) {
        StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
        setRootViewController(instantiate(RootScreen::loginNavigation));
        return;
    }
    // The keychain answers when it can (a locked one waits for its unlock prompt); the
    // window shows the launch screen meanwhile and stays free to use and to close.
    if (!qobject_cast<LaunchViewController *>(m_window ? m_window->rootViewController() : nullptr))
        setRootViewController(instantiate(RootScreen::launch));
    QTimer::singleShot(keychainPatienceAtLaunch, this, [this, choice] {
        if (choice != m_initialChoice)
            return;
        ++m_initialChoice;
        // The setting stays: the remembered login is not known to be gone, only late.
        qInfo().noquote() << "The keychain has not answered; the login screen opens";
        setRootViewController(instantiate(RootScreen::loginNavigation));
    });
    AuthManager::shared().loadCredentials(this, [this, choice](std::optional<AuthManager::StoredCredentials> stored) {
        if (choice != m_initialChoice)
            return;
        ++m_initialChoice;
        continueLaunch(stored);
    });
}

void AppDelegate::continueLaunch(const std::optional<AuthManager::StoredCredentials> &stored)
{
    if (!stored) {
        StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
        setRootViewController(instantiate(RootScreen::loginNavigation));
        return;
    }
    // The start follows the account that logged in last, whose the orders on the device
    // are: a remembered login that another account's login (a link, a login that was not
    // remembered) has followed opens the login screen, and takes nothing.
    const OrderAccounts accounts;
    if (const std::optional<QString> last = accounts.owner(); last && !OrderAccounts::sameAccount(*last, stored->account)) {
        qInfo().noquote() << "Another account logged in after the remembered one; the login screen opens";
        StoredSettings::setBool(loadIntoInitialViewControllerKey, false);
        setRootViewController(instantiate(RootScreen::loginNavigation));
        return;
    }
    // The remembered login is the account that logs in: the orders on the device become
    // its own, and another account's wait aside, before anything can send them.
    if (!accounts.takeOver(stored->account)) {
        qInfo().noquote() << "The orders of the device cannot be given to the remembered account; the login screen opens";
        setRootViewController(instantiate(RootScreen::loginNavigation));
        return;
    }
    NetworkManager::shared().setAccessToken(stored->credentials.token);
    NetworkManager::shared().setAccessTokenAccount(stored->account);
    if (!NetworkManager::isConnectedToNetwork()) {
        restoreSessionOffline();
        return;
    }
    autoLoginOnline(stored->account, stored->credentials.password);
}

void AppDelegate::autoLoginOnline(const QString &account, const QString &password)
{
    if (!qobject_cast<LaunchViewController *>(m_window ? m_window->rootViewController() : nullptr))
        setRootViewController(instantiate(RootScreen::launch));
    if (StoredSettings::boolValue(needToDownloadKey)) {
        restoreSessionOffline();
        return;
    }
    QPointer<AppDelegate> self(this);
    NetworkManager::shared().login(
        account, password, std::nullopt,
        [self](const LoginResult &result) {
            if (self)
                self->completeAutoLogin(result);
        },
        [self](const NetworkError &, const std::optional<QStringList> &) {
            if (self)
                self->restoreSessionOffline();
        });
}

void AppDelegate::restoreSessionOffline()
{
    AppSingleton &session = AppSingleton::shared();
    // The launch read both files moments ago: reading them again would decode the
    // catalogue a second time for nothing.
    const bool restored = m_sessionReadAtLaunch ? session.loginResult && session.applicationInformation
                                                : session.restoreStoredSession();
    m_sessionReadAtLaunch = false;
    setRootViewController(instantiate(restored ? RootScreen::mainNavigation : RootScreen::loginNavigation));
}

void AppDelegate::completeAutoLogin(const LoginResult &result)
{
    // The access token stays the one from the keychain; the home screen's refresh
    // fetches the user information and the catalogue with it.
    AppSingleton::shared().loginResult = result;
    // Posted once home is the root: it hears the notification from then on.
    setRootViewController(instantiate(RootScreen::mainNavigation),
                          [] { NotificationCenter::shared().post(AppNotification::NeedToUpdateResources); });
}

void AppDelegate::setRootViewController(ViewController *screen, std::function<void()> installed)
{
    if (!screen)
        return;
    if (!m_window) {
        screen->deleteLater();
        return;
    }
    watchForHomeScreenPaint(screen);
    // A change still under way is overtaken: its screen never shows.
    abandonPendingRoot();
    if (!m_window->rootViewController()) {
        m_window->setRootViewController(screen);
        if (installed)
            installed();
        deliverLaunchURL();
        return;
    }
    if (!m_window->isVisible()) {
        installRoot(screen, QPixmap(), installed);
        return;
    }
    // The new screen was made in the caller's turn; the old screen's picture and the new
    // root installed under it, with the fade started, each take a turn of the event loop
    // of their own, so no frame of the window waits for all three. The change ends in the
    // window it began in, unless a later change or a new window overtook it.
    m_pendingRoot = screen;
    const quint64 change = m_rootChanges;
    QPointer<AppWindow> window(m_window);
    QPointer<ViewController> next(screen);
    const auto stillWanted = [this, window, next, change] {
        if (m_rootChanges != change)
            return false;
        if (!window || m_window != window || !next) {
            abandonPendingRoot();
            return false;
        }
        return true;
    };
    QMetaObject::invokeMethod(
        this,
        [this, window, next, stillWanted, installed = std::move(installed)] {
            if (!stillWanted())
                return;
            const QPixmap snapshot = window->isVisible() ? window->grab() : QPixmap();
            QMetaObject::invokeMethod(
                this,
                [this, next, snapshot, stillWanted, installed] {
                    if (stillWanted())
                        installRoot(next, snapshot, installed);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void AppDelegate::installRoot(ViewController *screen, const QPixmap &snapshot, const std::function<void()> &installed)
{
    m_pendingRoot = nullptr;
    m_window->setRootViewController(screen);
    m_shownScene.clear();
    // What the next screen prepares follows the new one (after a login, home).
    prepareWindowSoon();
    // The old screen's picture lies over the new one and grows while it fades out.
    if (!snapshot.isNull())
        new RootSwapSnapshot(snapshot, screen);
    if (installed)
        installed();
    deliverLaunchURL();
}

void AppDelegate::openLaunchURL(const QUrl &url)
{
    // The launch screen waits for the keychain, and the first screen's change takes turns
    // of the event loop: a link opened meanwhile would find no screen to answer it.
    m_launchURL = url;
    deliverLaunchURL();
}

void AppDelegate::deliverLaunchURL()
{
    if (!m_launchURL || m_pendingRoot || !m_window
        || qobject_cast<LaunchViewController *>(m_window->rootViewController()))
        return;
    openURL(*std::exchange(m_launchURL, std::nullopt));
}

void AppDelegate::abandonPendingRoot()
{
    ++m_rootChanges;
    // Never installed, so nothing else holds it.
    if (m_pendingRoot && !m_pendingRoot->parent())
        m_pendingRoot->deleteLater();
    m_pendingRoot = nullptr;
}

void AppDelegate::showScreen(RootScreen screen)
{
    showScreen(storyboardName(screen), sceneIdentifier(screen));
}

void AppDelegate::showScreen(const QString &storyboard, const QString &identifier)
{
    abandonPendingRoot();
    ViewController *root = Storyboard(storyboard).instantiateViewController(identifier);
    watchForHomeScreenPaint(root);
    AppWindow *window = takePreparedWindow();
    if (root)
        window->setRootViewController(root);
    AppWindow *old = m_window;
    m_window = window;
    m_shownScene = identifier;
    // The pixmap cache is left as it is: the style's pictures of the controls every
    // screen has (their names the same on every screen, AppStyle) are found there by the
    // new screen's first paint instead of drawn again, and the cache's limit bounds what
    // a screen gone leaves in it.
    window->show();
    window->raise();
    window->activateWindow();
    if (old) {
        old->hide();
        m_replacedWindows.removeAll(nullptr);
        m_replacedWindows.append(old);
        // A whole screen's memory (an orders list's thousand orders among it) is freed
        // with it, and the C library would keep it resident: it goes back once the new
        // screen has answered the tap.
        connect(old, &QObject::destroyed, [] { returnFreedMemoryToSystemSoon(); });
        QWindow *shown = window->windowHandle();
        if (shown && !shown->isExposed())
            new ReleaseAfterFirstFrame(shown, old);
        else
            old->deleteLater();
    }
    prepareWindowSoon();
    emit windowChanged(window);
}

void AppDelegate::saveSessionFiles()
{
    // Only what is present is written: a file of an earlier session stays otherwise.
    AppSingleton::shared().saveStoredSession();
}

void AppDelegate::applicationDidEnterBackground()
{
    // Off the main thread: losing the focus must not freeze the window.
    AppSingleton::shared().saveStoredSessionInBackground();
    BackgroundTaskScheduler::shared().cancelAll();
    scheduleBrochuresSync();
}

void AppDelegate::applicationWillEnterForeground()
{
    if (!AppSingleton::shared().restoreStoredSession())
        setRootViewController(instantiate(RootScreen::loginNavigation));
}

void AppDelegate::setLinkServer(UrlSchemeServer *server)
{
    m_linkServer = server;
}

void AppDelegate::endApplication()
{
    if (std::exchange(m_ending, true))
        return;
    // A start from now on finds no copy to hand its link to: it waits for this one's lock
    // and runs, instead of handing its link to a copy that is going.
    if (m_linkServer)
        m_linkServer->close();
    for (AppWindow *window : {m_window.data(), m_preparedWindow.data()}) {
        if (window)
            window->hide();
    }
    // What a focus change is still writing lands first; nothing changed, nothing written.
    AppSingleton::waitForStoredSession();
    saveSessionFiles();
    // A healthy keychain takes the tokens in moments; a locked one is not waited for:
    // what it has not taken when the patience runs out is lost.
    // Whichever comes first quits; the other finds nothing left to do.
    QTimer::singleShot(keychainPatienceAtExit, this, [this] {
        if (std::exchange(m_quitAsked, true))
            return;
        if (!KeychainQueue::isIdle())
            qInfo().noquote() << "The keychain has not answered; the app ends without waiting for it";
        quitApplication();
    });
    KeychainQueue::whenIdle(this, [this] {
        if (!std::exchange(m_quitAsked, true))
            quitApplication();
    });
}

void AppDelegate::applicationWillTerminate()
{
    // What a focus change is still writing lands first; nothing changed, nothing written
    // (nor again what the end wrote a moment ago).
    AppSingleton::waitForStoredSession();
    saveSessionFiles();
    // An end nobody asked for through endApplication() gives the keychain no moment.
    if (!m_ending && !KeychainQueue::isIdle())
        qInfo().noquote() << "The keychain has not answered; the app ends without waiting for it";
}

void AppDelegate::registerBackgroundSyncTask()
{
    if (!brochuresSyncHandler)
        return;
    BackgroundTaskScheduler::shared().registerForTask(brochuresSyncTaskIdentifier, brochuresSyncHandler);
}

BackgroundTaskRequest AppDelegate::brochuresSyncRequest()
{
    BackgroundTaskRequest request;
    request.identifier = brochuresSyncTaskIdentifier;
    request.requiresNetworkConnectivity = true;
    request.earliestBeginDate = QDateTime::currentDateTimeUtc().addMSecs(1000);
    return request;
}

void AppDelegate::installSyncTimerIfRemembered()
{
    // With the app closed the system timer starts the run; only for a remembered login,
    // whose drafts the run may send (logout takes the timer away).
    if (StoredSettings::boolValue(loadIntoInitialViewControllerKey))
        SystemdUserTimer::shared().install();
}

void AppDelegate::scheduleBrochuresSync()
{
    if (!BackgroundTaskScheduler::shared().isRegistered(brochuresSyncTaskIdentifier))
        return; // nothing would run it
    QString error;
    if (!BackgroundTaskScheduler::shared().submit(brochuresSyncRequest(), &error))
        qInfo().noquote() << QStringLiteral("Could not schedule brochures sync: ") + error;
    installSyncTimerIfRemembered();
}

void AppDelegate::resubmitBrochuresSync()
{
    BackgroundTaskScheduler &scheduler = BackgroundTaskScheduler::shared();
    // Unregistered, nothing would run it: the pending request is only cancelled.
    if (!scheduler.isRegistered(brochuresSyncTaskIdentifier)) {
        scheduler.resubmitInBackground(brochuresSyncTaskIdentifier, std::nullopt);
        return;
    }
    scheduler.resubmitInBackground(brochuresSyncTaskIdentifier, brochuresSyncRequest(), [](const QString &error) {
        qInfo().noquote() << QStringLiteral("Could not schedule brochures sync: ") + error;
    });
    installSyncTimerIfRemembered();
}

bool AppDelegate::openURL(const QUrl &url)
{
    // Only the app's own links may log anyone in; the scheme alone is logged, the rest
    // of a link carries an account and a token.
    if (url.scheme().compare(urlScheme, Qt::CaseInsensitive) != 0) {
        qInfo().noquote() << "Ignored an opened URL of another scheme:"
                          << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
        return false;
    }
    const URLParser parser(url);
    AppSingleton &session = AppSingleton::shared();
    session.autoLoginUser = parser.valueForVariable(QStringLiteral("login"));
    session.autoLoginToken = parser.valueForVariable(QStringLiteral("token"));
    NotificationCenter::shared().post(AppNotification::URLSchemeOpened);
    return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    PushClient::shared().setDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &errorDescription)
{
    qInfo().noquote() << QStringLiteral("Unable to register for remote notifications: ") + errorDescription;
}

void AppDelegate::didReceiveRegistrationToken(const std::optional<QString> &token)
{
    AppSingleton::shared().pushToken = token;
}

void AppDelegate::willPresentNotification(UserNotificationCenter &, const DeliveredNotification &,
                                          std::function<void(NotificationPresentationOptions)> completion)
{
    completion(NotificationPresentationOption::alert | NotificationPresentationOption::badge
               | NotificationPresentationOption::sound);
}

void AppDelegate::didReceiveNotificationResponse(UserNotificationCenter &, const NotificationResponse &response,
                                                 std::function<void()> completion)
{
    const NotificationContent &content = response.notification.request.content;
    qInfo().noquote() << response.actionIdentifier;
    qInfo().noquote() << content.title << content.body;
    const QString &action = response.actionIdentifier;
    if (holdsInteger(content.userInfo.value(QStringLiteral("orderId")))) {
        if (action == NotificationResponse::defaultActionIdentifier)
            openOrderFromNotification();
    } else if (action == NotificationResponse::dismissActionIdentifier) {
        qInfo().noquote() << "Dismiss Action";
    } else if (action == NotificationResponse::defaultActionIdentifier) {
        qInfo().noquote() << "Open Action";
    } else if (action == QLatin1String("Snooze")) {
        qInfo().noquote() << "Snooze";
    } else if (action == QLatin1String("Delete")) {
        qInfo().noquote() << "Delete";
    } else {
        qInfo().noquote() << "default";
    }
    if (completion)
        completion();
}

void AppDelegate::openOrderFromNotification()
{
    NotificationCenter::shared().post(AppNotification::ReloadOrders);
    showScreen(RootScreen::allOrders);
}

void lockOrientation(int mask, int)
{
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->orientationLock = mask;
}
