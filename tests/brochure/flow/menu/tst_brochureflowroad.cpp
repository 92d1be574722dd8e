// The road of one brochure order through the app's real scenes, offscreen, against the
// back-office peer: the home screen's brochure button opens the menu, the menu resumes
// the order left by an earlier run and shows its first section, and the send section
// places the order online.
#include "FlowTestFixture.h"
#include "brochure/editing/EditingFixture.h"

#include "app/AppScenes.h"
#include "app/home/ButtonsContainerView.h"
#include "app/home/HomeShell.h"
#include "app/home/WelcomeButton.h"
#include "app/home/WelcomeViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "core/base/LoginResult.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TestBrochureFlowRoad : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void homeButtonToPlacedOrder();

private:
    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
};

void TestBrochureFlowRoad::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    // The app's and the brochure flow's scenes as the app registers them at start, no
    // stand-ins.
    Storyboard::removeAllScenes();
    registerHomeScenes();
    registerLaunchScenes();
    registerPreviewScenes();
    registerSharedScenes();
    registerBrochureConfigurationScenes();
    registerBrochureMenuScenes();
}

void TestBrochureFlowRoad::cleanup()
{
    window.reset();
    fixture.tearDown();
}

void TestBrochureFlowRoad::homeButtonToPlacedOrder()
{
    // An order left by an earlier run, complete enough to be placed.
    {
        EditingFixture editing;
        const auto left = editing.makeCompleteOrder(BrochureType::beer);
        const auto order = left->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QVERIFY(order);
        QVERIFY(saveToDocuments(*order, BrochureIntermediateData::autoSaveFileName()));
    }
    BrochureIntermediateData::replaceSharedWithFresh();
    AppSingleton::shared().actualSection.reset();
    LoginResult login;
    login.showBeerBrochures = true;
    AppSingleton::shared().loginResult = login;
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/31\","
                                                   "\"order_id\":31,\"message\":\"Pedido 31 realizado\"}"));

    auto *navigation = Storyboard(Storyboard::mainName())
                           .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
    QVERIFY(navigation);
    window = FlowTestFixture::showInWindow(navigation);
    auto *home = qobject_cast<WelcomeViewController *>(navigation->rootViewController());
    QVERIFY(home);
    QTRY_VERIFY_WITH_TIMEOUT(!home->buttonsContainer->welcomeButtons().isEmpty(), 5000);
    WelcomeButton *beer = home->buttonsContainer->welcomeButtons().first();
    QCOMPARE(beer->button->property("tag").toLongLong(), rawValue(ApplicationType::orderBeer));

    QTest::mouseClick(beer->button, Qt::LeftButton);
    auto *menu = qobject_cast<BrochureMenuViewController *>(home->presentedViewController());
    QVERIFY(menu);
    QCOMPARE(AppSingleton::shared().actualSection,
             std::optional<SectionIdentifier>(SectionIdentifier::Brochure(BrochureType::beer)));
    // The first section is the configuration form, on the resumed order; the file is consumed.
    QVERIFY(menu->activeViewController());
    QCOMPARE(menu->activeViewController()->metaObject()->className(), "BrochureConfigurationViewController");
    QVERIFY(menu->menuButton(BrochureMenuViewController::configurationPosition)->isChecked());
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QVERIFY(BrochureIntermediateData::shared()->customerInformation);
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("Cervecería La Alameda"));

    // On to the send section: the form's inputs are kept on the way.
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
    auto *send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    QVERIFY(send);
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    QCOMPARE(send->localNameLabel->text(), QStringLiteral("Cervecería La Alameda"));
    QVERIFY2(send->orderDataInfoRightWarning->text().isEmpty(), qPrintable(send->orderDataInfoRightWarning->text()));

    // The form may have shown its own notices on the way; the answer's alert comes after them.
    const int shownBefore = fixture.alerts->count();
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), shownBefore + 1, 10000);
    QVERIFY2(fixture.alerts->last().title() == QStringLiteral("Éxito"),
             qPrintable(fixture.alerts->last().title() + QStringLiteral(": ") + fixture.alerts->last().message()));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido 31 realizado"));

    const auto requests = fixture.peer->requestsTo(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    const QJsonObject body = requests.first().jsonBody();
    QCOMPARE(body.value("save").toInt(), 1);
    QCOMPARE(body.value("menu").toObject().value("customer").toObject().value("name").toString(),
             QStringLiteral("Cervecería La Alameda"));
    QCOMPARE(send->makeOrderButton->text(), QStringLiteral("Ver pedido"));
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QTRY_VERIFY_WITH_TIMEOUT(menu->veilView->isHidden(), 2000);
}

QTEST_MAIN(TestBrochureFlowRoad)
#include "tst_brochureflowroad.moc"
