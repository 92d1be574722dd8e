/*
 * Drives the selling-sheet editor through its screens: the style, data and modules pages, and the
 * date selector and module editor opened from them. openEditor() puts a sheet and its file name in
 * StyleSingleton and presents the editor over an empty base screen, and page() finds a page by
 * type. A test then works the widgets and reads the outcome from StyleSingleton, the recorded
 * alerts or the drafts folder. Pages hand their values to the sheet as they are left, so many
 * tests turn pages before they compare. Qt Test runs init() and cleanup() around each data row
 * too.
 */
#include "SellingSheetFixture.h"

#include "sellingsheet/editing/StyleSingleton.h"
#include "sellingsheet/editor/DataViewController.h"
#include "sellingsheet/editor/ModifySingleModuleViewController.h"
#include "sellingsheet/editor/ModulesManagementController.h"
#include "sellingsheet/editor/OrderSheetFatherController.h"
#include "sellingsheet/editor/StyleSelectorOrderSheet.h"
#include "sellingsheet/list/SellingSheetOrderListManagerViewController.h"

#include "app/AppScenes.h"
#include "app/preview/DateSelectorViewController.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "model/orders/CustomerLogo.h"
#include "support/SmallDisk.h"
#include "support/TestImages.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "sellingsheet/SellingSheetScenes.h"
#include "storage/StoredOrderTypes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using Item = SellingSheetOrder::Item;
using Items = QList<Item>;

// The reference text is made from the identifier given here. When the editor renumbers modules,
// "REF-5" still tells which one it was, so a test can follow a module through sorting, moving and
// deleting.
Item module(qint64 identifier, qint64 position, qint64 format, qint64 boxes, double price,
            std::optional<qint64> secondFormat = std::nullopt, std::optional<qint64> secondBoxes = std::nullopt)
{
    Item item;
    item.identifier = identifier;
    item.position = position;
    item.productIdentifier1 = format;
    item.productBox1 = boxes;
    item.price = price;
    item.productIdentifier2 = secondFormat;
    item.productBox2 = secondBoxes;
    item.promotionCode = QStringLiteral("REF-%1").arg(identifier);
    return item;
}

// The styles of the catalogue, by (id, position).
void setStyles(const QList<QPair<qint64, qint64>> &styles)
{
    // Needs the sample catalogue that fixture.setUp() loads, with at least one style in it to copy
    // from.
    auto &sheet = *AppSingleton::shared().applicationInformation->sellingSheet;
    // A copy, not a reference: the clear() below would destroy the element it refers to.
    const SellingSheet::Style model = sheet.styles.first();
    sheet.styles.clear();
    for (const auto &[id, position] : styles) {
        SellingSheet::Style style = model;
        style.id = id;
        style.position = position;
        // The key carries the id, so a test can tell from an image which style it belongs to.
        style.image.cacheKey = QStringLiteral("style-%1").arg(id);
        sheet.styles.append(style);
    }
}

QList<qint64> ids(const QList<SellingSheet::Style> &styles)
{
    QList<qint64> out;
    for (const SellingSheet::Style &style : styles)
        out.append(style.id);
    return out;
}

// Cuts modules down to (identifier, position) pairs, which QCOMPARE can check in one go, order
// included.
QList<QPair<qint64, qint64>> numbers(const Items &items)
{
    QList<QPair<qint64, qint64>> out;
    for (const Item &item : items)
        out.append({item.identifier, item.position});
    return out;
}

using Numbers = QList<QPair<qint64, qint64>>;
}

// addColumn() and QFETCH look columns up by metatype, so these types have to be declared. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(Items)

class TestSellingSheetEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stylesFollowTheirPositions();
    void styleOfTheSheetIsShownAndRecorded();
    void unknownStyleRecordsTheFirst();
    void closeLeavesNoSheetAndNoFile();
    void pagesAreMadeOnceAndHaveNoWrapAround();
    void pageButtonsAndKeysTurnThePagesInOrder();

    void dataPageShowsAndStoresDates();
    void closedDateSelectorEmptiesTheDate();
    void pickedLogoIsADataUrlAndCanBeRemoved();
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // for each row it added.
    void sheetLogoOfAnyFormatIsShownAndKeptAsPng_data();
    void sheetLogoOfAnyFormatIsShownAndKeptAsPng();
    void emptyEmailsAreStoredAsEmptyTexts();

    void modulesLoadAndChange_data();
    void modulesLoadAndChange();
    void bottlePrice_data();
    void bottlePrice();

    void savingANewSheetWritesOneDraft();
    void savingAnOpenedDraftRewritesIt();
    void anInvalidSheetIsNotSaved();
    void aFailedWriteKeepsTheEditorOpen();
    void aFullDiskKeepsTheEditorOpenAndSaysSo_data();
    void aFullDiskKeepsTheEditorOpenAndSaysSo();
    void aSavedSheetShowsInTheListAndOpensAgain();

    void moduleEditorPricePerBottle();
    void moduleEditorSaveMessages();
    void moduleEditorSwitchOffHandsBackOneBottle();
    void moduleEditorTypingFilter_data();
    void moduleEditorTypingFilter();

private:
    // Opens the editor on `sheet` (and its file name), as the list does.
    OrderSheetFatherController *openEditor(const SellingSheetOrder &sheet,
                                           const std::optional<QString> &filename = std::nullopt);
    // Gives the first page of the wanted type, or null when the editor has none. The editor must
    // be open, because the pointer is used unchecked.
    template <class Page>
    Page *page() const
    {
        for (ViewController *candidate : editor->viewControllers()) {
            if (auto *typed = qobject_cast<Page *>(candidate))
                return typed;
        }
        return nullptr;
    }
    ModifySingleModuleViewController *openModuleEditor(const std::optional<Item> &item);

    SellingSheetFixture fixture;
    std::unique_ptr<AppWindow> window;
    // QPointer owns nothing and turns null when its object is destroyed, so a closed screen does
    // not leave a dangling pointer here.
    QPointer<ViewController> base;
    QPointer<OrderSheetFatherController> editor;
    // A fixed time that stands in for the current one where a draft's file name is made from the
    // clock.
    QDateTime clock{QDate(2026, 12, 15), QTime(11, 30, 0)};
};

void TestSellingSheetEditor::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    // setUp() clears the scenes before it registers its own, so the editor and preview scenes have
    // to be added after it.
    registerSellingSheetEditorScenes();
    registerPreviewScenes();
}

void TestSellingSheetEditor::cleanup()
{
    // The window goes before the session, so its screens are not left on show while tearDown()
    // releases what they were opened with.
    window.reset();
    fixture.tearDown();
}

OrderSheetFatherController *TestSellingSheetEditor::openEditor(const SellingSheetOrder &sheet,
                                                               const std::optional<QString> &filename)
{
    // The editor takes no sheet as an argument. Both values have to be in the singleton before the
    // scene is made, and a file name of nullopt marks a sheet that has no draft yet.
    StyleSingleton::shared().editingOrder = sheet;
    StyleSingleton::shared().orderFilename = filename;
    base = new ViewController;
    window = SellingSheetFixture::showInWindow(base);
    editor = Storyboard(QStringLiteral("Main")).instantiate<OrderSheetFatherController>(
        OrderSheetFatherController::storyboardIdentifier());
    // QVERIFY returns without a value, so it cannot be used in this function. The caller checks
    // the null instead.
    if (!editor)
        return nullptr;
    editor->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    base->present(editor);
    // Lets the event loop run so the editor is on screen before a test looks at visibility or
    // sends clicks.
    QTest::qWait(50);
    return editor;
}

void TestSellingSheetEditor::stylesFollowTheirPositions()
{
    // Ids 8 and 10 share position 1 and 8 is listed earlier, so the order is 8, 10, then 9 at
    // position 2 and 7 at position 3.
    setStyles({{7, 3}, {8, 1}, {9, 2}, {10, 1}});
    // Equal positions keep the catalogue's order.
    QCOMPARE(ids(StyleSelectorOrderSheet::sortedStyles()), (QList<qint64>{8, 10, 9, 7}));
    QCOMPARE(StyleSelectorOrderSheet::styleImages().first().cacheKey, QStringLiteral("style-8"));
}

void TestSellingSheetEditor::styleOfTheSheetIsShownAndRecorded()
{
    // Ids equal positions here, so the first number of a count such as "2/5" is also the id of the
    // style shown.
    setStyles({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.styleIdentifier = 2;
    QVERIFY(openEditor(sheet));
    auto *style = page<StyleSelectorOrderSheet>();
    QVERIFY(style);
    QCOMPARE(editor->currentViewController(), style);
    // The count is awaited rather than read at once, because it is filled in after the screen has
    // settled.
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("2/5"), 3000);
    QVERIFY(style->leftButton->isVisible());
    QVERIFY(style->rightButton->isVisible());

    // Two styles on, to the last: its right arrow goes.
    style->rightButtonAction();
    // Each step is awaited before the next one. The count moves from 2/5 through 3/5 and 4/5 to
    // 5/5, and a call made during a slide would blur which step failed.
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("3/5"), 3000);
    style->showNextStyle();
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("4/5"), 3000);
    style->showNextStyle();
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("5/5"), 3000);
    QVERIFY(!style->rightButton->isVisible());
    // Leaving the page records the style on screen.
    QVERIFY(editor->showNextPage());
    QCOMPARE(StyleSingleton::shared().editingOrder->styleIdentifier, 5);
    // Coming back has to show the recorded style, not the one the sheet was opened with.
    QVERIFY(editor->showPreviousPage());
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("5/5"), 3000);
}

void TestSellingSheetEditor::unknownStyleRecordsTheFirst()
{
    // Sorted by position the styles are 6 and 4. Id 99 matches neither, so the page starts at 1/2
    // and id 6 is recorded once the page is left.
    setStyles({{4, 2}, {6, 1}});
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.styleIdentifier = 99;
    QVERIFY(openEditor(sheet));
    auto *style = page<StyleSelectorOrderSheet>();
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), QStringLiteral("1/2"), 3000);
    QVERIFY(!style->leftButton->isVisible());
    QVERIFY(editor->showNextPage());
    QCOMPARE(StyleSingleton::shared().editingOrder->styleIdentifier, 6);
}

void TestSellingSheetEditor::closeLeavesNoSheetAndNoFile()
{
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("a.qzd"), SellingSheetFixture::sheet(QStringLiteral("A"))));
    // The bytes are kept from before the editor opens, so the last check covers the whole content
    // of the file and not just its name.
    const QByteArray before = SellingSheetFixture::draftBytes(QStringLiteral("a.qzd"));
    QVERIFY(openEditor(SellingSheetFixture::sheet(QStringLiteral("A")), QStringLiteral("a.qzd")));
    auto *style = page<StyleSelectorOrderSheet>();
    QTest::mouseClick(style->closeButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!base->presentedViewController(), 3000);
    // Closing drops the sheet but leaves the file name in the singleton. The next opening sets
    // both again, as openEditor() does.
    QCOMPARE(StyleSingleton::shared().editingOrder, std::nullopt);
    QCOMPARE(StyleSingleton::shared().orderFilename, std::optional<QString>(QStringLiteral("a.qzd")));
    QCOMPARE(SellingSheetFixture::draftFiles(), QStringList{"a.qzd"});
    QCOMPARE(SellingSheetFixture::draftBytes(QStringLiteral("a.qzd")), before);
}

void TestSellingSheetEditor::pagesAreMadeOnceAndHaveNoWrapAround()
{
    QVERIFY(openEditor(SellingSheetFixture::sheet(QStringLiteral("Hoja"))));
    // The pointers are compared again at the end of the test: turning pages must show these same
    // objects, as a page made anew would lose what was typed in it.
    const QList<ViewController *> pages = editor->orderedViewControllers();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0)->objectName(), QStringLiteral("carouselController"));
    QCOMPARE(pages.at(1)->objectName(), QStringLiteral("dataView"));
    QCOMPARE(pages.at(2)->objectName(), QStringLiteral("modulesController"));
    QCOMPARE(editor->viewControllerBefore(pages.at(0)), nullptr);
    QCOMPARE(editor->viewControllerAfter(pages.at(2)), nullptr);
    QCOMPARE(editor->pageControl()->numberOfPages(), 3);
    QVERIFY(!editor->showPreviousPage());
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    QVERIFY(!editor->showNextPage());
    // The page index counts from 0, so 2 is the last of the three pages.
    QCOMPARE(editor->pageControl()->currentPage(), 2);
    QCOMPARE(editor->orderedViewControllers(), pages);
}

void TestSellingSheetEditor::pageButtonsAndKeysTurnThePagesInOrder()
{
    // With ids equal to positions, the number before the slash can be compared with
    // styleIdentifier further down. sheet() asks for style 2, so there is one more to slide to.
    setStyles({{1, 1}, {2, 2}, {3, 3}});
    QVERIFY(openEditor(SellingSheetFixture::sheet(QStringLiteral("Hoja"))));
    auto *style = page<StyleSelectorOrderSheet>();
    QPushButton *previous = editor->previousPageButton();
    QPushButton *next = editor->nextPageButton();
    // Beside the dots, on screen, usable only where there is a page to go to.
    QVERIFY(previous->isVisible() && next->isVisible() && editor->pageControl()->isVisible());
    QVERIFY(previous->geometry().right() < editor->pageControl()->geometry().left());
    QVERIFY(next->geometry().left() > editor->pageControl()->geometry().right());
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    // A click on the disabled button must do nothing, so the style page is still the current one.
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(editor->currentViewController(), style);

    // On to the data page by mouse: the style on screen is recorded as the page leaves.
    const QString before = style->imagenCount->text();
    style->showNextStyle();
    // The count follows once the slide is over: the style it stopped on is the one shown.
    QTRY_VERIFY_WITH_TIMEOUT(style->imagenCount->text() != before, 3000);
    const QString shown = style->imagenCount->text();
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(editor->currentViewController(), page<DataViewController>());
    // The part before the slash is the number of the style shown: "3/3" gives 3, which is its id
    // as well.
    QCOMPARE(StyleSingleton::shared().editingOrder->styleIdentifier, shown.section(QLatin1Char('/'), 0, 0).toLongLong());
    QCOMPARE(editor->pageControl()->currentPage(), 1);
    QVERIFY(previous->isEnabled() && next->isEnabled());

    // By keyboard, from inside a text field of the page: the modules page, and no further.
    auto *data = page<DataViewController>();
    data->titleTextField->setFocus();
    // The text goes in just before the key press. It reaches the sheet only if turning the page by
    // keyboard stores the page in the same way as the buttons do.
    data->titleTextField->setText(QStringLiteral("Por teclado"));
    QTest::keyClick(data->titleTextField, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(editor->currentViewController(), page<ModulesManagementController>());
    QCOMPARE(StyleSingleton::shared().editingOrder->title, QStringLiteral("Por teclado"));
    QCOMPARE(editor->pageControl()->currentPage(), 2);
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());
    // On the last page the key has nowhere to go, so the page stays and does not wrap round to the
    // first.
    QTest::keyClick(editor->currentViewController(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(editor->currentViewController(), page<ModulesManagementController>());

    // And back, a page at a time, to the style page, which shows the recorded style.
    QTest::keyClick(editor->currentViewController(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(editor->currentViewController(), page<DataViewController>());
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(editor->currentViewController(), style);
    QTRY_COMPARE_WITH_TIMEOUT(style->imagenCount->text(), shown, 3000);
    QVERIFY(!previous->isEnabled());
}

void TestSellingSheetEditor::dataPageShowsAndStoresDates()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    // The sheet keeps a date as text with the year first, and the button shows it day first with
    // slashes. An empty text shows as dashes.
    sheet.fromDate = QStringLiteral("2024-03-05");
    sheet.toDate = QString();
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    auto *data = page<DataViewController>();
    QCOMPARE(data->startingDate->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(data->endingDate->text(), QStringLiteral("--/--/--"));
    QCOMPARE(data->titleTextField->text(), sheet.title);
    // A typed title survives opening the date selector.
    data->titleTextField->setText(QStringLiteral("Nuevo título"));
    QTest::mouseClick(data->endingDate, Qt::LeftButton);
    // The title is already in the sheet while the selector is open, so filling the page again
    // afterwards cannot bring back the old one.
    QCOMPARE(StyleSingleton::shared().editingOrder->title, QStringLiteral("Nuevo título"));
    auto *selector = qobject_cast<DateSelectorViewController *>(editor->presentedViewController());
    QVERIFY(selector);
    // The selector carries a number that tells which of the two dates it was opened for. The
    // ending date uses 2.
    QCOMPARE(selector->identifier(), std::optional<int>(2));
    // The time of day leaves no trace: the sheet stores the day alone.
    selector->mainDatePicker()->setDate(QDateTime(QDate(2024, 4, 1), QTime(12, 0)));
    selector->selectDateAction(selector->acceptButton());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->presentedViewController(), 3000);
    QCOMPARE(data->endingDate->text(), QStringLiteral("01/04/2024"));
    QCOMPARE(StyleSingleton::shared().editingOrder->toDate, QStringLiteral("2024-04-01"));
    QVERIFY(editor->showNextPage());
    // Setting one date and leaving the page must not disturb the other, nor rewrite it in the
    // format shown on the button.
    QCOMPARE(StyleSingleton::shared().editingOrder->fromDate, QStringLiteral("2024-03-05"));
}

void TestSellingSheetEditor::closedDateSelectorEmptiesTheDate()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.fromDate = QStringLiteral("2024-03-05");
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    auto *data = page<DataViewController>();
    QTest::mouseClick(data->startingDate, Qt::LeftButton);
    auto *selector = qobject_cast<DateSelectorViewController *>(editor->presentedViewController());
    QVERIFY(selector);
    // The selector starts from the date the sheet already has.
    QCOMPARE(selector->dateToEdit()->date(), QDate(2024, 3, 5));
    // Dismissing is not a cancel that keeps the old value. It clears the date on the button and in
    // the sheet, where an empty text is stored.
    selector->dismissDateAction();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->presentedViewController(), 3000);
    QCOMPARE(data->startingDate->text(), QStringLiteral("--/--/--"));
    QCOMPARE(StyleSingleton::shared().editingOrder->fromDate, QString());
}

void TestSellingSheetEditor::pickedLogoIsADataUrlAndCanBeRemoved()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.distributionLogo = QString();
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    auto *data = page<DataViewController>();
    // isHidden() looks at the button's own state, so the answer does not depend on whether its
    // parents are on screen.
    QVERIFY(data->deleteLogo->isHidden());
    QTest::mouseClick(data->selectLogoButton, Qt::LeftButton);
    QVERIFY(data->imagePickerLogo());
    // Typed after the picker was opened and before a picture arrives. Showing the new logo must
    // not refill the text fields from the sheet.
    data->titleTextField->setText(QStringLiteral("Escrito antes de elegir"));
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // The picture is handed over directly, as the picker would do it, so no file dialog has to be
    // worked.
    data->imagePickerDidFinishPicking(picture);
    // A reference into the sheet being edited, so it shows later changes too. It is used for the
    // checks before the logo is deleted.
    const auto &logo = StyleSingleton::shared().editingOrder->distributionLogo;
    QVERIFY(logo);
    QVERIFY(logo->startsWith(QLatin1String("data:image/png;base64,")));
    // Base64 text may be broken into lines by some encoders; here it has to stay in one piece.
    QVERIFY(!logo->contains(QLatin1Char('\n')));
    QCOMPARE(customerLogoImage(*logo)->size(), QSize(40, 20));
    // The page shows the new logo itself, and what was typed meanwhile stays.
    QVERIFY(!data->logoImage().isNull());
    QVERIFY(!data->deleteLogo->isHidden());
    QCOMPARE(data->titleTextField->text(), QStringLiteral("Escrito antes de elegir"));

    QTest::mouseClick(data->deleteLogo, Qt::LeftButton);
    // Removing leaves no value at all, which differs from the empty text the sheet was opened
    // with.
    QCOMPARE(StyleSingleton::shared().editingOrder->distributionLogo, std::nullopt);
    QVERIFY(data->logoImage().isNull());
    QVERIFY(data->deleteLogo->isHidden());
    QVERIFY(editor->showNextPage());
    // Checked again after the page is left, as storing the page could have turned the missing logo
    // into an empty text.
    QCOMPARE(StyleSingleton::shared().editingOrder->distributionLogo, std::nullopt);
}

void TestSellingSheetEditor::sheetLogoOfAnyFormatIsShownAndKeptAsPng_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("JPEG");
    QTest::newRow("BMP") << QByteArray("BMP");
    // The empty format marks the row whose text does not decode to a picture.
    QTest::newRow("damaged") << QByteArray();
}

void TestSellingSheetEditor::sheetLogoOfAnyFormatIsShownAndKeptAsPng()
{
    QFETCH(QByteArray, format);
    QImage picture(30, 12, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 200));
    // The damaged row takes a ready-made text, and the others encode the same 30 by 12 picture in
    // the row's format.
    const QString text = format.isEmpty() ? TestImages::damagedDataText() : TestImages::dataText(picture, format.constData());
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.distributionLogo = text;
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    auto *data = page<DataViewController>();
    QVERIFY(data);
    const bool readable = !format.isEmpty();
    QCOMPARE(data->logoImage().isNull(), !readable);
    if (readable)
        QCOMPARE(data->logoImage().size(), picture.size());
    // isVisibleTo() asks whether the label would show if the page did, so it holds whatever the
    // state of the window.
    QCOMPARE(data->unreadableLogoLabel->isVisibleTo(data), !readable);
    // The delete button is offered for a damaged logo as well, since removing it is one way to get
    // rid of the text.
    QVERIFY(!data->deleteLogo->isHidden());

    // Leaving the page: a picture is written back as PNG; a text that gives none stays as
    // it was until a logo is picked or removed.
    QVERIFY(editor->showNextPage());
    const std::optional<QString> stored = StyleSingleton::shared().editingOrder->distributionLogo;
    QVERIFY(stored);
    if (!readable) {
        QCOMPARE(*stored, text);
        return;
    }
    QVERIFY(stored->startsWith(QLatin1String("data:image/png;base64,")));
    // The format is read from the encoded data too, because the prefix alone would not show that a
    // JPEG had been re-encoded.
    QCOMPARE(TestImages::dataTextFormat(*stored), QByteArray("png"));
    QCOMPARE(customerLogoImage(*stored)->size(), picture.size());
    // JPEG loses detail, so its pixels cannot be compared and the size has to do. BMP keeps them,
    // and both images are brought to one pixel format because QImage compares that as well.
    if (format == "BMP")
        QCOMPARE(customerLogoImage(*stored)->convertToFormat(QImage::Format_RGB32), picture);
}

void TestSellingSheetEditor::emptyEmailsAreStoredAsEmptyTexts()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    // The three texts start without a value. Passing through the data page turns them into empty
    // texts, which std::optional tells apart from nullopt.
    sheet.emailToSend2.reset();
    sheet.emailToSend3.reset();
    sheet.freeText.reset();
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    const SellingSheetOrder &stored = *StyleSingleton::shared().editingOrder;
    QCOMPARE(stored.emailToSend2, std::optional<QString>(QString()));
    QCOMPARE(stored.emailToSend3, std::optional<QString>(QString()));
    QCOMPARE(stored.freeText, std::optional<QString>(QString()));
}

void TestSellingSheetEditor::modulesLoadAndChange_data()
{
    QTest::addColumn<Items>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Numbers>("numbers");
    QTest::addColumn<QStringList>("references");

    // Listed out of order on purpose: by position they are 5, 7 and 9. Loading sorts them and
    // gives identifiers 1 to 3 and positions 0 to 2, while the references keep the old numbers.
    const Items three{module(9, 2, 103, 1, 10), module(5, 0, 203, 1, 20), module(7, 1, 303, 1, 30)};
    QTest::newRow("loading renumbers") << three << "" << Numbers{{1, 0}, {2, 1}, {3, 2}}
                                       << QStringList{"REF-5", "REF-7", "REF-9"};
    // Both sit at position 4, so a sort that is not stable could swap them.
    const Items equal{module(1, 4, 103, 1, 10), module(2, 4, 203, 1, 20)};
    QTest::newRow("equal positions keep their order") << equal << "" << Numbers{{1, 0}, {2, 1}}
                                                      << QStringList{"REF-1", "REF-2"};
    // The new module takes the next identifier, 4, and the next position, 3.
    QTest::newRow("a new module") << three << "new" << Numbers{{1, 0}, {2, 1}, {3, 2}, {4, 3}}
                                  << QStringList{"REF-5", "REF-7", "REF-9", "NUEVO"};
    // On an empty sheet the expected pair is identifier 1 and position 1, unlike a loaded first
    // module, which gets position 0.
    QTest::newRow("a first module") << Items{} << "new" << Numbers{{1, 1}} << QStringList{"NUEVO"};
    // Deleting does not renumber: the modules left keep identifiers 1 and 3 and positions 0 and 2,
    // with a gap between them.
    QTest::newRow("delete the second") << three << "delete 1" << Numbers{{1, 0}, {3, 2}}
                                       << QStringList{"REF-5", "REF-9"};
    // Moving rewrites the positions to 0, 1 and 2, but identifiers travel with their modules. Row
    // 0 goes to the end, so identifier 1 is now last.
    QTest::newRow("move the first to the end") << three << "move 0 2" << Numbers{{2, 0}, {3, 1}, {1, 2}}
                                               << QStringList{"REF-7", "REF-9", "REF-5"};
    QTest::newRow("edit the third") << three << "edit 3" << Numbers{{1, 0}, {2, 1}, {3, 2}}
                                    << QStringList{"REF-5", "REF-7", "CAMBIADO"};
}

void TestSellingSheetEditor::modulesLoadAndChange()
{
    QFETCH(Items, stored);
    QFETCH(QString, action);
    QFETCH(Numbers, numbers);
    QFETCH(QStringList, references);

    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    sheet.items = stored;
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    auto *modules = page<ModulesManagementController>();
    QVERIFY(modules);
    TableView *table = modules->modulesListTableView;
    // The table has to be in editing mode for the rows to be dragged.
    QVERIFY(table->isEditing());

    // The first word picks the branch and the rest are its numbers. "delete" and "move" count rows
    // from 0, while "edit" takes an identifier. An action that matches no branch leaves the
    // modules as they were loaded.
    const QStringList words = action.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("new")) {
        QTest::mouseClick(modules->newModuleButton, Qt::LeftButton);
        auto *moduleEditor = qobject_cast<ModifySingleModuleViewController *>(editor->presentedViewController());
        QVERIFY(moduleEditor);
        // The title shows the number the module will get, one more than the sheet has: 4 for three
        // modules, 1 for an empty sheet.
        QCOMPARE(moduleEditor->moduleTitleLabel->text(), QStringLiteral("Módulo %1").arg(stored.size() + 1));
        moduleEditor->leftBottleBoxNumber->setText(QStringLiteral("2"));
        // A new module starts with the second bottle switched on, which would also ask for a
        // second box count.
        moduleEditor->secondaryBottleSwitch->setChecked(false);
        // The price is typed with a decimal comma.
        moduleEditor->modulePriceTextField->setText(QStringLiteral("12,5"));
        moduleEditor->moduleReferenceTextField->setText(QStringLiteral("NUEVO"));
        moduleEditor->saveChangesAndDismissAction();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->presentedViewController(), 3000);
    } else if (words.first() == QLatin1String("delete")) {
        auto *cell = qobject_cast<SingleModuleTableViewCell *>(table->cellForRowAt(IndexPath{0, words.at(1).toInt()}));
        QTest::mouseClick(cell->deleteButton, Qt::LeftButton);
    } else if (words.first() == QLatin1String("move")) {
        // The row must offer its handle before the drag is tried.
        QVERIFY(table->reorderControl(IndexPath{0, words.at(1).toInt()}));
        QVERIFY(table->moveRowByUser(IndexPath{0, words.at(1).toInt()}, IndexPath{0, words.at(2).toInt()}));
    } else if (words.first() == QLatin1String("edit")) {
        // The cell is searched by the module's identifier, not by row, so the step does not lean
        // on the order it is meant to check.
        SingleModuleTableViewCell *cell = nullptr;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto *candidate = qobject_cast<SingleModuleTableViewCell *>(table->cellForRowAt(IndexPath{0, row}));
            if (candidate && candidate->module()->identifier == words.at(1).toInt())
                cell = candidate;
        }
        QVERIFY(cell);
        QTest::mouseClick(cell->editButton, Qt::LeftButton);
        auto *moduleEditor = qobject_cast<ModifySingleModuleViewController *>(editor->presentedViewController());
        QVERIFY(moduleEditor);
        QCOMPARE(moduleEditor->moduleTitleLabel->text(), QStringLiteral("Módulo %1").arg(words.at(1)));
        moduleEditor->moduleReferenceTextField->setText(QStringLiteral("CAMBIADO"));
        moduleEditor->saveChangesAndDismissAction();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->presentedViewController(), 3000);
    }

    // The leading :: reaches the helper function, because the fetched column named numbers hides
    // it in this scope.
    QCOMPARE(::numbers(*modules->modulesList), numbers);
    // The visible cells are read as well as the list, since a table that was not refreshed would
    // still show the old rows.
    QStringList shown;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        auto *cell = qobject_cast<SingleModuleTableViewCell *>(table->cellForRowAt(IndexPath{0, row}));
        QVERIFY(cell);
        shown.append(cell->moduleNumberLabel->text());
    }
    QCOMPARE(shown, references);
    // Leaving the page hands the modules, in their order, to the sheet.
    QVERIFY(editor->showPreviousPage());
    // The sheet gets the numbers exactly as they stand on the page. The gap left by a deletion is
    // still there.
    QCOMPARE(::numbers(StyleSingleton::shared().editingOrder->items), numbers);
}

void TestSellingSheetEditor::bottlePrice_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("bottlePrice");

    // Format 103 has 24 bottles to a box, so 2 boxes hold 48 and each bottle comes to 30 / 48, or
    // 0.625.
    QTest::newRow("30 over 48 bottles") << module(1, 0, 103, 2, 30) << "2 - Velmo Especial tercio" << false
                                        << AppFormatter::shared().currencyFormatter.string(30.0 / 48);
    // A format that is not sold in bottles has no price per bottle, so a dash is shown.
    QTest::newRow("not a bottle") << module(1, 0, 101, 2, 30) << "2 - Velmo Especial cana" << false << "-";
    // One box of each format gives 24 + 24 bottles, and 48 over 48 is exactly 1.
    QTest::newRow("two bottle formats") << module(1, 0, 103, 1, 48, 504, 1) << "1 - Velmo Especial tercio" << true
                                        << AppFormatter::shared().currencyFormatter.string(1.0);
    // When the second format has no bottle count the total is unknown, so a dash is shown rather
    // than a price worked out from the first format alone.
    QTest::newRow("second without bottles per box") << module(1, 0, 103, 1, 48, 201, 1) << "1 - Velmo Especial tercio"
                                                    << true << "-";
}

void TestSellingSheetEditor::bottlePrice()
{
    QFETCH(Item, item);
    QFETCH(QString, content);
    QFETCH(bool, second);
    QFETCH(QString, bottlePrice);
    // The cell is filled on its own, without a table or a sheet being edited.
    SingleModuleTableViewCell cell;
    cell.setModule(item);
    QCOMPARE(cell.firstBottleContentLabel->text(), content);
    QCOMPARE(cell.secondBottleStack->isHidden(), !second);
    QCOMPARE(cell.bottlePriceLabel->text(), bottlePrice);
    QCOMPARE(cell.modulePriceLabel->text(), AppFormatter::shared().currencyFormatter.string(item.price));
    // The edit button carries the identifier of its module, which stays right when rows are moved.
    QCOMPARE(cell.editButton->property("tag").toLongLong(), item.identifier);
}

void TestSellingSheetEditor::savingANewSheetWritesOneDraft()
{
    SellingSheetOrder sheet = SellingSheetOrderListManagerViewController::blankOrder();
    sheet.orderName = QStringLiteral("Nueva");
    sheet.title = QStringLiteral("Título");
    sheet.emailToSend1 = QStringLiteral("a@example.com");
    // The positions are the reverse of the list order, so the stored draft also shows that modules
    // are sorted and renumbered on their way through the page.
    sheet.items = {module(1, 1, 103, 2, 30), module(2, 0, 203, 1, 20)};
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    auto *modules = page<ModulesManagementController>();
    // Replaces the clock before the click, because the name of a new draft is made from the time
    // of saving.
    modules->currentDate = [this] { return clock; };
    QTest::mouseClick(modules->saveButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!base->presentedViewController(), 3000);
    QVERIFY(fixture.alerts->isEmpty());
    const QString name = QStringLiteral("2026-12-15-11-30-00.qzd");
    QCOMPARE(SellingSheetFixture::draftFiles(), QStringList{name});
    const QByteArray bytes = SellingSheetFixture::draftBytes(name);
    // The draft is written as compact JSON, in one line.
    QVERIFY(!bytes.contains('\n'));
    const QJsonObject stored = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(stored.value(QStringLiteral("save")), QJsonValue(true));
    // The sheet has no number from the server, and the draft says so with an id of 0.
    QCOMPARE(stored.value(QStringLiteral("id")), QJsonValue(0));
    const auto draft = SellingSheetFixture::draft(name);
    QCOMPARE(::numbers(draft->items), (Numbers{{1, 0}, {2, 1}}));
    // Format 203 was given second but at position 0, so it comes out first.
    QCOMPARE(draft->items.first().productIdentifier1, 203);
    // Saving a new sheet does not leave its file name behind in the singleton.
    QCOMPARE(StyleSingleton::shared().orderFilename, std::nullopt);
}

void TestSellingSheetEditor::savingAnOpenedDraftRewritesIt()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Guardada"));
    QVERIFY(SellingSheetFixture::writeDraft(QStringLiteral("g.qzd"), sheet));
    QVERIFY(openEditor(sheet, QStringLiteral("g.qzd")));
    QVERIFY(editor->showNextPage());
    // The change is made on the data page and saved from the modules page, so it has to travel
    // through the sheet in StyleSingleton.
    page<DataViewController>()->titleTextField->setText(QStringLiteral("Cambiado"));
    QVERIFY(editor->showNextPage());
    QTest::mouseClick(page<ModulesManagementController>()->saveButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!base->presentedViewController(), 3000);
    // Still a single file: the name the sheet was opened with is used again and no second one is
    // made from the clock.
    QCOMPARE(SellingSheetFixture::draftFiles(), QStringList{"g.qzd"});
    QCOMPARE(SellingSheetFixture::draft(QStringLiteral("g.qzd"))->title, QStringLiteral("Cambiado"));
}

void TestSellingSheetEditor::anInvalidSheetIsNotSaved()
{
    SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    // The title stays empty through the data page, because its text field is empty as well when
    // the page stores its values.
    sheet.title.clear();
    QVERIFY(openEditor(sheet));
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    QTest::mouseClick(page<ModulesManagementController>()->saveButton, Qt::LeftButton);
    // Read straight after the click without waiting, so the check of the sheet has to finish
    // within the click.
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El título está vacío.\n"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"OK"});
    QVERIFY(base->presentedViewController());
    QVERIFY(SellingSheetFixture::draftFiles().isEmpty());
}

void TestSellingSheetEditor::aFailedWriteKeepsTheEditorOpen()
{
    // The draft it came from has gone meanwhile.
    const SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Hoja"));
    // setUp() emptied the drafts folder and no file of this name was written, so the save has
    // nothing to rewrite.
    QVERIFY(openEditor(sheet, QStringLiteral("desaparecida.qzd")));
    QVERIFY(editor->showNextPage());
    QVERIFY(editor->showNextPage());
    QTest::mouseClick(page<ModulesManagementController>()->saveButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No se ha podido guardar el pedido en disco."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"OK"});
    QVERIFY(base->presentedViewController());
    // The sheet is still held, so the work is not lost when the write fails.
    QVERIFY(StyleSingleton::shared().editingOrder);
    // A failed rewrite must not fall back on creating the file under the old name or a new one.
    QVERIFY(SellingSheetFixture::draftFiles().isEmpty());
}

void TestSellingSheetEditor::aFullDiskKeepsTheEditorOpenAndSaysSo_data()
{
    // The draft the sheet was opened from, if any.
    QTest::addColumn<QString>("opened");
    QTest::newRow("a new sheet") << QString();
    QTest::newRow("an opened draft") << QStringLiteral("g.qzd");
}

void TestSellingSheetEditor::aFullDiskKeepsTheEditorOpenAndSaysSo()
{
    QFETCH(QString, opened);
    // Lives until the end of this function, so it is gone before cleanup() empties the drafts
    // folder.
    SmallDisk disk(OrderDiskManager::shared().ordersDirectoryURL());
    // Where the small disk cannot be set up the row is skipped with the reason, not failed.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    // The order folders, made anew on the small disk.
    OrderDiskManager{};
    const SellingSheetOrder sheet = SellingSheetFixture::sheet(QStringLiteral("Guardada"));
    if (!opened.isEmpty())
        QVERIFY(SellingSheetFixture::writeDraft(opened, sheet));
    QVERIFY(openEditor(sheet, opened.isEmpty() ? std::nullopt : std::optional(opened)));
    QVERIFY(editor->showNextPage());
    page<DataViewController>()->titleTextField->setText(QStringLiteral("Cambiado"));
    QVERIFY(editor->showNextPage());
    // The disk is filled at the last moment. The draft had to be written while there was room, and
    // the editor had to open as usual.
    QVERIFY2(disk.refuse(SmallDisk::Refusal::full), qPrintable(disk.why()));
    QTest::mouseClick(page<ModulesManagementController>()->saveButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("No hay espacio suficiente en el dispositivo. El pedido no se ha guardado."));
    QVERIFY(base->presentedViewController());
    // A new sheet leaves no file behind, not even an empty one, and an opened draft is neither
    // lost nor doubled.
    QCOMPARE(SellingSheetFixture::draftFiles(), opened.isEmpty() ? QStringList() : QStringList{opened});
    // The draft can still be read and has its old title, "Ofertas", so the failed save did not
    // touch the content already on disk.
    if (!opened.isEmpty())
        QCOMPARE(SellingSheetFixture::draft(opened)->title, sheet.title);
}

void TestSellingSheetEditor::aSavedSheetShowsInTheListAndOpensAgain()
{
    auto *list = new SellingSheetOrderListManagerViewController;
    window = SellingSheetFixture::showInWindow(list);
    // Waits until the list screen has asked the peer for its orders, so the screen is at work
    // before the button is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(QStringLiteral("sellingSheetOrderListURL")).size(), 1, 5000);
    QTest::mouseClick(list->newOrderButton, Qt::LeftButton);
    // The list opens the editor itself here, so openEditor() is not used. The member has to be set
    // by hand because page() searches through it.
    editor = qobject_cast<OrderSheetFatherController *>(list->presentedViewController());
    QVERIFY(editor);
    QVERIFY(editor->showNextPage());
    auto *data = page<DataViewController>();
    data->sheetNameTextField->setText(QStringLiteral("Desde la lista"));
    data->titleTextField->setText(QStringLiteral("Ofertas"));
    // The address goes into the second field and the first is left as it is, so the save shows
    // that this is accepted.
    data->emailTextField2->setText(QStringLiteral("bar@example.com"));
    QVERIFY(editor->showNextPage());
    QTest::mouseClick(page<ModulesManagementController>()->saveButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!list->presentedViewController(), 3000);
    // The list comes back on screen and finds the new draft.
    QTRY_COMPARE_WITH_TIMEOUT(list->ordersFromDisk.size(), 1, 5000);
    QCOMPARE(list->ordersFromDisk.first().order.orderName, QStringLiteral("Desde la lista"));
    QCOMPARE(list->ordersFromDisk.first().order.emailToSend2, std::optional<QString>(QStringLiteral("bar@example.com")));
}

// Shows the module editor over a plain screen, without the modules page. Without an item it acts
// as for a new module and uses the number 4; with one, the title shows the item's own identifier.
ModifySingleModuleViewController *TestSellingSheetEditor::openModuleEditor(const std::optional<Item> &item)
{
    base = new ViewController;
    window = SellingSheetFixture::showInWindow(base);
    auto *moduleEditor = new ModifySingleModuleViewController;
    // Set before present(), because the callers read the filled fields right after it, without
    // waiting.
    moduleEditor->module = item;
    moduleEditor->moduleNumber = 4;
    moduleEditor->identifierToUse = 4;
    base->present(moduleEditor);
    return moduleEditor;
}

void TestSellingSheetEditor::moduleEditorPricePerBottle()
{
    // 36 over 2 boxes of 24 bottles.
    auto *moduleEditor = openModuleEditor(module(3, 0, 103, 2, 36));
    QCOMPARE(moduleEditor->moduleTitleLabel->text(), QStringLiteral("Módulo 3"));
    QCOMPARE(moduleEditor->leftBottleBrandLabel->text(), QStringLiteral("Velmo Especial"));
    QCOMPARE(moduleEditor->leftBottleFormatLabel->text(), QStringLiteral("24 x tercio"));
    QCOMPARE(moduleEditor->leftBottleBoxNumber->text(), QStringLiteral("2"));
    QCOMPARE(moduleEditor->modulePriceTextField->text(), QStringLiteral("36"));
    QVERIFY(!moduleEditor->secondaryBottleSwitch->isChecked());
    QVERIFY(!moduleEditor->rightBottleBoxNumber->isEnabled());
    // 2 boxes of 24 are 48 bottles, and 36 / 48 is 0.75.
    QCOMPARE(moduleEditor->pricePerBottleTextField->text(), QStringLiteral("0,75"));
    // The old count is selected so that the typed 3 replaces it; otherwise the two digits would
    // stand side by side. The price follows while typing: 36 / 72 is 0.5.
    moduleEditor->leftBottleBoxNumber->selectAll();
    QTest::keyClicks(moduleEditor->leftBottleBoxNumber, QStringLiteral("3"));
    QCOMPARE(moduleEditor->pricePerBottleTextField->text(), QStringLiteral("0,5"));
}

void TestSellingSheetEditor::moduleEditorSaveMessages()
{
    auto *moduleEditor = openModuleEditor(std::nullopt);
    QCOMPARE(moduleEditor->moduleTitleLabel->text(), QStringLiteral("Módulo 4"));
    // A new module starts with two bottles, so the second count is checked as well.
    QVERIFY(moduleEditor->secondaryBottleSwitch->isChecked());
    moduleEditor->leftBottleBoxNumber->setText(QStringLiteral("2"));
    moduleEditor->rightBottleBoxNumber->clear();
    moduleEditor->modulePriceTextField->setText(QStringLiteral("0"));
    moduleEditor->saveChangesAndDismissAction();
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Información"));
    // The first count of 2 is valid and is not mentioned. The other two messages are joined by a
    // line break, with none after the last.
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("El número de cajas secundario no es correcto.\nEl precio del módulo no es correcto."));
    QVERIFY(base->presentedViewController());
    // A count past what 64 bits hold is no count.
    moduleEditor->leftBottleBoxNumber->setText(QStringLiteral("99999999999999999999"));
    moduleEditor->rightBottleBoxNumber->setText(QStringLiteral("1"));
    moduleEditor->modulePriceTextField->setText(QStringLiteral("5"));
    moduleEditor->saveChangesAndDismissAction();
    // The second count and the price are valid this time, so the message names the first count
    // alone.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El número de cajas primario no es correcto."));
}

void TestSellingSheetEditor::moduleEditorSwitchOffHandsBackOneBottle()
{
    // Starts with two formats and position 5, so the checks below can show what is dropped and
    // what is kept.
    auto *moduleEditor = openModuleEditor(module(2, 5, 103, 1, 10, 203, 4));
    QVERIFY(moduleEditor->secondaryBottleSwitch->isChecked());
    QCOMPARE(moduleEditor->rightBottleBoxNumber->text(), QStringLiteral("4"));
    moduleEditor->secondaryBottleSwitch->setChecked(false);
    moduleEditor->moduleReferenceTextField->clear();
    // The unwind finds no modules page here; the built module stays on the screen.
    moduleEditor->saveChangesAndDismissAction();
    QVERIFY(fixture.alerts->isEmpty());
    QVERIFY(moduleEditor->module);
    QCOMPARE(moduleEditor->module->identifier, 2);
    // The module comes back with position 0 although it went in with 5. The place in the list is
    // the business of the modules page: the edit row of modulesLoadAndChange ends with the third
    // module still at position 2.
    QCOMPARE(moduleEditor->module->position, 0);
    QCOMPARE(moduleEditor->module->productIdentifier1, 103);
    // Switching off clears both the format and the box count, although the count field had 4 in
    // it.
    QCOMPARE(moduleEditor->module->productIdentifier2, std::nullopt);
    QCOMPARE(moduleEditor->module->productBox2, std::nullopt);
    // A cleared reference is stored as an empty text, not as a missing value.
    QCOMPARE(moduleEditor->module->promotionCode, std::optional<QString>(QString()));
}

void TestSellingSheetEditor::moduleEditorTypingFilter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Tags 1 and 11 are the two box counts, 2 is the price and 21 the reference.
    QTest::newRow("boxes, digits") << 1 << "12" << true;
    QTest::newRow("boxes, a letter") << 1 << "1a" << false;
    QTest::newRow("boxes, a fraction") << 11 << "1,5" << false;
    // An empty text has to pass, otherwise the last digit could not be deleted.
    QTest::newRow("boxes, empty") << 11 << "" << true;
    // One more than the largest signed 64-bit number, which the next row accepts.
    QTest::newRow("boxes, past 64 bits") << 1 << "9223372036854775808" << false;
    QTest::newRow("boxes, the largest") << 1 << "9223372036854775807" << true;
    QTest::newRow("price, decimal comma") << 2 << "12,5" << true;
    // An exponent is not accepted, even half typed, though number parsers often take one.
    QTest::newRow("price, a letter") << 2 << "12e" << false;
    QTest::newRow("reference, anything") << 21 << "2x1 ¡ya!" << true;
    // A tag that belongs to none of these fields is refused whatever the text is.
    QTest::newRow("other field") << 5 << "1" << false;
}

void TestSellingSheetEditor::moduleEditorTypingFilter()
{
    QFETCH(int, tag);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The filter is a static function of tag and text, so no module editor has to be opened for
    // it.
    QCOMPARE(ModifySingleModuleViewController::acceptsText(tag, text), accepted);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// below it.
QTEST_MAIN(TestSellingSheetEditor)
#include "tst_sellingsheeteditor.moc"
