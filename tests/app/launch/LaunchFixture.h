#pragma once

// What the launch and login tests share: the back-office peer on 127.0.0.1, the REST
// client pointed at it, the remembered login in the real Secret Service under a
// server address of the test's own, the session state on the test-mode documents
// folder, the recording alert presenter and link opener, and the scenes (the app's
// launch and login scenes, stand-ins for the home and order list).

#include "backofficepeer/BackofficePeer.h"
#include "core/base/LoginResult.h"
#include "session/AuthManager.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewController.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class AppWindow;
class LoginViewController;

// The stand-in of the home screen the login's segue leads to.
class StandInHome : public ViewController {
    Q_OBJECT
    Q_PROPERTY(bool downloadApplicationInformation MEMBER downloadApplicationInformation)
public:
    StandInHome() { setObjectName(QStringLiteral("StandInHome")); }
    bool downloadApplicationInformation = false;
};

class LaunchFixture {
public:
    // Once per test executable: test-mode paths, the peer, the presenter and opener.
    bool setUpOnce();
    // Before every test: an empty documents folder, settings, keychain item and
    // session, fresh scenes and a fresh REST client.
    void setUp();
    void tearDown();
    // The program started again on the same device: a fresh session state and REST client;
    // the keychain, the settings and the files stay.
    void startAgain();

    QString loginPath() const { return QStringLiteral("/api/login"); }
    QList<RecordedRequest> loginRequests() const { return peer.requestsTo(loginPath()); }
    // A login answer with `token`.
    static QByteArray loginAnswer(const QString &token);
    static LoginResult sampleLoginResult();

    // The app's own home screen after a login through the login screen, in place of the
    // stand-in, and the catalogue it downloads served by the peer (its pictures and fonts
    // are not found there).
    void useTheAppsHome();
    // What the keychain remembers, asked as the screens ask (without waiting in line),
    // once every keychain call asked for before has ended.
    static std::optional<AuthManager::StoredCredentials> rememberedLogin();
    // The login screen the window shows (under what a login pushed on it), or null.
    static LoginViewController *loginScreen(const AppWindow *window);

    // Writes the two session files (either may be left out).
    static void writeSessionFiles(bool loginResult, bool catalogue);
    // Writes both session files as the app does when it leaves the foreground; the
    // session's fields are emptied again afterwards.
    static void writeSessionFilesAsTheAppDoes();
    static bool documentExists(const QString &name);
    static void removeDocument(const QString &name);

    // The root screen's object name ("LoginNavigationController", "LaunchViewController",
    // "StandInMain", "StandInOrders") or "" without one.
    static QString rootName(const AppWindow *window);

    BackofficePeer peer;
    QString server;
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::shared_ptr<RecordingUrlOpener> opener;
};
