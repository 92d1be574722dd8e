// The profile screen against the back-office peer, offscreen.
#include "HomeTestFixture.h"

#include "app/home/HomeShell.h"
#include "app/home/ProfileInformationViewController.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the optional used as
// a column type is declared to it, at global scope as the macro requires.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// The complete profile that the tests start from. It is returned by value, so a test can remove or
// replace one key without touching the others' data. Budgets and counts are strings, as the labels
// are expected to show them unchanged.
QJsonObject fullProfile()
{
    return QJsonObject{{"name", "Ana García"}, {"delegacion", "Madrid Centro"}, {"perfil", "Comercial"},
                       {"type", "Gestor"}, {"zona", "Zona 3"}, {"email", "ana@velmo.es"},
                       {"telefono", "600 000 000"}, {"direccion1", "Calle Mayor 1"}, {"direccion2", "Piso 2"},
                       {"cp", "28013"}, {"municipio", "Madrid"}, {"provincia", "Madrid"},
                       {"presupuesto", "1500.5"}, {"disponible", "0"}, {"cartas_realizadas", "14"},
                       {"textil_presupuesto", "600"}, {"textil_disponible", "599.99"}, {"textil_pedidos", "3"},
                       {"url", "https://pedidos.example/perfil"}};
}

// Wraps the profile under "usuario", the shape that both the scripted peer and
// decodeJSON<UserProfile> are given.
QByteArray answer(const QJsonObject &user)
{
    return QJsonDocument(QJsonObject{{"usuario", user}}).toJson(QJsonDocument::Compact);
}
}

// Most tests script the peer's answer, call open() and wait for the name label, which tells that
// the answer has been decoded and shown. Showing the screen is what sends the request, so the
// script, the connection state and the login result have to be in place before that. Alerts and
// opened links are recorded by the fixture and compared there. The test of the second address line
// needs no peer: it fills a screen directly from decoded JSON.
class TestProfileInformation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheProfileAsReceived();
    void secondAddressLineShowsOnlyWhenThere_data();
    void secondAddressLineShowsOnlyWhenThere();
    void textilePartFollowsTheSwitch_data();
    void textilePartFollowsTheSwitch();
    void withoutConnectionNothingIsAsked();
    void failedRequestShowsTheSharedAlert();
    void editLinkOpensOnlyAWebLink_data();
    void editLinkOpensOnlyAWebLink();
    void everyAppearanceAsksAgain();
    void closeDismissesThePresentedScreen();

private:
    ProfileInformationViewController *open();

    HomeTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

void TestProfileInformation::init()
{
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
}

void TestProfileInformation::cleanup()
{
    // As long as the window stands its screen may still use the peer and the alerts, so it goes
    // before the fixture.
    m_window.reset();
    m_fixture.tearDown();
}

// The screen is already showing when this returns, so its appearance has had its effect: without a
// connection, the alert is there at once. Null means the storyboard gave no such screen, and then
// no window is made.
ProfileInformationViewController *TestProfileInformation::open()
{
    auto *screen = Storyboard(Storyboard::mainName())
                       .instantiate<ProfileInformationViewController>(HomeShell::profileIdentifier);
    if (screen)
        m_window = HomeTestFixture::showInWindow(screen);
    return screen;
}

void TestProfileInformation::showsTheProfileAsReceived()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, answer(fullProfile()), 200));
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    // Checked before the event loop runs again, while the answer is still outstanding: the veil
    // has to be up from the first moment.
    QVERIFY(screen->veilView->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(screen->nameLabel->text(), QStringLiteral("Ana García"), 5000);
    // Not waited for: the veil has to be gone by the time the name is seen in its label.
    QVERIFY(screen->veilView->isHidden());
    // The pairs pin which key feeds which label, where a swap is easy: "type" (Gestor) goes to the
    // category and "perfil" (Comercial) to the profile name. An available budget of "0" must show
    // as 0 and not as a blank.
    const QList<std::pair<QLabel *, QString>> expected{
        {screen->userCategoryNameLabel, "Gestor"},  {screen->profileNameLabel, "Comercial"},
        {screen->zoneLabel, "Zona 3"},               {screen->emailLabel, "ana@velmo.es"},
        {screen->phoneLabel, "600 000 000"},        {screen->brochuresInitialBudgetLabel, "1500.5"},
        {screen->brochuresAvailableBudgetLabel, "0"}, {screen->brochureOrdersDoneLabel, "14"},
        {screen->textileInitialBudgetLabel, "600"}, {screen->textileAvailableBudgetLabel, "599.99"},
        {screen->textileOrdersDoneLabel, "3"},      {screen->delegationLabel, "Madrid Centro"},
        {screen->sendFirstAddressLabel, "Calle Mayor 1"}, {screen->sendSecondAddressLabel, "Piso 2"},
        {screen->postalCodeLabel, "28013"},         {screen->municipalityLabel, "Madrid"}};
    for (const auto &[label, text] : expected)
        QCOMPARE(label->text(), text);
    QCOMPARE(screen->profileEditUrl, std::optional<QUrl>(QUrl("https://pedidos.example/perfil")));
    // One appearance makes one request.
    QCOMPARE(m_fixture.peer->requests().size(), 1);
    QCOMPARE(m_fixture.peer->requests().at(0).method, QByteArray("GET"));
}

void TestProfileInformation::secondAddressLineShowsOnlyWhenThere_data()
{
    // An undefined QJsonValue stands for a key that is not in the answer at all, which is a
    // different case from an empty string.
    QTest::addColumn<QJsonValue>("second");
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("empty") << QJsonValue("") << false;
    QTest::newRow("present") << QJsonValue("Escalera B") << true;
}

void TestProfileInformation::secondAddressLineShowsOnlyWhenThere()
{
    QFETCH(QJsonValue, second);
    QFETCH(bool, shown);
    // Never put in a window, so no appearance and no request; the labels are filled by hand.
    ProfileInformationViewController screen;
    // An earlier profile showed the line; the new one decides.
    screen.fillProfileLabels(decodeJSON<UserProfile>(answer(fullProfile())).value());
    QJsonObject user = fullProfile();
    // For the first row the key has to leave the object, so that the decoder meets a profile
    // without it.
    if (second.isUndefined())
        user.remove("direccion2");
    else
        user.insert("direccion2", second);
    screen.fillProfileLabels(decodeJSON<UserProfile>(answer(user)).value());
    // isHidden() tells the label's own state. isVisible() would be false in every row, because the
    // screen itself is not shown.
    QCOMPARE(!screen.sendSecondAddressLabel->isHidden(), shown);
}

void TestProfileInformation::textilePartFollowsTheSwitch_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<std::optional<bool>>("showTextile");
    QTest::addColumn<bool>("shown");
    // The optional keeps three answers apart: absent, off and on. Only an explicit true shows the
    // textile part; having no login result counts as off.
    QTest::newRow("no login result") << false << std::optional<bool>() << false;
    QTest::newRow("switch absent") << true << std::optional<bool>() << false;
    QTest::newRow("switch off") << true << std::optional<bool>(false) << false;
    QTest::newRow("switch on") << true << std::optional<bool>(true) << true;
}

void TestProfileInformation::textilePartFollowsTheSwitch()
{
    QFETCH(bool, loggedIn);
    QFETCH(std::optional<bool>, showTextile);
    QFETCH(bool, shown);
    // The first row leaves the shared login result alone. The others set it before open(), since
    // the screen is expected to follow it as soon as it is shown.
    if (loggedIn) {
        LoginResult result;
        result.showTextile = showTextile;
        AppSingleton::shared().loginResult = result;
    }
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, answer(fullProfile())));
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    // With an empty list the loop below would compare nothing and pass, so the storyboard must
    // have connected some views.
    QVERIFY(!screen->textileViewsToDisable.isEmpty());
    for (const auto &view : screen->textileViewsToDisable)
        QCOMPARE(!view->isHidden(), shown);
}

void TestProfileInformation::withoutConnectionNothingIsAsked()
{
    // Set before open(), because the connection matters at the moment the screen appears.
    m_fixture.connected = false;
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    // Gives a request sent in spite of the missing connection time to reach the peer, where it
    // would be counted.
    QTest::qWait(100);
    QCOMPARE(m_fixture.peer->requests().size(), 0);
    QVERIFY(screen->veilView->isHidden());
}

void TestProfileInformation::failedRequestShowsTheSharedAlert()
{
    // The status is 200 and the JSON is well formed, but the user has only a name. The failure
    // therefore lies in the content of the answer, and it must end in the alert just as well.
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, "{\"usuario\":{\"name\":\"sin presupuestos\"}}"));
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Incidencia"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    // The wording is left open; the alert only has to say something.
    QVERIFY(!m_fixture.alerts->last().message().isEmpty());
    QVERIFY(screen->veilView->isHidden());
    // The answer did hold a name, so an empty label shows that a rejected profile is not filled in
    // halfway.
    QCOMPARE(screen->nameLabel->text(), QString());
}

void TestProfileInformation::editLinkOpensOnlyAWebLink_data()
{
    // "openerAccepts" is what the system replies when asked to open a link, "opened" what the user
    // gets. They differ for a missing link and for a file: link, where a willing system must make
    // no difference.
    QTest::addColumn<QJsonValue>("url");
    QTest::addColumn<bool>("openerAccepts");
    QTest::addColumn<bool>("opened");
    QTest::newRow("web link") << QJsonValue("https://pedidos.example/perfil") << true << true;
    QTest::newRow("refused by the system") << QJsonValue("https://pedidos.example/perfil") << false << false;
    QTest::newRow("no link") << QJsonValue(QJsonValue::Undefined) << true << false;
    QTest::newRow("another scheme") << QJsonValue("file:///etc/passwd") << true << false;
}

void TestProfileInformation::editLinkOpensOnlyAWebLink()
{
    QFETCH(QJsonValue, url);
    QFETCH(bool, openerAccepts);
    QFETCH(bool, opened);
    QJsonObject user = fullProfile();
    if (url.isUndefined())
        user.remove("url");
    else
        user.insert("url", url);
    // The reply the recording opener will give; it has to be set before the button is clicked.
    m_fixture.opener->answer = openerAccepts;
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, answer(user)));
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    // The link arrives with the profile, so clicking before the labels are filled would test a
    // screen that has no link yet.
    QTRY_COMPARE_WITH_TIMEOUT(screen->nameLabel->text(), QStringLiteral("Ana García"), 5000);
    screen->editButton->click();
    if (opened) {
        QCOMPARE(m_fixture.opener->opened, QList<QUrl>{QUrl(url.toString())});
        QCOMPARE(m_fixture.alerts->count(), 0);
    } else {
        // The alert may come after the click has returned, so it is waited for; an accepted link
        // is expected in the opener at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 2000);
        QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No se ha podido abrir el perfil."));
        QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"De acuerdo"});
        // The refused web link ends in the same alert, but there the system may have been asked.
        // For a file: link it must not be asked at all.
        if (url.toString().startsWith(QLatin1String("file:")))
            QVERIFY(m_fixture.opener->opened.isEmpty());
    }
}

void TestProfileInformation::everyAppearanceAsksAgain()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, answer(fullProfile())));
    ProfileInformationViewController *screen = open();
    QVERIFY(screen);
    // The first request has to be in before the window is hidden, so that the second one can only
    // come from the new appearance.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requests().size(), 1, 5000);
    // Hiding and showing the window makes the same screen appear again, with no new instance; the
    // count must go from 1 to 2.
    m_window->hide();
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.peer->requests().size(), 2, 5000);
}

void TestProfileInformation::closeDismissesThePresentedScreen()
{
    m_fixture.peer->script(HomeTestFixture::endpointPath("profileInformationURL"),
                           ScriptedAnswer::json(200, answer(fullProfile())));
    // Closing needs a screen underneath to go back to, so a plain one is the root and the profile
    // is presented over it, in place of open().
    auto *base = new ViewController;
    m_window = HomeTestFixture::showInWindow(base);
    auto *screen = Storyboard(Storyboard::mainName())
                       .instantiate<ProfileInformationViewController>(HomeShell::profileIdentifier);
    QVERIFY(screen);
    base->present(screen);
    // Waits for the profile to be filled, so the screen is not closed with its request still under
    // way.
    QTRY_COMPARE_WITH_TIMEOUT(screen->nameLabel->text(), QStringLiteral("Ana García"), 5000);
    screen->closeButton->click();
    // The dismissal may take some turns of the event loop; it is complete when the base screen
    // presents nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!base->presentedViewController(), 2000);
}

QTEST_MAIN(TestProfileInformation)
#include "tst_profileinformation.moc"
