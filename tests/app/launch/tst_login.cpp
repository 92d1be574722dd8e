// The login screen against the back-office peer, with the remembered credentials in
// the real Secret Service: form logins with and without "remember", failures and
// their alerts, the login by token from an opened URL, the switch, links and unwind.
#include "app/launch/LoginViewController.h"

#include "LaunchFixture.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/LaunchScenes.h"
#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "session/NetworkResponses.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"
#include "support/KeychainSettle.h"
#include "support/LocalhostTls.h"
#include "support/CredentialsAnswers.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QToolButton>
#include <QTest>

namespace {
// Tests read this stored setting to see what a login leaves behind: true after one that succeeded,
// false after one that failed or once the remembered login is forgotten.
const QString flagKey = QStringLiteral("loadIntoInitialViewController");
// Ana is the account whose login, session or orders usually come first. Bea is the other account,
// for the tests where the two must not be mixed up.
const QString ana = QStringLiteral("ana@velmo.es");
const QString bea = QStringLiteral("bea@velmo.es");
}

// A test scripts the peer's answer, builds the app's window with showLogin, works the widgets and
// then looks at four places: the requests the peer recorded, the alerts, the session singletons
// and the keychain. What has to exist beforehand, such as a remembered login or another
// AuthManager, is set up before showLogin, because the screen reads it while loading. The
// singletons outlive a test, so setUp and tearDown of the fixture surround each one.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLoginStoresWhatTheSwitchSays_data();
    void formLoginStoresWhatTheSwitchSays();
    void refusedPasswordStoreIsReported();
    void keychainThatDoesNotAnswerHoldsNeitherFormNorLogin();
    void failedLoginShowsTheServersReason_data();
    void failedLoginShowsTheServersReason();
    void aServerWithoutASecureConnectionIsRefused();
    void withoutNetworkNothingIsSent();
    void emptyFieldSendsNothingAndShowsNothing_data();
    void emptyFieldSendsNothingAndShowsNothing();
    void openedUrlLogsInByToken_data();
    void openedUrlLogsInByToken();
    void tokenLoginLeavesTheKeychainAlone();
    void urlForAnotherAccountAsksFirst_data();
    void urlForAnotherAccountAsksFirst();
    void anotherAccountsOrdersAskFirstAfterALogout_data();
    void anotherAccountsOrdersAskFirstAfterALogout();
    void rememberedItemFillsTheForm();
    void switchingRememberOffForgetsTheLogin();
    void linksOpenTheServersPages_data();
    void linksOpenTheServersPages();
    void downloadSwitchReportsItsState();
    void unwindEndsTheSession();
    void returnKeyMovesToTheNextField();
    void loginLeadsToTheHomeScreen();
    void aLoginAfterALogoutCarriesNothingOfTheSessionBefore_data();
    void aLoginAfterALogoutCarriesNothingOfTheSessionBefore();

private:
    LoginViewController *login() const;
    void showLogin();
    void typeAndLogin(const QString &email, const QString &password);

    LaunchFixture m_fixture;
    std::unique_ptr<AppDelegate> m_delegate;
    // Kept as a member and not as a local of the one test that uses it, so cleanup can let go of
    // the held operations even when that test stops early at a failed check.
    std::shared_ptr<InMemoryKeychain> m_held; // released after every test
};

void TestLogin::initTestCase()
{
    QVERIFY(m_fixture.setUpOnce());
}

void TestLogin::init()
{
    m_fixture.setUp();
}

// The order matters. Held keychain operations are let go first, since settling waits for the
// keychain to finish; only then does the app delegate go, and the fixture is torn down last.
void TestLogin::cleanup()
{
    if (m_held)
        m_held->hold(false);
    m_held.reset();
    QVERIFY(settleKeychain());
    m_delegate.reset();
    reachability::setDeviceRouteForTesting({});
    m_fixture.tearDown();
}

// Leaves the login screen shown and the keychain's answer already processed, so a late answer
// cannot replace what a test types next. It needs a keychain that answers; a test that holds it
// back has to build the window itself.
void TestLogin::showLogin()
{
    m_delegate = std::make_unique<AppDelegate>();
    // The route is faked as present before the screen loads, so the result does not depend on the
    // network of the machine that runs the tests.
    reachability::setDeviceRouteForTesting([] { return true; });
    auto *window = new AppWindow;
    m_delegate->setWindow(window);
    window->show();
    m_delegate->loadInitialViewController();
    QVERIFY(login());
    QVERIFY(login()->isAppeared());
    // The remembered login fills the form when the keychain answers.
    QVERIFY(settleKeychain());
}

// Looks at the first screen of the navigation controller and not at the top one, so it still finds
// the login screen while the home screen lies above it. Returns null while the window has another
// kind of root, as during launch.
LoginViewController *TestLogin::login() const
{
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    return navigation ? qobject_cast<LoginViewController *>(navigation->rootViewController()) : nullptr;
}

// The fields are set directly, without key events. The mouse click is delivered before this
// returns, so a test can check at once what the screen did in answer to it, such as disabling the
// button or showing an alert.
void TestLogin::typeAndLogin(const QString &email, const QString &password)
{
    login()->emailTextField->setText(email);
    login()->passwordTextField->setText(password);
    QTest::mouseClick(login()->loginButton, Qt::LeftButton);
}

// The peer answers with the token "fresh" in all rows, so the item's token tells whether it was
// written. Typing the stored password "vieja" again keeps "old-token", while typing "otra"
// replaces both password and token.
void TestLogin::formLoginStoresWhatTheSwitchSays_data()
{
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("itemAfter");
    QTest::addColumn<QString>("itemPassword");
    QTest::addColumn<QString>("itemToken");

    QTest::newRow("remember on, nothing stored") << false << true << "nueva" << true << "nueva" << "fresh";
    QTest::newRow("remember off") << false << false << "nueva" << false << "" << "";
    QTest::newRow("same remembered login: untouched") << true << true << "vieja" << true << "vieja" << "old-token";
    QTest::newRow("changed password: updated") << true << true << "otra" << true << "otra" << "fresh";
}

void TestLogin::formLoginStoresWhatTheSwitchSays()
{
    QFETCH(bool, storedBefore);
    QFETCH(bool, remember);
    QFETCH(QString, password);
    QFETCH(bool, itemAfter);
    QFETCH(QString, itemPassword);
    QFETCH(QString, itemToken);

    if (storedBefore)
        QVERIFY(CredentialsAnswers::save(AuthManager::shared(), ana,
                                         {QStringLiteral("vieja"), QStringLiteral("old-token")}));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    // The switch starts on exactly when a login was remembered. It is then set to what the row
    // says, before the login that acts on it.
    QCOMPARE(login()->rememberPasswordSwitch->isChecked(), storedBefore);
    login()->rememberPasswordSwitch->setChecked(remember);
    typeAndLogin(ana, password);
    // Checked right after the click, while the request is still on its way: the button must
    // already be off so that a second tap cannot send a second login.
    QVERIFY(!login()->loginButton->isEnabled());

    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
    auto *home = qobject_cast<StandInHome *>(navigation->topViewController());
    QVERIFY(home->downloadApplicationInformation);
    // Above the login the bar shows, without a way back: leaving is the logout.
    QVERIFY(!navigation->isNavigationBarHidden());
    QVERIFY(navigation->backButton()->isHidden());

    const RecordedRequest request = m_fixture.loginRequests().first();
    QVERIFY(request.formItems().contains(qMakePair(QStringLiteral("login"), ana)));
    QVERIFY(request.formItems().contains(qMakePair(QStringLiteral("password"), password)));
    // One login leaves its token in the network manager and in the login result, and the typed
    // e-mail and password in the singleton. Checking them together catches a login that updates
    // only some of them.
    QCOMPARE(NetworkManager::shared().accessToken(), QStringLiteral("fresh"));
    QCOMPARE(StoredSettings::boolValue(flagKey), true);
    QCOMPARE(AppSingleton::shared().userEmail, ana);
    QCOMPARE(AppSingleton::shared().userPassword, password);
    QCOMPARE(AppSingleton::shared().loginResult->token, QStringLiteral("fresh"));

    // The keychain is written asynchronously, so the item is read only after pending operations
    // are done. Otherwise "no item" could just mean "not yet".
    QVERIFY(settleKeychain());
    const auto item = CredentialsAnswers::load(AuthManager::shared());
    QCOMPARE(item.has_value(), itemAfter);
    if (item) {
        QCOMPARE(item->account, ana);
        QCOMPARE(item->credentials.password, itemPassword);
        QCOMPARE(item->credentials.token, itemToken);
    }
    QTRY_VERIFY_WITH_TIMEOUT(login()->loginButton->isEnabled(), 2000); // enabled again once it disappeared
}

void TestLogin::refusedPasswordStoreIsReported()
{
    // What a locked store whose unlock the person refused answers: a failure.
    auto store = std::make_shared<InMemoryKeychain>();
    store->failWith(KeychainStatus::failed);
    // Installed before showLogin, so the screen works with the failing store from its first read
    // on.
    AuthManager::installShared(std::make_unique<AuthManager>(store, [] { return QStringLiteral("velmo-test"); }));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    login()->rememberPasswordSwitch->setChecked(true);
    typeAndLogin(ana, QStringLiteral("nueva"));
    // The login and the keychain write finish independently, so the alert is waited for here and
    // the home screen further down, without relying on which comes first.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->count() > 0, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), LoginViewController::rememberFailedTitle);
    QCOMPARE(m_fixture.alerts->last().message(), LoginViewController::rememberFailedText);
    QVERIFY(LoginViewController::rememberFailedText.startsWith(QStringLiteral("No se ha podido recordar la contraseña")));
    // The login itself goes on.
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
}

void TestLogin::keychainThatDoesNotAnswerHoldsNeitherFormNorLogin()
{
    // A Secret Service behind an unlock prompt that nobody answers.
    m_held = std::make_shared<InMemoryKeychain>();
    // Stored under the same name that the AuthManager below is given. Under another name the
    // manager would not find Ana's item, and there would be no late answer to test.
    m_held->setRawItem(QStringLiteral("velmo-test"), {ana, R"({"password":"vieja","token":"t"})"});
    // Held before the window is built, so the screen's very first read of the keychain is the one
    // that gets stuck.
    m_held->hold(true);
    AuthManager::installShared(std::make_unique<AuthManager>(m_held, [] { return QStringLiteral("velmo-test"); }));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));

    // Built by hand because showLogin ends by waiting for the keychain, and that wait could not
    // succeed while the store is held.
    m_delegate = std::make_unique<AppDelegate>();
    auto *window = new AppWindow;
    m_delegate->setWindow(window);
    window->show();
    m_delegate->loadInitialViewController();
    // The keychain never answers while it is held: the screen is up without its answer.
    QVERIFY(login());
    reachability::setDeviceRouteForTesting([] { return true; });
    // The single held operation is the screen's read of the remembered login. Seeing it here
    // proves that the person types while that answer is still outstanding.
    QTRY_COMPARE_WITH_TIMEOUT(m_held->heldOperations(), 1, 2000);
    // The form is the person's meanwhile.
    login()->rememberPasswordSwitch->setChecked(true);
    typeAndLogin(bea, QStringLiteral("nueva"));
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    // Home is reached with the keychain still held, so neither the outstanding read nor the wish
    // to remember the login stands in its way.
    QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
    QVERIFY(m_fixture.alerts->isEmpty());

    // The late answer neither overwrites what was typed nor loses the new login.
    m_held->hold(false);
    QVERIFY(settleKeychain());
    // The released read brings Ana's item, but the e-mail field must keep Bea's address. login()
    // still finds the screen although home is above it.
    QCOMPARE(login()->emailTextField->text(), bea);
    QVERIFY(m_fixture.alerts->isEmpty());
    const auto item = CredentialsAnswers::load(AuthManager::shared());
    QVERIFY(item);
    // The store had Ana's item when it was released, so finding Bea here proves that her login was
    // written afterwards and was not lost behind the held read.
    QCOMPARE(item->account, bea);
    QCOMPARE(item->credentials.password, QStringLiteral("nueva"));
}

// The server's "msg" is shown when the body has one and the status is a refusal. A body that is
// not JSON, or a 200 without a token, gives the general incident text. The 505 row carries an
// update link, which changes the title and offers a second button.
void TestLogin::failedLoginShowsTheServersReason_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");

    const QStringList accept{QStringLiteral("Aceptar")};
    QTest::newRow("wrong password") << 403 << QByteArray("{\"msg\":\"Usuario o contraseña incorrectos.\"}")
                                    << "Incidencia" << "Usuario o contraseña incorrectos." << accept;
    QTest::newRow("no message") << 500 << QByteArray("<html>") << "Incidencia" << NetworkMessages::incidentText << accept;
    QTest::newRow("answer without token") << 200 << QByteArray("{\"msg\":\"ok\"}") << "Incidencia"
                                          << NetworkMessages::incidentText << accept;
    QTest::newRow("update needed") << 505
                                   << QByteArray("{\"msg\":\"Actualice la app.\",\"update_link\":\"https://velmo.example/app\"}")
                                   << "Atención" << "Actualice la app."
                                   << QStringList{QStringLiteral("No"), QStringLiteral("Actualizar")};
}

void TestLogin::failedLoginShowsTheServersReason()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);

    // Each row scripts one answer for the login path, so all the differences below come from
    // status and body alone.
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(status, body));
    showLogin();
    typeAndLogin(ana, QStringLiteral("mala"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), title);
    QCOMPARE(m_fixture.alerts->last().message(), message);
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), buttons);
    // After a failure the screen must be usable again and nothing of the attempt kept: no login
    // result, no keychain item, and the stored flag still false.
    QVERIFY(login()->loginButton->isEnabled());
    QVERIFY(!AppSingleton::shared().loginResult);
    QVERIFY(settleKeychain());
    QVERIFY(!CredentialsAnswers::load(AuthManager::shared()));
    QCOMPARE(StoredSettings::boolValue(flagKey), false);
}

// A server whose certificate no authority vouches for gets nothing of the login, and the
// rep reads the incident text, as for every failure that is not a time-out.
void TestLogin::aServerWithoutASecureConnectionIsRefused()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    const QSslConfiguration serving = LocalhostTls::serving();
    // A server without certificate or key would fail the handshake as well. This check keeps the
    // test from passing for that reason instead of for the untrusted certificate.
    QVERIFY(!serving.localCertificate().isNull() && !serving.privateKey().isNull());
    QSslServer tls;
    tls.setSslConfiguration(serving);
    QVERIFY(tls.listen(QHostAddress::LocalHost));
    // Counts the handshakes the server begins. Above 0 it shows that the app did reach this
    // server, so the failure is not merely a refused connection.
    int handshakes = 0;
    connect(&tls, &QSslServer::startedEncryptionHandshake, this, [&handshakes] { ++handshakes; });
    // Copies the endpoints in use and changes only the base URL, so the login goes to the same
    // path as in the other tests.
    NetworkManager::Endpoints endpoints = NetworkManager::shared().endpoints();
    endpoints.baseURL = QStringLiteral("https://127.0.0.1:%1").arg(tls.serverPort());
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));

    showLogin();
    typeAndLogin(ana, QStringLiteral("secreta"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 10000);
    QCOMPARE(m_fixture.alerts->last().message(), NetworkMessages::incidentText);
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
    QVERIFY(handshakes > 0);
    QVERIFY(login()->loginButton->isEnabled());
    QVERIFY(!AppSingleton::shared().loginResult);
    // The peer of the fixture speaks plain HTTP and is still running. That it received no login
    // shows there was no second try without encryption.
    QVERIFY(m_fixture.loginRequests().isEmpty());
}

void TestLogin::withoutNetworkNothingIsSent()
{
    showLogin();
    // The route is taken away only once the screen is up, because showLogin itself reports one as
    // present.
    reachability::setDeviceRouteForTesting([] { return false; });
    typeAndLogin(ana, QStringLiteral("clave"));
    // Compared without waiting: the missing route is noticed while the click is handled, before a
    // request would be made.
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
    QVERIFY(login()->loginButton->isEnabled());
    // Gives a request sent by mistake the time to reach the peer; an immediate look at the list
    // would find it empty in either case.
    QTest::qWait(50);
    QVERIFY(m_fixture.loginRequests().isEmpty());
}

void TestLogin::emptyFieldSendsNothingAndShowsNothing_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("no password") << ana << "";
    QTest::newRow("no e-mail") << "" << "clave";
    QTest::newRow("neither") << "" << "";
}

void TestLogin::emptyFieldSendsNothingAndShowsNothing()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    // The answer is scripted although the first attempt must not use it: the complete login at the
    // end needs it, and a request sent wrongly would lead to a visible login.
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    typeAndLogin(email, password);
    QVERIFY(login()->loginButton->isEnabled());
    QVERIFY(m_fixture.alerts->isEmpty());
    // The alert recorder knows only the alerts that pass through it, so the window is searched for
    // a dialog as well.
    QVERIFY(!m_delegate->window()->findChild<QDialog *>());
    // The whole login typed next is the only request the back office has heard of.
    typeAndLogin(ana, QStringLiteral("clave"));
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
    // A request made by the incomplete attempt would make this 2. The password check on the next
    // line confirms that the one recorded belongs to the complete login.
    QCOMPARE(m_fixture.loginRequests().size(), 1);
    QVERIFY(m_fixture.loginRequests().first().formItems().contains(qMakePair(QStringLiteral("password"), QStringLiteral("clave"))));
    QVERIFY(m_fixture.alerts->isEmpty());
}

// The part after "//" and the order of the two values make no difference, and the scheme matches
// in any case. Both values are needed, and an empty one counts as missing. Another scheme is
// refused even when its query is complete.
void TestLogin::openedUrlLogsInByToken_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("token");

    QTest::newRow("login and token") << "velmopedidos://login?login=ana@velmo.es&token=T0K" << true << ana << "T0K";
    QTest::newRow("token first") << "velmopedidos://x?token=T0K&login=ana@velmo.es" << true << ana << "T0K";
    QTest::newRow("scheme in capitals") << "VelmoPedidos://login?login=ana@velmo.es&token=T0K" << true << ana << "T0K";
    QTest::newRow("only login") << "velmopedidos://login?login=ana@velmo.es" << false << "" << "";
    QTest::newRow("only token") << "velmopedidos://login?token=T0K" << false << "" << "";
    QTest::newRow("empty login") << "velmopedidos://login?login=&token=T0K" << false << "" << "";
    QTest::newRow("no query") << "velmopedidos://login" << false << "" << "";
    QTest::newRow("another scheme") << "https://evil.example/?login=ana@velmo.es&token=T0K" << false << "" << "";
    QTest::newRow("a file") << "file:///tmp/x?login=ana@velmo.es&token=T0K" << false << "" << "";
}

void TestLogin::openedUrlLogsInByToken()
{
    QFETCH(QString, url);
    QFETCH(bool, sends);
    QFETCH(QString, user);
    QFETCH(QString, token);

    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    // openURL reports whether the link was the app's own, not whether it led to a login. For "only
    // login" it returns true although no request follows.
    const bool ownScheme = QUrl(url).scheme().compare(QStringLiteral("velmopedidos"), Qt::CaseInsensitive) == 0;
    QCOMPARE(m_delegate->openURL(QUrl(url)), ownScheme);
    if (!ownScheme) {
        // Ignored whole: no value reaches the session.
        QVERIFY(!AppSingleton::shared().autoLoginUser);
        QVERIFY(!AppSingleton::shared().autoLoginToken);
    }
    if (!sends) {
        // Time for a stray request to arrive before the list is declared empty.
        QTest::qWait(100);
        QVERIFY(m_fixture.loginRequests().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 1, 5000);
    const auto form = m_fixture.loginRequests().first().formItems();
    QVERIFY(form.contains(qMakePair(QStringLiteral("login"), user)));
    QVERIFY(form.contains(qMakePair(QStringLiteral("token"), token)));
    // Goes through all the form's items because the field itself has to be absent; an empty
    // password field would be wrong too.
    for (const auto &item : form)
        QVERIFY2(item.first != QLatin1String("password"), "a token login sends no password");
    QCOMPARE(login()->emailTextField->text(), user);
    QTRY_VERIFY_WITH_TIMEOUT(AppSingleton::shared().loginResult.has_value(), 5000);
    QCOMPARE(AppSingleton::shared().userEmail, user);
    // Nobody typed a password in a login by link, so the session must not hold one.
    QVERIFY(!AppSingleton::shared().userPassword);
}

void TestLogin::tokenLoginLeavesTheKeychainAlone()
{
    // Someone else's login is remembered and fills the form; a link logs in Bea.
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), ana,
                                     {QStringLiteral("de-ana"), QStringLiteral("old-token")}));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    // Confirms the starting point: Ana's login fills the form and "remember" is on. That makes the
    // later checks meaningful, since a typed login in this state would write to the keychain.
    QVERIFY(login()->rememberPasswordSwitch->isChecked());
    QCOMPARE(login()->passwordTextField->text(), QStringLiteral("de-ana"));
    QVERIFY(m_delegate->openURL(QUrl(QStringLiteral("velmopedidos://login?login=bea@velmo.es&token=T0K"))));
    QTRY_VERIFY_WITH_TIMEOUT(AppSingleton::shared().loginResult.has_value(), 5000);
    QVERIFY(settleKeychain());
    const auto item = CredentialsAnswers::load(AuthManager::shared());
    QVERIFY(item);
    // Still Ana's item, with her old token too: the "fresh" token that came for Bea must not end
    // up beside Ana's password.
    QCOMPARE(item->account, ana);
    QCOMPARE(item->credentials, (AuthCredentials{QStringLiteral("de-ana"), QStringLiteral("old-token")}));
    QVERIFY(!AppSingleton::shared().userPassword);
    QCOMPARE(NetworkManager::shared().accessToken(), QStringLiteral("fresh"));
}

void TestLogin::urlForAnotherAccountAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    // Names the logins the row stands for, used below to tell the two outcomes apart. The peer's
    // list is cleared before the question, so 2 shows there as one new request and 1 as none.
    QTest::addColumn<int>("requests");
    QTest::newRow("yes") << "Sí" << 2;
    QTest::newRow("no") << "No" << 1;
}

void TestLogin::urlForAnotherAccountAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, requests);

    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    typeAndLogin(ana, QStringLiteral("clave"));
    // The session must be open before the links arrive, because the question depends on whose
    // session it is. The expected value is wrapped in an optional since QCOMPARE wants equal
    // types.
    QTRY_COMPARE_WITH_TIMEOUT(AppSingleton::shared().userEmail, std::optional<QString>(ana), 5000);

    // The same account again needs no question.
    QVERIFY(m_delegate->openURL(QUrl(QStringLiteral("velmopedidos://login?login=ANA@velmo.es&token=T1"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 2, 5000);
    QVERIFY(m_fixture.alerts->isEmpty());
    // Waits until the second login is complete and not only sent. The session then carries the
    // address as the link spelled it, which the "No" row compares at the end.
    QTRY_COMPARE_WITH_TIMEOUT(AppSingleton::shared().userEmail, std::optional<QString>(QStringLiteral("ANA@velmo.es")), 5000);

    // From here on the list holds only what the link for Bea causes.
    m_fixture.peer.clearRequests();
    QVERIFY(m_delegate->openURL(QUrl(QStringLiteral("velmopedidos://login?login=bea@velmo.es&token=T2"))));
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Cambio de usuario"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
    // The request must wait for the answer: with the question still open, nothing may have reached
    // the peer.
    QTest::qWait(50);
    QVERIFY(m_fixture.loginRequests().isEmpty());
    QVERIFY(m_fixture.alerts->tap(answer));
    if (requests == 2) {
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 1, 5000);
        QVERIFY(m_fixture.loginRequests().first().formItems().contains(
            qMakePair(QStringLiteral("login"), QStringLiteral("bea@velmo.es"))));
    } else {
        QTest::qWait(100);
        QVERIFY(m_fixture.loginRequests().isEmpty());
        // After a "No" the session is still that of the login before, unchanged.
        QCOMPARE(AppSingleton::shared().userEmail, std::optional<QString>(QStringLiteral("ANA@velmo.es")));
    }
}

// Ana has logged out, leaving an order on the device: a link or a typed login of another
// account asks first, and a yes puts her order aside for her, unsent; the orders'
// own account is not asked.
void TestLogin::anotherAccountsOrdersAskFirstAfterALogout_data()
{
    QTest::addColumn<bool>("byLink");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("answer"); // empty when nothing is asked
    QTest::newRow("link, yes") << true << bea << "Sí";
    QTest::newRow("link, no") << true << bea << "No";
    QTest::newRow("typed, yes") << false << bea << "Sí";
    QTest::newRow("typed, no") << false << bea << "No";
    QTest::newRow("typed, the orders' own account") << false << "ANA@velmo.es" << "";
}

void TestLogin::anotherAccountsOrdersAskFirstAfterALogout()
{
    QFETCH(bool, byLink);
    QFETCH(QString, user);
    QFETCH(QString, answer);
    using Dir = OrderDiskManager::DirectoryName;
    const OrderDiskManager store;
    // Makes the device's orders Ana's without logging her in. With the order saved next, this is
    // the state she leaves behind after a logout.
    QVERIFY(OrderAccounts(store).takeOver(ana));
    SaveBrochuresOrder order;
    order.idempotencyKey = QStringLiteral("de-ana");
    QVERIFY(store.saveOrder(QStringLiteral("Sin enviar"), order, Dir::outbox));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();

    if (byLink)
        QVERIFY(m_delegate->openURL(QUrl(QStringLiteral("velmopedidos://login?login=%1&token=T2").arg(user))));
    else
        typeAndLogin(user, QStringLiteral("clave"));
    // An empty answer marks the row in which no question may appear. In the others the alert is
    // there as soon as the link or the click has been handled, and no login has been sent before
    // the tap.
    if (!answer.isEmpty()) {
        QCOMPARE(m_fixture.alerts->count(), 1);
        QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Cambio de usuario"));
        QCOMPARE(m_fixture.alerts->last().message(),
                 QStringLiteral("En este dispositivo hay pedidos de ana@velmo.es. ¿Desea iniciar sesión como "
                                "bea@velmo.es? Los pedidos de ana@velmo.es se guardarán hasta que esa cuenta vuelva a "
                                "iniciar sesión."));
        QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
        QVERIFY(m_fixture.loginRequests().isEmpty());
        QVERIFY(m_fixture.alerts->tap(answer));
    } else {
        QVERIFY(m_fixture.alerts->isEmpty());
    }
    // Also true for the empty answer, so the row without a question expects a login just like a
    // "Sí".
    const bool goes = answer != QStringLiteral("No");
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    if (goes) {
        QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
        QCOMPARE(m_fixture.loginRequests().size(), 1);
        QCOMPARE(NetworkManager::shared().accessTokenAccount(), std::optional<QString>(user));
    } else {
        // A "No" leaves the person on the login screen with the button working, so another account
        // can be tried.
        QVERIFY(login()->loginButton->isEnabled());
        QVERIFY(m_fixture.loginRequests().isEmpty());
        QCOMPARE(navigation->topViewController(), login());
    }
    // Ana's order stays in the folder while the device is hers, else it waits for her.
    const bool aside = goes && !OrderAccounts::sameAccount(user, ana);
    QCOMPARE(store.listOrderFiles<SaveBrochuresOrder>(Dir::outbox).size(), aside ? 0 : 1);
    QCOMPARE(OrderAccounts(store).waitingAccounts().size(), aside ? 1 : 0);
    QCOMPARE(OrderAccounts(store).belongTo(aside ? bea : ana), true);
}

void TestLogin::rememberedItemFillsTheForm()
{
    // Saved before the screen exists, because the form is filled from the keychain while it loads.
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), ana, {QStringLiteral("clave"), QStringLiteral("t")}));
    showLogin();
    QCOMPARE(login()->emailTextField->text(), ana);
    QCOMPARE(login()->passwordTextField->text(), QStringLiteral("clave"));
    QVERIFY(login()->rememberPasswordSwitch->isChecked());
    // The screen keeps the item it read, besides showing it in the fields. Switching "remember"
    // off has to clear this as well, as the next test checks.
    QVERIFY(login()->retrievedCredentials);
    QVERIFY(login()->tryoutLabel->isVisible());
    QVERIFY(login()->crashButton->isVisible());
    // Version and compilation are joined by a dot: "2.1" and "7" would read "v 2.1.7".
    QCOMPARE(login()->versionLabel->text(),
             QStringLiteral("v ") + AppSingleton::shared().version + u'.' + AppSingleton::shared().compilation);
}

void TestLogin::switchingRememberOffForgetsTheLogin()
{
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), ana, {QStringLiteral("clave"), QStringLiteral("t")}));
    // The flag is set as a successful login would leave it, so that the false at the end is the
    // work of the switch and not the initial value.
    StoredSettings::setBool(flagKey, true);
    m_delegate = std::make_unique<AppDelegate>();
    // The window is built here and not by showLogin, which would report a route as present.
    reachability::setDeviceRouteForTesting([] { return false; });
    auto *window = new AppWindow;
    m_delegate->setWindow(window);
    window->show();
    // Offline without session files: the login screen, with the remembered login.
    m_delegate->loadInitialViewController();
    QVERIFY(settleKeychain());
    // The root changes from the launch screen in turns of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(login(), 2000);
    // Settled a second time, because the login screen may have asked the keychain only after the
    // first wait, when it became the root.
    QVERIFY(settleKeychain());
    // The click lands 5 pixels from the left edge at half height, on the box itself however wide
    // the widget is laid out. A real click is used so that the person's way of switching is what
    // gets tested.
    QTest::mouseClick(login()->rememberPasswordSwitch, Qt::LeftButton, {}, QPoint(5, login()->rememberPasswordSwitch->height() / 2));
    QVERIFY(!login()->rememberPasswordSwitch->isChecked());
    // The form empties at once, before the keychain has answered. The stored item is checked only
    // after settling.
    QVERIFY(login()->emailTextField->text().isEmpty());
    QVERIFY(login()->passwordTextField->text().isEmpty());
    QVERIFY(!login()->retrievedCredentials);
    QVERIFY(settleKeychain());
    QVERIFY(!CredentialsAnswers::load(AuthManager::shared()));
    QCOMPARE(StoredSettings::boolValue(flagKey), false);
}

// The button column holds object names, which the test looks up with findChild. Activating a user
// and a forgotten password lead to the same page.
void TestLogin::linksOpenTheServersPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::newRow("new user") << "newUserButton" << "/web/new-user";
    QTest::newRow("forgotten password") << "resetPasswordButton" << "/web/forgot-password";
    QTest::newRow("activation") << "activateUserButton" << "/web/forgot-password";
}

void TestLogin::linksOpenTheServersPages()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    showLogin();
    QTest::mouseClick(login()->findChild<QPushButton *>(button), Qt::LeftButton);
    // Compares the whole list, so exactly one page is opened, and its address is built on the
    // server in use, here the peer.
    QCOMPARE(m_fixture.opener->opened, QList<QUrl>{QUrl(m_fixture.peer.baseAddress() + path)});
}

void TestLogin::downloadSwitchReportsItsState()
{
    showLogin();
    // The two taps show that the setting runs opposite to the word in the alert: "desactivado"
    // goes with true and "activado" with false.
    QTest::mouseClick(login()->logoIconButton, Qt::LeftButton);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Descargar Info"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Se encuentra desactivado"));
    QCOMPARE(StoredSettings::boolValue(QStringLiteral("needToDownloadServerInformationWhenOnline")), true);
    QTest::mouseClick(login()->logoIconButton, Qt::LeftButton);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Se encuentra activado"));
    QCOMPARE(StoredSettings::boolValue(QStringLiteral("needToDownloadServerInformationWhenOnline")), false);
}

void TestLogin::unwindEndsTheSession()
{
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    showLogin();
    typeAndLogin(ana, QStringLiteral("clave"));
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    QTRY_COMPARE_WITH_TIMEOUT(navigation->topViewController()->objectName(), QStringLiteral("StandInHome"), 5000);
    // The segue is performed on the home screen, the one being left, and the login screen is back
    // on top by the time the call returns.
    QVERIFY(navigation->topViewController()->performSegue(LoginViewController::unwindSegue));
    QCOMPARE(navigation->topViewController(), login());
    QVERIFY(navigation->isNavigationBarHidden());
    QCOMPARE(NetworkManager::shared().accessToken(), QString());
    QVERIFY(!AppSingleton::shared().userEmail);
    QVERIFY(!AppSingleton::shared().userPassword);
    // The password is cleared from the form but the address stays for the next login, although the
    // session's own userEmail is gone.
    QVERIFY(login()->passwordTextField->text().isEmpty());
    QCOMPARE(login()->emailTextField->text(), ana);
    // The way back here is a logout: the session ends whole.
    QVERIFY(!AppSingleton::shared().loginResult);
    QVERIFY(!NetworkManager::shared().accessTokenAccount());
}

void TestLogin::returnKeyMovesToTheNextField()
{
    showLogin();
    m_delegate->window()->activateWindow();
    // Without an active window the fields would not get the focus, and the key events could not
    // move it.
    QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
    login()->emailTextField->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(login()->emailTextField->hasFocus(), 2000);
    QTest::keyClicks(login()->emailTextField, ana);
    QTest::keyClick(login()->emailTextField, Qt::Key_Return);
    // Checked without waiting, since keyClick delivers the key before it returns.
    QVERIFY(login()->passwordTextField->hasFocus());
    QTest::keyClicks(login()->passwordTextField, QStringLiteral("clave"));
    // The last field only gives the focus up; the return key never logs in ("Entrar" does).
    QTest::keyClick(login()->passwordTextField, Qt::Key_Return);
    QVERIFY(!login()->passwordTextField->hasFocus());
    // Both fields are filled by now, so a return key that logged in would send a request; this
    // leaves it time to arrive.
    QTest::qWait(50);
    QVERIFY(m_fixture.loginRequests().isEmpty());
    QVERIFY(m_fixture.alerts->isEmpty());
}

void TestLogin::loginLeadsToTheHomeScreen()
{
    // The real home screen, told to download the catalogue, asks the peer for it.
    Storyboard::removeAllScenes();
    registerLaunchScenes();
    const QString cataloguePath = NetworkManager::shared().endpoints().paths.value(QStringLiteral("appInformationURL"));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    // Only the request for the catalogue matters here, so an error answer is enough and no
    // catalogue has to be made up.
    m_fixture.peer.script(cataloguePath, ScriptedAnswer::json(503, "{\"msg\":\"Mantenimiento\"}"));
    showLogin();
    typeAndLogin(ana, QStringLiteral("clave"));
    auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WelcomeViewController *>(navigation->topViewController()), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer.requestsTo(cataloguePath).size(), 1, 5000);
    // The token given by the login must already be in use for the first request that the home
    // screen makes.
    QCOMPARE(m_fixture.peer.requestsTo(cataloguePath).first().header("Authorization"), QByteArray("Bearer fresh"));
}

// A question is expected only when another account meets an order of Ana's. Bea without an order
// on the device, and Ana with her own, log in directly.
void TestLogin::aLoginAfterALogoutCarriesNothingOfTheSessionBefore_data()
{
    QTest::addColumn<bool>("anasOrder"); // an order of Ana's is on the device
    QTest::addColumn<QString>("next");   // who logs in after her logout
    QTest::addColumn<QString>("question"); // what the login screen asks first, if anything
    QTest::newRow("another account, nothing of Ana's on the device") << false << bea << QString();
    QTest::newRow("another account, an order of Ana's on the device")
        << true << bea
        << QStringLiteral("En este dispositivo hay pedidos de ana@velmo.es. ¿Desea iniciar sesión como bea@velmo.es? "
                          "Los pedidos de ana@velmo.es se guardarán hasta que esa cuenta vuelva a iniciar sesión.");
    QTest::newRow("Ana again") << true << ana << QString();
}

// Ana logs in (remembered), her home screen refreshes under her token, she taps "Cerrar
// sesión" and "Sí"; then someone logs in on the login screen that follows. That login, and
// everything after it, goes without Ana's token, and the login screen asks about a
// session that is open no more only what the orders on the device call for.
void TestLogin::aLoginAfterALogoutCarriesNothingOfTheSessionBefore()
{
    QFETCH(bool, anasOrder);
    QFETCH(QString, next);
    QFETCH(QString, question);
    m_fixture.useTheAppsHome();
    const QString cataloguePath = NetworkManager::shared().endpoints().paths.value(QStringLiteral("appInformationURL"));
    // Two answers for the same path, one per login in this order. The different tokens tell later
    // which session a request was made with.
    m_fixture.peer.script(m_fixture.loginPath(), {ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("token-de-ana"))),
                                                 ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("token-siguiente")))});
    showLogin();
    login()->emailTextField->setText(ana);
    login()->passwordTextField->setText(QStringLiteral("clave"));
    QTest::mouseClick(login()->rememberPasswordSwitch, Qt::LeftButton);
    QVERIFY(login()->rememberPasswordSwitch->isChecked());
    QTest::mouseClick(login()->loginButton, Qt::LeftButton);
    // Gives the home screen only when it is visible, its veil is gone and the catalogue has been
    // requested exactly the given number of times, else null. The count runs over the whole test,
    // so Ana's home is homeShown(1) and the next person's homeShown(2).
    const auto homeShown = [this, &cataloguePath](int catalogues) -> WelcomeViewController * {
        auto *navigation = qobject_cast<NavigationController *>(m_delegate->window()->rootViewController());
        auto *home = navigation ? qobject_cast<WelcomeViewController *>(navigation->topViewController()) : nullptr;
        const bool refreshed = home && home->isVisible() && home->progressVeilView->isHidden()
                               && m_fixture.peer.requestsTo(cataloguePath).size() == catalogues;
        return refreshed ? home : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(homeShown(1), 10000);
    QCOMPARE(m_fixture.peer.requestsTo(cataloguePath).last().header("Authorization"), QByteArray("Bearer token-de-ana"));
    // Proves that Ana's login was stored, so that its absence after the logout means it was
    // removed.
    QVERIFY(LaunchFixture::rememberedLogin());
    // Saved while Ana's session is open, so the order counts as hers when the next person logs in.
    if (anasOrder) {
        const OrderDiskManager store;
        QVERIFY(store.saveOrder(QStringLiteral("Sin enviar"), SaveBrochuresOrder{}, OrderDiskManager::DirectoryName::outbox));
    }

    WelcomeViewController *home = homeShown(1);
    // Kept only to be compared: the logout must bring a new login screen, not the one Ana typed
    // into.
    const LoginViewController *anasLogin = login();
    QTest::mouseClick(home->logoutButton, Qt::LeftButton);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("¿Desea cerrar sesión?"));
    // Taken before the "Sí", so whatever the logout itself sends is also covered by the check at
    // the end. With 4 requests recorded so far, the first one checked there is index 4.
    const qsizetype afterLogout = m_fixture.peer.requests().size();
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));
    QTRY_VERIFY_WITH_TIMEOUT(login() && login() != anasLogin && login()->isVisible(), 5000);
    // Nothing of Ana's session is left, in memory or in the keychain.
    QCOMPARE(NetworkManager::shared().accessToken(), QString());
    QVERIFY(!NetworkManager::shared().accessTokenAccount());
    QVERIFY(!AppSingleton::shared().loginResult);
    QVERIFY(!AppSingleton::shared().userEmail);
    QVERIFY(!AppSingleton::shared().userPassword);
    QVERIFY(!LaunchFixture::rememberedLogin());
    // Here the address is gone too, unlike after the unwind: this is a new screen and nothing is
    // remembered that could fill it.
    QVERIFY(login()->emailTextField->text().isEmpty());

    // Removes the logout's own question, so the count below starts at 0 and covers only what the
    // new login asks.
    m_fixture.alerts->clear();
    typeAndLogin(next, QStringLiteral("otra-clave"));
    if (question.isEmpty()) {
        QVERIFY(m_fixture.alerts->isEmpty());
    } else {
        QCOMPARE(m_fixture.alerts->count(), 1);
        QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Cambio de usuario"));
        QCOMPARE(m_fixture.alerts->last().message(), question);
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));
    }
    // Ana's login was the first, so the second request is the one under test. It is awaited
    // because sending goes through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 2, 5000);
    const RecordedRequest second = m_fixture.loginRequests().last();
    QVERIFY(second.formItems().contains(qMakePair(QStringLiteral("login"), next)));
    // No token: "Bearer " alone, whose last blank HTTP drops.
    QCOMPARE(second.header("Authorization"), QByteArray("Bearer"));
    QTRY_VERIFY_WITH_TIMEOUT(homeShown(2), 10000);
    QCOMPARE(m_fixture.peer.requestsTo(cataloguePath).last().header("Authorization"), QByteArray("Bearer token-siguiente"));
    // No request since the logout went with Ana's token.
    const QList<RecordedRequest> requests = m_fixture.peer.requests();
    // Covers the logout, the second login and the refresh after it. A request without the header
    // has nothing to search, so it passes as an empty value, and a failure prints the path of the
    // request that carried the old token.
    for (qsizetype i = afterLogout; i < requests.size(); ++i)
        QVERIFY2(!requests.at(i).header("Authorization").value_or(QByteArray()).contains("token-de-ana"),
                 qPrintable(requests.at(i).path));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
