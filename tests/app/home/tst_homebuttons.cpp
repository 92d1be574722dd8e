// The home screen's section grid, its buttons' sections, the notifications panel and
// the header, offscreen.
#include "HomeTestFixture.h"

#include "app/home/ButtonsContainerView.h"
#include "app/home/HomeShell.h"
#include "app/home/LayoutConstraint.h"
#include "app/home/NotificationsView.h"
#include "app/home/WelcomeButton.h"
#include "app/home/WelcomeViewController.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QLabel>
#include <QWindow>
#include <QListWidget>
#include "app/AppScenes.h"
#include "app/launch/AppDelegate.h"
#include "app/kit/PickerView.h"
#include "app/shared/SuggestonMailboxViewController.h"
#include "app/shared/TutorialesController.h"

#include <QTest>
#include <QToolButton>

// Qt Test keeps the cells of a data table as QVariant values, so a type of our own needs this
// declaration before addColumn and QFETCH can use it. The macro specialises a Qt template and has
// to stay outside the namespace below.
Q_DECLARE_METATYPE(std::optional<LoginResult>)
Q_DECLARE_METATYPE(ApplicationType)
Q_DECLARE_METATYPE(std::optional<SectionIdentifier>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// Turns on sixteen switches, which the "every section" row expects to give seventeen tiles:
// showCarteleria alone brings both "Cartelería Promocional" and "Redes Sociales". A new switch has
// to be added here and its title to that row.
LoginResult everySection()
{
    LoginResult r;
    r.showBeerBrochures = r.showBeveragesVitrina = r.showBeveragesBrochures = r.showFoodBrochures = true;
    r.showSellingSheet = r.showFlyer = r.showChalkboard = r.showCarteleria = r.showActivations = true;
    r.showTextile = r.showVideoBrochure = r.showMantelBrochure = r.showEncarteBrochure = true;
    r.appShowWineA4 = r.appShowWineOrder = r.appShowWineTextil = true;
    return r;
}
}

class TestHomeButtons : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridFollowsCountAndOrientation_data();
    void gridFollowsCountAndOrientation();
    void buttonsFollowTheLoginResult_data();
    void buttonsFollowTheLoginResult();
    void aButtonRecordsItsSectionAndOpensIt_data();
    void aButtonRecordsItsSectionAndOpensIt();
    void aSectionWithoutScreenOnlyRecordsItsSection();
    void notificationsPanelSlidesInAndOut();
    void panelWithoutNotificationsStaysHidden();
    void notificationsPanelOwnsTheKeyboard_data();
    void notificationsPanelOwnsTheKeyboard();
    void returnPressesAFocusedTileOrPill_data();
    void returnPressesAFocusedTileOrPill();
    void headerShowsVersionAndLogo_data();
    void headerShowsVersionAndLogo();
    void profileButtonPresentsTheProfile();
    void manualsOpenFromTheBarAndCloseToTheHomeScreen();
    void afterTheManualsTheWindowAndTheNotificationsAreAsBefore();
    void mailboxOpensFromTheBarAndComesBack();

private:
    WelcomeViewController *openHome();

    HomeTestFixture m_fixture;
    // Owned here until cleanup(), except in the tests of the manuals, which release it to an
    // AppDelegate and leave this pointer null.
    std::unique_ptr<AppWindow> m_window;
};

// A failed check in init() makes Qt Test skip the test function, so no test runs without its peer;
// the fixture's own reason is printed.
void TestHomeButtons::init()
{
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
}

// The window goes first, so its screens are destroyed while the session and the peer they were
// using still exist. After a test that released the window the reset does nothing.
void TestHomeButtons::cleanup()
{
    m_window.reset();
    m_fixture.tearDown();
}

// Makes the main navigation from its scene, shows it in m_window and returns the home screen at
// its root. The result is null when the scene is not there or its root is another kind of screen,
// so callers check it before use. The pointer is good only as long as the window that shows it.
WelcomeViewController *TestHomeButtons::openHome()
{
    auto *navigation = Storyboard(Storyboard::mainName())
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    if (!navigation)
        return nullptr;
    m_window = HomeTestFixture::showInWindow(navigation);
    return qobject_cast<WelcomeViewController *>(navigation->rootViewController());
}

// The rows lie on both sides of each step in the column count: portrait expects 3 columns at 15
// buttons and 4 at 16, landscape 4 at 12 and 5 at 13. The length of rowSizes is also the expected
// number of rows, so the empty grid has zero rows yet still reports 4 columns.
void TestHomeButtons::gridFollowsCountAndOrientation_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("rowSizes");

    const QSize portrait(768, 1024);
    const QSize landscape(1024, 768);
    QTest::newRow("2 portrait") << 2 << portrait << 3 << QList<int>{2};
    QTest::newRow("15 portrait") << 15 << portrait << 3 << QList<int>{3, 3, 3, 3, 3};
    QTest::newRow("16 portrait") << 16 << portrait << 4 << QList<int>{4, 4, 4, 4};
    QTest::newRow("17 portrait") << 17 << portrait << 4 << QList<int>{4, 4, 4, 4, 1};
    QTest::newRow("12 landscape") << 12 << landscape << 4 << QList<int>{4, 4, 4};
    QTest::newRow("13 landscape") << 13 << landscape << 5 << QList<int>{5, 5, 3};
    QTest::newRow("17 landscape") << 17 << landscape << 5 << QList<int>{5, 5, 5, 2};
    QTest::newRow("none") << 0 << landscape << 4 << QList<int>{};
    QTest::newRow("square counts as portrait") << 5 << QSize(800, 800) << 3 << QList<int>{3, 2};
}

void TestHomeButtons::gridFollowsCountAndOrientation()
{
    QFETCH(int, total);
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(QList<int>, rowSizes);

    ButtonsContainerView container;
    container.resize(size);
    QList<WelcomeButton *> buttons;
    for (int i = 0; i < total; ++i)
        buttons.append(new WelcomeButton);
    container.setWelcomeButtons(buttons);
    container.show();
    // The container takes its width when it is laid out, which may come after show(), so the test
    // polls for it. The figures checked below depend on that width.
    QTRY_COMPARE_WITH_TIMEOUT(container.frameWidth, double(size.width()), 2000);
    QCOMPARE(container.total, total);
    QCOMPARE(container.columns, columns);
    QCOMPARE(container.rows, int(rowSizes.size()));
    QCOMPARE(container.rowSizes(), rowSizes);
    // One gap of 20 stands before each button and one more after the last, hence columns + 1 gaps.
    // For 13 buttons at 1024 wide there are 5 columns: (1024 - 20 * 6) / 5 = 180.8.
    QCOMPARE(container.buttonWidth(), (size.width() - 20.0 * (columns + 1)) / columns);
}

void TestHomeButtons::buttonsFollowTheLoginResult_data()
{
    QTest::addColumn<std::optional<LoginResult>>("loginResult");
    QTest::addColumn<QStringList>("titles");

    // One switch, two tiles: this row pins the pair that showCarteleria brings.
    LoginResult posters;
    posters.showCarteleria = true;
    // Switches set to false stand beside others never touched, and neither kind may give a tile.
    // Only the three set to true appear, in the order of the grid and not in the order they are
    // set here.
    LoginResult mixed;
    mixed.showBeerBrochures = true;
    mixed.showTextile = false;
    mixed.appShowWineTextil = true;
    mixed.showActivations = true;
    mixed.showFlyer = false;

    // The first two rows differ: here the session holds no login result at all, in the next it
    // holds one with nothing turned on. Both must give an empty grid.
    QTest::newRow("no login result") << std::optional<LoginResult>() << QStringList{};
    QTest::newRow("no switch") << std::optional<LoginResult>(LoginResult{}) << QStringList{};
    QTest::newRow("only posters") << std::optional<LoginResult>(posters)
                                  << QStringList{"Cartelería Promocional", "Redes Sociales"};
    QTest::newRow("some on, some off") << std::optional<LoginResult>(mixed)
                                       << QStringList{"Carta de Cervezas", "Textil Vino", "Activaciones"};
    QTest::newRow("every section")
        << std::optional<LoginResult>(everySection())
        << QStringList{"Carta de Cervezas", "Carta Vitrina", "Carta de Cervezas (hoja única)", "Carta de Bebidas",
                       "Carta de Menú", "Pizarra", "Mantelería", "Video carta", "Encarte de Cervezas",
                       "Carta de Vinos A4", "Carta de Vinos", "Cartelería Promocional", "Redes Sociales",
                       "Hoja vendedora", "Textil", "Textil Vino", "Activaciones"};
}

void TestHomeButtons::buttonsFollowTheLoginResult()
{
    QFETCH(std::optional<LoginResult>, loginResult);
    QFETCH(QStringList, titles);
    // Set before openHome(), since the tiles are made from the login result the session holds when
    // the screen is built.
    AppSingleton::shared().loginResult = loginResult;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QStringList shown;
    for (WelcomeButton *button : home->buttonsContainer->welcomeButtons()) {
        shown.append(button->label->text());
        QVERIFY2(!button->button->icon().isNull(), qPrintable(button->label->text()));
        // A widget counts as visible only when its ancestors are shown too, so this also proves
        // that the grid itself is on screen.
        QVERIFY(button->isVisible());
    }
    // Comparing the whole list checks the order of the tiles as well as their presence. The next
    // line checks that the controller's own list is as long as the container's.
    QCOMPARE(shown, titles);
    QCOMPARE(home->welcomeButtons.size(), titles.size());
}

// `presented` tells how the scene must arrive: true for one presented over the home screen, false
// for one pushed on its navigation.
void TestHomeButtons::aButtonRecordsItsSectionAndOpensIt_data()
{
    QTest::addColumn<ApplicationType>("type");
    QTest::addColumn<std::optional<SectionIdentifier>>("section");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("presented");

    QTest::newRow("beer menu") << ApplicationType::orderBeer << std::optional<SectionIdentifier>(SectionIdentifier::Brochure(BrochureType::beer))
                               << "BrochureMenuViewController" << true;
    QTest::newRow("wine menu") << ApplicationType::orderWineOrder
                               << std::optional<SectionIdentifier>(SectionIdentifier::Brochure(BrochureType::wineOrder)) << "BrochureMenuViewController"
                               << true;
    // The names cross over here: the tile of type carteleria records PromotionType::promotion,
    // while PromotionType::carteleria belongs to the rrss tile in the next row. Pairing them by
    // name would break both rows.
    QTest::newRow("posters") << ApplicationType::carteleria << std::optional<SectionIdentifier>(SectionIdentifier::Promotion(PromotionType::promotion))
                             << "PromotionStyleSelectorViewController" << false;
    QTest::newRow("social networks") << ApplicationType::rrss
                                     << std::optional<SectionIdentifier>(SectionIdentifier::Promotion(PromotionType::carteleria))
                                     << "PromotionStyleSelectorViewController" << false;
    QTest::newRow("selling sheet") << ApplicationType::hojaVendedora << std::optional<SectionIdentifier>(SectionIdentifier::SellingSheet())
                                   << "SellingSheetOrderListManagerViewController" << true;
    QTest::newRow("wine textile") << ApplicationType::textilWine
                                  << std::optional<SectionIdentifier>(SectionIdentifier::Textile(ApplicationType::textilWine))
                                  << "TextileMenuViewController" << true;
    QTest::newRow("activations") << ApplicationType::activaciones << std::optional<SectionIdentifier>(SectionIdentifier::Activations())
                                 << "ActivationsBrandSelectionViewController" << false;
}

void TestHomeButtons::aButtonRecordsItsSectionAndOpensIt()
{
    QFETCH(ApplicationType, type);
    QFETCH(std::optional<SectionIdentifier>, section);
    QFETCH(QString, scene);
    QFETCH(bool, presented);
    HomeTestFixture::registerStandIn(QStringLiteral("Brochures"), QStringLiteral("BrochureMenuViewController"));
    for (const char *name : {"PromotionStyleSelectorViewController", "SellingSheetOrderListManagerViewController",
                             "TextileMenuViewController", "ActivationsBrandSelectionViewController"})
        HomeTestFixture::registerStandIn(QStringLiteral("Main"), QString::fromLatin1(name));
    // All sections are on so that the tile of any row is there to be found.
    AppSingleton::shared().loginResult = everySection();
    WelcomeViewController *home = openHome();
    QVERIFY(home);

    WelcomeButton *chosen = nullptr;
    for (WelcomeButton *button : home->buttonsContainer->welcomeButtons()) {
        // The tile is looked up by its tag, the raw value of its ApplicationType, so the test does
        // not depend on titles or on positions in the grid.
        if (button->button->property("tag").toLongLong() == rawValue(type))
            chosen = button;
    }
    QVERIFY(chosen);
    QTest::mouseClick(chosen->button, Qt::LeftButton);
    // The session is checked as well as the screen: the section and the application type are both
    // recorded by the click.
    QCOMPARE(AppSingleton::shared().actualSection, section);
    QCOMPARE(AppSingleton::shared().actualApplicationType, std::optional<ApplicationType>(type));
    if (presented) {
        QVERIFY(home->presentedViewController());
        QCOMPARE(home->presentedViewController()->objectName(), scene);
    } else {
        QCOMPARE(home->navigationController()->topViewController()->objectName(), scene);
    }
}

void TestHomeButtons::aSectionWithoutScreenOnlyRecordsItsSection()
{
    AppSingleton::shared().loginResult = everySection();
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    WelcomeButton *first = home->buttonsContainer->welcomeButtons().value(0);
    QVERIFY(first);
    QTest::mouseClick(first->button, Qt::LeftButton);
    QCOMPARE(AppSingleton::shared().actualApplicationType, std::optional<ApplicationType>(ApplicationType::orderBeer));
    QVERIFY(!home->presentedViewController());
    QCOMPARE(home->navigationController()->viewControllers().size(), 1);
}

void TestHomeButtons::notificationsPanelSlidesInAndOut()
{
    m_fixture.serveImages();
    LoginResult result;
    // The first notification is complete and its picture comes from the peer. The second has no
    // description and an address that is not one: it must still get a row, with an empty text and
    // no picture.
    result.notifications = QList<UserNotification>{
        {QStringLiteral("Campaña"), QStringLiteral("Cartas de terraza"), m_fixture.peer->url("/images/n.png").toString()},
        {QStringLiteral("Aviso"), std::nullopt, QStringLiteral("no es una dirección")}};
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // The constant of the top constraint is the panel's offset: equal to the screen's height the
    // panel lies just below the screen, at 0 it covers it. The tests follow the slide by this
    // number.
    QCOMPARE(home->notificationViewTopConstraint->constant(), home->screenHeight());

    home->updateNotificationsPanel();
    QCOMPARE(home->notificationsTitleLabel->text(), QStringLiteral("Notificaciones (2)"));
    QTRY_COMPARE_WITH_TIMEOUT(home->notificationViewTopConstraint->constant(), 0.0, 3000);
    QVERIFY(home->notificationsView->isVisible());
    QCOMPARE(home->notificationsView->tableView->count(), 2);
    auto *first = qobject_cast<NotificationTableCell *>(
        home->notificationsView->tableView->itemWidget(home->notificationsView->tableView->item(0)));
    auto *second = qobject_cast<NotificationTableCell *>(
        home->notificationsView->tableView->itemWidget(home->notificationsView->tableView->item(1)));
    QVERIFY(first && second);
    QCOMPARE(first->notificationTitleLabel->text(), QStringLiteral("Campaña"));
    QCOMPARE(first->notificationDescriptionLabel->text(), QStringLiteral("Cartas de terraza"));
    // The picture is fetched from the peer, so it arrives some time after the row has been made.
    QTRY_VERIFY_WITH_TIMEOUT(!first->notificationImage->pixmap().isNull(), 5000);
    QCOMPARE(second->notificationDescriptionLabel->text(), QString());
    QVERIFY(second->notificationImage->pixmap().isNull());

    // A touch inside the frame keeps the panel; one outside it hides it.
    home->dismissNotificationsAction(home->notificationsFrameView->geometry().center());
    // A slide would need turns of the event loop to show, so the test lets some pass before
    // checking that the offset is still 0.
    QTest::qWait(100);
    QCOMPARE(home->notificationViewTopConstraint->constant(), 0.0);
    // The point (5, 5) is in the corner of the panel, outside the frame in its middle.
    QTest::mouseClick(home->notificationsView, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE_WITH_TIMEOUT(home->notificationViewTopConstraint->constant(), home->screenHeight(), 3000);
    // The panel is hidden only after it has slid out, hence a second wait once the offset is
    // reached.
    QTRY_VERIFY_WITH_TIMEOUT(!home->notificationsView->isVisible(), 2000);

    // A hidden panel follows the screen's height.
    m_window->resize(1024, 900);
    QTRY_COMPARE_WITH_TIMEOUT(home->notificationViewTopConstraint->constant(), home->screenHeight(), 2000);
    // Guards the comparison above, which would also hold if nothing had been resized. The window
    // grew from 768 to 900, so a height over 800 can only be the new one.
    QVERIFY(home->screenHeight() > 800);
}

void TestHomeButtons::panelWithoutNotificationsStaysHidden()
{
    AppSingleton::shared().loginResult = std::nullopt;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    home->updateNotificationsPanel();
    QCOMPARE(home->notificationsTitleLabel->text(), QStringLiteral("Notificaciones (0)"));
    // Nothing signals that a slide did not happen, so the test waits a fixed time and then looks
    // at the offset and the visibility.
    QTest::qWait(600);
    QCOMPARE(home->notificationViewTopConstraint->constant(), home->screenHeight());
    QVERIFY(!home->notificationsView->isVisible());
}

// The panel opened from its pill by Return lies over the whole home screen: its "Cerrar"
// takes the focus, Tab goes round inside it and never reaches a pill or a tile, and
// Space, Return (on "Cerrar") and Escape close it, the focus going back to the pill.
void TestHomeButtons::notificationsPanelOwnsTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestHomeButtons::notificationsPanelOwnsTheKeyboard()
{
    QFETCH(int, key);
    LoginResult result = everySection();
    result.notifications = QList<UserNotification>{{QStringLiteral("Campaña"), QStringLiteral("Cartas de terraza"), std::nullopt}};
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // Qt reports a focus widget only for the active window, so without this wait the focus checks
    // below could meet a null pointer.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWindow *window = m_window->windowHandle();
    home->notificationsButton->setFocus();
    // Keys go to the window and not to a widget, so Qt delivers them by way of the focus as it
    // does for a real keyboard. A key sent straight to the button would not show who holds the
    // focus.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(home->notificationViewTopConstraint->constant(), 0.0, 3000);
    NotificationsView *panel = home->notificationsView;
    QCOMPARE(QApplication::focusWidget(), panel->closeButton.data());

    // Every pill and tile behind is one more Tab stop the focus must not reach.
    int behind = 0;
    for (QToolButton *button : home->findChildren<QToolButton *>()) {
        if (!panel->isAncestorOf(button) && button->isVisible())
            ++behind;
    }
    // Keeps the loop below from passing for want of anything to reach: with every section on there
    // must be plenty of buttons behind the panel.
    QVERIFY(behind > 5);
    // As many presses as there are buttons behind, forwards and then backwards, with the focus
    // checked after each one, so a brief escape is caught too.
    for (Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int i = 0; i < behind; ++i) {
            QTest::keyClick(window, tab);
            QVERIFY2(panel->isAncestorOf(QApplication::focusWidget()), qPrintable(QStringLiteral("Tab %1").arg(i)));
        }
    }
    // The Tab presses may have left the focus elsewhere in the panel, and Return has to be tried
    // on this button.
    panel->closeButton->setFocus();
    QTest::keyClick(window, Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(home->notificationViewTopConstraint->constant(), home->screenHeight(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 2000);
    // The key must have closed the panel and done nothing more: no screen presented or pushed, and
    // no section recorded by a tile behind.
    QVERIFY(!home->presentedViewController());
    QCOMPARE(home->navigationController()->topViewController(), home);
    QVERIFY(!AppSingleton::shared().actualSection);
    QCOMPARE(QApplication::focusWidget(), home->notificationsButton.data());
}

void TestHomeButtons::returnPressesAFocusedTileOrPill_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("presented");
    QTest::newRow("tile") << "tile" << "BrochureMenuViewController";
    QTest::newRow("pill") << "profileButton" << "ProfileInformationViewController";
}

void TestHomeButtons::returnPressesAFocusedTileOrPill()
{
    QFETCH(QString, control);
    QFETCH(QString, presented);
    HomeTestFixture::registerStandIn(QStringLiteral("Brochures"), QStringLiteral("BrochureMenuViewController"));
    m_fixture.connected = false;
    AppSingleton::shared().loginResult = everySection();
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Finds a pill by its object name. For the "tile" row the loop then puts the beer tile in
    // `button`, by its tag; a name that matches nothing leaves it null and fails the check.
    QToolButton *button = home->findChild<QToolButton *>(control);
    for (WelcomeButton *tile : home->buttonsContainer->welcomeButtons()) {
        if (control == QLatin1String("tile") && tile->button->property("tag").toLongLong() == rawValue(ApplicationType::orderBeer))
            button = tile->button;
    }
    QVERIFY(button);
    button->setFocus();
    // Makes sure that the Return below really goes to this button, and that a refused focus fails
    // here and not as a missing screen.
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    // Checked without waiting, so the screen has to be presented during the key press itself.
    QVERIFY(home->presentedViewController());
    QCOMPARE(home->presentedViewController()->objectName(), presented);
}

// The switch has three states, and an absent value must give the same logo as false.
void TestHomeButtons::headerShowsVersionAndLogo_data()
{
    QTest::addColumn<std::optional<bool>>("showLogoXqo");
    QTest::addColumn<QString>("logo");
    QTest::newRow("absent") << std::optional<bool>() << "login_image";
    QTest::newRow("false") << std::optional<bool>(false) << "login_image";
    QTest::newRow("true") << std::optional<bool>(true) << "login_image_xqo";
}

void TestHomeButtons::headerShowsVersionAndLogo()
{
    QFETCH(std::optional<bool>, showLogoXqo);
    QFETCH(QString, logo);
    LoginResult result;
    result.showLogoXqo = showLogoXqo;
    AppSingleton::shared().loginResult = result;
    AppSingleton::shared().version = QStringLiteral("2.3.1");
    AppSingleton::shared().compilation = QStringLiteral("45");
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    QCOMPARE(home->versionLabel->text(), QStringLiteral("v 2.3.1.45"));
    // A pixmap does not know its file, so the choice of logo is read from the label's imageName
    // property; the next check shows that the picture was really loaded.
    QCOMPARE(home->loginImage->property("imageName").toString(), logo);
    QVERIFY(!home->loginImage->pixmap().isNull());
}

void TestHomeButtons::profileButtonPresentsTheProfile()
{
    m_fixture.connected = false;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    home->profileButton->click();
    QVERIFY(home->presentedViewController());
    QCOMPARE(home->presentedViewController()->objectName(), QStringLiteral("ProfileInformationViewController"));
}

void TestHomeButtons::manualsOpenFromTheBarAndCloseToTheHomeScreen()
{
    // The manuals are one of the shared scenes, which setUp() does not register by itself. Nothing
    // has to be undone, as the next setUp() clears the registry.
    registerSharedScenes();
    m_fixture.connected = false;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    AppDelegate delegate;
    // Closing the manuals makes the delegate replace its window, so the delegate must own this
    // one. release() leaves m_window null, and cleanup() cannot delete the window a second time.
    delegate.setWindow(m_window.release());
    home->manualsButton->click();
    auto *manuals = qobject_cast<TutorialesController *>(home->presentedViewController());
    QVERIFY(manuals);
    manuals->closeSceneAction();
    // The main screen again, with the home screen on top.
    QTRY_VERIFY_WITH_TIMEOUT(delegate.window() && delegate.window()->rootViewController(), 2000);
    // Everything is read again from the delegate's window, because `home` belonged to the window
    // that was there before the manuals closed.
    auto *navigation = qobject_cast<NavigationController *>(delegate.window()->rootViewController());
    QVERIFY(navigation);
    QVERIFY(qobject_cast<WelcomeViewController *>(navigation->rootViewController()));
    QVERIFY(!navigation->rootViewController()->presentedViewController());
    delegate.setWindow(nullptr); // the delegate owns the window it shows
}

// The manuals close by putting a new main screen in a new window: that window keeps the
// fixed tablet size under the window manager's maximise, and its home screen's
// "Notificaciones" shows the session's notifications without an "Actualizar".
void TestHomeButtons::afterTheManualsTheWindowAndTheNotificationsAreAsBefore()
{
    registerSharedScenes();
    m_fixture.connected = false;
    LoginResult result = everySection();
    result.notifications = QList<UserNotification>{{QStringLiteral("Campaña"), QStringLiteral("Cartas de terraza"), {}}};
    AppSingleton::shared().loginResult = result;
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    // Asked of the first window only; the size checks further down are made on the window that
    // replaces it.
    m_window->keepFixedSize();
    AppDelegate delegate;
    AppWindow *first = m_window.release();
    delegate.setWindow(first);
    QTest::mouseClick(home->manualsButton, Qt::LeftButton);
    auto *manuals = qobject_cast<TutorialesController *>(home->presentedViewController());
    QVERIFY(manuals);
    QTest::mouseClick(manuals->closeButton, Qt::LeftButton);
    // Waits for a window other than `first`, so the old one cannot satisfy the checks. The old
    // window may be gone by then: its pointer is only compared, never followed.
    QTRY_VERIFY_WITH_TIMEOUT(delegate.window() != first && delegate.window()->rootViewController(), 2000);
    AppWindow *window = delegate.window();
    // Equal minimum and maximum sizes are what keep a window from being resized.
    QCOMPARE(window->minimumSize(), AppWindow::defaultSize);
    QCOMPARE(window->maximumSize(), AppWindow::defaultSize);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    auto *navigation = qobject_cast<NavigationController *>(window->rootViewController());
    QVERIFY(navigation);
    auto *again = qobject_cast<WelcomeViewController *>(navigation->rootViewController());
    QVERIFY(again);
    QTRY_VERIFY(again->isVisible());
    // The panel of the new home screen must start hidden, or the click below would prove nothing
    // about opening it.
    QCOMPARE(again->notificationViewTopConstraint->constant(), again->screenHeight());
    QTest::mouseClick(again->notificationsButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(again->notificationViewTopConstraint->constant(), 0.0, 3000);
    QVERIFY(again->notificationsView->isVisible());
    QCOMPARE(again->notificationsTitleLabel->text(), QStringLiteral("Notificaciones (1)"));

    // A window manager that maximises it all the same gets it back at its size.
    window->setWindowState(Qt::WindowMaximized);
    // The window goes back to its normal state after the change has been reported to it, so the
    // test polls before it compares the size. Full screen is put through the same steps.
    QTRY_VERIFY_WITH_TIMEOUT(!(window->windowState() & Qt::WindowMaximized), 2000);
    QCOMPARE(window->size(), AppWindow::defaultSize);
    window->setWindowState(Qt::WindowFullScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!(window->windowState() & Qt::WindowFullScreen), 2000);
    QCOMPARE(window->size(), AppWindow::defaultSize);
}

void TestHomeButtons::mailboxOpensFromTheBarAndComesBack()
{
    registerSharedScenes();
    // The answer is scripted before anything is sent, under the path of one of the keys in
    // endpointKeys. Its "msg" text is the one the alert has to show in the end.
    m_fixture.peer->script(HomeTestFixture::endpointPath(QStringLiteral("suggestionMailboxAdd")),
                           ScriptedAnswer::json(200, "{\"msg\":\"Gracias por tu sugerencia.\"}"));
    WelcomeViewController *home = openHome();
    QVERIFY(home);
    home->suggestionsButton->click();
    auto *mailbox = qobject_cast<SuggestonMailboxViewController *>(home->presentedViewController());
    QVERIFY(mailbox);
    mailbox->closeButton->click();
    QVERIFY(!home->presentedViewController());

    home->suggestionsButton->click();
    // The first mailbox was closed, so the pointer is fetched anew and not reused.
    mailbox = qobject_cast<SuggestonMailboxViewController *>(home->presentedViewController());
    QVERIFY(mailbox);
    // One blank category is put in by hand so that the picker has a row to choose without the test
    // relying on a list from elsewhere. The picker must reload before row 0 exists for it, and the
    // selection has to come before sending.
    mailbox->suggestionCategories = QList<SuggestionCategory>{SuggestionCategory{}};
    mailbox->categoryPickerView->reloadAllComponents();
    mailbox->categoryPickerView->selectRow(0, 0);
    mailbox->commentText->setPlainText(QStringLiteral("Más carteles"));
    mailbox->sendButton->click();
    // The alert follows the peer's answer, so it comes after click() has returned.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->count() > 0, 5000);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Gracias por tu sugerencia."));
    // Tapping the alert's button is what closes the mailbox; the home screen must then have
    // nothing presented over it.
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Continuar")));
    QVERIFY(!home->presentedViewController());
}

// Gives the tests a QApplication, which widgets, focus and window activation need.
QTEST_MAIN(TestHomeButtons)
#include "tst_homebuttons.moc"
