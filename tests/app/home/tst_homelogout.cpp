// Logging out of the home screen, with the credentials in the real Secret Service of
// the test command (gnome-keyring under a private session bus).
#include "HomeTestFixture.h"

#include "TestSystemdManager.h"
#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "session/LogCapture.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/background/SystemdUserTimer.h"
#include "platform/background/SystemdUserUnits.h"
#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/KeychainSettle.h"
#include "support/CredentialsAnswers.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {
// The setting a logout has to clear. init() sets it to true, so a test that finds it false knows
// the logout did it.
const QString startupFlag = QStringLiteral("loadIntoInitialViewController");
}

// Each test starts from init(), which puts a fresh AuthManager over the real keychain, and opens
// the home screen through openHome(). The logout is then answered in the alert recorded by the
// fixture, and the test compares what is left in the window, the keychain, the settings and the
// shared singletons. Those singletons outlive a test, so state has to be installed before the
// screen opens and put back afterwards.
class TestHomeLogout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmedLogoutEndsTheSessionAndShowsLogin_data();
    void confirmedLogoutEndsTheSessionAndShowsLogin();
    void declinedLogoutChangesNothing();
    void theSystemTimerComesWithTheLoginAndGoesWithTheLogout_data();
    void theSystemTimerComesWithTheLoginAndGoesWithTheLogout();

private:
    WelcomeViewController *openHome();

    HomeTestFixture m_fixture;
    // Shared with the installed AuthManager, so a test reads and clears the same store that the
    // logout works on.
    std::shared_ptr<SecretServiceKeychain> m_keychain;
    QString m_server;
    std::unique_ptr<AppWindow> m_window;
};

void TestHomeLogout::init()
{
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
    m_keychain = std::make_shared<SecretServiceKeychain>();
    // A new UUID for each test gives the keychain items a key of their own, so an item left by an
    // earlier run cannot be mistaken for this one's.
    m_server = QStringLiteral("https://pedidos.example/api/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The lambda captures this, so the manager reads m_server from the test object, which
    // therefore has to outlive its use.
    AuthManager::installShared(std::make_unique<AuthManager>(m_keychain, [this] { return m_server; }));
    StoredSettings::setBool(startupFlag, true);
}

void TestHomeLogout::cleanup()
{
    // The window goes before the fixture is torn down, so no screen is still showing when its
    // surroundings disappear.
    m_window.reset();
    KeychainAnswers::remove(*m_keychain, m_server);
    m_fixture.tearDown();
}

// Gives null both when the storyboard has no such navigation and when its root is another kind of
// screen, so callers check the result before use. The window is kept in m_window because it has to
// stay up after this returns.
WelcomeViewController *TestHomeLogout::openHome()
{
    auto *navigation = Storyboard(Storyboard::mainName())
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    if (!navigation)
        return nullptr;
    m_window = HomeTestFixture::showInWindow(navigation);
    return qobject_cast<WelcomeViewController *>(navigation->rootViewController());
}

void TestHomeLogout::confirmedLogoutEndsTheSessionAndShowsLogin_data()
{
    // Both rows must end in the same state: a logout with no item in the keychain may not stop
    // halfway.
    QTest::addColumn<bool>("stored");
    QTest::newRow("remembered credentials") << true;
    QTest::newRow("nothing remembered") << false;
}

void TestHomeLogout::confirmedLogoutEndsTheSessionAndShowsLogin()
{
    QFETCH(bool, stored);
    if (stored)
        QVERIFY(CredentialsAnswers::save(AuthManager::shared(), QStringLiteral("ana@velmo.es"),
                                         {QStringLiteral("secreta"), QStringLiteral("token-1")}));
    // The session is filled by hand, with no login request. Each value set here is one that the
    // end of the test expects to be gone, so an empty check there cannot pass by default.
    LoginResult result;
    result.showTextile = true;
    AppSingleton::shared().loginResult = result;
    AppSingleton::shared().userEmail = QStringLiteral("ana@velmo.es");
    AppSingleton::shared().userPassword = QStringLiteral("secreta");
    NetworkManager::shared().setAccessToken(QStringLiteral("token-1"));
    NetworkManager::shared().setAccessTokenAccount(QStringLiteral("ana@velmo.es"));
    WelcomeViewController *home = openHome();
    QVERIFY(home);

    // click() delivers its signal before returning, so the alert is counted at once, without
    // waiting.
    home->logoutButton->click();
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("¿Desea cerrar sesión?"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));

    QTRY_COMPARE_WITH_TIMEOUT(m_window->rootViewController()->objectName(), HomeShell::loginNavigationIdentifier,
                              5000);
    // The keychain is not waited for by the logout; the remembered login goes whole, and
    // with it the start that would log it in.
    QVERIFY(settleKeychain());
    // The answer comes through a callback. The optional stays empty until then, which keeps "no
    // answer yet" apart from any real status.
    std::optional<KeychainStatus> item;
    m_keychain->copy(m_server, [&item](const KeychainCopyResult &stored) { item = stored.status; });
    QTRY_VERIFY_WITH_TIMEOUT(item.has_value(), 5000);
    QCOMPARE(*item, KeychainStatus::itemNotFound);
    QVERIFY(!StoredSettings::boolValue(startupFlag, true));
    // Nothing of the session is left in memory.
    QVERIFY(!AppSingleton::shared().loginResult);
    QVERIFY(!AppSingleton::shared().userEmail);
    QVERIFY(!AppSingleton::shared().userPassword);
    QCOMPARE(NetworkManager::shared().accessToken(), QString());
    QVERIFY(!NetworkManager::shared().accessTokenAccount());
    QVERIFY(!NetworkManager::shared().goesAs(QStringLiteral("ana@velmo.es")));
}

void TestHomeLogout::declinedLogoutChangesNothing()
{
    const AuthCredentials secrets{QStringLiteral("secreta"), QStringLiteral("token-1")};
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), QStringLiteral("ana@velmo.es"), secrets));
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // Called directly, without the button, since only the answer to the question matters here.
    home->logout();
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("No")));
    // Nothing can be waited for when nothing should happen, so the event loop gets 50 ms in which
    // a wrongly started logout would show itself.
    QTest::qWait(50);
    // The login navigation carries an object name and the home one has none, so an empty name
    // means the root was not replaced.
    QCOMPARE(m_window->rootViewController()->objectName(), QString());
    QCOMPARE(CredentialsAnswers::load(AuthManager::shared())->credentials, secrets);
    QVERIFY(StoredSettings::boolValue(startupFlag));
}

void TestHomeLogout::theSystemTimerComesWithTheLoginAndGoesWithTheLogout_data()
{
    QTest::addColumn<bool>("userManager");
    QTest::newRow("a desktop session") << true;
    QTest::newRow("a container, no user manager") << false;
}

// The app as a rep uses it: a remembered login, the window put away (the app schedules
// its background sync), later "Cerrar sesión". A private $XDG_CONFIG_HOME holds the units.
void TestHomeLogout::theSystemTimerComesWithTheLoginAndGoesWithTheLogout()
{
    QFETCH(bool, userManager);
    QTemporaryDir config;
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The guard also runs on the early return of a failed QVERIFY. Being declared after the
    // temporary folder, it takes the shared timer and scheduler away before that folder is
    // deleted.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        SystemdUserTimer::installShared(nullptr);
        BackgroundTaskScheduler::installShared(nullptr);
    });
    TestSystemdManager manager;
    if (userManager)
        QVERIFY(manager.start());
    SystemdUserTimer::installShared(std::make_unique<SystemdUserTimer>());
    QTemporaryDir runs;
    BackgroundTaskScheduler::Options options;
    options.storagePath = runs.filePath(QStringLiteral("requests.json"));
    BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
    // The handler is empty because no run is expected; the test looks at the pending request only.
    QVERIFY(BackgroundTaskScheduler::shared().registerForTask(AppDelegate::brochuresSyncTaskIdentifier, [](auto) {}));
    const QString service = SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(SystemdUserUnits::serviceName);
    const QString timer = SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(SystemdUserUnits::timerName);

    // Capturing starts before the first move to the background, so the message about the missing
    // manager cannot be missed.
    LogCapture log;
    // No credentials are saved in this test; the startup flag from init() is what marks the login
    // as remembered.
    AppDelegate delegate;
    // Sent twice on purpose: going to the background again must not add a second request, repeat
    // the manager calls or log the message again.
    delegate.applicationDidEnterBackground();
    delegate.applicationDidEnterBackground();
    // The app's own scheduler has the run either way.
    QCOMPARE(BackgroundTaskScheduler::shared().pendingTaskRequests().size(), 1);
    // The units are written off the main thread.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service) && QFile::exists(timer), 5000);
    const QString noManager = QStringLiteral("No systemd user manager answers");
    if (userManager) {
        QTRY_COMPARE_WITH_TIMEOUT(manager.methodsCalledByThisProcess(),
                                  (QStringList{QStringLiteral("Reload"), QStringLiteral("LoadUnit"),
                                               QStringLiteral("EnableUnitFiles"), QStringLiteral("StartUnit")}),
                                  5000);
    } else {
        // Without a manager the unit files are still written, and the two moves to the background
        // leave one message, not two.
        QTRY_VERIFY_WITH_TIMEOUT(log.text().contains(noManager), 5000);
        QCOMPARE(log.text().count(noManager), 1);
    }

    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QTest::mouseClick(home->logoutButton, Qt::LeftButton);
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(service) && !QFile::exists(timer), 5000);
    // mid(4) skips the four calls made when the timer was set up. The three left are those of the
    // logout, seven in all; a repeated setup would shift the list and fail here.
    if (userManager)
        QTRY_COMPARE_WITH_TIMEOUT(manager.methodsCalledByThisProcess().mid(4),
                                  (QStringList{QStringLiteral("StopUnit"), QStringLiteral("DisableUnitFiles"),
                                               QStringLiteral("Reload")}),
                                  5000);

    // Logged out, the window put away again brings nothing back.
    delegate.applicationDidEnterBackground();
    QVERIFY(!QFile::exists(service) && !QFile::exists(timer));
    // The logout does not wait for the keychain, so its work is let finish before cleanup()
    // touches the same item.
    QVERIFY(settleKeychain());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestHomeLogout)
#include "tst_homelogout.moc"
