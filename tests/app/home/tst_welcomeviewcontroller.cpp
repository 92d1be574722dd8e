// The home screen's refresh chain and its copy of the pending orders, driven offscreen
// against the back-office peer, with the order files on a real disk.
#include "HomeTestFixture.h"
#include "support/LargeCatalogue.h"

#include "app/home/ButtonsContainerView.h"
#include "app/home/FrameCoalescedCount.h"
#include "app/home/HomeShell.h"
#include "app/home/NotificationsView.h"
#include "app/home/ProgressView.h"
#include "app/home/WelcomeButton.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/RootSwapSnapshot.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "core/base/JSONCoders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "session/NetworkManager.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace {
// A message handler is a plain function and cannot capture state, so what it collects has to live
// at file scope. The upload test clears the list just before it installs the handler and reads it
// after putting the old one back.
QStringList capturedWarnings;

// Stands in for the current handler without passing anything on, so while it is installed other
// messages do not reach the test log. Debug and info messages are left out even when they mention
// a thread.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Widgets or timers touched off their thread are what Qt warns about here.
    if (type != QtInfoMsg && type != QtDebugMsg && message.contains(QLatin1String("thread"), Qt::CaseInsensitive))
        capturedWarnings.append(message);
}

// Reads the stored sample order. A file that cannot be opened and a body that does not decode both
// end in a default-constructed order rather than a test failure, so a wrong VELMO_TEST_DATA shows
// up later, in the comparisons that use the order.
SaveBrochuresOrder sampleOrder()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/order_full.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeJSON<SaveBrochuresOrder>(file.readAll()).toOptional().value_or(SaveBrochuresOrder());
}

// Counts the events of one type that a widget receives.
class EventCounter : public QObject {
public:
    // The counter installs itself on the target and takes no parent, so it lives in the scope of
    // the test that declares it. Events that came before its construction are not counted, which
    // is why tests let the widget settle first.
    EventCounter(QObject *target, QEvent::Type type) : m_type(type) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        // False passes the event on to the widget. True would swallow the very paints and layout
        // requests being counted and change the behaviour under test.
        return false;
    }

private:
    QEvent::Type m_type;
};

// The first argument of every recorded emission, in the order emitted, so a whole run of veil
// texts can be compared with one list.
QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &call : spy)
        list.append(call.at(0).toString());
    return list;
}

// The same for veilProgressChanged, whose first argument is the bar's fraction from 0.0 to 1.0.
QList<double> fractions(const QSignalSpy &spy)
{
    QList<double> list;
    for (const QList<QVariant> &call : spy)
        list.append(call.at(0).toDouble());
    return list;
}
}

// Qt Test runs each private slot as a test, with init() and cleanup() around every data row. The
// session, the disk store, the network manager and the notification centre are process-wide
// singletons, so a test has to set the session state it depends on, and what it leaves behind must
// be undone in cleanup(). Most tests script the peer, open home, start a refresh or post its end,
// and then wait on veil, counters and recorded requests.
class TestWelcomeViewController : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // From here to the fade test the refresh chain itself is driven: user information, catalogue,
    // images, fonts.
    void updateButtonRefreshesEverythingInOrder();
    void secondRefreshWithWarmCacheRequestsNoImage();
    // Qt Test finds the rows by name: the function's name followed by _data. Renaming one of a
    // pair without the other leaves the test without its columns.
    void afterAFormLoginOnlyTheCatalogueIsRequested_data();
    void afterAFormLoginOnlyTheCatalogueIsRequested();
    void failedUserInformationShowsTheSharedAlert_data();
    void failedUserInformationShowsTheSharedAlert();
    void failedCatalogueOffersToGoBackToLogin();
    void updateWithTheBackOfficeDownSaysItIsOffline();
    void comingBackFromASectionStartsNoRequest();
    void largeCatalogueShowsItsImageCountsAtMostOnceAFrame();
    void catalogueTakenInDuringTheFadeLeavesHomeAsAfterIt_data();
    void catalogueTakenInDuringTheFadeLeavesHomeAsAfterIt();

    // From here on the tests skip the downloads: they post the end of the refresh, or a progress
    // notification, directly and watch the upload step and its veil.
    void pendingOrdersGoOutFromTheEndWithProgress_data();
    void pendingOrdersGoOutFromTheEndWithProgress();
    void withoutTheServersRequestNothingIsSent();
    void copiesGoOnlyUnderTheTokenOfTheirAccount_data();
    void copiesGoOnlyUnderTheTokenOfTheirAccount();
    void withoutConnectionNothingIsSentAndTheFlagClears();
    void progressWithATotalOfZeroShowsZero();
    void uploadIsSeenWhileItRuns();
    void progressIsShownAtMostOnceAFrame();
    void theVeilsCountIsPaintedWithTheFrameAlone();

private:
    // With show set to false the window is built but not shown, so a test can set
    // downloadApplicationInformation before home appears; that flag is looked at when the screen
    // comes up.
    WelcomeViewController *openHome(bool show = true);
    // The back office answers the refresh with a user holding one notification, the
    // sample catalogue and its pictures; the session knows nothing of the user yet. The
    // user the back office answers with.
    LoginResult serveAFreshSession();

    // Declared before the window, so the language destroys it after the window: the screens go
    // while the peer and the disk folders they use still exist.
    HomeTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
    // How many times UpdatingResourcesDidEnd was seen in the current test. It marks the end of the
    // downloads, not of the whole chain: the upload step follows it, so tests that need the final
    // state also wait for the veil to hide.
    int m_resourcesEnded = 0;
    // The context object handed over with the observers the tests register. It is made anew for
    // each test, so a registration belongs to one test.
    std::unique_ptr<QObject> m_context;
};

void TestWelcomeViewController::init()
{
    // The fixture keeps the reason of a failed set-up in its failure member; printing it here
    // tells which part could not be started.
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
    // One object of this class runs all the tests, so the count would otherwise carry over from
    // the test before.
    m_resourcesEnded = 0;
    m_context = std::make_unique<QObject>();
    NotificationCenter::shared().addObserver(AppNotification::UpdatingResourcesDidEnd, m_context.get(),
                                             [this](const Notification &) { ++m_resourcesEnded; });
}

void TestWelcomeViewController::cleanup()
{
    // The order matters: first the observers' context, then the window with its screens, and the
    // fixture last. Taking the fixture down first would leave live screens working against a peer
    // and folders that are gone.
    m_context.reset();
    m_window.reset();
    // The orders' account, and the token's, as before any login.
    QFile::remove(QDir(OrderDiskManager::shared().ordersDirectoryURL()).filePath(OrderAccounts::recordFileName()));
    // copiesGoOnlyUnderTheTokenOfTheirAccount sets this account on the shared manager; left in
    // place it would decide whether the upload tests that run later may send their copies.
    NetworkManager::shared().setAccessTokenAccount(std::nullopt);
    m_fixture.tearDown();
}

// Scripts both API answers and the pictures, then gives the session an empty login result. Since
// the session starts without sections or notifications, whatever home shows afterwards must have
// come through the refresh. The returned value is what a test compares the session with.
LoginResult TestWelcomeViewController::serveAFreshSession()
{
    LoginResult fresh;
    fresh.msg = QStringLiteral("ok");
    fresh.showCarteleria = true;
    fresh.notifications = QList<UserNotification>{{QStringLiteral("Aviso"), QStringLiteral("Texto"), std::nullopt}};
    m_fixture.peer->script(HomeTestFixture::endpointPath("userInformation"),
                           ScriptedAnswer::json(200, HomeTestFixture::loginResultJson(fresh)));
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"),
                           ScriptedAnswer::json(200, m_fixture.sampleCatalogue()));
    m_fixture.serveImages();
    AppSingleton::shared().loginResult = LoginResult{};
    return fresh;
}

// Builds home as the application does, from the storyboard's main navigation controller, and puts
// it in a window that m_window owns. Returns null when the storyboard gives no controller, or when
// its root is of another class, so callers check the result before using it.
WelcomeViewController *TestWelcomeViewController::openHome(bool show)
{
    auto *navigation = Storyboard(Storyboard::mainName())
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    if (!navigation)
        return nullptr;
    auto *home = qobject_cast<WelcomeViewController *>(navigation->rootViewController());
    m_window = std::make_unique<AppWindow>();
    // A fixed size keeps results that depend on layout, such as the row sizes compared after a
    // refresh, the same on every run.
    m_window->resize(1024, 768);
    m_window->setRootViewController(navigation);
    if (show)
        m_window->show();
    return home;
}

// The full chain started by a real click, checked from three sides: the requests the peer
// recorded, the texts and fractions the veil emitted, and the session and widgets left at the end.
void TestWelcomeViewController::updateButtonRefreshesEverythingInOrder()
{
    LoginResult fresh = serveAFreshSession();

    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // The empty login result gives no section. The two buttons expected at the end can therefore
    // only come from the new answer.
    QCOMPARE(home->buttonsContainer->welcomeButtons().size(), 0);
    // Both spies are set up before the click, because the first text and fraction may be emitted
    // while the click is still being handled.
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    QSignalSpy barSpy(home, &WelcomeViewController::veilProgressChanged);

    home->updateButton->click();
    // Two waits are needed: the first ends with the downloads, the second with the upload step
    // that they set off. The last text and the cleared request flag exist only after the second.
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);

    // The requests: user information, then the catalogue, then its images of kinds 1
    // and 2 (never of kind 3), then the two fonts.
    const QStringList paths = m_fixture.requestedPaths();
    QCOMPARE(paths.mid(0, 2), (QStringList{"/api/userInformation", "/api/appInformationURL"}));
    QStringList images = paths.filter(QStringLiteral("/images/"));
    // Sorted before comparing, so the test does not fix the order in which the images are asked
    // for.
    images.sort();
    QCOMPARE(images, (QStringList{"/images/estilo_1_thumb.png", "/images/marca_1.png", "/images/marca_2.png",
                                  "/images/marca_3.png", "/images/marca_4.png", "/images/marca_5.png"}));
    QCOMPARE(paths.filter(QStringLiteral("/fonts/")).size(), 2);
    // Two API calls, six images and two fonts. The veil counts to 5 and not 6 because one image is
    // left to the silent prefetcher, which reports no progress.
    QCOMPARE(paths.size(), 10);

    // The images' counts come at most once a frame: some may be left out, never the
    // first or the last, and they only ever grow.
    const QStringList shown = texts(textSpy);
    // The information text is expected twice, once for each of the two API steps; the images'
    // first count follows them.
    QCOMPARE(shown.mid(0, 3), (QStringList{"Actualizando información", "Actualizando información",
                                           "Actualizando imágenes 0/5"}));
    QCOMPARE(shown.mid(shown.size() - 2),
             (QStringList{"Actualizando imágenes 5/5", "Enviando pedidos 0/0"}));
    // Leaves out the three opening texts and the closing upload text, keeping the image counts
    // after 0/5. With seven texts, mid(3, 3) keeps the fourth to the sixth, for example 1/5, 3/5
    // and 5/5.
    const QStringList counts = shown.mid(3, shown.size() - 4);
    for (qsizetype i = 0; i < counts.size(); ++i) {
        // The number is cut out of the text: from "Actualizando imágenes 3/5" the part after the
        // second space is "3/5", and the part before the slash is 3. Strictly greater means a
        // count may be skipped but not repeated.
        QVERIFY2(counts.at(i).startsWith(QStringLiteral("Actualizando imágenes ")), qPrintable(counts.at(i)));
        if (i > 0)
            QVERIFY(counts.at(i).section(QLatin1Char(' '), 2).section(QLatin1Char('/'), 0, 0).toInt()
                    > counts.at(i - 1).section(QLatin1Char(' '), 2).section(QLatin1Char('/'), 0, 0).toInt());
    }
    const QList<double> bar = fractions(barSpy);
    // The bar gives a third to each stage: 0 while the user information loads, 1/3 for the
    // catalogue, 2/3 when the images begin.
    QCOMPARE(bar.mid(0, 3), (QList<double>{0.0, 1.0 / 3.0, 2.0 / 3.0}));
    // Texts and fractions are emitted in step, so fraction i belongs to count i - 3. A count of
    // 3/5 gives 3 / 5 / 3 + 2/3, about 0.867, and 5/5 gives 1.0. The last fraction is left out, as
    // it belongs to the upload text and not to the images.
    for (qsizetype i = 3; i < bar.size() - 1; ++i) {
        const int done = counts.at(i - 3).section(QLatin1Char(' '), 2).section(QLatin1Char('/'), 0, 0).toInt();
        QCOMPARE(bar.at(i), done / 5.0 / 3.0 + 2.0 / 3.0);
    }
    QCOMPARE(bar.at(bar.size() - 2), 1.0);

    // The answers are the session's now (the upload step has cleared its request flag);
    // the grid and the panel follow them.
    fresh.sendOrderInformation = false;
    QCOMPARE(AppSingleton::shared().loginResult, std::optional<LoginResult>(fresh));
    QVERIFY(AppSingleton::shared().applicationInformation.has_value());
    QCOMPARE(home->buttonsContainer->welcomeButtons().size(), 2);
    // Laid out at once, at the same width: the grid never shows the previous sections.
    QCOMPARE(home->buttonsContainer->rowSizes(), QList<int>{2});
    QCOMPARE(home->notificationsTitleLabel->text(), QStringLiteral("Notificaciones (1)"));
}

// Runs the refresh twice against the same answers. The second run must ask for both API documents
// again but take all the images from what is already stored.
void TestWelcomeViewController::secondRefreshWithWarmCacheRequestsNoImage()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("userInformation"),
                           ScriptedAnswer::json(200, HomeTestFixture::loginResultJson(LoginResult{})));
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"),
                           ScriptedAnswer::json(200, m_fixture.sampleCatalogue()));
    m_fixture.serveImages();
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    home->updateInfoapp();
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 10000);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/images/")), 6);
    // The silent prefetcher can still be working after the refresh has ended. Without this wait
    // one of its requests could land after clearRequests() and be counted against the second
    // refresh.
    QTRY_VERIFY_WITH_TIMEOUT(home->silentImagePrefetcher()->isFinished(), 5000);
    QVERIFY(AppSingleton::shared().applicationInformation);
    // The copy shares its data with the session's list and keeps that data alive. A list decoded
    // anew could therefore not end up at the same address, which makes the isSharedWith check
    // below conclusive.
    const auto firstProducts = AppSingleton::shared().applicationInformation->products;

    m_fixture.peer->clearRequests();
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    home->updateInfoapp();
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 2, 10000);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/images/")), 0);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/api/")), 2);
    // The prefetcher still goes through its five images and reports them as skipped; the work is
    // not left out, just the downloads.
    QCOMPARE(home->imagePrefetcher()->report().skipped.size(), 5);
    // The same bytes as the stored file's: the catalogue decoded from them the first time
    // is taken again, not decoded anew.
    QVERIFY(AppSingleton::shared().applicationInformation->products.isSharedWith(firstProducts));
    // Skipped in one go: the veil shows the first and the last count only.
    QCOMPARE(texts(textSpy).filter(QStringLiteral("Actualizando imágenes")),
             (QStringList{"Actualizando imágenes 0/5", "Actualizando imágenes 5/5"}));
}

// The second row covers a catalogue with nothing to fetch after it: the chain has to reach its end
// with no image or font answer to carry it on.
void TestWelcomeViewController::afterAFormLoginOnlyTheCatalogueIsRequested_data()
{
    QTest::addColumn<bool>("withImagesAndFonts");
    QTest::newRow("sample catalogue") << true;
    QTest::newRow("no images, no textile part") << false;
}

// After a login through the form the user information is already fresh, so home must start at the
// catalogue. The test stands in for the login by setting the flag before the screen appears.
void TestWelcomeViewController::afterAFormLoginOnlyTheCatalogueIsRequested()
{
    QFETCH(bool, withImagesAndFonts);
    QByteArray catalogue = m_fixture.sampleCatalogue();
    if (!withImagesAndFonts) {
        // Emptying the images array gives a count of 0/0, and removing the textile part takes the
        // two fonts with it, as the last comparison shows.
        QJsonObject root = QJsonDocument::fromJson(catalogue).object();
        root.insert(QStringLiteral("images"), QJsonArray());
        root.remove(QStringLiteral("textil"));
        catalogue = QJsonDocument(root).toJson(QJsonDocument::Compact);
    }
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"), ScriptedAnswer::json(200, catalogue));
    m_fixture.serveImages();

    WelcomeViewController *home = openHome(false);
    QVERIFY(home);
    // Set while the window is still hidden: appearing is what starts the download, so after show()
    // it would come too late.
    home->downloadApplicationInformation = true;
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);

    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/api/userInformation")), 0);
    QCOMPARE(m_fixture.requestedPaths().value(0), QStringLiteral("/api/appInformationURL"));
    // A catalogue that was taken in clears the flag, so the next appearance does not load it
    // again. After a failed one it stays set, as failedCatalogueOffersToGoBackToLogin checks.
    QVERIFY(!home->downloadApplicationInformation);
    const QString firstImageText = withImagesAndFonts ? QStringLiteral("Actualizando imágenes 0/5")
                                                      : QStringLiteral("Actualizando imágenes 0/0");
    QVERIFY(texts(textSpy).contains(firstImageText));
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/fonts/")), withImagesAndFonts ? 2 : 0);
}

// Status 505 has its own alert, with the title "Atención" and a second button for the update; the
// other row stands for an ordinary server error with the server's own message.
void TestWelcomeViewController::failedUserInformationShowsTheSharedAlert_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("server message") << 500 << QByteArray("{\"msg\":\"Servidor en mantenimiento\"}")
                                    << "Error de conexión con el servidor." << "Servidor en mantenimiento"
                                    << QStringList{"Aceptar"};
    QTest::newRow("update needed")
        << 505 << QByteArray("{\"msg\":\"Actualice la aplicación\",\"update_link\":\"https://pedidos.example/app\"}")
        << "Atención" << "Actualice la aplicación" << QStringList{"No", "Actualizar"};
}

// A refusal at the first step has to stop the chain there: one alert, no catalogue request, and
// the session and buttons as they were.
void TestWelcomeViewController::failedUserInformationShowsTheSharedAlert()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    m_fixture.peer->script(HomeTestFixture::endpointPath("userInformation"), ScriptedAnswer::json(status, body));
    // A recognisable earlier result, with one section switched on. If the failed answer were taken
    // into the session, both the comparison and the count of one button would break.
    LoginResult before;
    before.msg = QStringLiteral("antes");
    before.showTextile = true;
    AppSingleton::shared().loginResult = before;
    WelcomeViewController *home = openHome();
    QVERIFY(home);

    home->updateInfoapp();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 10000);
    QCOMPARE(m_fixture.alerts->last().title(), title);
    QCOMPARE(m_fixture.alerts->last().message(), message);
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), buttons);
    // Gives a wrongly continued chain time to send its next request. Checked at once, the zero
    // below would prove nothing.
    QTest::qWait(100);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/api/appInformationURL")), 0);
    QCOMPARE(AppSingleton::shared().loginResult, std::optional<LoginResult>(before));
    QCOMPARE(home->buttonsContainer->welcomeButtons().size(), 1);
    // The update row is left out: its veil is not checked here.
    if (status != 505)
        QVERIFY(home->progressVeilView->isHidden());
}

// When the catalogue fails straight after a login there is nothing to work with, so the alert
// offers just the way back to the login screen.
void TestWelcomeViewController::failedCatalogueOffersToGoBackToLogin()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"),
                           ScriptedAnswer::json(422, "{\"msg\":\"x\",\"errors\":{\"a\":[\"Uno\"],\"b\":[\"Dos\"]}}"));
    WelcomeViewController *home = openHome(false);
    QVERIFY(home);
    home->downloadApplicationInformation = true;
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 10000);
    const auto &alert = m_fixture.alerts->last();
    QCOMPARE(alert.title(), QStringLiteral("Error de conexión con el servidor."));
    // The texts under errors win over msg: "Uno" and "Dos" are joined with a line break, and the
    // "x" is not shown.
    QCOMPARE(alert.message(), QStringLiteral("Uno\nDos"));
    QCOMPARE(alert.buttonTitles(), QStringList{"Volver"});
    // Still set, so the catalogue counts as outstanding and a later appearance can ask for it
    // again.
    QVERIFY(home->downloadApplicationInformation);
    QVERIFY(!AppSingleton::shared().applicationInformation);

    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Volver")));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->rootViewController()->objectName(), HomeShell::loginNavigationIdentifier,
                              5000);
}

// The refused connection must read as being offline, and must leave the earlier session usable.
void TestWelcomeViewController::updateWithTheBackOfficeDownSaysItIsOffline()
{
    // The network is up, but nothing listens on the back office's port.
    LoginResult before;
    before.msg = QStringLiteral("antes");
    before.showTextile = true;
    AppSingleton::shared().loginResult = before;
    // Destroys the peer, so its port no longer answers while the fixture still reports a
    // connection. Nothing after this line may use m_fixture.peer.
    m_fixture.peer.reset();
    WelcomeViewController *home = openHome();
    QVERIFY(home);

    // The second round shows that a failed refresh leaves the button working. The alerts add up,
    // so the expected count equals the number of the tap: 1, then 2.
    for (int tap = 1; tap <= 2; ++tap) {
        QTest::mouseClick(home->updateButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), tap, 10000);
        QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
        QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
        QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Aceptar")));
    }
    QCOMPARE(AppSingleton::shared().loginResult, std::optional<LoginResult>(before));
    QCOMPARE(home->buttonsContainer->welcomeButtons().size(), 1);
    // A chain that breaks off does not announce its end, so the upload step, which listens for it,
    // is not set off either.
    QCOMPARE(m_resourcesEnded, 0);
}

// Home appears a second time when the section is popped. The flag has been cleared by then, so
// that appearance must not start another refresh.
void TestWelcomeViewController::comingBackFromASectionStartsNoRequest()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"),
                           ScriptedAnswer::json(200, m_fixture.sampleCatalogue()));
    m_fixture.serveImages();
    HomeTestFixture::registerStandIn(QStringLiteral("Main"), QStringLiteral("PromotionStyleSelectorViewController"));
    LoginResult result;
    result.showCarteleria = true;
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome(false);
    QVERIFY(home);
    home->downloadApplicationInformation = true;
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 10000);
    // The total taken next is compared again at the end, so the background downloads have to be
    // over before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(home->silentImagePrefetcher()->isFinished(), 5000);
    const auto requests = m_fixture.peer->requests().size();

    // Into the poster section and back.
    home->buttonsContainer->welcomeButtons().at(0)->button->click();
    auto *navigation = home->navigationController();
    QTRY_COMPARE_WITH_TIMEOUT(navigation->viewControllers().size(), 2, 2000);
    // The section is recorded in the session while its screen is open and cleared once home is
    // back; both sides of that are checked around the pop.
    QVERIFY(AppSingleton::shared().actualSection.has_value());
    navigation->popViewController();
    QTRY_VERIFY_WITH_TIMEOUT(home->isAppeared(), 2000);
    QVERIFY(!AppSingleton::shared().actualSection.has_value());
    QTest::qWait(100);
    QCOMPARE(m_fixture.peer->requests().size(), requests);
    QVERIFY(home->progressVeilView->isHidden());
}

// With 2,000 images the answers come far faster than the screen can paint. The test checks that
// counts are merged into frames, that the first and last still show, and that the large catalogue
// ends up in session and file unchanged.
void TestWelcomeViewController::largeCatalogueShowsItsImageCountsAtMostOnceAFrame()
{
    QByteArray catalogue = generateLargeCatalogue(qEnvironmentVariable("VELMO_TEST_DATA")
                                                  + QStringLiteral("/catalogue/applicationInformation.json"));
    // The image addresses in the sample name a fixed local port. They are pointed at this run's
    // peer, or its served images would not be reached.
    catalogue.replace("http://127.0.0.1:8080", m_fixture.peer->baseAddress().toUtf8());
    m_fixture.peer->script(HomeTestFixture::endpointPath("appInformationURL"), ScriptedAnswer::json(200, catalogue));
    m_fixture.serveImages();
    WelcomeViewController *home = openHome(false);
    QVERIFY(home);
    home->downloadApplicationInformation = true;

    // What the user sees is the label as painted: each count shown must have been painted
    // before the next one replaces it, or it was work for nothing. Counted in paints, not
    // in wall-clock gaps, so a loaded machine cannot make it fail.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } painted;
    home->progressMessageLabel->installEventFilter(&painted);
    // A count together with the number of label paints seen when it was emitted. Two neighbouring
    // counts with the same number mean that the first was replaced before it was painted.
    struct Shown {
        QString text;
        int paintsBefore;
    };
    QList<Shown> counts;
    connect(home, &WelcomeViewController::veilTextChanged, home, [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Actualizando imágenes")))
            counts.append({text, painted.paints});
    });
    // Started before show(), so the measured time covers the whole refresh and the frame limit
    // worked out from it cannot be too small.
    QElapsedTimer clock;
    clock.start();
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 60000);
    const qint64 elapsedMs = clock.elapsed();

    // 2,000 images with progress: the first and last counts, each count but the last
    // (which goes at once) painted before the next one came, and no more counts than
    // frames went by.
    QVERIFY(counts.size() >= 2);
    QCOMPARE(counts.first().text, QStringLiteral("Actualizando imágenes 0/2000"));
    QCOMPARE(counts.last().text, QStringLiteral("Actualizando imágenes 2000/2000"));
    // Compares each count with the one before it, stopping short of the last. With counts 0, 400,
    // 900 and 2000 the pairs checked are 400 after 0 and 900 after 400; the jump to 2000 may come
    // without a paint between.
    for (qsizetype i = 1; i + 1 < counts.size(); ++i)
        QVERIFY2(counts.at(i).paintsBefore > counts.at(i - 1).paintsBefore,
                 qPrintable(QStringLiteral("%1 replaced %2 before it was painted")
                                .arg(counts.at(i).text, counts.at(i - 1).text)));
    // One count for each whole frame that went by, plus two for the first and the last, which do
    // not wait for a frame.
    QVERIFY2(counts.size() <= elapsedMs / FrameCoalescedCount::frameMs + 2,
             qPrintable(QStringLiteral("%1 counts in %2 ms").arg(counts.size()).arg(elapsedMs)));
    // The session holds the catalogue, and its file the bytes as they came.
    QCOMPARE(AppSingleton::shared().applicationInformation->products.size(), 700);
    // The stored file holds the received bytes and not a re-encoded document. The warm-cache test
    // depends on this, since an unchanged catalogue is recognised by its bytes.
    QCOMPARE(readDocumentFile(AppSingleton::applicationInformationFileName()).value_or(QByteArray()), catalogue);
}

void TestWelcomeViewController::catalogueTakenInDuringTheFadeLeavesHomeAsAfterIt_data()
{
    QTest::addColumn<bool>("duringTheFade");
    QTest::newRow("home after the launch screen, under the fade") << true;
    QTest::newRow("home as the first root, no fade") << false;
}

// Home becomes the root through the application delegate, over an earlier root (the
// launch screen's place, so the old screen's picture fades over home for a second) or as
// the first one, and refreshes at once: the catalogue, a moment away, is taken in while
// the fade still runs, and leaves home as it is without a fade.
void TestWelcomeViewController::catalogueTakenInDuringTheFadeLeavesHomeAsAfterIt()
{
    // openHome() is not used here, because it sets the root on the window itself; the fade comes
    // from the delegate's own way of changing the root.
    QFETCH(bool, duringTheFade);
    serveAFreshSession();

    AppDelegate delegate;
    auto *window = new AppWindow;
    window->resize(1024, 768);
    delegate.setWindow(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (duringTheFade) {
        // Any earlier root will do. The delegate fades when there is an old screen to take a
        // picture of, and without this one home would be the first root.
        delegate.setRootViewController(new ViewController);
        QTest::qWait(50);
    }
    auto *navigation = Storyboard(Storyboard::mainName())
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    QVERIFY(navigation);
    auto *home = qobject_cast<WelcomeViewController *>(navigation->rootViewController());
    QVERIFY(home);
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    // Whether the fade still ran when the veil told the catalogue was in.
    std::optional<bool> fadingWhenIn;
    // Looks for the fade's snapshot among the window's children at the moment the first image
    // count is told. The optional keeps "not told yet" apart from "told, and no fade", and the
    // first answer is kept.
    connect(home, &WelcomeViewController::veilTextChanged, home, [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Actualizando imágenes 0/")) && !fadingWhenIn)
            fadingWhenIn = window->findChild<RootSwapSnapshot *>() != nullptr;
    });
    delegate.setRootViewController(navigation);
    // The root is waited for rather than expected at once, as the change need not be complete when
    // setRootViewController returns.
    QTRY_COMPARE_WITH_TIMEOUT(window->rootViewController(), navigation, 2000);
    QCOMPARE(window->findChild<RootSwapSnapshot *>() != nullptr, duringTheFade);
    home->updateInfoapp();

    QTRY_VERIFY_WITH_TIMEOUT(fadingWhenIn.has_value(), 5000);
    // Guards the test's own timing: if the fade had ended before the catalogue came in, the first
    // row would pass without having tested what it is for.
    QCOMPARE(*fadingWhenIn, duringTheFade);
    QTRY_COMPARE_WITH_TIMEOUT(m_resourcesEnded, 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    const QStringList shown = texts(textSpy);
    QCOMPARE(shown.mid(0, 3), (QStringList{"Actualizando información", "Actualizando información",
                                           "Actualizando imágenes 0/5"}));
    QCOMPARE(shown.mid(shown.size() - 2), (QStringList{"Actualizando imágenes 5/5", "Enviando pedidos 0/0"}));
    QVERIFY(AppSingleton::shared().applicationInformation.has_value());
    QVERIFY(!AppSingleton::shared().applicationInformation->images.isEmpty());
    QVERIFY(!home->downloadApplicationInformation);
    QCOMPARE(home->buttonsContainer->welcomeButtons().size(), 2);
    QCOMPARE(home->notificationsTitleLabel->text(), QStringLiteral("Notificaciones (1)"));
    QVERIFY(home->imagePrefetcher() && home->imagePrefetcher()->isFinished());
    QCOMPARE(home->imagePrefetcher()->report().handled(), 5);
    // The pointer is part of the condition because this prefetcher may not exist yet when the veil
    // hides. The image list below is complete only once it has finished.
    QTRY_VERIFY_WITH_TIMEOUT(home->silentImagePrefetcher() && home->silentImagePrefetcher()->isFinished(), 5000);
    QStringList images = m_fixture.requestedPaths().filter(QStringLiteral("/images/"));
    images.sort();
    QCOMPARE(images, (QStringList{"/images/estilo_1_thumb.png", "/images/marca_1.png", "/images/marca_2.png",
                                  "/images/marca_3.png", "/images/marca_4.png", "/images/marca_5.png"}));
}

// UpdatingResourcesDidEnd may be posted from a thread other than the main one, and the upload step
// has to behave alike in both cases.
void TestWelcomeViewController::pendingOrdersGoOutFromTheEndWithProgress_data()
{
    QTest::addColumn<bool>("postedFromAWorker");
    QTest::newRow("fonts ended on the main thread") << false;
    QTest::newRow("fonts ended on a worker") << true;
}

// Posts the end of the refresh with three orders on disk, then follows the chain: order of
// sending, request bodies, veil counts, cleared flag and files left alone. A second post must send
// nothing.
void TestWelcomeViewController::pendingOrdersGoOutFromTheEndWithProgress()
{
    QFETCH(bool, postedFromAWorker);
    const SaveBrochuresOrder order = sampleOrder();
    const OrderDiskManager &disk = OrderDiskManager::shared();
    QVERIFY(disk.saveOrder(QStringLiteral("A"), order, OrderDiskManager::DirectoryName::draft));
    QVERIFY(disk.saveOrder(QStringLiteral("B"), order, OrderDiskManager::DirectoryName::draft));
    QVERIFY(disk.saveOrder(QStringLiteral("Sin enviar"), order, OrderDiskManager::DirectoryName::outbox));
    // The first answer fails: the chain goes on all the same.
    m_fixture.peer->script(HomeTestFixture::endpointPath("sendRawOrder"),
                           QList<ScriptedAnswer>{ScriptedAnswer::json(500, "{\"msg\":\"no\"}"),
                                                 ScriptedAnswer::json(200, "{}")});
    LoginResult result;
    result.sendOrderInformation = true;
    AppSingleton::shared().loginResult = result;

    QStringList expected;
    // Prepending reverses the gathered list, because the chain sends from its end. The outbox
    // order is gathered last, so "Sin enviar.qzd" is expected to go first.
    for (const OrderUploadManager::PendingOrder &pending : WelcomeViewController::gatherPendingOrders()) {
        expected.prepend(pending.fileName);
        // Each body is made on the reading worker, ready for its turn.
        QVERIFY(pending.body.has_value());
    }
    QCOMPARE(expected.size(), 3);
    QCOMPARE(expected.first(), QStringLiteral("Sin enviar.qzd"));

    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    QSignalSpy barSpy(home, &WelcomeViewController::veilProgressChanged);
    capturedWarnings.clear();
    // Installed once home is open, so what is captured belongs to the upload and not to building
    // the screen. The previous handler goes back before the result is judged.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    if (postedFromAWorker) {
        std::unique_ptr<QThread> worker(QThread::create(
            [] { NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd); }));
        worker->start();
        // Waiting blocks the main thread without running its event loop, so post() has to return
        // on the worker without needing the main thread. The wait also has to succeed before the
        // thread object is destroyed at the end of this block.
        QVERIFY(worker->wait(5000));
    } else {
        NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsUnder(QStringLiteral("/api/sendRawOrder")), 3, 10000);
    // Four texts for three orders: the opening count and three more. Waiting for the exact number
    // keeps the comparison from running before the last one has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(textSpy.size(), 4, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    qInstallMessageHandler(previous);
    QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join(QLatin1Char('\n'))));

    QStringList sent;
    for (const RecordedRequest &request : m_fixture.peer->requestsTo(HomeTestFixture::endpointPath("sendRawOrder"))) {
        const QJsonObject body = request.jsonBody();
        sent.append(body.value(QStringLiteral("fileName")).toString());
        // The body sent is the order's JSON with the file name added. Taking the name out lets the
        // rest be compared with the order as it was saved.
        QJsonObject withoutName = body;
        withoutName.remove(QStringLiteral("fileName"));
        QCOMPARE(withoutName, order.toJson());
    }
    QCOMPARE(sent, expected);
    QCOMPARE(texts(textSpy), (QStringList{"Enviando pedidos 0/3", "Enviando pedidos 2/3", "Enviando pedidos 3/3",
                                          "Enviando pedidos 3/3"}));
    // The fractions follow the texts, 2/3 giving about 0.667. The failed first answer neither
    // stops the count nor keeps it from reaching 1.0.
    QCOMPARE(fractions(barSpy), (QList<double>{0.0, 2.0 / 3.0, 1.0, 1.0}));
    QCOMPARE(AppSingleton::shared().loginResult->sendOrderInformation, std::optional<bool>(false));
    // Copies are sent, and the originals stay where they were: two drafts and one in the outbox,
    // whatever the server answered.
    QCOMPARE(disk.listOrderFiles<SaveBrochuresOrder>(OrderDiskManager::DirectoryName::draft).size(), 2);
    QCOMPARE(disk.listOrderFiles<SaveBrochuresOrder>(OrderDiskManager::DirectoryName::outbox).size(), 1);

    // Once per login answer that asks: a second end of the refresh sends nothing.
    NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    // The fifth text shows that the second post did run the upload step. It finds the flag
    // cleared, gathers nothing and ends at 0/0.
    QTRY_COMPARE_WITH_TIMEOUT(textSpy.size(), 5, 5000);
    QCOMPARE(textSpy.last().at(0).toString(), QStringLiteral("Enviando pedidos 0/0"));
    QTest::qWait(100);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/api/sendRawOrder")), 3);
}

// An order is on disk, but the login result does not ask for it. The step still runs through,
// showing 0/0, hiding the veil and leaving the flag at an explicit false.
void TestWelcomeViewController::withoutTheServersRequestNothingIsSent()
{
    QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("A"), sampleOrder(),
                                                 OrderDiskManager::DirectoryName::draft));
    AppSingleton::shared().loginResult = LoginResult{};
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    QTRY_COMPARE_WITH_TIMEOUT(textSpy.size(), 1, 5000);
    QCOMPARE(textSpy.at(0).at(0).toString(), QStringLiteral("Enviando pedidos 0/0"));
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    QTest::qWait(100);
    QCOMPARE(m_fixture.peer->requests().size(), 0);
    QCOMPARE(AppSingleton::shared().loginResult->sendOrderInformation, std::optional<bool>(false));
}

// The copies of the orders on the device go under the token of the account they belong
// to, never under another account's.
void TestWelcomeViewController::copiesGoOnlyUnderTheTokenOfTheirAccount_data()
{
    // The number of copies serves twice: as the requests expected and as both halves of the final
    // text, so 1 means "1/1" and 0 means "0/0".
    QTest::addColumn<QString>("tokenAccount");
    QTest::addColumn<int>("copies");
    QTest::newRow("their account's token") << "ana@velmo.es" << 1;
    QTest::newRow("another account's token") << "bea@velmo.es" << 0;
}

void TestWelcomeViewController::copiesGoOnlyUnderTheTokenOfTheirAccount()
{
    QFETCH(QString, tokenAccount);
    QFETCH(int, copies);
    // Records ana as the owner of the orders on this device. The record is a file in the orders
    // folder, which cleanup() removes.
    QVERIFY(OrderAccounts().takeOver(QStringLiteral("ana@velmo.es")));
    QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Sin enviar"), sampleOrder(),
                                                 OrderDiskManager::DirectoryName::outbox));
    NetworkManager::shared().setAccessTokenAccount(tokenAccount);
    LoginResult result;
    result.sendOrderInformation = true;
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    // Both %1 markers are filled by the one arg() call. Waiting for the end of the text skips the
    // opening "0/1", so the check goes on after the copy has been answered.
    QTRY_VERIFY_WITH_TIMEOUT(!textSpy.isEmpty() && textSpy.last().at(0).toString().endsWith(QStringLiteral("%1/%1").arg(copies)),
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    QCOMPARE(m_fixture.requestsUnder(QStringLiteral("/api/sendRawOrder")), copies);
    // The order remains in the outbox in both rows: a copy held back for another account is not
    // lost, and one that was sent is not removed.
    QCOMPARE(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(OrderDiskManager::DirectoryName::outbox).size(),
             1);
}

// Without a connection the upload step gives up at once, but must still hide the veil and clear
// the request flag, so the screen is not left covered.
void TestWelcomeViewController::withoutConnectionNothingIsSentAndTheFlagClears()
{
    QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("A"), sampleOrder(),
                                                 OrderDiskManager::DirectoryName::outbox));
    LoginResult result;
    result.sendOrderInformation = true;
    AppSingleton::shared().loginResult = result;
    m_fixture.connected = false;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // Shown by hand, since a veil that was hidden from the start would meet the wait below without
    // the step having done anything.
    home->progressVeilView->show();
    NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    QTest::qWait(100);
    QCOMPARE(m_fixture.peer->requests().size(), 0);
    QCOMPARE(AppSingleton::shared().loginResult->sendOrderInformation, std::optional<bool>(false));
}

void TestWelcomeViewController::progressWithATotalOfZeroShowsZero()
{
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    std::optional<Notification> posted;
    NotificationCenter::shared().addObserver(AppNotification::UploadingOrderChangedProgress, m_context.get(),
                                             [&posted](const Notification &note) { posted = note; });
    AppNotification::postUploadingOrderChangedProgress(0, 0);
    // Holds right after the post, without running the event loop, so the observer is called within
    // the post itself. The later tests that hand a notification on by themselves depend on the
    // same.
    QVERIFY(posted.has_value());
    // Moved off zero first, so the 0.0 read afterwards must have been set by the update.
    home->progressIndicatorView->setProgress(0.5);
    home->updateOrderSendingProgress(*posted);
    QCOMPARE(home->progressIndicatorView->progress(), 0.0);
    QCOMPARE(home->progressMessageLabel->text(), QStringLiteral("Enviando pedidos 0/0"));
}

void TestWelcomeViewController::uploadIsSeenWhileItRuns()
{
    // An upload after the back office came back: the veil shows its count until the
    // last answer, even when nothing else had the veil up.
    QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Sin enviar"), sampleOrder(),
                                                 OrderDiskManager::DirectoryName::outbox));
    m_fixture.peer->script(HomeTestFixture::endpointPath("sendRawOrder"), ScriptedAnswer::json(200, "{}", 300));
    LoginResult result;
    result.sendOrderInformation = true;
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // Nothing else has the veil up at this point, so its appearance below is the upload step's own
    // doing.
    QVERIFY(home->progressVeilView->isHidden());
    NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd);
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isVisible(), 5000);
    QCOMPARE(home->progressMessageLabel->text(), QStringLiteral("Enviando pedidos 0/1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsUnder(QStringLiteral("/api/sendRawOrder")), 1, 5000);
    // The peer has recorded the request by now, so the veil is seen to stay up past the sending,
    // until the answer is handled.
    QVERIFY(home->progressVeilView->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(home->progressVeilView->isHidden(), 5000);
    QCOMPARE(home->progressMessageLabel->text(), QStringLiteral("Enviando pedidos 1/1"));
}

void TestWelcomeViewController::progressIsShownAtMostOnceAFrame()
{
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QSignalSpy textSpy(home, &WelcomeViewController::veilTextChanged);
    // Each count as the chain posts it, handed to the screen as its observer would.
    auto report = [&](int done, int total) {
        std::optional<Notification> posted;
        const auto observer = NotificationCenter::shared().addObserver(
            AppNotification::UploadingOrderChangedProgress, m_context.get(),
            [&posted](const Notification &note) { posted = note; });
        AppNotification::postUploadingOrderChangedProgress(done, total);
        // Removed within the same call, because the observer writes to a local that ends with it,
        // and the next report registers its own.
        NotificationCenter::shared().removeObserver(observer);
        QVERIFY(posted.has_value());
        home->updateOrderSendingProgress(*posted);
    };
    // A chain of quick answers: a hundred counts within a few milliseconds.
    QElapsedTimer clock;
    clock.start();
    // The loop does not return to the event loop, so a waiting count cannot be shown by a timer in
    // between; what appears here was shown directly by an update.
    for (int done = 1; done < 100; ++done)
        report(done, 100);
    // One count for each whole frame that went by and one for the first, which goes at once. If
    // the loop takes less than a frame this is 0 + 1, and 1/100 is the only text allowed.
    const qint64 frames = clock.elapsed() / FrameCoalescedCount::frameMs + 1;
    QCOMPARE(textSpy.first().at(0).toString(), QStringLiteral("Enviando pedidos 1/100"));
    QVERIFY2(textSpy.size() <= frames, qPrintable(QString::number(textSpy.size())));
    // The latest count follows within the frame; none of those in between.
    QTRY_COMPARE_WITH_TIMEOUT(textSpy.last().at(0).toString(), QStringLiteral("Enviando pedidos 99/100"), 1000);
    // One more than before: the waiting 99/100, shown in place of all the counts it replaced.
    QVERIFY(textSpy.size() <= frames + 1);
    // The last count goes at once, and a count still waiting is dropped for it.
    report(99, 100);
    report(100, 100);
    QCOMPARE(textSpy.last().at(0).toString(), QStringLiteral("Enviando pedidos 100/100"));
    QCOMPARE(home->progressIndicatorView->progress(), 1.0);
    // Long enough for a count still waiting to come through. If 99/100 had not been dropped, it
    // would now overwrite the final 100/100 and the veil would end on the wrong number.
    QTest::qWait(50);
    QCOMPARE(textSpy.last().at(0).toString(), QStringLiteral("Enviando pedidos 100/100"));
}

// A new count should cost a repaint of the text and the bar and nothing more: no painting inside
// the update, and no new layout of the veil.
void TestWelcomeViewController::theVeilsCountIsPaintedWithTheFrameAlone()
{
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    home->progressVeilView->show();
    // Paint events reach a widget only when its window is exposed. The short wait after it lets
    // the first layout and paints pass before the counters start at zero.
    QVERIFY(QTest::qWaitForWindowExposed(home->window()));
    QTest::qWait(50);
    // Qt posts a layout request to the parent when a child's size hint changes, so a label that
    // announced a new size for each text would be counted here.
    EventCounter layoutPasses(home->progressVeilView, QEvent::LayoutRequest);
    EventCounter barPaints(home->progressIndicatorView, QEvent::Paint);
    EventCounter textPaints(home->progressMessageLabel, QEvent::Paint);
    // Counts as the chain posts them, handed to the screen as its observer would; the
    // first and the last are shown at once.
    for (const int done : {1, 3}) {
        std::optional<Notification> posted;
        const auto observer = NotificationCenter::shared().addObserver(
            AppNotification::UploadingOrderChangedProgress, m_context.get(),
            [&posted](const Notification &note) { posted = note; });
        AppNotification::postUploadingOrderChangedProgress(done, 3);
        NotificationCenter::shared().removeObserver(observer);
        QVERIFY(posted.has_value());
        // Taken just before the update, so the comparison after it catches a bar that repaints
        // itself on the spot, and the wait that follows catches one that is not painted at all.
        const int paintedBefore = barPaints.count;
        home->updateOrderSendingProgress(*posted);
        QCOMPARE(home->progressMessageLabel->text(), QStringLiteral("Enviando pedidos %1/3").arg(done));
        // Not painted inside the update: with the window's next frame, as the text.
        QCOMPARE(barPaints.count, paintedBefore);
        QTRY_VERIFY_WITH_TIMEOUT(barPaints.count > paintedBefore, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(textPaints.count > 0, 2000);
    }
    // The second pass reports 3 of 3, so the bar stands at its end.
    QCOMPARE(home->progressIndicatorView->progress(), 1.0);
    // The veil keeps its layout: a new text is only painted.
    QCOMPARE(layoutPasses.count, 0);
}

// The test class is declared in a source file and not in a header, so the code moc generates for
// it has to be included here, after the class.
QTEST_MAIN(TestWelcomeViewController)
#include "tst_welcomeviewcontroller.moc"
