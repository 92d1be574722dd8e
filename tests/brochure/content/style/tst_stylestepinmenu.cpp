// The style and pennant steps inside the real brochure menu: the menu embeds them, gives
// them their size after showing them, saves them when they are left, and the send
// screen shows what they stored.
#include "../../flow/menu/FlowTestFixture.h"

#include "app/kit/PickerView.h"
#include "brochure/content/BrochureContentScenes.h"
#include "brochure/content/pennants/BrochureOrderPennantViewController.h"
#include "brochure/content/pennants/PennantBrandViewController.h"
#include "brochure/content/style/BrochureStyleSelectorViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "support/AccessibleNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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

    // A click on row `row` of the picker, where a person clicks.
    static void clickRow(PickerView *picker, int row)
    {
        QListWidget *column = picker->column(0);
        QListWidgetItem *item = column->item(row);
        QVERIFY(item);
        column->scrollToItem(item);
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, column->visualItemRect(item).center());
        QCOMPARE(picker->selectedRowInComponent(0), row);
    }

    // The brochure menu in the window, on its style step (null when it does not open).
    BrochureStyleSelectorViewController *openTheStyleStep(BrochureMenuViewController *&menu)
    {
        menu = new BrochureMenuViewController;
        window = FlowTestFixture::showInWindow(menu);
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        return sectionOf<BrochureStyleSelectorViewController>(menu);
    }

    // The texts of the alert "Realizar pedido" gives, one line per missing thing.
    QStringList placingAnswer(BrochureMenuViewController *menu)
    {
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
        auto *send = sectionOf<BrochureSendViewController>(menu);
        if (!send)
            return {QStringLiteral("no send screen")};
        const int before = fixture.alerts->count();
        QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
        if (fixture.alerts->count() != before + 1 || fixture.alerts->last().title() != QStringLiteral("Pedido incompleto"))
            return {};
        return fixture.alerts->last().message().split(QLatin1Char('\n'));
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

    // Beside the pickers the step says how many brands with a logo the cover needs and how
    // many the order has; a short order is told where to add the missing one.
    void coverLogoCountSaysWhatIsMissing_data()
    {
        QTest::addColumn<bool>("thirdBrand");
        QTest::addColumn<QString>("said");
        QTest::newRow("two brands with a logo")
            << false << "Marcas con logotipo: el estilo necesita 3 y el pedido tiene 2. Añada 1 más en “Marcas”.";
        QTest::newRow("three brands with a logo")
            << true << "Marcas con logotipo: el estilo necesita 3 y el pedido tiene 3.";
    }
    void coverLogoCountSaysWhatIsMissing()
    {
        QFETCH(bool, thirdBrand);
        QFETCH(QString, said);
        if (thirdBrand)
            QVERIFY(order()->selectProduct(true, 301, 3));
        BrochureMenuViewController *menu = nullptr;
        auto *style = openTheStyleStep(menu);
        QVERIFY(style);
        QTRY_VERIFY_WITH_TIMEOUT(style->firstBrandPicker->isVisible(), 5000);
        QVERIFY(style->logoCountLabel->isVisible());
        QCOMPARE(style->logoCountLabel->text(), said);
        // The pictures of the pickers' rows are read out by their brands.
        QStringList brands{QStringLiteral("Sin logotipo")};
        for (const Brochures::Logo &logo : style->coverLogos->logosForCurrentStyle())
            brands.append(logo.brand);
        QCOMPARE(brands.size(), thirdBrand ? 4 : 3);
        QCOMPARE(AccessibleNames::ofRows(style->firstBrandPicker->column(0)), brands);

        // The send screen still gives the style's own sentence.
        const QString required = QStringLiteral("El estilo seleccionado requiere de logotipos/botellas para la portada.");
        QCOMPARE(placingAnswer(menu).contains(required), true);
    }

    // Three brands with a cover logo, two of them picked: the order has no cover logos
    // and says why, while the page shows both picks again; the third pick completes it.
    void everyCoverLogoPickComesBack()
    {
        QVERIFY(order()->selectProduct(true, 301, 3));
        BrochureMenuViewController *menu = nullptr;
        auto *style = openTheStyleStep(menu);
        QVERIFY(style);
        QCOMPARE(style->coverLogos->logosForCurrentStyle().size(), 3);
        clickRow(style->firstBrandPicker, 1);
        clickRow(style->secondBrandPicker, 2);
        const QString first = style->firstBrandLabel->text();
        const QString second = style->secondBrandLabel->text();
        QVERIFY(!first.isEmpty() && first != second);

        const QString required = QStringLiteral("El estilo seleccionado requiere de logotipos/botellas para la portada.");
        QVERIFY(placingAnswer(menu).contains(required));
        QVERIFY(!order()->selectedLogos());

        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        style = sectionOf<BrochureStyleSelectorViewController>(menu);
        QVERIFY(style);
        QCOMPARE(style->firstBrandPicker->selectedRowInComponent(0), 1);
        QCOMPARE(style->secondBrandPicker->selectedRowInComponent(0), 2);
        QCOMPARE(style->thirdBrandPicker->selectedRowInComponent(0), 0);
        QCOMPARE(style->firstBrandLabel->text(), first);
        QCOMPARE(style->secondBrandLabel->text(), second);

        const QList<Brochures::Logo> offered = style->coverLogos->logosForCurrentStyle();
        clickRow(style->thirdBrandPicker, 3);
        QVERIFY(!placingAnswer(menu).contains(required));
        const auto logos = order()->selectedLogos();
        QVERIFY(logos);
        QCOMPARE((QList<qint64>{logos->firstIdentifier, logos->secondIdentifier, logos->thirdIdentifier}),
                 (QList<qint64>{offered.at(0).id, offered.at(1).id, offered.at(2).id}));
    }
};

QTEST_MAIN(TestStyleStepInMenu)
#include "tst_stylestepinmenu.moc"
