#pragma once

#include "session/AuthManager.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/ui/AppWindow.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct LoginResult;
class QGuiApplication;
class QPixmap;
class UrlSchemeServer;
class ViewController;

// The object the program hands control to: restores the stored session, chooses the
// first screen (login, home, or the launch screen while it logs in again), sets up the
// push client, analytics and notification permission, saves the session files when
// the app leaves the foreground or ends, and answers opened URLs and tapped
// notifications. It owns the one window and offers the two ways the rest of the app
// replaces the whole screen: an animated swap of the root screen and a switcher that
// puts one of four root screens into a new window.
class AppDelegate : public QObject, public UserNotificationCenterDelegate {
    Q_OBJECT
public:
    // The screens showScreen can install.
    enum class RootScreen { mainNavigation = 0, loginNavigation = 1, launch = 2, allOrders = 3 };

    // The app's own URL scheme; a URL of another scheme logs nobody in.
    static inline const QString urlScheme = QStringLiteral("velmopedidos");
    static inline const QString brochuresSyncTaskIdentifier = QStringLiteral("com.Velmo.brochures");
    // Portrait (2), upside down (4), landscape left (16) and right (8).
    static constexpr int allOrientations = 30;

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The app's delegate (the last one made), or null.
    static AppDelegate *shared();

    static QString storyboardName(RootScreen screen);
    static QString sceneIdentifier(RootScreen screen);

    AppWindow *window() const { return m_window; }
    // Takes the window (the program's first one, showing the initial scene).
    void setWindow(AppWindow *window);
    // The orientations a turning tablet would allow. The desktop window has one fixed
    // size and never turns, so nothing rotates by it: the lock (and the screens' own
    // portrait-only answers) only keep what the screens ask for.
    int orientationLock = allOrientations;

    // The launch handler of the background sync of brochure orders; registered at
    // launch when set (by the order sync), and the task is scheduled again whenever
    // the app leaves the foreground.
    BackgroundTaskScheduler::LaunchHandler brochuresSyncHandler;

    // Launch: restores the session, chooses the first screen, registers the background
    // sync, configures analytics and the push client, asks for notification permission
    // and registers for remote notifications. Answers true.
    bool didFinishLaunching();
    // Follows the application's state (leaving and re-entering the foreground) and its end.
    void observeApplication(QGuiApplication *application);

    // The first-screen choice. With a remembered login the launch screen shows while the
    // keychain is asked (it may sit behind an unlock prompt); without its answer within
    // `keychainPatienceAtLaunch` the login screen opens instead.
    void loadInitialViewController();
    std::chrono::milliseconds keychainPatienceAtLaunch = std::chrono::seconds(5);
    // How long the end of the app gives the keychain to take the session's tokens.
    std::chrono::milliseconds keychainPatienceAtExit = std::chrono::milliseconds(1500);
    // The server a later start hands its link to while this copy runs.
    void setLinkServer(UrlSchemeServer *server);
    // The end the rep asks for by closing the window: at once the window goes and the
    // link server closes (a start from then on waits for this copy to end, and runs),
    // and the session files are written; the application quits once the keychain has
    // taken the session's tokens, or after keychainPatienceAtExit, the event loop turning
    // as ever meanwhile. Asked again, it does nothing more.
    void endApplication();
    // What ends the event loop at the end of endApplication() (a test puts its own).
    std::function<void()> quitApplication = [] { QCoreApplication::quit(); };
    // Installs `screen` as the window's root, animated when a root was shown already: in
    // turns of the event loop when the window shows, so a root shows a moment after the
    // call; a later change or new window drops a change still under way, and its screen.
    // `installed` runs once `screen` is the root (never for a dropped change).
    void setRootViewController(ViewController *screen, std::function<void()> installed = {});
    // This process holds the data folder (the program's single-instance lock): nobody
    // else writes the documents files, so what a kill left of their writes is swept at
    // the launch however young it is.
    bool holdsDataFolder = false;
    // Reads the stored session as the launch does, before the first screen is chosen,
    // once what a kill left of earlier writes of the documents files is swept away;
    // an offline first screen then uses what was read instead of reading it again.
    void restoreSessionAtLaunch();
    // The documents files of the order sections that the launch sweeps with the session's
    // own (the brochure order in progress, its logo, the net prices kept for later
    // orders). The app links no section, so the program installs their names
    // (installSectionLinks) before the launch; without them only the session's are swept.
    static void setSectionDocumentFiles(QStringList fileNames);
    // Installs `screen` in a new window that replaces the old one with all it showed.
    void showScreen(RootScreen screen);
    // The same for any scene (what the home screen asks for by storyboard and identifier).
    void showScreen(const QString &storyboard, const QString &identifier);
    // The window the next showScreen shows, made (with its native window, never shown)
    // soon after the current one showed; null until then.
    AppWindow *preparedWindow() const { return m_preparedWindow; }
    static constexpr int windowPreparationDelayMs = 500;

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();

    // A URL handed to the app (command line, a second start, the desktop's handler).
    bool openURL(const QUrl &url);
    // The link the program was started with: opened once the first screen the launch
    // chose has taken its place, as a link that reaches the running app would come (the
    // login screen, when that is the first screen, then logs in with it).
    void openLaunchURL(const QUrl &url);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &errorDescription);
    void didReceiveRegistrationToken(const std::optional<QString> &token);
    void willPresentNotification(UserNotificationCenter &center, const DeliveredNotification &notification,
                                 std::function<void(NotificationPresentationOptions)> completion) override;
    void didReceiveNotificationResponse(UserNotificationCenter &center, const NotificationResponse &response,
                                        std::function<void()> completion) override;
    void openOrderFromNotification();

    void registerBackgroundSyncTask();
    // Submits the next run of the brochure sync; with a remembered login it also puts the
    // systemd user timer in place (once per process) that runs it with the app closed.
    void scheduleBrochuresSync();
    // The same after cancelling the pending run, as the orders screen does at each load,
    // without waiting for the disk: the requests file is written on the scheduler's thread
    // and the timer's manager is asked asynchronously.
    void resubmitBrochuresSync();

signals:
    // The window was replaced (showScreen); the old one is deleted later.
    void windowChanged(AppWindow *window);

private:
    void continueLaunch(const std::optional<AuthManager::StoredCredentials> &stored);
    void autoLoginOnline(const QString &account, const QString &password);
    void restoreSessionOffline();
    void completeAutoLogin(const LoginResult &result);
    void saveSessionFiles();
    void applicationStateChanged(Qt::ApplicationState state);
    ViewController *instantiate(RootScreen screen) const;
    static BackgroundTaskRequest brochuresSyncRequest();
    void installSyncTimerIfRemembered();
    void prepareWindowSoon();
    void prepareWindow();
    void prepareOrdersScene();
    AppWindow *takePreparedWindow();
    void showConnectionCheckWait(bool waiting);
    // The last step of a root change: `screen` made the window's root, under `snapshot`'s
    // fade when there is one.
    void installRoot(ViewController *screen, const QPixmap &snapshot, const std::function<void()> &installed);
    void deliverLaunchURL();
    // A root change still under way is dropped with its screen.
    void abandonPendingRoot();

    QPointer<AppWindow> m_window;
    QPointer<AppWindow> m_preparedWindow;
    // Windows showScreen replaced that are still waiting to go (their first-frame release):
    // a delegate that ends takes them with it, so no screen outlives the session it read.
    QList<QPointer<AppWindow>> m_replacedWindows;
    std::shared_ptr<void> m_ordersScenePreparation;
    // Over the window while a connection check waits for the back office's probe.
    QPointer<QWidget> m_connectionCheckVeil;
    // The scene showScreen last put in the window; empty after a change of root in place.
    QString m_shownScene;
    // The screen of a root change under way (not yet the window's root), and how many
    // changes have begun or been dropped: a step of an older one does nothing.
    QPointer<ViewController> m_pendingRoot;
    // The launch link, opened once the launch has chosen its first screen.
    std::optional<QUrl> m_launchURL;
    quint64 m_rootChanges = 0;
    Qt::ApplicationState m_state = Qt::ApplicationActive;
    bool m_inBackground = false;
    bool m_notificationDelegate = false;
    bool m_switchersInstalled = false;
    // The launch has just read the session files; the first offline restore uses them.
    bool m_sessionReadAtLaunch = false;
    // Counts first-screen choices, so a keychain answer that comes too late is ignored.
    int m_initialChoice = 0;
    QPointer<UrlSchemeServer> m_linkServer;
    bool m_quitAsked = false;
    bool m_ending = false;
};

// Keeps the interface to the orientations of `mask` (see `orientationLock`).
void lockOrientation(int mask, int orientation);
