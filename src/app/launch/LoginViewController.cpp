/*
 * Runs the login, by typed form or by a link's token, up to the opening of the home screen. Both
 * ways go through askBeforeChangingAccount and performLogin, and end in completeLogin or
 * failLogin. completeLogin fills the shared session in dataInstance and NetworkManager, then
 * performs the segue that prepareForSegue sets up. The remembered password is loaded when the
 * screen loads, written after a form login and deleted when its switch is turned off. Coming back
 * from the screens above ends the session.
 */
#include "app/launch/LoginViewController.h"

#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/LaunchOptions.h"
#include "app/launch/LaunchSettingKeys.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/SharedStyle.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "session/SessionEnd.h"
#include "platform/analytics/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewTags.h"
#include "storage/OrderAccounts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *linkButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
}

// The form is built here, but dataInstance stays null until viewDidLoad, so nothing called from
// the constructor may use it. The segue's lambda makes its destination only when it is run.
LoginViewController::LoginViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("LoginViewController"));
    SharedStyle::applyDarkScreen(this);
    buildForm();
    registerSegue(showUserApplicationsSegue, SegueKind::Show, []() -> ViewController * {
        // The home screen has no scene of its own in the main storyboard (it opens the
        // main stack there); a scene registered under its name takes its place.
        if (Storyboard::hasScene(Storyboard::mainName(), homeSceneIdentifier))
            return Storyboard(Storyboard::mainName()).instantiateViewController(homeSceneIdentifier);
        return new WelcomeViewController;
    });
    registerUnwindAction(unwindSegue, [this](const StoryboardSegue &segue) { unwindToLoginView(segue); });
}

void LoginViewController::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);

    logoIconButton = new QPushButton(QStringLiteral("Velmo Pedidos"), this);
    logoIconButton->setObjectName(QStringLiteral("logoIconButton"));
    logoIconButton->setFlat(true);
    QFont logoFont = logoIconButton->font();
    logoFont.setPointSizeF(logoFont.pointSizeF() * 2.2);
    logoFont.setBold(true);
    logoIconButton->setFont(logoFont);
    logoIconButton->setEnabled(false); // responsive once the screen has loaded
    outer->addWidget(logoIconButton, 0, Qt::AlignHCenter);

    auto *form = new QFormLayout;
    emailTextField = new QLineEdit(this);
    emailTextField->setObjectName(QStringLiteral("emailTextField"));
    emailTextField->setPlaceholderText(QStringLiteral("Correo electrónico"));
    emailTextField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    ViewTags::setTag(emailTextField, 1);
    passwordTextField = new QLineEdit(this);
    passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    passwordTextField->setPlaceholderText(QStringLiteral("Contraseña"));
    passwordTextField->setEchoMode(QLineEdit::Password);
    ViewTags::setTag(passwordTextField, 2);
    form->addRow(QStringLiteral("Usuario"), emailTextField);
    form->addRow(QStringLiteral("Contraseña"), passwordTextField);
    rememberPasswordSwitch = new QCheckBox(QStringLiteral("Recordar contraseña"), this);
    rememberPasswordSwitch->setObjectName(QStringLiteral("rememberPasswordSwitch"));
    form->addRow(QString(), rememberPasswordSwitch);

    auto *formBox = new QWidget(this);
    formBox->setMaximumWidth(420);
    formBox->setLayout(form);
    outer->addWidget(formBox, 0, Qt::AlignHCenter);

    loginButton = new QPushButton(QStringLiteral("Entrar"), this);
    SharedStyle::primaryButton(loginButton);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    // Return in a field is handled by textFieldShouldReturn, so the button must not take that key
    // as a dialog's default button would.
    loginButton->setDefault(false);
    loginButton->setAutoDefault(false);
    outer->addWidget(loginButton, 0, Qt::AlignHCenter);

    auto *links = new QHBoxLayout;
    newUserButton = linkButton(QStringLiteral("Nuevo usuario"), QStringLiteral("newUserButton"), this);
    resetPasswordButton = linkButton(QStringLiteral("¿Olvidó su contraseña?"), QStringLiteral("resetPasswordButton"), this);
    activateUserButton = linkButton(QStringLiteral("Activar usuario"), QStringLiteral("activateUserButton"), this);
    links->addStretch(1);
    links->addWidget(newUserButton);
    links->addWidget(resetPasswordButton);
    links->addWidget(activateUserButton);
    links->addStretch(1);
    outer->addLayout(links);

    outer->addStretch(1);
    auto *bottom = new QHBoxLayout;
    tryoutLabel = new QLabel(QStringLiteral("Versión de pruebas"), this);
    tryoutLabel->setObjectName(QStringLiteral("tryoutLabel"));
    tryoutLabel->hide();
    crashButton = new QPushButton(QStringLiteral("Informe de fallo"), this);
    crashButton->setObjectName(QStringLiteral("crashButton"));
    crashButton->setFlat(true);
    crashButton->hide();
    versionLabel = new QLabel(this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    bottom->addWidget(tryoutLabel);
    bottom->addWidget(crashButton);
    bottom->addStretch(1);
    bottom->addWidget(versionLabel);
    outer->addLayout(bottom);

    // Handed to the request-failure alert, which hides it; this screen never shows it.
    veilView = new QWidget(this);
    veilView->setObjectName(QStringLiteral("veilView"));
    veilView->hide();

    connect(loginButton, &QPushButton::clicked, this, &LoginViewController::loginAction);
    // clicked comes from the person's action and not from setChecked, so filling in the remembered
    // credentials does not run the handler that can delete them.
    connect(rememberPasswordSwitch, &QCheckBox::clicked, this,
            &LoginViewController::rememberPasswordSwitchValueChangedAction);
    connect(newUserButton, &QPushButton::clicked, this, &LoginViewController::newUserAction);
    connect(resetPasswordButton, &QPushButton::clicked, this, &LoginViewController::resetPasswordAction);
    connect(activateUserButton, &QPushButton::clicked, this, &LoginViewController::activateUserAction);
    connect(logoIconButton, &QPushButton::clicked, this, &LoginViewController::NoDownloadInformationDebug);
    connect(crashButton, &QPushButton::clicked, this, &LoginViewController::crashApplication);
    connect(emailTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(emailTextField); });
    connect(passwordTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(passwordTextField); });
}

void LoginViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    tryoutLabel->show();
    crashButton->show();
    // Needed by the version text below and by loginWithToken, which does nothing while this is
    // null; so it is set before the link observer is added.
    dataInstance = &AppSingleton::shared();
    versionLabel->setText(QStringLiteral("v ") + dataInstance->version + u'.' + dataInstance->compilation);
    fillRememberedCredentials();
    // Registered on load rather than on appearing, so a link is still heard while the home screen
    // covers this one.
    NotificationCenter::shared().addObserver(AppNotification::URLSchemeOpened, this,
                                             [this](const Notification &) { loginWithToken(); });
    logoIconButton->setEnabled(true);
}

void LoginViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
}

void LoginViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    // The screens above the login (home, sections) have the bar with its back button.
    NavigationController *navigation = navigationController();
    // Another screen on top means one was opened over the login. If the login is still the top
    // one, the stack as a whole is going out of sight and the bar stays hidden.
    if (navigation && navigation->topViewController() != this)
        navigation->setNavigationBarHidden(false);
}

void LoginViewController::viewDidDisappear()
{
    FormKeyboardViewController::viewDidDisappear();
    // A successful form login leaves the button disabled while the home screen opens, so that a
    // second click cannot send another request. Here it is made ready for the return.
    loginButton->setEnabled(true);
}

void LoginViewController::fillRememberedCredentials()
{
    // The keychain answers when it can; the form is usable meanwhile, and what the person
    // has begun to type is never overwritten by a late answer.
    AuthManager::shared().loadCredentials(this, [this](std::optional<AuthManager::StoredCredentials> stored) {
        // Text in either field is enough to drop the answer. retrievedCredentials then stays empty
        // as well, and a later login saves the credentials instead of updating them.
        if (!stored || !emailTextField->text().isEmpty() || !passwordTextField->text().isEmpty())
            return;
        rememberPasswordSwitch->setChecked(true);
        emailTextField->setText(stored->account);
        passwordTextField->setText(stored->credentials.password);
        retrievedCredentials = stored;
    });
}

// The button is disabled from the click until the login is settled. Each way out has to enable it
// again: the refused question here, the early returns of performLogin, failLogin, the failed
// takeOver in completeLogin, and viewDidDisappear after a success. A new way out that forgets this
// leaves the form stuck.
void LoginViewController::loginAction()
{
    passwordTextField->clearFocus();
    const QString email = emailTextField->text();
    const QString password = passwordTextField->text();
    if (!email.isEmpty() && !password.isEmpty()) {
        loginButton->setEnabled(false);
        // The answer can come from an alert much later, when the screen may already be gone; the
        // QPointer covers that.
        askBeforeChangingAccount(email, [self = QPointer<LoginViewController>(this), email, password](bool go) {
            if (!self)
                return;
            if (go)
                self->performLogin(email, password, std::nullopt, LoginKind::form);
            else
                self->loginButton->setEnabled(true);
        });
        return;
    }
    // An empty field sends nothing and says nothing: the button is only ready again.
    loginButton->setEnabled(true);
}

// The form passes a password and no token, a link passes a token and no password. kind travels
// with the request because completeLogin must know which of the two it was, and the answer does
// not say.
void LoginViewController::performLogin(const std::optional<QString> &user, const std::optional<QString> &password,
                                       const std::optional<QString> &token, LoginKind kind)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        loginButton->setEnabled(true);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    if (!user) {
        loginButton->setEnabled(true);
        return;
    }
    // The request can outlive the screen, so the callbacks hold a QPointer and drop the answer
    // when it is null.
    QPointer<LoginViewController> self(this);
    NetworkManager::shared().login(
        *user, password, token,
        [self, kind](const LoginResult &result) {
            if (self)
                self->completeLogin(result, kind);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (self)
                self->failLogin(error, messages);
        });
}

// The order of the steps matters: the token is checked, the stored orders are taken over, and only
// then is the session filled in and the home screen opened. The two failures return before
// anything of the session is changed.
void LoginViewController::completeLogin(const LoginResult &result, LoginKind kind)
{
    // Without a token no later request would be accepted: the login has not succeeded.
    if (!result.token || result.token->isEmpty()) {
        qInfo().noquote() << "The login answer carries no access token";
        failLogin(http::HttpError::decodingFailure(QStringLiteral("login answer without token")),
                  QStringList{NetworkMessages::incidentText});
        return;
    }
    const QString email = emailTextField->text();
    const QString password = passwordTextField->text();
    // Before anything can send them: the orders on the device become this account's, and
    // another account's wait aside until it logs in again.
    if (!OrderAccounts().takeOver(email)) {
        // The new token has not been set yet, so whatever session was there before is left as it
        // was.
        loginButton->setEnabled(true);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Incidencia"),
                                   QStringLiteral("No se han podido apartar los pedidos de la otra cuenta guardados en "
                                                  "este dispositivo; no se ha iniciado la sesión."));
        return;
    }
    // Must come before storeRememberedCredentials, which reads the token back from NetworkManager
    // to store it beside the password.
    NetworkManager::shared().setAccessToken(*result.token);
    NetworkManager::shared().setAccessTokenAccount(email);
    // A login by token was made without the password field: what it holds (empty, or
    // the remembered password of whoever logged in before) is not this user's, so it
    // neither goes into the keychain nor into the session.
    if (kind == LoginKind::form)
        storeRememberedCredentials();
    StoredSettings::setBool(loadIntoInitialViewControllerKey, true);
    dataInstance->userEmail = email;
    if (kind == LoginKind::form)
        dataInstance->userPassword = password;
    else
        dataInstance->userPassword.reset();
    // A login result together with userEmail is what askBeforeChangingAccount takes as an open
    // session. It is set before the segue, so the home screen finds the session complete.
    dataInstance->loginResult = result;
    performSegue(showUserApplicationsSegue, this);
}

// Serves both failed requests and answers without a token, which completeLogin turns into a
// decoding error with its own message.
void LoginViewController::failLogin(const NetworkError &error, const std::optional<QStringList> &messages)
{
    loginButton->setEnabled(true);
    Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veilView, requestErrorInfo(error),
                                  messages, true, QStringLiteral("Incidencia"));
}

void LoginViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != showUserApplicationsSegue || !segue.destination)
        return;
    // The home screen has a member for the flag. A scene registered in its place gets it as a
    // property, but only if its class declares one: setProperty on an unknown name would just add
    // a dynamic property that nothing in the class reads.
    if (auto *home = qobject_cast<WelcomeViewController *>(segue.destination))
        home->downloadApplicationInformation = true;
    else if (segue.destination->metaObject()->indexOfProperty(downloadApplicationInformationProperty) >= 0)
        segue.destination->setProperty(downloadApplicationInformationProperty, true);
    // Back from the home screen is the logout, not a button.
    segue.destination->setHidesBackButton(true);
    // Connected while the screen is being prepared, since a first paint that came earlier would be
    // missed.
    watchForHomeScreenPaint(segue.destination);
}

// Reads the form's fields, so it is called only after a form login. With the switch off nothing is
// written.
void LoginViewController::storeRememberedCredentials()
{
    if (!rememberPasswordSwitch->isChecked())
        return;
    const QString email = emailTextField->text();
    const QString password = passwordTextField->text();
    const AuthCredentials credentials{password, NetworkManager::shared().accessToken()};
    // The same account and password as were loaded need no new write. With account A and password
    // p loaded, typing A and p returns here, while A and q goes on to the update below.
    if (retrievedCredentials && retrievedCredentials->account == email
        && retrievedCredentials->credentials.password == password)
        return;
    // The login goes on at once; the keychain's answer comes later. A locked or missing
    // password store (its unlock refused) keeps nothing: say so, rather than let the
    // person expect to be logged in again at the next start.
    const auto reportFailure = [this](bool stored) {
        if (!stored)
            Alerts::showOneButtonAlert(AlertPresenter::shared(), this, rememberFailedTitle, rememberFailedText);
    };
    // Credentials loaded earlier mean that an entry exists to be updated, even if the account
    // typed now is another one; otherwise a new entry is saved.
    if (retrievedCredentials)
        AuthManager::shared().updateCredentials(email, credentials, this, reportFailure);
    else
        AuthManager::shared().saveCredentials(email, credentials, this, reportFailure);
}

// Turning the switch on stores nothing yet, as that waits for a successful login. Turning it off
// forgets everything at once: the fields, the loaded copy and the stored entry.
void LoginViewController::rememberPasswordSwitchValueChangedAction(bool on)
{
    if (on)
        return;
    emailTextField->clear();
    passwordTextField->clear();
    // Without this, logging in again with the same account and password would look unchanged to
    // storeRememberedCredentials, and the entry deleted below would never be written again.
    retrievedCredentials.reset();
    AuthManager::shared().deleteCredentials(this, {});
}

// Runs for each opened link. Both the user and the token must be there, or the link is ignored.
// They are copied now, so a change in dataInstance while the question is open does not alter this
// login.
void LoginViewController::loginWithToken()
{
    if (!dataInstance)
        return;
    const std::optional<QString> user = dataInstance->autoLoginUser;
    const std::optional<QString> token = dataInstance->autoLoginToken;
    if (!user || !token)
        return;
    const auto start = [self = QPointer<LoginViewController>(this), user = *user, token = *token] {
        if (!self)
            return;
        // completeLogin takes the account from this field, so without this line the session and
        // the orders would go to whatever address was standing there. It is filled in only after
        // the change was accepted.
        self->emailTextField->setText(user);
        self->performLogin(user, std::nullopt, token, LoginKind::token);
    };
    // A refusal does nothing at all: the open session and the form stay as they are.
    askBeforeChangingAccount(*user, [start](bool go) {
        if (go)
            start();
    });
}

// Asks at most one question and reports through answered, which is called at once when there is
// nothing to ask and from the alert otherwise. Callers must therefore be ready for the answer both
// before and after this method returns.
void LoginViewController::askBeforeChangingAccount(const QString &user, std::function<void(bool go)> answered)
{
    // A link for another account than the one in use must not end that session
    // unasked: whoever sent the link would otherwise choose who is logged in.
    const std::optional<QString> current = dataInstance && dataInstance->loginResult ? dataInstance->userEmail : std::nullopt;
    QString question;
    if (current && !OrderAccounts::sameAccount(*current, user)) {
        question = QStringLiteral("La sesión abierta es de %1. ¿Desea cerrarla e iniciar sesión como %2?").arg(*current, user);
    } else {
        // Nor may it, or a login typed without a look at the orders, leave another
        // account's orders behind unasked, after a logout too.
        const OrderAccounts accounts;
        const std::optional<QString> owner = accounts.owner();
        // With orders of A on the device and nobody logged in, a login as B is asked about, and so
        // is one where A only has an order in progress. If A has neither, or the login is for A
        // again, it goes on without a question.
        if (owner && !OrderAccounts::sameAccount(*owner, user)
            && (accounts.orderCount() > 0 || accounts.holdsOrderInProgress()))
            question = QStringLiteral("En este dispositivo hay pedidos de %1. ¿Desea iniciar sesión como %2? Los "
                                      "pedidos de %1 se guardarán hasta que esa cuenta vuelva a iniciar sesión.")
                           .arg(*owner, user);
    }
    if (question.isEmpty()) {
        answered(true);
        return;
    }
    AlertPresenter::shared().showAlert(this, QStringLiteral("Cambio de usuario"), question, QStringLiteral("No"),
                                       QStringLiteral("Sí"), {}, [answered](const AlertTap &tap) {
                                           // Only the tap on the destructive button counts as a
                                           // yes; any other tap is passed on as a refusal.
                                           answered(tap.buttonIndex == AlertPresenter::destructiveButtonIndex);
                                       });
}

void LoginViewController::unwindToLoginView(const StoryboardSegue &)
{
    // Back here from the screens above is a logout, and ends the session as the home
    // screen's does.
    endSession();
    // The e-mail is left in its field, so the same person only has to type the password.
    passwordTextField->clear();
}

void LoginViewController::NoDownloadInformationDebug()
{
    const bool before = StoredSettings::boolValue(needToDownloadKey);
    StoredSettings::setBool(needToDownloadKey, !before);
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Descargar Info"),
                               QStringLiteral("Se encuentra ")
                                   + (before ? QStringLiteral("activado") : QStringLiteral("desactivado")));
}

void LoginViewController::crashApplication()
{
    // A test of the crash reports that leaves the app running.
    Analytics::shared().recordCrash(QStringLiteral("Informe de fallo de prueba pedido desde la pantalla de acceso"));
}

// The key is looked up among the configured endpoints. An empty or malformed address makes an
// invalid QUrl, and the click then does nothing and shows no message.
void LoginViewController::openWebPage(const QString &pageKey)
{
    const QUrl url(NetworkManager::shared().endpoints().address(pageKey), QUrl::StrictMode);
    if (!url.isValid())
        return;
    openWebLink(UrlOpener::shared(), url);
}

void LoginViewController::newUserAction()
{
    openWebPage(QStringLiteral("newUserURL"));
}

void LoginViewController::resetPasswordAction()
{
    openWebPage(QStringLiteral("forgotPasswordURL"));
}

void LoginViewController::activateUserAction()
{
    openWebPage(QStringLiteral("forgotPasswordURL"));
}

// Called for Return in either field. The connections made in buildForm ignore the result.
bool LoginViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}
