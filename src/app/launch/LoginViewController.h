#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "session/AuthManager.h"
#include "core/base/LoginResult.h"
#include "session/NetworkResponses.h"
#include "platform/ui/Storyboard.h"

#include <QStringList>

#include <functional>
#include <optional>

class AppSingleton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login form: e-mail and password, "remember" (the credentials go into the
// keychain), the links to the server's pages for new users and forgotten passwords,
// and the automatic login by token when the app is opened through a URL. A successful
// login keeps the answer in the session and moves on to the home screen by the segue
// "showUserApplications", telling it to download the catalogue.
class LoginViewController : public FormKeyboardViewController {
    Q_OBJECT
public:
    // The segue to the home screen, and the home scene it leads to.
    static inline const QString showUserApplicationsSegue = QStringLiteral("showUserApplications");
    // Registered only by tests (a stand-in); the app makes the home screen itself.
    static inline const QString homeSceneIdentifier = QStringLiteral("WelcomeViewController");
    // The unwind segue that brings a screen above back to this one (the logout).
    static inline const QString unwindSegue = QStringLiteral("unwindToLoginView");
    // When "Recordar contraseña" could not be honoured (the password store refused).
    static inline const QString rememberFailedTitle = QStringLiteral("Contraseña no recordada");
    static inline const QString rememberFailedText = QStringLiteral("No se ha podido recordar la contraseña.");
    // What a stand-in home screen offers in place of WelcomeViewController's member.
    static constexpr const char *downloadApplicationInformationProperty = "downloadApplicationInformation";

    explicit LoginViewController(QWidget *parent = nullptr);

    // Outlets, by their names on the form.
    QPushButton *logoIconButton = nullptr;
    QLineEdit *emailTextField = nullptr;
    QLineEdit *passwordTextField = nullptr;
    QCheckBox *rememberPasswordSwitch = nullptr;
    QLabel *versionLabel = nullptr;
    QPushButton *loginButton = nullptr;
    QLabel *tryoutLabel = nullptr;
    QPushButton *crashButton = nullptr;
    QWidget *veilView = nullptr;
    QPushButton *newUserButton = nullptr;
    QPushButton *resetPasswordButton = nullptr;
    QPushButton *activateUserButton = nullptr;

    std::optional<AuthManager::StoredCredentials> retrievedCredentials;
    AppSingleton *dataInstance = nullptr;

    // Actions.
    void crashApplication();
    // Kept for testers: the logo button switches the catalogue download at start on or off.
    void NoDownloadInformationDebug();
    void loginAction();
    void rememberPasswordSwitchValueChangedAction(bool on);
    void resetPasswordAction();
    void newUserAction();
    void activateUserAction();
    void loginWithToken();
    bool textFieldShouldReturn(QLineEdit *field);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    enum class LoginKind { form, token };

    void unwindToLoginView(const StoryboardSegue &segue);
    // Asks "Cambio de usuario" before a login of `user` that would end the session of
    // another account, or leave the orders of another account on the device aside;
    // `answered` learns whether the login goes on (at once when nothing is asked).
    void askBeforeChangingAccount(const QString &user, std::function<void(bool go)> answered);
    void performLogin(const std::optional<QString> &user, const std::optional<QString> &password,
                      const std::optional<QString> &token, LoginKind kind);
    void completeLogin(const LoginResult &result, LoginKind kind);
    void failLogin(const NetworkError &error, const std::optional<QStringList> &messages);
    void storeRememberedCredentials();
    void fillRememberedCredentials();
    void openWebPage(const QString &pageKey);
    void buildForm();
};
