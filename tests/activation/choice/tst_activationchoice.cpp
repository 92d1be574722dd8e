/*
 * Drives the brand and type screens of the activation choice with mouse clicks in a shown window,
 * against a scripted peer that answers the quota request. Tests change the catalogue or script the
 * answer first, because the screens read both when they open, then tap a brand and look at what
 * was pushed or presented. The type screen lies under a veil until the quota request ends, so
 * tests make sure it is gone before tapping a type. The expected numbers build on the sample's
 * first brand: type 1 at 2 made of 5, type 2 at 3 of 3.
 */
#include "ActivationChoiceFixture.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/choice/ActivationsBrandSelectionViewController.h"
#include "activation/choice/ActivationsSelectionViewController.h"
#include "activation/choice/RotatedImageButton.h"
#include "activation/elements/ActivationElementsSelectionViewController.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Activation = ActivationsInformation::Definition::ActivationInformation;
using Quota = ActivationsUserQuota::ActivationUserQuota;

class TestActivationChoice : public QObject {
    Q_OBJECT

private:
    ActivationChoiceFixture fixture;
    std::unique_ptr<AppWindow> window;
    QPointer<NavigationController> navigation;
    QPointer<ActivationsBrandSelectionViewController> brandScreen;

    // Wraps the screen in a navigation controller, because the type screen is pushed onto one. A
    // failed check returns from this helper alone, so the caller still runs on.
    void showBrandScreen()
    {
        brandScreen = Storyboard(Storyboard::mainName())
                          .instantiate<ActivationsBrandSelectionViewController>(ActivationScenes::brandIdentifier);
        QVERIFY(brandScreen);
        navigation = new NavigationController(brandScreen);
        window = ActivationChoiceFixture::showInWindow(navigation);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(brandScreen->brandButtons.size(), ActivationChoiceFixture::brands().size());
    }

    // The button gives its centre in the parent's coordinates while mouseClick wants the button's
    // own; mapping keeps the point in the middle when the picture is turned.
    static void tap(RotatedImageButton *button)
    {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFromParent(button->centerInParent()));
    }

    // The brand screen with the sample's first brand chosen: its type screen on top.
    ActivationsSelectionViewController *openTypeScreen()
    {
        showBrandScreen();
        // QVERIFY returns without a value, so it can't be used in a function with a result. Null
        // goes back instead, and the caller's QVERIFY(types) reports it.
        if (!brandScreen)
            return nullptr;
        tap(brandScreen->brandButtons.first());
        auto *types = qobject_cast<ActivationsSelectionViewController *>(navigation->topViewController());
        return types;
    }

    static bool veilShown(ActivationsSelectionViewController *types) { return types->veilView->isVisible(); }

private slots:
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }

    void cleanup()
    {
        // The screens go before the session and the peer they work with, so none is left using a
        // fixture already taken down.
        window.reset();
        fixture.tearDown();
    }

    void brandWithOneTypeGoesStraightToItsElements()
    {
        // A reference into the catalogue itself. Dropping the last type leaves type 1 alone, and 1
        // of 4 replaces its 2 of 5 so the checks can tell the two apart.
        auto &brand = ActivationChoiceFixture::brands().first();
        brand.activationsList.removeLast();
        brand.activationsList.first().quota = 4;
        brand.activationsList.first().numberMade = 1;
        showBrandScreen();
        tap(brandScreen->brandButtons.first());

        auto *elements = qobject_cast<ActivationElementsSelectionViewController *>(brandScreen->presentedViewController());
        QVERIFY(elements);
        QCOMPARE(elements->selectedBrandActivation->id, brand.id);
        QCOMPARE(elements->selectedActivation->id, 1);
        // The catalogue's numbers: this road asks nothing of the server.
        QCOMPARE(elements->selectedActivation->quota, 4);
        QCOMPARE(elements->selectedActivation->numberMade, 1);
        // A request would go out through the event loop, so it gets 50 ms to show up before its
        // absence counts.
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(ActivationChoiceFixture::quotaPath()).isEmpty());
    }

    void noActivationsInTheCatalogueShowsNoBrands()
    {
        // showBrandScreen can't serve here: its last check goes through brands(), which has no
        // list to refer to after this reset. Its other steps are repeated instead.
        AppSingleton::shared().applicationInformation->activations.reset();
        brandScreen = Storyboard(Storyboard::mainName())
                          .instantiate<ActivationsBrandSelectionViewController>(ActivationScenes::brandIdentifier);
        navigation = new NavigationController(brandScreen);
        window = ActivationChoiceFixture::showInWindow(navigation);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(brandScreen->brandButtons.isEmpty());
    }

    // No types is not handled like a single type: the type screen still opens, without buttons,
    // and Next has nothing to hand on, so it alerts and presents nothing.
    void brandWithoutTypesOpensAnEmptyTypeScreen()
    {
        showBrandScreen();
        tap(brandScreen->brandButtons.last());
        auto *types = qobject_cast<ActivationsSelectionViewController *>(navigation->topViewController());
        QVERIFY(types);
        QVERIFY(types->presentButtons.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        QTest::mouseClick(types->nextButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Selecciona una de las activaciones."));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QVERIFY(!types->presentedViewController());
    }

    // The circle is on only while made is below quota: 1 of 3 gives on, while 3 of 3, 4 of 3 and 0
    // of 0 give off. The text puts made first and isn't capped, hence 4/3.
    void quotaIndicator_data()
    {
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<qint64>("made");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::newRow("one of three") << qint64(3) << qint64(1) << "quota_circle_on" << "1/3";
        QTest::newRow("three of three") << qint64(3) << qint64(3) << "quota_circle_off" << "3/3";
        QTest::newRow("more made than quota") << qint64(3) << qint64(4) << "quota_circle_off" << "4/3";
        QTest::newRow("quota zero") << qint64(0) << qint64(0) << "quota_circle_off" << "0/0";
    }

    void quotaIndicator()
    {
        QFETCH(qint64, quota);
        QFETCH(qint64, made);
        QFETCH(QString, image);
        QFETCH(QString, text);
        fixture.peer->script(ActivationChoiceFixture::quotaPath(),
                             ScriptedAnswer::json(200, ActivationChoiceFixture::quotaAnswer({{1, quota, made}})));
        auto *types = openTypeScreen();
        QVERIFY(types);
        QVERIFY(veilShown(types));
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        QCOMPARE(types->quotaImageViews.first()->property("imageName").toString(), image);
        // The property only holds a name; a pixmap that isn't null shows that a picture was really
        // loaded.
        QVERIFY(!types->quotaImageViews.first()->pixmap().isNull());
        QCOMPARE(types->quotaLabels.first()->text(), text);
        // The second type has no entry in this answer: the catalogue's 3 of 3.
        QCOMPARE(types->quotaLabels.last()->text(), QStringLiteral("3/3"));
        QCOMPARE(types->quotaImageViews.last()->property("imageName").toString(), QStringLiteral("quota_circle_off"));
        const auto requests = fixture.peer->requestsTo(ActivationChoiceFixture::quotaPath());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
    }

    void indicatorSitsAtTheButtonsOffsetAndTurnsWithIt()
    {
        auto &first = ActivationChoiceFixture::brands().first().activationsList.first();
        first.imageRotate = 90;
        auto *types = openTypeScreen();
        QVERIFY(types);
        RotatedImageButton *button = types->presentButtons.first();
        QCOMPARE(button->frame(), QRectF(240, 300, 160, 160));
        QCOMPARE(button->rotation(), 90.0);
        // The badge starts 120 to the right of the button's corner and 10 above it, 50 square: 360
        // to 410 across, 290 to 340 down. It passes the button's right edge at 400 by 10, and the
        // turn doesn't move it.
        const QRectF badge(240 + 120, 300 - 10, 50, 50);
        QCOMPARE(types->quotaLabels.first()->frame(), badge);
        QCOMPARE(types->quotaLabels.first()->rotation(), 90.0);
        // The circle stays upright at the same frame.
        QCOMPARE(QRectF(types->quotaImageViews.first()->geometry()), badge);
        // The badge covers the button's corner between 360 and 400, so both its parts have to let
        // clicks through or that corner couldn't choose the type.
        QVERIFY(types->quotaImageViews.first()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(types->quotaLabels.first()->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QString font = types->quotaLabels.first()->font().family();
        QVERIFY2(!font.isEmpty(), qPrintable(font));
    }

    void tapsLandOnTheTurnedPictureOnly()
    {
        auto &first = ActivationChoiceFixture::brands().first().activationsList.first();
        first.imageRotate = 45;
        auto *types = openTypeScreen();
        QVERIFY(types);
        // Nothing under the veil takes a tap while the quota is asked for.
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        RotatedImageButton *button = types->presentButtons.first();
        // A corner of the bounding box lies outside a picture turned by 45 degrees.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
        // A square of side 160 turned by 45 degrees needs a box about 226 wide, with its centre
        // near (113, 113). The picture covers points whose distances across and down from the
        // centre add up to at most 113; for (2, 2) they add up to 222.
        QVERIFY(!types->selectedActivation);
        tap(button);
        QVERIFY(types->selectedActivation);
        QCOMPARE(types->selectedActivation->id, 1);
        QVERIFY(button->isSelected());
    }

    // An entry is id, quota, made. {1, 7, 1} followed by {1, 8, 6} leaves type 1 at 8, 6 and type
    // 2 at the catalogue's 3, 3; {2, 4, 0} changes type 2 alone, while id 99 matches no type.
    void merge_data()
    {
        QTest::addColumn<QList<Quota>>("answer");
        QTest::addColumn<QList<qint64>>("expected"); // quota, made of type 1, then of type 2
        QTest::newRow("no entry keeps the catalogue") << QList<Quota>{} << QList<qint64>{5, 2, 3, 3};
        QTest::newRow("two entries, the later wins")
            << QList<Quota>{{1, 7, 1}, {1, 8, 6}} << QList<qint64>{8, 6, 3, 3};
        QTest::newRow("an unknown id is ignored") << QList<Quota>{{99, 1, 1}, {2, 4, 0}} << QList<qint64>{5, 2, 4, 0};
    }

    void merge()
    {
        QFETCH(QList<Quota>, answer);
        QFETCH(QList<qint64>, expected);
        const QList<Activation> merged = ActivationsSelectionViewController::mergedQuota(
            ActivationChoiceFixture::brands().first().activationsList, ActivationsUserQuota{answer});
        // The merge keeps the catalogue's types, whatever the answer lists. The check also guards
        // the at() calls below.
        QCOMPARE(merged.size(), 2);
        QCOMPARE((QList<qint64>{merged.at(0).quota, merged.at(0).numberMade, merged.at(1).quota, merged.at(1).numberMade}),
                 expected);
    }

    // The answer's 9 and 4 have to reach both the chosen type and the brand's list handed on,
    // while the catalogue keeps its 5.
    void mergedNumbersGoToTheElementScreenNotTheCatalogue()
    {
        fixture.peer->script(ActivationChoiceFixture::quotaPath(),
                             ScriptedAnswer::json(200, ActivationChoiceFixture::quotaAnswer({{1, 9, 4}})));
        auto *types = openTypeScreen();
        QVERIFY(types);
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        tap(types->presentButtons.first());
        QTest::mouseClick(types->nextButton, Qt::LeftButton);
        auto *elements = qobject_cast<ActivationElementsSelectionViewController *>(types->presentedViewController());
        QVERIFY(elements);
        QCOMPARE(elements->selectedActivation->quota, 9);
        QCOMPARE(elements->selectedActivation->numberMade, 4);
        QCOMPARE(elements->selectedBrandActivation->activationsList.first().quota, 9);
        QCOMPARE(ActivationChoiceFixture::brands().first().activationsList.first().quota, 5);
    }

    void offlineShowsTheAlertAndLiftsTheVeil()
    {
        // Cleared before the screen opens, as the connection is looked at then. The alert is
        // already up when the tap returns, so count and veil are checked without waiting.
        fixture.connected = false;
        auto *types = openTypeScreen();
        QVERIFY(types);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        QVERIFY(!veilShown(types));
        QCOMPARE(types->quotaLabels.first()->text(), QStringLiteral("2/5"));
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(ActivationChoiceFixture::quotaPath()).isEmpty());
        // The screen stays usable: a type can be chosen.
        tap(types->presentButtons.last());
        QCOMPARE(types->selectedActivation->id, 2);
    }

    // The title is the screen's own, the message the network layer's. A 500 answer changes no
    // number, so the label keeps the catalogue's 2 of 5.
    void failedRequestShowsItsTitle()
    {
        fixture.peer->script(ActivationChoiceFixture::quotaPath(), ScriptedAnswer::json(500, "{}"));
        auto *types = openTypeScreen();
        QVERIFY(types);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), ActivationsSelectionViewController::quotaFailureTitle);
        QCOMPARE(fixture.alerts->last().message(), NetworkMessages::incidentText);
        QVERIFY(!veilShown(types));
        QCOMPARE(types->quotaLabels.first()->text(), QStringLiteral("2/5"));
    }

    // Choosing one type clears the other. The choice is kept by the screen and not by the buttons,
    // which are built anew on a return and have to be marked again.
    void selectionMovesAndSurvivesAReturn()
    {
        auto *types = openTypeScreen();
        QVERIFY(types);
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        tap(types->presentButtons.first());
        tap(types->presentButtons.last());
        QCOMPARE(types->selectedActivation->id, 2);
        QVERIFY(!types->presentButtons.first()->isSelected());
        QVERIFY(types->presentButtons.last()->isSelected());
        // The copy keeps the numbers of the moment of the tap (the sample answer's).
        QCOMPARE(types->selectedActivation->numberMade, 3);

        // Another screen over it and back: a new set of buttons, the same type marked.
        auto *cover = new ViewController;
        navigation->pushViewController(cover);
        navigation->popViewController();
        QTRY_VERIFY_WITH_TIMEOUT(!veilShown(types), 5000);
        QCOMPARE(types->presentButtons.size(), 2);
        QVERIFY(!types->presentButtons.first()->isSelected());
        QVERIFY(types->presentButtons.last()->isSelected());
        // The quota is asked for on each showing: one request for the opening, one for the return.
        QCOMPARE(fixture.peer->requestsTo(ActivationChoiceFixture::quotaPath()).size(), 2);
    }
};

QTEST_MAIN(TestActivationChoice)
#include "tst_activationchoice.moc"
