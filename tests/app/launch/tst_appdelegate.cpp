// The application delegate: the five roads to the first screen (settings, keychain
// and session files arranged here, the login against the back-office peer), the
// session files written when the app leaves the foreground, the return to it, the
// root swap and the screen switcher, launch hand-offs and tapped notifications.
#include "app/home/AppImages.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "app/kit/SharedStyle.h"
#include "app/launch/LaunchViewController.h"
#include "app/launch/LoginViewController.h"
#include "app/kit/VeilView.h"
#include "app/launch/RootSwapSnapshot.h"
#include "app/launch/UrlSchemeServer.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"

#include "LaunchFixture.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "model/catalogue/Product.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/foundation/UnfinishedWrites.h"
#include "platform/push/PushClient.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/ui/Storyboard.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "program/SectionLinks.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"
#include "support/KeychainSettle.h"
#include "support/CredentialsAnswers.h"

#include <QComboBox>
// How much Qt's pixmap cache holds.
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRandomGenerator>
#include <QSettings>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <malloc.h>

// The home area's scenes, as the program registers them.
void registerHomeScenes();

namespace {
const QString flagKey = QStringLiteral("loadIntoInitialViewController");
const QString skipKey = QStringLiteral("needToDownloadServerInformationWhenOnline");
const QString account = QStringLiteral("ana@velmo.es");
const QString storedToken = QStringLiteral("stored-token");
}

class TestAppDelegate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstScreenFollowsItsRoad_data();
    void firstScreenFollowsItsRoad();
    void aDamagedStoredSessionIsAbsentWithoutAMessage_data();
    void aDamagedStoredSessionIsAbsentWithoutAMessage();
    void acceptedAutomaticLoginKeepsTheKeychainToken();
    void anotherAccountsRememberedLoginLeavesTheOrderInProgress();
    void aStartFollowsTheAccountThatLoggedInLast_data();
    void aStartFollowsTheAccountThatLoggedInLast();
    void aLinkTheProgramStartsWithLogsIn_data();
    void aLinkTheProgramStartsWithLogsIn();
    void theChangeToHomeFindsItsPicturesDecoded();
    void leavingTheForegroundWritesBothSessionFiles();
    void leavingTheForegroundWithoutSessionWritesNothing();
    void returningWithoutSessionFilesShowsANewLogin();
    void losingOnlyTheFocusReadsNothingBack();
    void terminationWritesTheSessionFiles();
    void keychainThatDoesNotAnswerHoldsNeitherStartNorEnd();
    void theEndLetsGoOfTheWindowAtOnceAndQuitsOnceTheKeychainHasAnswered_data();
    void theEndLetsGoOfTheWindowAtOnceAndQuitsOnceTheKeychainHasAnswered();
    void rootSwapAnimatesOnlyOverAnEarlierRoot();
    void rootSwapFramesOnlyRepaintThePicture();
    void rootSwapLeavesTheNewRootToTheUserAtOnce();
    void rootChangeEndsInTheWindowItBeganIn_data();
    void rootChangeEndsInTheWindowItBeganIn();
    void showScreenReplacesTheWholeWindow();
    void showScreenShowsAWindowMadeBeforehand();
    void screensShownOverAndOverKeepNoMoreThanTheFirst();
    void theStylesPicturesOutliveAChangeOfScreen();
    void anEndingDelegateTakesTheWindowsItReplaced();
    void launchHandsOverPushTokenAndAsksForPermission();
    void launchSweepsWhatKilledWritesLeft_data();
    void launchSweepsWhatKilledWritesLeft();
    void tappedOrderNotificationOpensTheOrderList_data();
    void tappedOrderNotificationOpensTheOrderList();
    void openedUrlReplacesBothValues();
    void foregroundNotificationsShowEverything();
    void aTapWaitingForTheBackOfficeShowsTheVeil();

private:
    std::unique_ptr<AppDelegate> makeDelegate(bool online);

    LaunchFixture m_fixture;
    std::shared_ptr<InMemoryKeychain> m_held; // released after every test
};

void TestAppDelegate::initTestCase()
{
    QVERIFY(m_fixture.setUpOnce());
    // The links the program installs at start (the sections' documents files among them).
    installSectionLinks();
    UserNotificationCenter::setCurrent(std::make_unique<RecordingNotificationCenter>());
}

void TestAppDelegate::init()
{
    m_fixture.setUp();
}

void TestAppDelegate::cleanup()
{
    if (m_held)
        m_held->hold(false);
    m_held.reset();
    QVERIFY(settleKeychain());
    reachability::setDeviceRouteForTesting({});
    m_fixture.tearDown();
}

std::unique_ptr<AppDelegate> TestAppDelegate::makeDelegate(bool online)
{
    auto delegate = std::make_unique<AppDelegate>();
    reachability::setDeviceRouteForTesting([online] { return online; });
    auto *window = new AppWindow;
    delegate->setWindow(window);
    window->show();
    return delegate;
}

void TestAppDelegate::firstScreenFollowsItsRoad_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("keychain");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("skipDownload");
    QTest::addColumn<bool>("loginResultFile");
    QTest::addColumn<bool>("catalogueFile");
    QTest::addColumn<int>("serverStatus");
    QTest::addColumn<QString>("firstRoot");
    QTest::addColumn<QString>("finalRoot");
    QTest::addColumn<int>("loginRequests");
    QTest::addColumn<bool>("flagAfter");

    const QString login = QStringLiteral("LoginNavigationController");
    const QString launch = QStringLiteral("LaunchViewController");
    const QString main = QStringLiteral("StandInMain");
    // Road 1: no stored login.
    QTest::newRow("first start") << false << false << true << false << true << true << 200 << login << login << 0 << false;
    QTest::newRow("setting off, keychain full") << false << true << true << false << true << true << 200 << login << login << 0 << false;
    // With the setting on, the launch screen shows while the keychain answers.
    QTest::newRow("setting on, keychain empty") << true << false << true << false << true << true << 200 << launch << login << 0 << false;
    // Roads 2 and 3: stored login, no network.
    QTest::newRow("offline, both files") << true << true << false << false << true << true << 200 << launch << main << 0 << true;
    QTest::newRow("offline, no login file") << true << true << false << false << false << true << 200 << launch << login << 0 << true;
    QTest::newRow("offline, no catalogue") << true << true << false << false << true << false << 200 << launch << login << 0 << true;
    // Road 4: stored login and a network.
    QTest::newRow("online, accepted") << true << true << true << false << false << false << 200 << launch << main << 1 << true;
    QTest::newRow("online, refused, both files") << true << true << true << false << true << true << 403 << launch << main << 1 << true;
    QTest::newRow("online, skipped, both files") << true << true << true << true << true << true << 200 << launch << main << 0 << true;
    // Road 5: as 4 without a readable session.
    QTest::newRow("online, refused, no files") << true << true << true << false << false << false << 403 << launch << login << 1 << true;
    QTest::newRow("online, skipped, no catalogue") << true << true << true << true << true << false << 200 << launch << login << 0 << true;
}

void TestAppDelegate::firstScreenFollowsItsRoad()
{
    QFETCH(bool, flag);
    QFETCH(bool, keychain);
    QFETCH(bool, online);
    QFETCH(bool, skipDownload);
    QFETCH(bool, loginResultFile);
    QFETCH(bool, catalogueFile);
    QFETCH(int, serverStatus);
    QFETCH(QString, firstRoot);
    QFETCH(QString, finalRoot);
    QFETCH(int, loginRequests);
    QFETCH(bool, flagAfter);

    StoredSettings::setBool(flagKey, flag);
    StoredSettings::setBool(skipKey, skipDownload);
    if (keychain)
        QVERIFY(CredentialsAnswers::save(AuthManager::shared(), account, {QStringLiteral("secreto"), storedToken}));
    LaunchFixture::writeSessionFiles(loginResultFile, catalogueFile);
    m_fixture.peer.script(m_fixture.loginPath(),
                          ScriptedAnswer::json(serverStatus, serverStatus == 200
                                                                 ? LaunchFixture::loginAnswer(QStringLiteral("fresh"))
                                                                 : QByteArray("{\"msg\":\"Usuario o contraseña incorrectos.\"}")));
    int updatesAsked = 0;
    QObject context;
    NotificationCenter::shared().addObserver(AppNotification::NeedToUpdateResources, &context,
                                             [&](const Notification &) { ++updatesAsked; });

    // The launch screen may be replaced at once (a skipped login): count it as made.
    int launchScreensMade = 0;
    Storyboard::registerScene(QStringLiteral("LaunchScreen"), QStringLiteral("LaunchViewControllerIdentifier"), [&] {
        ++launchScreensMade;
        return new LaunchViewController;
    });

    auto delegate = makeDelegate(online);
    const int readsBefore = AppSingleton::storedSessionReads();
    delegate->restoreSessionAtLaunch();
    delegate->loadInitialViewController();
    QCOMPARE(launchScreensMade, firstRoot == QLatin1String("LaunchViewController") ? 1 : 0);
    // The choice returns at once: the keychain's answer comes through the event loop.
    QCOMPARE(LaunchFixture::rootName(delegate->window()), firstRoot);
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(delegate->window()), finalRoot, 5000);
    QCOMPARE(m_fixture.loginRequests().size(), loginRequests);
    QCOMPARE(StoredSettings::boolValue(flagKey), flagAfter);
    // Only an accepted login asks the home screen to fetch everything again.
    QCOMPARE(updatesAsked, loginRequests == 1 && serverStatus == 200 ? 1 : 0);
    // No alert on any road, whatever the server said.
    QVERIFY(m_fixture.alerts->isEmpty());
    // An offline start reads the session files once, at the launch.
    if (!online)
        QCOMPARE(AppSingleton::storedSessionReads() - readsBefore, 1);
    if (loginRequests == 1) {
        const RecordedRequest request = m_fixture.loginRequests().first();
        QVERIFY(request.formItems().contains(qMakePair(QStringLiteral("login"), account)));
        QVERIFY(request.formItems().contains(qMakePair(QStringLiteral("password"), QStringLiteral("secreto"))));
    }
}

namespace {
QString settingsPath()
{
    return StoredSettings::fileName();
}

QString documentPath(const QString &name)
{
    return AppPaths::documents() + QLatin1Char('/') + name;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The file as a disk or a kill may leave it: cut in half, zeroed, random bytes, empty.
bool damage(const QString &path, const QString &how)
{
    const QByteArray good = contents(path);
    QByteArray bytes;
    if (how == QLatin1String("cut")) {
        bytes = good.left(good.size() / 2);
    } else if (how == QLatin1String("zeroed")) {
        bytes = QByteArray(good.size(), '\0');
    } else if (how == QLatin1String("random")) {
        bytes.resize(good.size());
        QRandomGenerator generator(2026);
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
    }
    QFile file(path);
    return !good.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
}

void TestAppDelegate::aDamagedStoredSessionIsAbsentWithoutAMessage_data()
{
    QTest::addColumn<QStringList>("damaged");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("firstScreen");
    const QString login = QStringLiteral("LoginNavigationController");
    for (const char *how : {"cut", "zeroed", "random", "empty"}) {
        QTest::addRow("catalogue %s", how) << QStringList{"catalogue"} << how << login;
        QTest::addRow("login answer %s", how) << QStringList{"login answer"} << how << login;
        QTest::addRow("both session files %s", how) << QStringList{"catalogue", "login answer"} << how << login;
        // The settings keep a copy of their own, which stands in for them.
        QTest::addRow("settings %s", how) << QStringList{"settings"} << how << QStringLiteral("StandInMain");
        QTest::addRow("settings and their copy %s", how) << QStringList{"settings", "settings copy"} << how << login;
    }
}

// Offline, with a remembered login: a session file that does not read is no stored
// session, whatever an earlier version kept beside it. The login screen opens, as after
// a first start, and nothing is said; the copies of earlier versions go.
void TestAppDelegate::aDamagedStoredSessionIsAbsentWithoutAMessage()
{
    QFETCH(QStringList, damaged);
    QFETCH(QString, how);
    QFETCH(QString, firstScreen);

    StoredSettings::setBool(flagKey, true);
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), account, {QStringLiteral("secreto"), storedToken}));
    LaunchFixture::writeSessionFilesAsTheAppDoes();
    const QStringList sessionFiles{AppSingleton::loginResultFileName(), AppSingleton::applicationInformationFileName()};
    // Whole copies, as an earlier version kept them beside the session files.
    for (const QString &file : sessionFiles) {
        const QString copy = documentPath(file + QStringLiteral(".copy"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(documentPath(file), copy));
    }
    const auto pathOf = [](const QString &file) {
        if (file == QLatin1String("settings"))
            return settingsPath();
        if (file == QLatin1String("settings copy"))
            return StoredSettings::copyFileName();
        return documentPath(file == QLatin1String("catalogue") ? AppSingleton::applicationInformationFileName()
                                                               : AppSingleton::loginResultFileName());
    };
    for (const QString &file : damaged)
        QVERIFY2(damage(pathOf(file), how), qPrintable(file));

    auto delegate = makeDelegate(false);
    delegate->restoreSessionAtLaunch();
    delegate->loadInitialViewController();
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(delegate->window()), firstScreen, 5000);
    QVERIFY(m_fixture.alerts->isEmpty());
    AppSingleton &session = AppSingleton::shared();
    QCOMPARE(bool(session.applicationInformation), !damaged.contains(QStringLiteral("catalogue")));
    QCOMPARE(bool(session.loginResult), !damaged.contains(QStringLiteral("login answer")));
    AppSingleton::waitForStoredSession();
    for (const QString &file : sessionFiles)
        QVERIFY2(!QFile::exists(documentPath(file + QStringLiteral(".copy"))), qPrintable(file));
}

void TestAppDelegate::acceptedAutomaticLoginKeepsTheKeychainToken()
{
    StoredSettings::setBool(flagKey, true);
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), account, {QStringLiteral("secreto"), storedToken}));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    auto delegate = makeDelegate(true);
    delegate->loadInitialViewController();
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(delegate->window()), QStringLiteral("StandInMain"), 5000);
    QCOMPARE(AppSingleton::shared().loginResult->token, QStringLiteral("fresh"));
    QCOMPARE(NetworkManager::shared().accessToken(), storedToken);
    QVERIFY(!AppSingleton::shared().userEmail);
    QVERIFY(!AppSingleton::shared().userPassword);
    // The login request itself was made with the keychain's token.
    QCOMPARE(m_fixture.loginRequests().first().header("Authorization"), QByteArray("Bearer ") + storedToken.toUtf8());
}

// The order Ana was composing (its working file, and the order in memory) is hers as her
// orders are. She logged in last, after Bea's remembered login: the next start opens the
// login screen, and Bea's remembered login takes nothing of Ana's, her order in progress
// least of all.
void TestAppDelegate::anotherAccountsRememberedLoginLeavesTheOrderInProgress()
{
    QVERIFY(OrderAccounts().takeOver(account));
    SaveBrochuresOrder composing;
    composing.filename = QStringLiteral("Bar de Ana");
    QVERIFY(TemporalBrochureFiles::write(composing));
    QVERIFY(TemporalBrochureFiles::waitForWrites());
    BrochureIntermediateData::replaceSharedWithFresh()->fileName = QStringLiteral("Bar de Ana");

    const QString bea = QStringLiteral("bea@velmo.es");
    StoredSettings::setBool(flagKey, true);
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), bea, {QStringLiteral("secreto"), storedToken}));
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    auto delegate = makeDelegate(true);
    delegate->loadInitialViewController();
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(delegate->window()), QStringLiteral("LoginNavigationController"),
                              5000);
    QVERIFY(m_fixture.loginRequests().isEmpty());
    QVERIFY(OrderAccounts().belongTo(account));
    QVERIFY(OrderAccounts().waitingAccounts().isEmpty());
    const std::optional<SaveBrochuresOrder> kept = TemporalBrochureFiles::load();
    QVERIFY(kept);
    QCOMPARE(kept->filename, std::optional<QString>(QStringLiteral("Bar de Ana")));
    QCOMPARE(BrochureIntermediateData::shared()->fileName, std::optional<QString>(QStringLiteral("Bar de Ana")));
    QVERIFY(!StoredSettings::boolValue(flagKey));
}

void TestAppDelegate::aStartFollowsTheAccountThatLoggedInLast_data()
{
    QTest::addColumn<bool>("logout");       // Ana taps "Cerrar sesión" before the link comes
    QTest::addColumn<QString>("linked");     // who logs in by link then
    QTest::addColumn<QString>("question");   // what the login screen asks first, if anything
    QTest::addColumn<QString>("firstScreen"); // where the next start ends
    const QString bea = QStringLiteral("bea@velmo.es");
    const QString login = QStringLiteral("LoginNavigationController");
    QTest::newRow("Ana logs out, Bea logs in by link")
        << true << bea
        << QStringLiteral("En este dispositivo hay pedidos de ana@velmo.es. ¿Desea iniciar sesión como bea@velmo.es? "
                          "Los pedidos de ana@velmo.es se guardarán hasta que esa cuenta vuelva a iniciar sesión.")
        << login;
    QTest::newRow("Bea logs in by link over Ana's remembered session")
        << false << bea
        << QStringLiteral("La sesión abierta es de ana@velmo.es. ¿Desea cerrarla e iniciar sesión como bea@velmo.es?")
        << login;
    QTest::newRow("Ana logs out, then in again by link") << true << account << QString() << login;
    QTest::newRow("Ana logs in again by link") << false << account << QString() << QStringLiteral("StandInMain");
}

// Ana logs in on the login screen with "Recordar contraseña", has an order in the outbox
// and one she is composing, maybe logs out on her home screen, and someone logs in by a
// link; the window is closed, and the program starts again. The start logs in only the
// account that logged in last, with its own remembered password; else it shows the login
// screen, sends nothing and hands nobody's orders to anybody.
void TestAppDelegate::aStartFollowsTheAccountThatLoggedInLast()
{
    QFETCH(bool, logout);
    QFETCH(QString, linked);
    QFETCH(QString, question);
    QFETCH(QString, firstScreen);
    m_fixture.useTheAppsHome();
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    const QString cataloguePath = NetworkManager::shared().endpoints().paths.value(QStringLiteral("appInformationURL"));

    auto delegate = makeDelegate(true);
    delegate->restoreSessionAtLaunch();
    delegate->loadInitialViewController();
    QTRY_VERIFY_WITH_TIMEOUT(LaunchFixture::loginScreen(delegate->window()), 5000);
    QVERIFY(settleKeychain());
    LoginViewController *login = LaunchFixture::loginScreen(delegate->window());
    login->emailTextField->setText(account);
    login->passwordTextField->setText(QStringLiteral("secreto"));
    QTest::mouseClick(login->rememberPasswordSwitch, Qt::LeftButton);
    QTest::mouseClick(login->loginButton, Qt::LeftButton);
    int homesShown = 0;
    const auto homeShown = [&]() -> WelcomeViewController * {
        auto *navigation = qobject_cast<NavigationController *>(delegate->window()->rootViewController());
        auto *home = navigation ? qobject_cast<WelcomeViewController *>(navigation->topViewController()) : nullptr;
        const bool refreshed = home && home->isVisible() && home->progressVeilView->isHidden()
                               && m_fixture.peer.requestsTo(cataloguePath).size() == homesShown;
        return refreshed ? home : nullptr;
    };
    ++homesShown;
    QTRY_VERIFY_WITH_TIMEOUT(homeShown(), 10000);
    QCOMPARE(LaunchFixture::rememberedLogin().value_or(AuthManager::StoredCredentials{}).account, account);
    const OrderDiskManager store;
    QVERIFY(store.saveOrder(QStringLiteral("Sin enviar"), SaveBrochuresOrder{}, OrderDiskManager::DirectoryName::outbox));
    SaveBrochuresOrder composing;
    composing.filename = QStringLiteral("Bar de Ana");
    QVERIFY(TemporalBrochureFiles::write(composing));
    QVERIFY(TemporalBrochureFiles::waitForWrites());
    BrochureIntermediateData::replaceSharedWithFresh()->fileName = QStringLiteral("Bar de Ana");

    if (logout) {
        QTest::mouseClick(homeShown()->logoutButton, Qt::LeftButton);
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));
        QTRY_VERIFY_WITH_TIMEOUT(LaunchFixture::loginScreen(delegate->window())
                                     && LaunchFixture::loginScreen(delegate->window()) != login,
                                 5000);
        QVERIFY(settleKeychain());
    }
    m_fixture.alerts->clear();
    QVERIFY(delegate->openURL(QUrl(QStringLiteral("velmopedidos://login?login=%1&token=T2").arg(linked))));
    if (!question.isEmpty()) {
        QCOMPARE(m_fixture.alerts->count(), 1);
        QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Cambio de usuario"));
        QCOMPARE(m_fixture.alerts->last().message(), question);
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Sí")));
    } else {
        QVERIFY(m_fixture.alerts->isEmpty());
    }
    m_fixture.peer.clearRequests();
    homesShown = 1;
    QTRY_VERIFY_WITH_TIMEOUT(homeShown(), 10000);
    QVERIFY(OrderAccounts().belongTo(linked));
    const QList<OrderAccounts::Waiting> waitingBefore = OrderAccounts().waitingAccounts();
    // The window is closed.
    delegate->applicationWillTerminate();
    delegate.reset();

    m_fixture.startAgain();
    BrochureIntermediateData::replaceSharedWithFresh();
    m_fixture.peer.clearRequests();
    m_fixture.alerts->clear();
    auto again = makeDelegate(true);
    again->restoreSessionAtLaunch();
    again->loadInitialViewController();
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(again->window()), firstScreen, 5000);
    QVERIFY(m_fixture.alerts->isEmpty());
    const bool loggedIn = firstScreen == QLatin1String("StandInMain");
    QCOMPARE(m_fixture.loginRequests().size(), loggedIn ? 1 : 0);
    if (loggedIn) {
        QVERIFY(m_fixture.loginRequests().first().formItems().contains(qMakePair(QStringLiteral("login"), linked)));
        QVERIFY(m_fixture.loginRequests().first().formItems().contains(
            qMakePair(QStringLiteral("password"), QStringLiteral("secreto"))));
    }
    // Nothing changed hands: the orders on the device stay the last account's, the others'
    // wait as they did, and the order being composed is still whoever's it was.
    QVERIFY(OrderAccounts().belongTo(linked));
    const QList<OrderAccounts::Waiting> waiting = OrderAccounts().waitingAccounts();
    QCOMPARE(waiting.size(), waitingBefore.size());
    const bool anasStay = OrderAccounts::sameAccount(linked, account);
    const std::optional<SaveBrochuresOrder> inProgress = TemporalBrochureFiles::load();
    QCOMPARE(inProgress.has_value(), anasStay);
    QCOMPARE(store.listOrderFiles<SaveBrochuresOrder>(OrderDiskManager::DirectoryName::outbox).size(), anasStay ? 1 : 0);
    if (!anasStay) {
        // Her order in the outbox and the one she was composing.
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting.first().account, account);
        QCOMPARE(waiting.first().orders, 2);
    }
}

// The program started with a link, as the program starts (the launch screen first): the
// login screen takes its place over turns of the event loop, also only once the keychain
// has answered that nothing is remembered, and the link, opened right after the launch,
// logs in once the login screen is there.
void TestAppDelegate::aLinkTheProgramStartsWithLogsIn_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::newRow("no remembered login") << false;
    QTest::newRow("a remembered login the keychain does not hold") << true;
}

void TestAppDelegate::aLinkTheProgramStartsWithLogsIn()
{
    QFETCH(bool, remembered);
    StoredSettings::setBool(flagKey, remembered);
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("fresh"))));
    auto delegate = makeDelegate(true);
    delegate->window()->setRootViewController(new LaunchViewController);
    delegate->loadInitialViewController();
    delegate->openLaunchURL(QUrl(QStringLiteral("velmopedidos://login?login=%1&token=T2").arg(account)));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 1, 5000);
    QCOMPARE(AppSingleton::shared().autoLoginUser, std::optional<QString>(account));
}

// The offline start, as the program makes it: the launch reads the session, the keychain
// answers, and the root changes to the real home screen. Its section pictures and logo
// were decoded on a worker meanwhile; the change only puts them on the buttons.
void TestAppDelegate::theChangeToHomeFindsItsPicturesDecoded()
{
    registerHomeScenes();
    // Pictures decoded by earlier tests of this process are forgotten.
    forgetAppImagesForTesting();
    StoredSettings::setBool(flagKey, true);
    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), account, {QStringLiteral("secreto"), storedToken}));
    LaunchFixture::writeSessionFiles(true, true);
    auto delegate = makeDelegate(false);
    const int decodedBefore = appImagesDecodedOnMainThread();
    delegate->restoreSessionAtLaunch();
    delegate->loadInitialViewController();
    WelcomeViewController *home = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((home = delegate->window()->findChild<WelcomeViewController *>()) != nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), 5000);
    QCOMPARE(appImagesDecodedOnMainThread(), decodedBefore);
    // And the buttons show them.
    const QList<QToolButton *> buttons = home->findChildren<QToolButton *>();
    int withPicture = 0;
    for (const QToolButton *button : buttons)
        withPicture += button->property("tag").isValid() && !button->icon().isNull() ? 1 : 0;
    QVERIFY(withPicture > 0);
    QVERIFY(!home->loginImage->pixmap().isNull());
}

void TestAppDelegate::leavingTheForegroundWritesBothSessionFiles()
{
    auto delegate = makeDelegate(true);
    delegate->observeApplication(qGuiApp);
    AppSingleton &session = AppSingleton::shared();
    LaunchFixture::writeSessionFiles(true, true);
    QVERIFY(session.restoreStoredSession());
    LaunchFixture::removeDocument(AppSingleton::loginResultFileName());
    LaunchFixture::removeDocument(AppSingleton::applicationInformationFileName());
    session.loginResult->msg = QStringLiteral("cambiado en memoria");

    // A focus change (a return from it reads nothing back, so the session stays as it is).
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    AppSingleton::waitForStoredSession();
    QVERIFY(LaunchFixture::documentExists(AppSingleton::loginResultFileName()));
    // The catalogue is what the file held: it is not written again.
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::applicationInformationFileName()));

    // A brand of the user's own changes it: the next focus change writes it, off the
    // main thread, and it reads back as the catalogue in memory.
    Product own;
    own.id = -1;
    own.name = QStringLiteral("Cerveza de la casa");
    session.applicationInformation->products.append(own);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    AppSingleton::waitForStoredSession();
    QVERIFY(LaunchFixture::documentExists(AppSingleton::applicationInformationFileName()));
    AppSingleton fresh;
    QVERIFY(fresh.restoreStoredSession());
    QCOMPARE(fresh.loginResult->msg, QStringLiteral("cambiado en memoria"));
    QCOMPARE(fresh.applicationInformation, session.applicationInformation);

    // Nothing changed since: neither a focus change nor the quit writes a file.
    LaunchFixture::removeDocument(AppSingleton::loginResultFileName());
    LaunchFixture::removeDocument(AppSingleton::applicationInformationFileName());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    delegate->applicationWillTerminate();
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::loginResultFileName()));
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::applicationInformationFileName()));
}

void TestAppDelegate::leavingTheForegroundWithoutSessionWritesNothing()
{
    auto delegate = makeDelegate(true);
    delegate->observeApplication(qGuiApp);
    AppSingleton::shared().loginResult.reset();
    AppSingleton::shared().applicationInformation.reset();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::loginResultFileName()));
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::applicationInformationFileName()));
}

void TestAppDelegate::returningWithoutSessionFilesShowsANewLogin()
{
    auto delegate = makeDelegate(true);
    delegate->observeApplication(qGuiApp);
    delegate->loadInitialViewController();
    ViewController *first = delegate->window()->rootViewController();
    QCOMPARE(first->objectName(), QStringLiteral("LoginNavigationController"));
    QPointer<ViewController> guard(first);

    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The root changes in turns of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(delegate->window()->rootViewController() != first, 2000);
    QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("LoginNavigationController"));
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 2000);
}

void TestAppDelegate::losingOnlyTheFocusReadsNothingBack()
{
    auto delegate = makeDelegate(true);
    delegate->observeApplication(qGuiApp);
    delegate->loadInitialViewController();
    ViewController *first = delegate->window()->rootViewController();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(delegate->window()->rootViewController(), first);
}

void TestAppDelegate::terminationWritesTheSessionFiles()
{
    auto delegate = makeDelegate(true);
    AppSingleton::shared().loginResult = LaunchFixture::sampleLoginResult();
    delegate->applicationWillTerminate();
    QVERIFY(LaunchFixture::documentExists(AppSingleton::loginResultFileName()));
    // No catalogue in memory: no file, and none made up.
    QVERIFY(!LaunchFixture::documentExists(AppSingleton::applicationInformationFileName()));
}

void TestAppDelegate::keychainThatDoesNotAnswerHoldsNeitherStartNorEnd()
{
    // A Secret Service behind an unlock prompt that nobody answers holds both the
    // remembered login and the session's tokens.
    m_held = std::make_shared<InMemoryKeychain>();
    m_held->hold(true);
    const QString server = m_fixture.server;
    AuthManager::installShared(std::make_unique<AuthManager>(m_held, [server] { return server; }));
    AppSingleton::installShared(std::make_unique<AppSingleton>(m_held, [server] { return server; }));
    StoredSettings::setBool(flagKey, true);
    LaunchFixture::writeSessionFiles(true, true);

    auto delegate = makeDelegate(true);
    delegate->keychainPatienceAtLaunch = std::chrono::milliseconds(300);
    delegate->keychainPatienceAtExit = std::chrono::milliseconds(300);
    // The held keychain never answers: the launch goes on without it, and shows the
    // launch screen before its patience has run out.
    delegate->restoreSessionAtLaunch();
    delegate->loadInitialViewController();
    QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("LaunchViewController"));
    // Without an answer in time, the login screen; the remembered login may still be there.
    QTRY_COMPARE_WITH_TIMEOUT(LaunchFixture::rootName(delegate->window()), QStringLiteral("LoginNavigationController"),
                              3000);
    QVERIFY(StoredSettings::boolValue(flagKey));
    QVERIFY(m_fixture.loginRequests().isEmpty());

    // The end writes the files and gives the still silent keychain only its patience: a
    // wait for its answer would never come back.
    AppSingleton::shared().loginResult->msg = QStringLiteral("al cerrar");
    bool quit = false;
    delegate->quitApplication = [&quit] { quit = true; };
    QTest::ignoreMessage(QtInfoMsg, "The keychain has not answered; the app ends without waiting for it");
    delegate->endApplication();
    AppSingleton fresh;
    fresh.restoreStoredSession();
    QCOMPARE(fresh.loginResult->msg, QStringLiteral("al cerrar"));
    QTRY_VERIFY_WITH_TIMEOUT(quit, 10000);
}

void TestAppDelegate::theEndLetsGoOfTheWindowAtOnceAndQuitsOnceTheKeychainHasAnswered_data()
{
    QTest::addColumn<bool>("keychainAnswers");
    // The keychain the test command starts takes the session's tokens in moments; the
    // patience is far beyond that, so the quit comes from its answer.
    QTest::newRow("keychain answers") << true;
    QTest::newRow("keychain silent") << false;
}

void TestAppDelegate::theEndLetsGoOfTheWindowAtOnceAndQuitsOnceTheKeychainHasAnswered()
{
    QFETCH(bool, keychainAnswers);
    const QString server = m_fixture.server;
    if (!keychainAnswers) {
        m_held = std::make_shared<InMemoryKeychain>();
        AppSingleton::installShared(std::make_unique<AppSingleton>(m_held, [server] { return server; }));
    }
    auto delegate = makeDelegate(true);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    delegate->keychainPatienceAtExit = keychainAnswers ? std::chrono::minutes(10) : std::chrono::milliseconds(300);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    UrlSchemeServer links(runtime.filePath(QStringLiteral("links")));
    QVERIFY(links.listen());
    delegate->setLinkServer(&links);
    LaunchFixture::writeSessionFiles(true, true);
    QVERIFY(AppSingleton::shared().restoreStoredSession());
    QVERIFY(settleKeychain());
    if (!keychainAnswers)
        m_held->hold(true);
    AppSingleton::shared().loginResult->msg = QStringLiteral("al cerrar");
    // New tokens, which the end hands to the keychain.
    AppSingleton::shared().loginResult->token = QStringLiteral("token-al-cerrar");

    int quits = 0;
    bool keychainIdleAtTheQuit = false;
    delegate->quitApplication = [&] {
        ++quits;
        keychainIdleAtTheQuit = KeychainQueue::isIdle();
    };
    if (!keychainAnswers)
        QTest::ignoreMessage(QtInfoMsg, "The keychain has not answered; the app ends without waiting for it");
    delegate->endApplication();
    // At once, before any turn of the event loop: the window is gone, a later start finds
    // no copy to hand its link to, and the files are written.
    QVERIFY(!delegate->window()->isVisible());
    QVERIFY(!UrlSchemeServer::handToRunningInstance(links.name(), std::nullopt, 1000));
    AppSingleton fresh;
    QVERIFY(fresh.restoreStoredSession());
    QCOMPARE(fresh.loginResult->msg, QStringLiteral("al cerrar"));
    QCOMPARE(quits, 0);
    // The keychain has the tokens to take: the quit waits for it, the loop turning meanwhile.
    QVERIFY(!KeychainQueue::isIdle());
    bool turned = false;
    QTimer::singleShot(0, this, [&turned] { turned = true; });
    QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);

    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 40000);
    QCOMPARE(keychainIdleAtTheQuit, keychainAnswers);
    // Asked again, the end does nothing more; nor does what was left of the first.
    delegate->endApplication();
    if (!keychainAnswers)
        m_held->hold(false);
    QVERIFY(settleKeychain());
    QCOMPARE(quits, 1);
}

void TestAppDelegate::rootSwapAnimatesOnlyOverAnEarlierRoot()
{
    auto delegate = makeDelegate(true);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    auto *first = new ViewController;
    delegate->setRootViewController(first);
    QVERIFY(!first->findChild<RootSwapSnapshot *>());

    auto *second = new ViewController;
    delegate->setRootViewController(second);
    QTRY_COMPARE_WITH_TIMEOUT(delegate->window()->rootViewController(), second, 2000);
    QVERIFY(second->findChild<RootSwapSnapshot *>());
    // The snapshot goes once the 1 s animation has run.
    QTRY_VERIFY_WITH_TIMEOUT(!second->findChild<RootSwapSnapshot *>(), 3000);
}

namespace {
// A root with a few widgets laid out, as a real screen has.
ViewController *screenWithFields(QPushButton **button = nullptr, QLineEdit **field = nullptr)
{
    auto *root = new ViewController;
    auto *layout = new QVBoxLayout(root);
    auto *title = new QLabel(QStringLiteral("Inicio"), root);
    auto *edit = new QLineEdit(root);
    auto *push = new QPushButton(QStringLiteral("Pedidos"), root);
    layout->addWidget(title);
    layout->addWidget(edit);
    layout->addWidget(push);
    layout->addStretch(1);
    if (button)
        *button = push;
    if (field)
        *field = edit;
    return root;
}

// Counts what a frame may not do to the widgets it watches: move, resize or lay them out.
class GeometryWatch : public QObject {
public:
    int changes = 0;
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            ++changes;
            break;
        default:
            break;
        }
        return false;
    }
};

class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
}

void TestAppDelegate::rootSwapFramesOnlyRepaintThePicture()
{
    auto delegate = makeDelegate(true);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    delegate->setRootViewController(screenWithFields());
    QTest::qWait(50);
    ViewController *second = screenWithFields();
    delegate->setRootViewController(second);
    QTRY_VERIFY_WITH_TIMEOUT(second->findChild<RootSwapSnapshot *>(), 2000);
    auto *snapshot = second->findChild<RootSwapSnapshot *>();
    QPointer<RootSwapSnapshot> alive(snapshot);
    QVERIFY(snapshot->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(snapshot->focusPolicy(), Qt::NoFocus);
    // The new root settles into the window once; from then on the frames run.
    QTRY_VERIFY_WITH_TIMEOUT(snapshot->progress() > 0.05, 3000);
    QCOMPARE(snapshot->geometry(), second->rect());
    QCOMPARE(second->rect(), delegate->window()->rootViewController()->rect());

    GeometryWatch watch;
    watch.watch(second);
    PaintCount frames;
    snapshot->installEventFilter(&frames);
    const double before = snapshot->progress();
    QTRY_VERIFY_WITH_TIMEOUT(alive && snapshot->progress() > before + 0.3 && frames.paints >= 3, 3000);
    // Frames were painted, and each one only drew the picture: nothing moved, grew or was
    // laid out again, and no graphics effect renders anything off screen.
    QCOMPARE(watch.changes, 0);
    QCOMPARE(snapshot->geometry(), second->rect());
    QVERIFY(!snapshot->graphicsEffect());
    for (QWidget *widget : delegate->window()->findChildren<QWidget *>())
        QVERIFY2(!widget->graphicsEffect(), widget->metaObject()->className());
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 3000);
}

void TestAppDelegate::rootSwapLeavesTheNewRootToTheUserAtOnce()
{
    auto delegate = makeDelegate(true);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    delegate->setRootViewController(screenWithFields());
    QTest::qWait(50);
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
    ViewController *second = screenWithFields(&button, &field);
    delegate->setRootViewController(second);
    QTRY_VERIFY_WITH_TIMEOUT(second->findChild<RootSwapSnapshot *>(), 2000);
    QPointer<RootSwapSnapshot> snapshot(second->findChild<RootSwapSnapshot *>());
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->width() > 0, 2000);
    QVERIFY(snapshot && snapshot->progress() < 0.9);

    // A tap where the button shows goes through the picture to the button, through the
    // window as a user's tap does; typing then reaches the field that was tapped.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWindow *window = delegate->window()->windowHandle();
    const QPoint onButton = button->mapTo(delegate->window(), button->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
    QCOMPARE(clicked.count(), 1);
    const QPoint onField = field->mapTo(delegate->window(), field->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, onField);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("ORV"));
    QCOMPARE(field->text(), QStringLiteral("ORV"));
    QVERIFY(snapshot);
}

void TestAppDelegate::rootChangeEndsInTheWindowItBeganIn_data()
{
    QTest::addColumn<QString>("overtakenBy");
    QTest::newRow("nothing") << QString();
    QTest::newRow("another root change") << QStringLiteral("root");
    QTest::newRow("a new window") << QStringLiteral("window");
}

// The animated root change runs in turns of the event loop (the old screen's picture,
// then the new root under it): it ends in the window it began in, with the old screen's
// picture fading over the new root, unless something later overtook it, whose screen
// then shows and never the overtaken one.
void TestAppDelegate::rootChangeEndsInTheWindowItBeganIn()
{
    QFETCH(QString, overtakenBy);
    auto delegate = makeDelegate(true);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    ViewController *first = screenWithFields();
    delegate->setRootViewController(first);
    QTest::qWait(50);
    QPointer<AppWindow> began(delegate->window());
    QPointer<ViewController> second(screenWithFields());
    int installed = 0;
    delegate->setRootViewController(second, [&installed] { ++installed; });
    // Nothing changed within the caller's turn: the old screen still shows.
    QCOMPARE(delegate->window()->rootViewController(), first);
    QVERIFY(!second->isVisible());

    if (overtakenBy.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(delegate->window()->rootViewController(), second.data(), 2000);
        QCOMPARE(delegate->window(), began.data());
        QVERIFY(second->findChild<RootSwapSnapshot *>());
        QTRY_VERIFY_WITH_TIMEOUT(second->isVisible(), 2000);
        QCOMPARE(installed, 1);
        return;
    }
    ViewController *shown = nullptr;
    if (overtakenBy == QLatin1String("root")) {
        shown = screenWithFields();
        delegate->setRootViewController(shown);
        QTRY_COMPARE_WITH_TIMEOUT(delegate->window()->rootViewController(), shown, 2000);
        QCOMPARE(delegate->window(), began.data());
        QVERIFY(shown->findChild<RootSwapSnapshot *>());
    } else {
        delegate->showScreen(AppDelegate::RootScreen::allOrders);
        shown = delegate->window()->rootViewController();
        QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("StandInOrders"));
        QVERIFY(delegate->window() != began.data());
    }
    // The overtaken screen is dropped unshown, and nothing lands later.
    QTRY_VERIFY_WITH_TIMEOUT(!second, 2000);
    QTest::qWait(100);
    QCOMPARE(delegate->window()->rootViewController(), shown);
    QCOMPARE(installed, 0);
}

void TestAppDelegate::showScreenReplacesTheWholeWindow()
{
    auto delegate = makeDelegate(true);
    delegate->loadInitialViewController();
    QPointer<AppWindow> old(delegate->window());
    QSignalSpy changed(delegate.get(), &AppDelegate::windowChanged);
    delegate->showScreen(AppDelegate::RootScreen::allOrders);
    QCOMPARE(changed.count(), 1);
    QVERIFY(delegate->window() != old);
    QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("StandInOrders"));
    // The old screen is taken apart after the new window's first frame, not before it.
    QPointer<QWindow> shown(delegate->window()->windowHandle());
    QVERIFY(shown);
    bool shownWhenOldWent = false;
    connect(old, &QObject::destroyed, this, [&] { shownWhenOldWent = shown && shown->isExposed(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old);
    QTRY_VERIFY_WITH_TIMEOUT(!old, 2000);
    QVERIFY(shownWhenOldWent);
}

namespace {
// A screen as the app's are: its own dark palette, and a wide picker the style draws
// through pictures it keeps.
class PickerScreen : public ViewController {
public:
    PickerScreen()
    {
        SharedStyle::applyDarkScreen(this);
        auto *layout = new QVBoxLayout(this);
        auto *picker = new QComboBox(this);
        picker->addItems({QStringLiteral("Todos"), QStringLiteral("Enviados")});
        picker->setMinimumSize(1000, 60);
        layout->addWidget(picker);
        auto *bar = new QScrollBar(Qt::Vertical, this);
        bar->setRange(0, 100);
        bar->setMinimumHeight(400);
        layout->addWidget(bar);
        layout->addStretch();
    }
};

// Fusion as the app's style hands it on, telling the palettes it was handed: the pictures
// it keeps in Qt's pixmap cache are named after them.
class PaletteCountingStyle : public QProxyStyle {
public:
    PaletteCountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        seen(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        seen(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        seen(option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    qsizetype palettes() const { return m_keys.size(); }

private:
    void seen(const QStyleOption *option) const
    {
        if (option)
            m_keys.insert(option->palette.cacheKey());
    }
    mutable QSet<qint64> m_keys;
};

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
}

// The rep goes back and forth between two screens, each made anew every time: what the
// app holds after the twentieth change is what it held after the second, give or take
// what one screen draws (before, the style's pictures of every screen made so far stayed
// in Qt's pixmap cache: a screen's palette is its own, so none was drawn again).
void TestAppDelegate::screensShownOverAndOverKeepNoMoreThanTheFirst()
{
    const QString main = AppDelegate::storyboardName(AppDelegate::RootScreen::allOrders);
    Storyboard::registerScene(main, AppDelegate::sceneIdentifier(AppDelegate::RootScreen::allOrders),
                              [] { return new PickerScreen; });
    Storyboard::registerScene(main, AppDelegate::sceneIdentifier(AppDelegate::RootScreen::mainNavigation),
                              [] { return new PickerScreen; });
    SharedStyle::applyLook();
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style);
    auto *counting = new PaletteCountingStyle;
    style->setBaseStyle(counting);
    const auto restoreFusion =
        qScopeGuard([style] { style->setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion"))); });
    auto delegate = makeDelegate(true);
    delegate->window()->resize(1024, 768);
    qint64 afterSecond = 0;
    qsizetype palettesAfterSecond = 0;
    for (int change = 1; change <= 20; ++change) {
        QPointer<AppWindow> old(delegate->window());
        delegate->showScreen(change % 2 ? AppDelegate::RootScreen::allOrders : AppDelegate::RootScreen::mainNavigation);
        AppWindow *shown = delegate->window();
        shown->resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        auto *picker = shown->findChild<QComboBox *>();
        QVERIFY(picker);
        // Painted, and the screen before it gone.
        shown->grab();
        QTRY_VERIFY_WITH_TIMEOUT(!old, 2000);
        if (change == 2) {
            afterSecond = heapInUse();
            palettesAfterSecond = counting->palettes();
        }
    }
    // Each screen's palette is its own: the style is handed the same few all the same, so
    // the pictures it keeps are found again under their names (this Qt's pixmap cache
    // keeps every name it was ever given: a name for every screen was a lasting leak).
    QCOMPARE(counting->palettes(), palettesAfterSecond);
    // One screen's pictures (a 1000×60 picker is 234 KiB in 32-bit pixels) stay; twenty did.
    QVERIFY2(heapInUse() - afterSecond < 512 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg((heapInUse() - afterSecond) / 1024)));
}

// The pictures the style drew a screen's controls with are still in Qt's pixmap cache
// once another screen shows: the next screen with those controls finds them there
// rather than drawing them again at its first paint.
void TestAppDelegate::theStylesPicturesOutliveAChangeOfScreen()
{
    const QString main = AppDelegate::storyboardName(AppDelegate::RootScreen::allOrders);
    Storyboard::registerScene(main, AppDelegate::sceneIdentifier(AppDelegate::RootScreen::allOrders),
                              [] { return new PickerScreen; });
    // A screen with no control of the style's.
    Storyboard::registerScene(main, AppDelegate::sceneIdentifier(AppDelegate::RootScreen::mainNavigation), [] {
        auto *plain = new ViewController;
        SharedStyle::applyDarkScreen(plain);
        return plain;
    });
    SharedStyle::applyLook();
    auto delegate = makeDelegate(true);
    delegate->window()->resize(1024, 768);
    QPixmapCache::clear();
    delegate->showScreen(AppDelegate::RootScreen::allOrders);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    delegate->window()->grab();
    const int drawn = QPixmapCache::totalUsed();
    QVERIFY(drawn > 0);

    QPointer<AppWindow> old(delegate->window());
    delegate->showScreen(AppDelegate::RootScreen::mainNavigation);
    QVERIFY(QTest::qWaitForWindowExposed(delegate->window()));
    delegate->window()->grab();
    QTRY_VERIFY_WITH_TIMEOUT(!old, 2000);
    QVERIFY2(QPixmapCache::totalUsed() >= drawn,
             qPrintable(QStringLiteral("%1 KiB of %2 left").arg(QPixmapCache::totalUsed()).arg(drawn)));
}

// The window a screen switch shows, its native window included, is made while the
// screen before it sits there: the switch only shows it, in the old one's place.
void TestAppDelegate::showScreenShowsAWindowMadeBeforehand()
{
    const auto preparations = std::make_shared<int>(0);
    Storyboard::registerPreparation(AppDelegate::storyboardName(AppDelegate::RootScreen::allOrders),
                                    AppDelegate::sceneIdentifier(AppDelegate::RootScreen::allOrders),
                                    [preparations] {
                                        ++*preparations;
                                        return std::shared_ptr<void>();
                                    });
    auto delegate = makeDelegate(true);
    delegate->window()->setWindowTitle(QStringLiteral("Velmo Pedidos"));
    delegate->window()->keepFixedSize(AppWindow::defaultSize);
    delegate->window()->move(40, 30);
    delegate->loadInitialViewController();
    QTRY_VERIFY_WITH_TIMEOUT(delegate->preparedWindow(), 3000);
    QPointer<AppWindow> prepared(delegate->preparedWindow());
    QVERIFY(prepared->internalWinId() != 0);
    QVERIFY(!prepared->isVisible());
    QVERIFY(!prepared->rootViewController());
    const WId native = prepared->internalWinId();
    QPointer<AppWindow> old(delegate->window());
    // What the orders screen can have made before its first screen was, with it.
    QCOMPARE(*preparations, 1);

    delegate->showScreen(AppDelegate::RootScreen::allOrders);
    QCOMPARE(delegate->window(), prepared.data());
    QCOMPARE(prepared->internalWinId(), native);
    QVERIFY(prepared->isVisible());
    QCOMPARE(LaunchFixture::rootName(prepared), QStringLiteral("StandInOrders"));
    // The root screen draws into the window's native window; it has none of its own.
    QVERIFY(!prepared->rootViewController()->internalWinId());
    QVERIFY(!prepared->rootViewController()->isWindow());
    QVERIFY(prepared->keepsFixedSize());
    QCOMPARE(prepared->size(), AppWindow::defaultSize);
    QCOMPARE(prepared->geometry(), old->geometry());
    QCOMPARE(prepared->windowTitle(), QStringLiteral("Velmo Pedidos"));
    QTRY_VERIFY_WITH_TIMEOUT(!old, 2000);

    // The next switch finds the next window made likewise.
    QTRY_VERIFY_WITH_TIMEOUT(delegate->preparedWindow(), 3000);
    QVERIFY(delegate->preparedWindow() != prepared);
    QVERIFY(!delegate->preparedWindow()->isVisible());
    // Nothing is prepared for the orders screen while it is the one on screen; back on
    // another, it is prepared anew (the files may have changed meanwhile).
    QCOMPARE(*preparations, 1);
    delegate->showScreen(AppDelegate::RootScreen::mainNavigation);
    QTRY_COMPARE_WITH_TIMEOUT(*preparations, 2, 3000);
}

void TestAppDelegate::anEndingDelegateTakesTheWindowsItReplaced()
{
    auto delegate = makeDelegate(true);
    delegate->loadInitialViewController();
    const QPointer<AppWindow> first = delegate->window();
    delegate->showScreen(AppDelegate::RootScreen::allOrders);
    QVERIFY(first);
    QCOMPARE_NE(delegate->window(), first.data());
    // The login screen of the replaced window still listens for links: it must not stay
    // behind once its delegate has gone, waiting for a frame that is never painted.
    delegate.reset();
    QVERIFY(!first);
}

void TestAppDelegate::launchHandsOverPushTokenAndAsksForPermission()
{
    auto *center = static_cast<RecordingNotificationCenter *>(&UserNotificationCenter::current());
    center->clear();
    auto delegate = makeDelegate(true);
    QVERIFY(delegate->didFinishLaunching());
    QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("LoginNavigationController"));
    QCOMPARE(center->delegate(), delegate.get());
    QCOMPARE(center->authorizationRequests().size(), 1);
    QCOMPARE(center->authorizationRequests().first(),
             NotificationAuthorizationOption::alert | NotificationAuthorizationOption::badge
                 | NotificationAuthorizationOption::sound);
    QTRY_VERIFY_WITH_TIMEOUT(AppSingleton::shared().pushToken.has_value(), 3000);
    QCOMPARE(AppSingleton::shared().pushToken, PushClient::shared().registrationToken());
    QTRY_VERIFY_WITH_TIMEOUT(!PushClient::shared().deviceToken().isEmpty(), 3000);

    // The next login carries it as the terminal code.
    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("t"))));
    bool answered = false;
    NetworkManager::shared().login(account, QStringLiteral("x"), std::nullopt, [&](const LoginResult &) { answered = true; },
                                   [&](const auto &, const auto &) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
    QVERIFY(m_fixture.loginRequests().last().formItems().contains(
        qMakePair(QStringLiteral("terminal_code"), *AppSingleton::shared().pushToken)));
    center->setDelegate(nullptr);
}

// A kill during an earlier run's write of a documents file leaves the whole new bytes
// beside it (megabytes for the catalogue); the start removes them, of the session's files
// and of the brochure's (named by the program's links), before it reads the session, but
// not a write that may still be under way, nor a file that only looks alike.
void TestAppDelegate::launchSweepsWhatKilledWritesLeft_data()
{
    QTest::addColumn<bool>("holdsDataFolder");
    // No other process writes the documents then: a temporary of one, however young, is
    // what a kill left.
    QTest::newRow("the copy that holds the data folder") << true;
    // Another copy may be writing: only an old one is taken for a kill's.
    QTest::newRow("a copy without the data folder's lock") << false;
}

void TestAppDelegate::launchSweepsWhatKilledWritesLeft()
{
    QFETCH(bool, holdsDataFolder);
    LaunchFixture::writeSessionFiles(true, true);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * UnfinishedWrites::staleAfterSeconds);
    const auto place = [&](const QString &name, bool stale) {
        QFile file(AppPaths::documents() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("{\"partial\":") > 0);
        file.flush();
        if (stale)
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    };
    const QStringList swept{QStringLiteral("QZAPPLICATIONINFORMATION.Ab12Cd"), QStringLiteral("QZLOGINRESULT.x9Y8z7"),
                            QStringLiteral("temporalBrochure.QwErTy"), QStringLiteral("temporalBrochureLogo.aB3dE5"),
                            QStringLiteral("netPrices.123456")};
    const QStringList lookAlikes{QStringLiteral("QZLOGINRESULT.Ab12Cd7"), QStringLiteral("QZLOGINRESULTx.Ab12Cd"),
                                 QStringLiteral("ajeno.Ab12Cd")};
    for (const QString &name : swept + lookAlikes)
        place(name, true);
    const QString young = QStringLiteral("QZLOGINRESULT.Zz11Yy");
    place(young, false);

    auto *center = static_cast<RecordingNotificationCenter *>(&UserNotificationCenter::current());
    auto delegate = makeDelegate(false);
    delegate->holdsDataFolder = holdsDataFolder;
    QVERIFY(delegate->didFinishLaunching());
    center->setDelegate(nullptr);

    for (const QString &name : swept)
        QVERIFY2(!LaunchFixture::documentExists(name), qPrintable(name));
    for (const QString &name : lookAlikes)
        QVERIFY2(LaunchFixture::documentExists(name), qPrintable(name));
    QCOMPARE(LaunchFixture::documentExists(young), !holdsDataFolder);
    // The session files themselves are read as ever.
    QVERIFY(AppSingleton::shared().loginResult.has_value());
    QVERIFY(AppSingleton::shared().applicationInformation.has_value());
}

void TestAppDelegate::tappedOrderNotificationOpensTheOrderList_data()
{
    QTest::addColumn<QVariant>("orderId");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");

    QTest::newRow("tapped with an integer id") << QVariant(qint64(42)) << NotificationResponse::defaultActionIdentifier << true;
    QTest::newRow("dismissed") << QVariant(qint64(42)) << NotificationResponse::dismissActionIdentifier << false;
    QTest::newRow("id as text") << QVariant(QStringLiteral("42")) << NotificationResponse::defaultActionIdentifier << false;
    QTest::newRow("no id") << QVariant() << NotificationResponse::defaultActionIdentifier << false;
}

void TestAppDelegate::tappedOrderNotificationOpensTheOrderList()
{
    QFETCH(QVariant, orderId);
    QFETCH(QString, action);
    QFETCH(bool, opens);

    auto delegate = makeDelegate(true);
    delegate->loadInitialViewController();
    int reloads = 0;
    QObject context;
    NotificationCenter::shared().addObserver(AppNotification::ReloadOrders, &context, [&](const Notification &) { ++reloads; });

    NotificationResponse response;
    response.actionIdentifier = action;
    if (orderId.isValid())
        response.notification.request.content.userInfo.insert(QStringLiteral("orderId"), orderId);
    int completions = 0;
    delegate->didReceiveNotificationResponse(UserNotificationCenter::current(), response, [&] { ++completions; });
    QCOMPARE(completions, 1);
    QCOMPARE(reloads, opens ? 1 : 0);
    QCOMPARE(LaunchFixture::rootName(delegate->window()),
             opens ? QStringLiteral("StandInOrders") : QStringLiteral("LoginNavigationController"));
}

void TestAppDelegate::openedUrlReplacesBothValues()
{
    AppDelegate delegate;
    int posts = 0;
    QObject context;
    NotificationCenter::shared().addObserver(AppNotification::URLSchemeOpened, &context, [&](const Notification &) { ++posts; });
    QVERIFY(delegate.openURL(QUrl(QStringLiteral("velmopedidos://login?login=ana%40velmo.es&token=T1"))));
    QCOMPARE(AppSingleton::shared().autoLoginUser, std::optional<QString>(QStringLiteral("ana%40velmo.es")));
    QCOMPARE(AppSingleton::shared().autoLoginToken, std::optional<QString>(QStringLiteral("T1")));
    // A link without the token erases the earlier one; one without a query erases both.
    QVERIFY(delegate.openURL(QUrl(QStringLiteral("velmopedidos://login?login=bea"))));
    QCOMPARE(AppSingleton::shared().autoLoginUser, std::optional<QString>(QStringLiteral("bea")));
    QVERIFY(!AppSingleton::shared().autoLoginToken);
    QVERIFY(delegate.openURL(QUrl(QStringLiteral("velmopedidos://abrir"))));
    QVERIFY(!AppSingleton::shared().autoLoginUser);
    QCOMPARE(posts, 3);
    // Another scheme neither changes the values nor tells anyone.
    AppSingleton::shared().autoLoginUser = QStringLiteral("kept");
    QVERIFY(!delegate.openURL(QUrl(QStringLiteral("otraapp://login?login=x&token=y"))));
    QCOMPARE(AppSingleton::shared().autoLoginUser, std::optional<QString>(QStringLiteral("kept")));
    QCOMPARE(posts, 3);
}

void TestAppDelegate::foregroundNotificationsShowEverything()
{
    AppDelegate delegate;
    NotificationPresentationOptions options;
    delegate.willPresentNotification(UserNotificationCenter::current(), DeliveredNotification{},
                                     [&](NotificationPresentationOptions given) { options = given; });
    QCOMPARE(int(options), 7);
}

namespace {
// Records the veils shown straight over `window` (not a screen's own), and whether one
// still showed when the check that showed it had answered.
class WindowVeilWatch : public QObject {
public:
    explicit WindowVeilWatch(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowVeilWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<VeilView *>(watched)
            && static_cast<QWidget *>(watched)->parentWidget() == m_window)
            ++shown;
        return false;
    }

private:
    QWidget *m_window;
};

bool veilOver(QWidget *window)
{
    for (VeilView *veil : window->findChildren<VeilView *>(Qt::FindDirectChildrenOnly))
        if (veil->isVisible())
            return true;
    return false;
}
}

// The back office was found out of reach and has come back since its mark was last
// probed. The rep's tap on "Entrar" waits for the probe its check starts, under the veil
// over the whole window, and goes through; the veil is gone once the check has answered.
void TestAppDelegate::aTapWaitingForTheBackOfficeShowsTheVeil()
{
    auto delegate = makeDelegate(true);
    QVERIFY(delegate->didFinishLaunching());
    QCOMPARE(LaunchFixture::rootName(delegate->window()), QStringLiteral("LoginNavigationController"));
    auto *login = delegate->window()->findChild<LoginViewController *>();
    QVERIFY(login);
    QTRY_VERIFY_WITH_TIMEOUT(login->isVisible(), 5000);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    reachability::noteServerUnreachable(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    const auto restore = qScopeGuard([] { reachability::noteServerAnswered(); });
    QVERIFY(!reachability::serverReachable());
    // That check asked for a probe too; it has found the port closed.
    QTRY_VERIFY_WITH_TIMEOUT(!reachability::serverProbeUnderWay(), 5000);
    QVERIFY(server.listen(QHostAddress::LocalHost, port));

    m_fixture.peer.script(m_fixture.loginPath(), ScriptedAnswer::json(200, LaunchFixture::loginAnswer(QStringLiteral("t"))));
    login->emailTextField->setText(account);
    login->passwordTextField->setText(QStringLiteral("secreta"));
    WindowVeilWatch watch(delegate->window());
    QTest::mouseClick(login->loginButton, Qt::LeftButton);
    QCOMPARE(watch.shown, 1);
    QVERIFY(!veilOver(delegate->window()));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.loginRequests().size(), 1, 5000);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
