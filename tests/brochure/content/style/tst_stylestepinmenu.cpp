// The style and pennant steps inside the real brochure menu: the menu embeds them, gives
// them their size after showing them, saves them when they are left, and the send
// screen shows what they stored.
#include "../../flow/menu/FlowTestFixture.h"

#include "brochure/content/pennants/BrochureOrderPennantViewController.h"
#include "brochure/content/pennants/PennantBrandViewController.h"
#include "brochure/content/style/BrochureStyleSelectorViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "core/AppSingleton.h"
#include "platform/ui/AppWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

void registerBrochureMenuScenes();
void registerBrochureStyleScenes();
void registerBrochurePennantScenes();

class TestStyleStepInMenu : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;

    std::shared_ptr<BrochureIntermediateData> order() { return BrochureIntermediateData::shared(); }

    template <class Screen>
    static Screen *sectionOf(BrochureMenuViewController *menu)
    {
        return qobject_cast<Screen *>(menu->activeViewController());
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(BrochureType::beer), qPrintable(fixture.failure));
        // The real send, style and pennant sections in place of the fixture's stand-ins.
        registerBrochureMenuScenes();
        registerBrochureStyleScenes();
        registerBrochurePennantScenes();
        order()->includePaperBrochure = true;
        QVERIFY(order()->selectMenuFormatPrint(1));
        QVERIFY(order()->selectLanguages(1, 2));
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectProduct(true, 201, 2));
    }
    void cleanup()
    {
        window.reset();
        fixture.tearDown();
    }

    void choicesSurviveLeavingAndReachTheSendScreen()
    {
        auto *menu = new BrochureMenuViewController;
        window = FlowTestFixture::showInWindow(menu);
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        auto *style = sectionOf<BrochureStyleSelectorViewController>(menu);
        QVERIFY2(style, menu->activeViewController() ? menu->activeViewController()->metaObject()->className() : "none");
        // The banner request of the menu reached the step: style 1 prefers brand 1.
        QVERIFY(style->preferredBrandWarningBannerView->isVisible());
        // The items take the size the menu gives the step after showing it.
        QTRY_VERIFY(style->detailedCarousel->width() > 200);
        QTRY_VERIFY(style->detailedCarousel->itemViewAtIndex(0)->width() > 50);
        QVERIFY(style->miniatureCollection->collectionViewLayout()->itemSize.height() > 20);
        QTRY_VERIFY(!style->detailedCarousel->itemViewAtIndex(0)
                         ->findChild<FittedPictureLabel *>(QStringLiteral("styleImage"))
                         ->pixmap()
                         .isNull());
        style->grab().save(QStringLiteral("/tmp/content2-style-step.png"));

        style->firstBrandPicker->pickRow(1, 0);
        style->secondBrandPicker->pickRow(2, 0);
        style->thirdBrandPicker->pickRow(2, 0);
        style->numberBrochuresTextField->setText(QStringLiteral("40"));

        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::orderPennantPosition), Qt::LeftButton);
        auto *pennants = sectionOf<BrochureOrderPennantViewController>(menu);
        QVERIFY(pennants);
        QCOMPARE(order()->selectedStyle(), std::optional<qint64>(1));
        QVERIFY(order()->selectedLogos());
        QCOMPARE(order()->selectedLogos()->firstIdentifier, 2);
        QCOMPARE(order()->selectedNumberOfBrochures->main, 40);
        // The working file holds them too.
        QCOMPARE(FlowTestFixture::temporalBrochure().value("menu").toObject().value("style").toInteger(-1), 1);
        pennants->withPennantSwitch->click();
        pennants->product02Picker->pickRow(0, 0);
        pennants->grab().save(QStringLiteral("/tmp/content2-pennants.png"));

        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::pennantBrandPosition), Qt::LeftButton);
        auto *brand = sectionOf<PennantBrandViewController>(menu);
        QVERIFY(brand);
        QSignalSpy rest(brand->detailedCarousel.data(), &CarouselView::cameToRest);
        QTest::keyClick(brand->detailedCarousel.data(), Qt::Key_Right);
        QVERIFY(rest.wait(2000));
        QCOMPARE(order()->selectedPennantBrand(), std::optional<qint64>(1));
        brand->grab().save(QStringLiteral("/tmp/content2-pennant-brand.png"));

        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
        auto *send = sectionOf<BrochureSendViewController>(menu);
        QVERIFY(send);
        QCOMPARE(ContentViews::requestedImageKey(send->styleImage), QStringLiteral("h-estilo_1_f1"));
        QCOMPARE(ContentViews::requestedImageKey(send->firstBrandImage), QStringLiteral("h-logo_2"));

        // Back on the step, every choice is on the controls again.
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        style = sectionOf<BrochureStyleSelectorViewController>(menu);
        QVERIFY(style);
        QCOMPARE(style->firstBrandPicker->selectedRowInComponent(0), 1);
        QCOMPARE(style->secondBrandPicker->selectedRowInComponent(0), 2);
        QCOMPARE(style->numberBrochuresTextField->text(), QStringLiteral("40"));
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::orderPennantPosition), Qt::LeftButton);
        pennants = sectionOf<BrochureOrderPennantViewController>(menu);
        QVERIFY(pennants->withPennantSwitch->isChecked());
        QCOMPARE(pennants->product02Picker->selectedRowInComponent(0), 0);
    }
};

QTEST_MAIN(TestStyleStepInMenu)
#include "tst_stylestepinmenu.moc"
