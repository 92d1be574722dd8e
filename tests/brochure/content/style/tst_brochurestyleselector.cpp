/*
 * Checks the style step of a brochure order: which styles are offered and in what sequence, when a
 * veil covers the step, and what is restored from the order and saved back. Tests alter the shared
 * catalogue and order first; open() then builds a screen that reads them, and
 * saveSelectionsToOrder() writes the choices back, though attribute answers and a style the
 * carousel rests on are stored at once. Opening a second screen on the same order is how the tests
 * prove that a choice survives. open(true) shows the digital section of the same screen.
 */
#include "../../flow/menu/FlowTestFixture.h"

#include "app/shared/AttributeCells.h"
#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/BrochureStyleSelectorViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Gives the live catalogue, not a copy, so an edit through it reaches any screen opened
// afterwards. It needs the application information to be loaded, which means calling it after the
// fixture's setUp().
Brochures &catalogueBrochures()
{
    return *AppSingleton::shared().applicationInformation->brochures;
}

Brochures::Style &style(qint64 id)
{
    // Iterates by reference because callers write through the result. The reference points into
    // the list, so appending a style can invalidate it.
    for (auto &candidate : catalogueBrochures().styles)
        if (candidate.id == id)
            return candidate;
    qFatal("no such style");
}

Brochures::Type::Parameters &parameters(BrochureType type)
{
    for (auto &candidate : catalogueBrochures().types)
        if (candidate.id == type)
            return *candidate.parameters;
    // qFatal() ends the program, so an unknown type stops the run here and no return value is
    // needed.
    qFatal("no such type");
}

// A copy of style 1 (beer, print format 1) under another identifier.
Brochures::Style &addStyle(qint64 id, qint64 position, QList<qint64> preferred, qint64 typeId = 1)
{
    // Copied by value before anything is appended: the append may move the list's storage, and a
    // reference to style 1 would then dangle. Whatever a test has already changed in style 1 is
    // copied too.
    Brochures::Style copy = style(1);
    copy.id = id;
    copy.name = QStringLiteral("Estilo %1").arg(id);
    copy.position = position;
    copy.typeId = typeId;
    copy.preferredBrands = preferred;
    // Keys built from the identifier, such as "h-front-10" and "h-back-10", let a test tell the
    // styles and their two sides apart without comparing pictures.
    copy.firstImage.cacheKey = QStringLiteral("h-front-%1").arg(id);
    copy.secondImage.cacheKey = QStringLiteral("h-back-%1").arg(id);
    catalogueBrochures().styles.append(copy);
    // The reference is good only until the next append. Tests use it within the same statement, as
    // in addStyle(10, 9, {}).attributesList = ….
    return catalogueBrochures().styles.last();
}

// `typeId` decides which cell the table builds: in the tests below 1 gives a text cell, 2 an image
// cell and 9 a picker over `values`. The other types need no values.
Attribute attribute(qint64 id, qint64 typeId, QList<Attribute::SortableElement> values = {})
{
    Attribute made;
    made.id = id;
    made.name = QStringLiteral("Atributo %1").arg(id);
    made.typeId = typeId;
    made.maxLength = 20;
    made.values = values;
    return made;
}

// An absent list and an empty one both come back empty, so a comparison with {} doesn't tell them
// apart.
QList<qint64> styleIds(const std::optional<QList<Brochures::Style>> &styles)
{
    QList<qint64> ids;
    for (const auto &one : styles.value_or(QList<Brochures::Style>()))
        ids.append(one.id);
    return ids;
}

// std::nullopt means that there are no answers at all or none for this attribute. A blank answer
// comes back as a set optional holding "", so tests can tell "blanked" from "never created".
std::optional<QString> answerOf(qint64 attributeId)
{
    const auto &answers = BrochureIntermediateData::shared()->valuesMenuStyleAttributes;
    if (!answers)
        return std::nullopt;
    for (const auto &answer : *answers)
        if (answer.attributeId == attributeId)
            return answer.value;
    return std::nullopt;
}

// The list counterpart of answerOf(): it gives the identifier of the chosen value, not its row in
// the picker.
std::optional<qint64> listAnswerOf(qint64 attributeId)
{
    const auto &answers = BrochureIntermediateData::shared()->valuesMenuStyleAttributes;
    if (!answers)
        return std::nullopt;
    for (const auto &answer : *answers)
        if (answer.attributeId == attributeId)
            return answer.valueListId;
    return std::nullopt;
}
}

class TestBrochureStyleSelector : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;

    // A new screen each time, shown in a window as the menu embeds it.
    BrochureStyleSelectorViewController *open(bool digital = false)
    {
        window.reset();
        // Set after the old window is gone and before the new screen is built, so one screen sees
        // a single value of the flag throughout its life.
        AppSingleton::shared().isSectionDigital = digital;
        auto *screen = new BrochureStyleSelectorViewController;
        window = FlowTestFixture::showInWindow(screen);
        QTest::qWait(20);
        return screen;
    }

    // A move of the style carousel to `index` that comes to rest, as a person's.
    static void restOn(BrochureStyleSelectorViewController *screen, int index)
    {
        // The spy is connected before the move starts, so a signal sent early isn't missed.
        QSignalSpy rest(screen->detailedCarousel.data(), &CarouselView::cameToRest);
        screen->detailedCarousel->scrollToItemAtIndex(index, true);
        // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
        // carries on with its next line.
        QVERIFY(rest.wait(2000));
        // Lets work queued by the signal finish, so that callers can check the order straight
        // away.
        QCoreApplication::processEvents();
    }

    // Fetched anew on each call, because some tests replace the shared order partway through.
    std::shared_ptr<BrochureIntermediateData> order() { return BrochureIntermediateData::shared(); }

    // Brands 1 and 2 chosen, paper brochure with print format 1, two languages.
    void chooseBrands(std::initializer_list<qint64> brands)
    {
        // Product identifiers are made from the brand: brand 2 gives product 201. Each brand gets
        // one product, which is enough for it to count as chosen.
        for (qint64 brand : brands)
            QVERIFY(order()->selectProduct(true, brand * 100 + 1, brand));
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(BrochureType::beer), qPrintable(fixture.failure));
        // The starting point for the tests is a paper brochure with a print format, the state in
        // which beer style 1 is offered and no veil shows. Tests then take away or change one part
        // of it.
        order()->includePaperBrochure = true;
        QVERIFY(order()->selectMenuFormatPrint(1));
        QVERIFY(order()->selectLanguages(1, 2));
    }
    void cleanup()
    {
        window.reset();
        // The singleton outlives the test, so the digital flag is put back by hand; otherwise the
        // next init() would run with it still raised.
        AppSingleton::shared().isSectionDigital = false;
        fixture.tearDown();
    }

    void stylesOfferedAndVeil_data()
    {
        // `setup` is a small command that the test function reads by its first word; the remaining
        // columns are the expected results.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<qint64>>("offered");
        QTest::addColumn<bool>("veiled");
        QTest::addColumn<QString>("veilText");
        // An empty `veilText` means that the text isn't checked, not that the label must be empty.
        // Only the rows lacking a format expect this message.
        const QString noFormat =
            QStringLiteral("Revisa la pantalla de configuración.\nNo se ha seleccionado el formato de impresión.");
        QTest::newRow("paper, print format 1") << "paper" << QList<qint64>{1} << false << QString();
        QTest::newRow("digital section, digital brochure included")
            << "digital" << QList<qint64>{30} << false << QString();
        // The veil and the offer are separate: leaving the digital brochure out covers the step,
        // but style 30 is still listed beneath it.
        QTest::newRow("digital section, digital brochure left out")
            << "digital off" << QList<qint64>{30} << true << QString();
        QTest::newRow("chalkboard without a format type") << "chalkboard" << QList<qint64>{} << true << noFormat;
        QTest::newRow("chalkboard with its format type") << "chalkboard 1" << QList<qint64>{3} << false << QString();
        QTest::newRow("print formats, none chosen") << "no print" << QList<qint64>{} << true << noFormat;
        QTest::newRow("paper left out, digital document allowed") << "no paper pdf" << QList<qint64>{1} << false << QString();
        QTest::newRow("paper left out, no digital document") << "no paper" << QList<qint64>{1} << true << QString();
    }
    void stylesOfferedAndVeil()
    {
        QFETCH(QString, setup);
        QFETCH(QList<qint64>, offered);
        QFETCH(bool, veiled);
        QFETCH(QString, veilText);
        // A digital style, and a beer style of another parent section that is never offered.
        addStyle(30, 1, {}, 100);
        // It shares type and print format with style 1 and differs in the parent section, so if it
        // turned up in `offered`, the filter on the parent would be the one that failed.
        addStyle(31, 1, {}).applicationFather = ApplicationFather::orderWine;
        bool digital = false;
        // The prefix takes in both digital rows. Only the exact word "digital" includes the
        // digital brochure; "digital off" gives false.
        if (setup.startsWith("digital")) {
            digital = true;
            order()->includeDigitalBrochure = setup == "digital";
        } else if (setup.startsWith("chalkboard")) {
            // The section is switched before the order is replaced. The fresh order has none of
            // what init() chose, which is why the paper flag is set again on it.
            AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::chalkboard);
            BrochureIntermediateData::replaceSharedWithFresh()->includePaperBrochure = true;
            if (setup == "chalkboard 1")
                QVERIFY(order()->selectBlackboardFormatType(1));
        } else if (setup == "no print") {
            // Takes back the print format chosen in init(), leaving the rest of the order as it
            // was.
            order()->selectedMenuFormatPrintIdentifier.reset();
        } else if (setup.startsWith("no paper")) {
            order()->includePaperBrochure = false;
            // True only for "no paper pdf". The parameter belongs to the type in the catalogue, so
            // it has to be set before the screen opens.
            parameters(BrochureType::beer).allowDigitalPdf = setup == "no paper pdf";
        }
        BrochureStyleSelectorViewController *screen = open(digital);
        // Both the filtered list and the sorted one are compared. No row expects more than one
        // style, so sorting is left to the next test.
        QCOMPARE(styleIds(screen->unorderedStyles), offered);
        QCOMPARE(styleIds(screen->styles->brochureStyles), offered);
        QCOMPARE(screen->veilView->isVisible(), veiled);
        if (!veilText.isEmpty())
            QCOMPARE(screen->veilLabel->text(), veilText);
        // The sections of the step by section.
        // (The blackboard kind shows no limits, so its numbers block stays hidden.)
        if (!setup.startsWith("chalkboard"))
            QCOMPARE(screen->numberOfBrochuresStackView->isVisible(), !digital);
        QCOMPARE(screen->selectorBrandQrStackView->isVisible(), digital);
        QCOMPARE(screen->detailedCarousel->numberOfItems(), int(offered.size()));
        QCOMPARE(screen->miniatureCollection->numberOfItemsInSection(0), int(offered.size()));
    }

    void preferredBrandsFirstMarkedAndBanner()
    {
        addStyle(10, 5, {2});
        addStyle(11, 1, {});
        addStyle(12, 3, {9, 1});
        addStyle(13, 0, {});
        // Style 1 (position 2) prefers brands 1 and 2.
        chooseBrands({1});
        BrochureStyleSelectorViewController *screen = open();
        // With brand 1 chosen, styles 1 (position 2) and 12 (position 3) suit it and come first.
        // The others follow by position: 13 at 0, 11 at 1, 10 at 5. Style 10 prefers only brand 2,
        // which isn't chosen, so it gets no lead.
        QCOMPARE(styleIds(screen->styles->brochureStyles), (QList<qint64>{1, 12, 13, 11, 10}));
        // isHidden() asks about the mark itself, whereas isVisible() would also be false when a
        // parent isn't shown. A missing cell counts as unmarked.
        auto markShown = [screen](int index) {
            auto *cell = qobject_cast<ImageStyleCell *>(screen->miniatureCollection->cellForItemAt({0, index}));
            return cell && !cell->capImageView->isHidden();
        };
        QVERIFY(markShown(0));
        QVERIFY(markShown(1));
        QVERIFY(!markShown(2));
        QVERIFY(!markShown(3));
        QVERIFY(!markShown(4));
        QWidget *item = screen->detailedCarousel->itemViewAtIndex(0);
        QVERIFY(item->findChild<QLabel *>(QStringLiteral("preferredMark"))->isVisibleTo(item));
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("1/5"));

        QVERIFY(!screen->preferredBrandWarningBannerView->isVisible());
        NotificationCenter::shared().post(AppNotification::ShowPreferredBrandsBanner);
        QVERIFY(screen->preferredBrandWarningBannerView->isVisible());
        bool heard = false;
        // The observer writes to a local variable through a reference, so it has to be removed
        // before this function returns.
        const auto token = NotificationCenter::shared().addObserver(AppNotification::PreferredBrandsBannerClosed, this,
                                                                    [&heard](const Notification &) { heard = true; });
        QTest::mouseClick(screen->bannerCloseButton.data(), Qt::LeftButton);
        NotificationCenter::shared().removeObserver(token);
        QVERIFY(heard);
        QVERIFY(!screen->preferredBrandWarningBannerView->isVisible());
    }

    void bannerStaysHiddenWithoutASuitingStyle()
    {
        // No style in the catalogue prefers brand 5, so the same notification that shows the
        // banner in the test above must do nothing here.
        chooseBrands({5});
        BrochureStyleSelectorViewController *screen = open();
        NotificationCenter::shared().post(AppNotification::ShowPreferredBrandsBanner);
        QVERIFY(!screen->preferredBrandWarningBannerView->isVisible());
    }

    void flipZoomAndTheStrip()
    {
        addStyle(10, 9, {});
        BrochureStyleSelectorViewController *screen = open();
        const QString front = style(1).firstImage.cacheKey;
        const QString back = style(1).secondImage.cacheKey;
        // Asks the carousel for its item on each call and reads the key of the requested picture,
        // so the check doesn't depend on the picture having been loaded.
        auto shownKey = [screen](int index) {
            QWidget *item = screen->detailedCarousel->itemViewAtIndex(index);
            return ContentViews::requestedImageKey(item->findChild<FittedPictureLabel *>(QStringLiteral("styleImage")));
        };
        QCOMPARE(shownKey(0), front);
        QTest::mouseClick(screen->flipStyleButton.data(), Qt::LeftButton);
        QCOMPARE(shownKey(0), back);

        // Zooming follows the flip: since the back is on show, the preview has to receive the back
        // and not the style's first image.
        QTest::mouseClick(screen->zoomStyleButton.data(), Qt::LeftButton);
        auto *preview = qobject_cast<BrochureImagePreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        QCOMPARE(preview->imageToShow->cacheKey, back);
        QCOMPARE(ContentViews::requestedImageKey(preview->imageButton), back);
        QTest::mouseClick(preview->closeButton.data(), Qt::LeftButton);
        QTRY_VERIFY(!screen->presentedViewController());

        // A tap on a thumbnail moves the carousel; coming back shows the front again.
        screen->miniatureCollection->selectItem({0, 1});
        QCOMPARE(screen->detailedCarousel->currentItemIndex(), 1);
        // The label counts from 1, so index 1 of two styles reads "2/2".
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("2/2"));
        // The carousel is moved and allowed to come to rest, because the return to the front is
        // checked for a finished move.
        restOn(screen, 0);
        QCOMPARE(shownKey(0), front);
    }

    void restoreAndSaveStyleAndLogos()
    {
        chooseBrands({1, 2, 3});
        BrochureStyleSelectorViewController *screen = open();
        // Style 1 offers logos 1..4, of which those of brands 1, 2 and 3, by position: 2, 1, 3.
        QList<qint64> logos;
        for (const auto &logo : screen->coverLogos->logosForCurrentStyle())
            logos.append(logo.id);
        QCOMPARE(logos, (QList<qint64>{2, 1, 3}));
        // Three logos and an empty row at the top make four, so row r shows logo r - 1 of the
        // list: row 2 gives the second logo, whose identifier is 1.
        QCOMPARE(screen->firstBrandPicker->numberOfRowsInComponent(0), 4);
        QCOMPARE(ContentViews::requestedImageKey(screen->firstBrandPicker->viewForRow(2, 0)), QStringLiteral("h-logo_1"));
        // The style has a required bottle block.
        QTRY_VERIFY(screen->logoSelectorRequiredLabel->isVisible());
        QCOMPARE(screen->logoSelectorRequiredLabel->text(), QStringLiteral("* Obligatorio."));

        // An order without a style shows the first one; leaving stores it.
        screen->firstBrandPicker->pickRow(1, 0);
        // Rows 1, 3 and 1 stand for logos 2, 3 and 2. The same logo in the first and third place
        // is accepted and stored twice.
        screen->secondBrandPicker->pickRow(3, 0);
        screen->thirdBrandPicker->pickRow(1, 0);
        QCOMPARE(screen->secondBrandLabel->text(), QStringLiteral("Velmo Sin Alcohol"));
        screen->saveSelectionsToOrder();
        // QCOMPARE needs the same type on both sides, hence the explicit std::optional<qint64>. No
        // style was picked by hand, so the 1 comes from the style on show.
        QCOMPARE(order()->selectedStyle(), std::optional<qint64>(1));
        const auto stored = order()->selectedLogos();
        QVERIFY(stored);
        QCOMPARE(stored->firstIdentifier, 2);
        QCOMPARE(stored->secondIdentifier, 3);
        QCOMPARE(stored->thirdIdentifier, 2);

        // Shown again, the pickers and labels come back from the order.
        screen = open();
        // The screen that made the choices is gone, so these rows can only come from the order:
        // logo 2 leads back to row 1 and logo 3 to row 3.
        QCOMPARE(screen->firstBrandPicker->selectedRowInComponent(0), 1);
        QCOMPARE(screen->secondBrandPicker->selectedRowInComponent(0), 3);
        QCOMPARE(screen->thirdBrandLabel->text(), QStringLiteral("Velmo Tostada"));

        // The empty row in one picker stores no cover logos at all.
        screen->thirdBrandPicker->pickRow(0, 0);
        QCOMPARE(screen->thirdBrandLabel->text(), QStringLiteral("--"));
        // The first two pickers still hold logos, yet nothing of the three is kept: cover logos
        // are stored all together or not at all. The style is saved regardless.
        screen->saveSelectionsToOrder();
        QVERIFY(!order()->selectedLogos());
        QCOMPARE(order()->selectedStyle(), std::optional<qint64>(1));
    }

    void numbersByRangeAndLanguages_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("languages");
        QTest::newRow("typed, with languages") << false << true;
        QTest::newRow("typed, without languages") << false << false;
        QTest::newRow("picked, with languages") << true << true;
    }
    void numbersByRangeAndLanguages()
    {
        QFETCH(bool, range);
        QFETCH(bool, languages);
        // A list of quantities in the type's parameters replaces the text fields with pickers, the
        // holder's included.
        if (range)
            parameters(BrochureType::beer).rangeOrderQuantity = {25, 50, 100};
        // A second price type is what makes the second quantity count; the next test shows what
        // happens without one.
        QVERIFY(order()->selectSecondPriceType(PriceType::terrace));
        order()->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{50, 25};
        order()->menuHolderQuantity = 100;
        if (!languages)
            order()->selectedLanguageIdentifiers.reset();
        BrochureStyleSelectorViewController *screen = open();
        QCOMPARE(screen->numberBrochuresTextField->isVisible(), !range);
        QCOMPARE(screen->selectorQuantity1Picker->isVisible(), range);
        QCOMPARE(screen->selectorHolderPicker->isVisible(), range);
        for (const auto &label : *screen->minimumAndMaximumNumberOfBrochureLabel)
            QCOMPARE(label->text(), QStringLiteral("min: 10, max: 500"));
        if (range) {
            // The stored 50 is at index 1 of {25, 50, 100}, and the holder's 100 at index 2.
            QCOMPARE(screen->selectorQuantity1Picker->selectedRowInComponent(0), languages ? 1 : 0);
            QCOMPARE(screen->selectorHolderPicker->selectedRowInComponent(0), 2);
            // Rows 2, 0 and 0 stand for 100, 25 and 25, the numbers expected after saving.
            screen->selectorQuantity1Picker->pickRow(2, 0);
            screen->selectorQuantity2Picker->pickRow(0, 0);
            screen->selectorHolderPicker->pickRow(0, 0);
        } else {
            // Without languages the field shows 0 although the order holds 50. The holder quantity
            // doesn't depend on languages and still shows 100.
            QCOMPARE(screen->numberBrochuresTextField->text(), languages ? QStringLiteral("50") : QStringLiteral("0"));
            QCOMPARE(screen->numberHolderTextField->text(), QStringLiteral("100"));
            // A letter is refused, an empty field accepted.
            screen->numberBrochuresTextField->setFocus();
            // Selecting everything first makes the typed keys replace the old number; otherwise
            // they would be added to it.
            screen->numberBrochuresTextField->selectAll();
            QTest::keyClicks(screen->numberBrochuresTextField, QStringLiteral("1x2"));
            QCOMPARE(screen->numberBrochuresTextField->text(), QStringLiteral("12"));
            screen->numberHolderTextField->clear();
            // 7 lies below the minimum of 10 on the label and is stored all the same: saving takes
            // the number as it stands.
            screen->secondPriceNumberBrochuresTextField->setText(QStringLiteral("7"));
        }
        screen->saveSelectionsToOrder();
        if (!languages) {
            // The fields hold 12 and 7 by now, but without languages the stored 50 and 25 stay
            // untouched. The holder is saved in either case, and its emptied field becomes 0.
            QCOMPARE(order()->selectedNumberOfBrochures, (BrochureIntermediateData::MainAndSecondary{50, 25}));
            QCOMPARE(order()->menuHolderQuantity, std::optional<qint64>(0));
        } else if (range) {
            QCOMPARE(order()->selectedNumberOfBrochures, (BrochureIntermediateData::MainAndSecondary{100, 25}));
            QCOMPARE(order()->menuHolderQuantity, std::optional<qint64>(25));
        } else {
            QCOMPARE(order()->selectedNumberOfBrochures, (BrochureIntermediateData::MainAndSecondary{12, 7}));
            QCOMPARE(order()->menuHolderQuantity, std::optional<qint64>(0));
        }
    }

    void withoutASecondPriceTheViewsGoAndTheSecondIsAbsent()
    {
        // A second number of 15 is planted without a second price type, so that saving has
        // something to drop. The main number, 20, has to stay.
        order()->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{20, 15};
        BrochureStyleSelectorViewController *screen = open();
        for (const auto &view : *screen->secondPriceValuesHideableViews)
            QVERIFY(!view->isVisible());
        screen->saveSelectionsToOrder();
        QCOMPARE(order()->selectedNumberOfBrochures, (BrochureIntermediateData::MainAndSecondary{20, std::nullopt}));
    }

    void quantityLabelsByKind_data()
    {
        // The kind travels through the table as an int and is cast back to BrochureType in the
        // test function.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("table mats") << int(BrochureType::mantel) << "Nº de manteles"
                                    << "Nº de manteles 2º PVP recomendado*";
        QTest::newRow("blackboard") << int(BrochureType::chalkboard) << "Nº de pizarras"
                                    << "Nº de pizarras 2º PVP recomendado*";
        QTest::newRow("beer menu") << int(BrochureType::beer) << "Nº de cartas" << "Nº de cartas 2º PVP recomendado*";
        QTest::newRow("flyer") << int(BrochureType::flyer) << "Nº de cartas" << "Nº de cartas 2º PVP recomendado*";
    }
    void quantityLabelsByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The section is set before the fresh order and the screen are made, so both start out
        // with the kind under test.
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType(kind));
        BrochureIntermediateData::replaceSharedWithFresh();
        BrochureStyleSelectorViewController *screen = open();
        QCOMPARE(screen->numberOfBrochuresLabel->text(), first);
        QCOMPARE(screen->numberOfBrochuresSecondLabel->text(), second);
    }

    void attributesBlankOnAnotherStyleAndKeepOnTheSame()
    {
        // The positions run against the order of the list: "Brillo" (position 1) has to land in
        // row 0 and "Mate" (position 2) in row 1.
        const Attribute::SortableElement a{7, QStringLiteral("Mate"), 2};
        const Attribute::SortableElement b{8, QStringLiteral("Brillo"), 1};
        style(1).attributesList = {attribute(50, 1), attribute(51, 9, {a, b}), attribute(52, 2), attribute(53, 3)};
        // Positions 9 and 10 put these styles behind style 1, so carousel indexes 0, 1 and 2 are
        // styles 1, 10 and 11.
        addStyle(10, 9, {}).attributesList = {attribute(60, 1)};
        // addStyle() copies style 1 along with the four attributes just given to it, so the list
        // has to be emptied on purpose.
        addStyle(11, 10, {}).attributesList = {};
        BrochureStyleSelectorViewController *screen = open();
        // Settled on the first style: blank answers, the list row holding its first value by position.
        QVERIFY(screen->attributeTableStackView->isVisible());
        // The list row is 114 high and the other three 68 each, 318 in all.
        QCOMPARE(screen->attributes->attributesConstrains, 68 + 114 + 68 + 68);
        QCOMPARE(order()->valuesMenuStyleAttributes->size(), 4);
        QCOMPARE(answerOf(50), std::optional<QString>(QString()));
        QCOMPARE(listAnswerOf(51), std::optional<qint64>(8));
        auto *listCell = qobject_cast<PickerAttributeTableViewCell *>(screen->attributeTable->cellForRowAt({0, 1}));
        QVERIFY(listCell);
        QCOMPARE(listCell->elementPickerView->viewForRow(0, 0)->property("text").toString(), QStringLiteral("Brillo"));
        listCell->elementPickerView->pickRow(1, 0);
        // The answer changes as soon as a row is picked, with no call to saveSelectionsToOrder().
        QCOMPARE(listAnswerOf(51), std::optional<qint64>(7));
        QVERIFY(qobject_cast<ImageAttributeTableViewCell *>(screen->attributeTable->cellForRowAt({0, 2})));

        auto *textCell = qobject_cast<AttributesTableViewCell *>(screen->attributeTable->cellForRowAt({0, 0}));
        QVERIFY(textCell);
        textCell->inputTextField->setText(QStringLiteral("Bar Pepe"));
        // Setting the text in code doesn't end an edit, so the handler that stores the answer is
        // called by hand.
        screen->textFieldDidEndEditing(textCell->inputTextField);
        QCOMPARE(answerOf(50), std::optional<QString>(QStringLiteral("Bar Pepe")));

        // Coming to rest on the same style keeps the answers.
        restOn(screen, 0);
        QCOMPARE(answerOf(50), std::optional<QString>(QStringLiteral("Bar Pepe")));
        // Shown again: the table reads them back.
        screen = open();
        textCell = qobject_cast<AttributesTableViewCell *>(screen->attributeTable->cellForRowAt({0, 0}));
        QCOMPARE(textCell->inputTextField->text(), QStringLiteral("Bar Pepe"));
        listCell = qobject_cast<PickerAttributeTableViewCell *>(screen->attributeTable->cellForRowAt({0, 1}));
        // Value 7 is found again by its identifier and leads to row 1, its place after sorting.
        QCOMPARE(listCell->elementPickerView->selectedRowInComponent(0), 1);
        // An emptied text stores "" and keeps the entry's list value.
        textCell->inputTextField->clear();
        screen->textFieldDidEndEditing(textCell->inputTextField);
        QCOMPARE(answerOf(50), std::optional<QString>(QString()));

        // A style without attributes keeps the previous answers; another style blanks them.
        restOn(screen, 2);
        // Coming to rest is enough to store the style; nothing has been saved explicitly. The four
        // answers left over are those given for style 1.
        QCOMPARE(order()->selectedStyle(), std::optional<qint64>(11));
        QVERIFY(!screen->attributeTableStackView->isVisible());
        QCOMPARE(order()->valuesMenuStyleAttributes->size(), 4);
        restOn(screen, 1);
        QCOMPARE(order()->selectedStyle(), std::optional<qint64>(10));
        QCOMPARE(order()->valuesMenuStyleAttributes->size(), 1);
        QCOMPARE(order()->valuesMenuStyleAttributes->first().attributeId, 60);
        // An answer records the style it was given for as well as its attribute.
        QCOMPARE(order()->valuesMenuStyleAttributes->first().menuStyleId, 10);
        restOn(screen, 0);
        // Going from style 10 back to style 1 builds its four entries anew, all blank; nothing is
        // remembered per style.
        QCOMPARE(order()->valuesMenuStyleAttributes->size(), 4);
        QCOMPARE(answerOf(50), std::optional<QString>(QString()));
    }

    void digitalTypesQuantitiesAndCodes()
    {
        addStyle(30, 1, {}, 100);
        // A second QR code of the beer section, with images of types 1 and 3 only.
        Brochures::BrandQr second = catalogueBrochures().brandQrs.first();
        // Starts as a copy of the first code, so it passes the same section filter. A new
        // identifier and position 7 make it a separate code listed second.
        second.id = 5;
        second.position = 7;
        second.name = QStringLiteral("QR Velmo Tostada");
        // Drops the middle one of three images, the one for type 2, so this code has nothing to
        // show in the taco carousel.
        second.types.removeAt(1);
        catalogueBrochures().brandQrs.append(second);
        BrochureStyleSelectorViewController *screen = open(true);
        QCOMPARE(screen->qrSection->brandQrs.size(), 2);
        QCOMPARE(screen->brandQrTypePicker->numberOfRowsInComponent(0), 3);
        QCOMPARE(screen->brandQrQuantityTableLabel->text(), QStringLiteral("Adhesivo de mesa"));
        // The first type shows only its own controls.
        QVERIFY(screen->brandQrCarousel->isVisible());
        // Type 1 has two quantities, table and door, so the door picker is on show next to the
        // table one.
        QVERIFY(screen->brandQrQuantityDoorPicker->isVisible());
        QVERIFY(!screen->brandQrTacoCarousel->isVisible());
        QVERIFY(!screen->brandQrQuantityMetaPicker->isVisible());
        QCOMPARE(screen->brandQrCarouselLabel->text(), QStringLiteral("QR Velmo Especial"));

        // Type 3: its carousel lines up with the first one.
        screen->brandQrCarousel->scrollToItemAtIndex(1);
        // The label follows the chosen code. Index 1 of this carousel is what the one for type 3
        // has to take over below.
        QCOMPARE(screen->brandQrCarouselLabel->text(), QStringLiteral("QR Velmo Tostada"));
        screen->brandQrTypePicker->pickRow(2, 0);
        QVERIFY(!screen->brandQrCarousel->isVisible());
        QVERIFY(screen->brandQrMetaCarousel->isVisible());
        QVERIFY(screen->brandQrQuantityMetaPicker->isVisible());
        QVERIFY(!screen->brandQrQuantityTablePicker->isVisible());
        QCOMPARE(screen->brandQrMetaCarousel->currentItemIndex(), 1);
        // The second code has no taco image: its item in the taco carousel is empty.
        QCOMPARE(ContentViews::requestedImageKey(screen->brandQrTacoCarousel->itemViewAtIndex(1)), QString());
        // After the removal above, the last image of the code is the one for type 3.
        QCOMPARE(ContentViews::requestedImageKey(screen->brandQrMetaCarousel->itemViewAtIndex(1)),
                 second.types.last().image.cacheKey);

        screen->zoomStyleQrButtonAction();
        auto *preview = qobject_cast<BrochureImagePreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        QCOMPARE(preview->imageToShow->cacheKey, second.types.last().image.cacheKey);
        preview->dismissAction();
        QTRY_VERIFY(!screen->presentedViewController());

        screen->brandQrQuantityMetaPicker->pickRow(0, 0);
        // Planted after the screen opened, so that a save which wrote paper numbers would show up
        // as a change.
        order()->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{20, std::nullopt};
        screen->saveSelectionsToOrder();
        QCOMPARE(order()->selectedStyleDigital(), std::optional<qint64>(30));
        QCOMPARE(order()->selectedBrandQrType(), std::optional<qint64>(3));
        QCOMPARE(order()->selectedBrandQr(), std::optional<qint64>(5));
        // Row 0 of this picker is the quantity 1. The chosen type alone gets its quantity, and the
        // fields of the other types are set to 0.
        QCOMPARE(order()->selectedQuantityQrMeta, std::optional<qint64>(1));
        QCOMPARE(order()->selectedQuantityQr, std::optional<qint64>(0));
        QCOMPARE(order()->selectedQuantityQrCircular, std::optional<qint64>(0));
        QCOMPARE(order()->selectedQuantityQrTaco, std::optional<qint64>(0));
        // The digital section stores no numbers.
        QCOMPARE(order()->selectedNumberOfBrochures, (BrochureIntermediateData::MainAndSecondary{20, std::nullopt}));

        // Shown again: the type, the code and the quantity come back.
        screen = open(true);
        // Type 3 is in row 2 and code 5 at index 1, so both are found again by identifier.
        QCOMPARE(screen->brandQrTypePicker->selectedRowInComponent(0), 2);
        QCOMPARE(screen->brandQrMetaCarousel->currentItemIndex(), 1);
        QCOMPARE(screen->brandQrCarouselLabel->text(), QStringLiteral("QR Velmo Tostada"));
        QVERIFY(screen->brandQrMetaCarousel->isVisible());

        // Type 1 with the door quantity chosen: quantities per type, 0 for the others.
        screen->brandQrTypePicker->pickRow(0, 0);
        screen->brandQrQuantityTablePicker->pickRow(2, 0);
        screen->brandQrQuantityDoorPicker->pickRow(1, 0);
        screen->saveSelectionsToOrder();
        // Row 2 of the table picker gives 50 and row 1 of the door picker gives 2; the door's
        // number is the one kept in selectedQuantityQrCircular. The quantity for type 3 goes back
        // to 0.
        QCOMPARE(order()->selectedQuantityQr, std::optional<qint64>(50));
        QCOMPARE(order()->selectedQuantityQrCircular, std::optional<qint64>(2));
        QCOMPARE(order()->selectedQuantityQrMeta, std::optional<qint64>(0));
        QCOMPARE(order()->selectedBrandQr(), std::optional<qint64>(5));
    }

    void digitalSavesWithoutCodesOrSubtypes()
    {
        addStyle(30, 1, {}, 100);
        // No QR code of the section, and the door subtype missing from type 1.
        catalogueBrochures().brandQrs.clear();
        // Drops the door subtype, so the door picker has no rows and its label no text.
        catalogueBrochures().brandQrTypes.first().subtypes.removeLast();
        // The 9 serves as a marker. With no door quantity to pick from, saving has to leave it
        // alone rather than write 0.
        order()->selectedQuantityQrCircular = 9;
        BrochureStyleSelectorViewController *screen = open(true);
        QCOMPARE(screen->brandQrCarousel->numberOfItems(), 0);
        QCOMPARE(screen->brandQrCarouselLabel->text(), QString());
        QCOMPARE(screen->brandQrQuantityDoorLabel->text(), QString());
        QCOMPARE(screen->brandQrQuantityDoorPicker->numberOfRowsInComponent(0), 0);
        screen->saveSelectionsToOrder();
        QCOMPARE(order()->selectedStyleDigital(), std::optional<qint64>(30));
        QCOMPARE(order()->selectedBrandQrType(), std::optional<qint64>(1));
        // The table picker was never touched, so this is the quantity of its first row.
        QCOMPARE(order()->selectedQuantityQr, std::optional<qint64>(10));
        QCOMPARE(order()->selectedQuantityQrCircular, std::optional<qint64>(9));
        QVERIFY(!order()->selectedBrandQr());

        // Without QR types at all nothing of the QR part is stored.
        parameters(BrochureType::beer).brandQrTypes = QList<qint64>();
        // The order still holds what the first screen saved. With no types to choose from, this
        // screen's save mustn't clear it, so the type checked at the end is the 1 stored earlier.
        screen = open(true);
        QCOMPARE(screen->brandQrTypePicker->numberOfRowsInComponent(0), 0);
        screen->saveSelectionsToOrder();
        QCOMPARE(order()->selectedBrandQrType(), std::optional<qint64>(1));
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc output follows because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestBrochureStyleSelector)
#include "tst_brochurestyleselector.moc"
