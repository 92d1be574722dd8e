/*
 * Taps the tiles of the brochure configuration screen and the standalone product tile, then checks
 * that the order and what the tiles show agree. The screen tests go through openScreen(), which
 * adjusts the fixture's parameters, makes an order and gives that order to the screen before the
 * window shows it, so any parameter a test needs must be set before that call. The product tile
 * tests build a tile without a screen and, where selection matters, link it to an order through a
 * delegate. init() makes a new fixture for each test, so parameters set in one don't carry over to
 * the next.
 */
#include "brochure/editing/EditingFixture.h"
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/RecordingAlertPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Passes questions to the order, refusing every change while `refuse` is set, as the
// product list does at its limits.
class GatedDelegate : public SelectHighlightCheckerDelegate {
public:
    explicit GatedDelegate(BrochureIntermediateData &order) : m_order(order) {}
    bool refuse = false;
    bool selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier) override
    {
        // While `refuse` is set the && stops before the order is asked, so the order stays as it
        // was and the tile gets false.
        return !refuse && m_order.selectProduct(select, productIdentifier, brandIdentifier);
    }
    std::optional<bool> isProductFormatSelected(qint64 productIdentifier, qint64 brandIdentifier) const override
    {
        // Reading isn't gated: after a refused change the tile can still ask for the order's real
        // state.
        return m_order.isProductFormatSelected(productIdentifier, brandIdentifier);
    }

private:
    // Held by reference, so the order has to outlive the delegate.
    BrochureIntermediateData &m_order;
};

template <class Tile>
QList<Tile *> tiles(QWidget *row)
{
    return TileAppearance::tilesOf<Tile>(row);
}

}

class TestSelectableTiles : public QObject {
    Q_OBJECT

    std::unique_ptr<EditingFixture> fixture;
    std::shared_ptr<BrochureIntermediateData> order;
    std::unique_ptr<AppWindow> window;

    BrochureConfigurationViewController *openScreen(BrochureType kind)
    {
        // These three fields are overwritten on each call, so a value a test gave them earlier is
        // lost. menuFormatPrintIds is left alone, which lets the print format tests set it
        // beforehand.
        fixture->parameters(kind).withOptionUploadMenu = false;
        fixture->parameters(kind).minimumOrderQuantity = 10;
        fixture->parameters(kind).allowNotSelectPaperBrouchure = true;
        fixture->section = SectionIdentifier::Brochure(kind);
        order = fixture->makeOrder();
        // Paper starts switched on, so a single click on the screen's paper switch turns it off.
        order->includePaperBrochureTmp = true;
        auto *screen = new BrochureConfigurationViewController;
        screen->session = fixture->source();
        // The lambda captures this local copy of the pointer. Naming the member instead would
        // capture `this` and return whichever order the test object holds at the time of the call.
        auto current = order;
        screen->orderSource = [current] { return current; };
        window = std::make_unique<AppWindow>();
        window->setRootViewController(screen);
        window->show();
        return screen;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init() clears the documents, so that paths taken from
        // QStandardPaths lead to its test locations and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        AlertPresenter::installShared(std::make_shared<RecordingAlertPresenter>());
    }
    void init()
    {
        EditingFixture::clearDocuments();
        fixture = std::make_unique<EditingFixture>();
    }
    // The window goes while the fixture that supplied the screen's session still exists; init()
    // replaces the fixture only afterwards.
    void cleanup() { window.reset(); }

    void printFormatsAreRadioButtons()
    {
        fixture->parameters(BrochureType::beer).menuFormatPrintIds = QList<qint64>{1, 2};
        auto *screen = openScreen(BrochureType::beer);
        const auto cards = tiles<SelectableMenuFormatPrint>(screen->menuFormatPrintElementsRowStack);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->elementSecondLabel->text(), QStringLiteral("Díptico A4"));
        QCOMPARE(cards[1]->elementSecondLabel->text(), QString()); // A5 has no description

        for (int round = 0; round < 2; ++round) { // a second tap keeps the card chosen
            cards[1]->selectButton->click();
            QVERIFY(order->selectedMenuFormatPrintIdentifier == 2);
            QVERIFY(cards[1]->isSelected);
            QVERIFY(!cards[1]->selectedFrameView->isHidden());
            QCOMPARE(TileAppearance::labelColour(cards[1]->elementFirstLabel), TileAppearance::markedColour());
            QCOMPARE(TileAppearance::labelColour(cards[1]->elementSecondLabel), TileAppearance::markedColour());
            QVERIFY(!cards[0]->isSelected);
        }
        // Choosing the other card has to undo every mark on the first: its flag, its frame and its
        // label colour.
        cards[0]->selectButton->click();
        QVERIFY(cards[0]->isSelected);
        QVERIFY(!cards[1]->isSelected);
        QVERIFY(cards[1]->selectedFrameView->isHidden());
        QCOMPARE(TileAppearance::labelColour(cards[1]->elementFirstLabel), TileAppearance::unmarkedColour());
    }

    void printFormatsOfferedByTheKind_data()
    {
        QTest::addColumn<std::optional<QList<qint64>>>("offered");
        QTest::addColumn<int>("cards");
        QTest::newRow("one of two") << std::optional<QList<qint64>>(QList<qint64>{2}) << 1;
        // A missing list and an empty one are separate rows because both must give no cards;
        // neither may be taken to mean that all formats are offered.
        QTest::newRow("none listed") << std::optional<QList<qint64>>() << 0;
        QTest::newRow("empty list") << std::optional<QList<qint64>>(QList<qint64>{}) << 0;
    }
    void printFormatsOfferedByTheKind()
    {
        QFETCH(std::optional<QList<qint64>>, offered);
        QFETCH(int, cards);
        fixture->parameters(BrochureType::beer).menuFormatPrintIds = offered;
        auto *screen = openScreen(BrochureType::beer);
        QCOMPARE(tiles<SelectableMenuFormatPrint>(screen->menuFormatPrintElementsRowStack).size(), cards);
        // The flag and the pane must follow the card count: {2} gives one card, a true flag and a
        // pane that isn't hidden, while no cards hide the whole pane.
        QCOMPARE(screen->showMenuFormatPrint, cards > 0);
        QCOMPARE(screen->menuFormatPrintPaneStackView->isHidden(), cards == 0);
    }

    void formatTypeRebuildsTheBlackboardChoices()
    {
        auto *screen = openScreen(BrochureType::chalkboard);
        // These pointers are used until the end of the test, so the format type tiles must survive
        // the rebuild that their own taps cause.
        const auto types = tiles<SelectableFormatType>(screen->blackboardFormatTypeElementsRowStack);
        QCOMPARE(types.size(), 2);
        types[0]->selectButton->click();
        QVERIFY(order->selectedFormatTypeIdentifier == 1);
        QVERIFY(types[0]->isSelected);
        QVERIFY(!types[1]->isSelected);

        // Type 1 has a vertical format (size 1) and a horizontal one (size 2).
        auto row1 = tiles<SelectableFormat>(screen->orientationElementsRow1Stack);
        // Both rows are read after the type was tapped, since tiles fetched earlier could be ones
        // the rebuild has replaced.
        auto row2 = tiles<SelectableFormat>(screen->orientationElementsRow2Stack);
        QCOMPARE(row1.size(), 1);
        QCOMPARE(row2.size(), 1);
        QVERIFY(!row1[0]->isSelected && !row2[0]->isSelected);
        QCOMPARE(screen->blackboardTypePicker->count(), 2);

        // The two orientation cards sit in different rows but form one choice, so selecting either
        // must clear the other.
        row2[0]->selectButton->click();
        QVERIFY(order->selectedFormatIdentifier == 2);
        QVERIFY(row2[0]->isSelected);
        row1[0]->selectButton->click();
        QVERIFY(order->selectedFormatIdentifier == 1);
        QVERIFY(row1[0]->isSelected);
        QVERIFY(!row2[0]->isSelected);
        QCOMPARE(TileAppearance::labelColour(row2[0]->elementFirstLabel), TileAppearance::unmarkedColour());

        // Another format type drops the orientation and the blackboard type.
        screen->blackboardTypePicker->setCurrentIndex(1);
        // The picker's new value is checked in the order only after this save. Index 1 is the
        // second entry and arrives as identifier 2, so index and identifier are not the same
        // number.
        screen->saveSelectionsToOrder();
        QVERIFY(order->selectedBlackboardTypeIdentifier == 2);
        types[1]->selectButton->click();
        QVERIFY(order->selectedFormatIdentifier == std::nullopt);
        QVERIFY(order->selectedBlackboardTypeIdentifier == std::nullopt);
        QVERIFY(types[1]->isSelected);
        QVERIFY(!types[0]->isSelected);
    }

    void orientationCardsGreyWithoutPaper()
    {
        auto *screen = openScreen(BrochureType::chalkboard);
        order->selectBlackboardFormatType(1);
        // The format type was set on the order directly, without a tap on a tile; hiding and
        // showing the window gives the screen the occasion to show cards for it.
        window->hide();
        window->show();
        const auto row1 = tiles<SelectableFormat>(screen->orientationElementsRow1Stack);
        QCOMPARE(row1.size(), 1);
        QVERIFY(row1[0]->isEnabled());
        screen->paperBrochureSwitch->click();
        QVERIFY(!row1[0]->isEnabled());
        // A missing property would convert to 0 and fail here, so this also proves that the card
        // sets it.
        QCOMPARE(row1[0]->property("alpha").toDouble(), 0.7);
    }

    void productTileTogglesThroughItsDelegate()
    {
        fixture->section = SectionIdentifier::Brochure(BrochureType::beer);
        order = fixture->makeOrder();
        // Declared before the tile and therefore destroyed after it, which keeps the tile's
        // pointer to it valid.
        GatedDelegate delegate(*order);
        SelectableHighlightableElement tile;
        tile.userPriorityProducts = QSet<qint64>{};
        tile.updatePriorityMark(101);
        tile.identifiers = SelectableHighlightableElement::Identifiers{101, 1};
        tile.delegate = &delegate;
        // Comes after the identifiers and the delegate are set, as the tile needs both to learn
        // whether its product is selected.
        tile.refreshSelection();
        QVERIFY(!tile.isSelected);

        tile.selectButton->click();
        QVERIFY(tile.isSelected);
        // The tile is never shown, so isVisible() would be false in either case; isHidden()
        // reports the frame's own state.
        QVERIFY(!tile.selectedFrameView->isHidden());
        // The answer is an optional: comparing it with true fails for an empty answer as well as
        // for false.
        QVERIFY(order->isProductFormatSelected(101, 1) == true);
        // Priority, not selection, colours the label.
        QCOMPARE(TileAppearance::labelColour(tile.elementLabel), TileAppearance::unmarkedColour());

        // The refused tap is a deselection. The tile must stay selected like the order, which
        // shows that it follows the delegate's answer and doesn't simply flip.
        delegate.refuse = true;
        tile.selectButton->click();
        QVERIFY(tile.isSelected);
        QVERIFY(order->isProductFormatSelected(101, 1) == true);
        delegate.refuse = false;
        tile.selectButton->click();
        QVERIFY(!tile.isSelected);
        QVERIFY(tile.selectedFrameView->isHidden());
    }

    void priorityMark_data()
    {
        QTest::addColumn<std::optional<QSet<qint64>>>("priority");
        QTest::addColumn<bool>("marked");
        QTest::newRow("priority product") << std::optional<QSet<qint64>>(QSet<qint64>{101, 5}) << true;
        QTest::newRow("other products") << std::optional<QSet<qint64>>(QSet<qint64>{5}) << false;
        QTest::newRow("empty set") << std::optional<QSet<qint64>>(QSet<qint64>{}) << false;
        QTest::newRow("no set") << std::optional<QSet<qint64>>() << false;
    }
    void priorityMark()
    {
        QFETCH(std::optional<QSet<qint64>>, priority);
        QFETCH(bool, marked);
        SelectableHighlightableElement tile;
        tile.userPriorityProducts = priority;
        // No identifiers or delegate are set, so the mark rests on the set and the number alone:
        // {101, 5} contains 101 and marks the tile, {5} doesn't.
        tile.updatePriorityMark(101);
        QCOMPARE(!tile.elementPicosImage->isHidden(), marked);
        QCOMPARE(TileAppearance::labelColour(tile.elementLabel),
                 marked ? TileAppearance::markedColour() : TileAppearance::unmarkedColour());
    }

    void aWidePictureShowsWholeInANarrowTile()
    {
        // A picture twice as wide as the tile, with blue bands at both edges.
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < picture.height(); ++y) {
            // Each pass paints x and its mirror, from 0 and 159 to 11 and 148. Scaled from 160 to
            // 80 pixels, a 12-pixel band still covers about 6.
            for (int x = 0; x < 12; ++x) {
                picture.setPixel(x, y, qRgb(0, 0, 255));
                picture.setPixel(picture.width() - 1 - x, y, qRgb(0, 0, 255));
            }
        }
        QWidget frame;
        auto *layout = new QHBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *tile = new SelectableHighlightableElement(&frame);
        tile->setFixedWidth(80);
        layout->addWidget(tile);
        layout->addStretch(1);
        frame.resize(300, 240);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        tile->imageView->setPixmap(QPixmap::fromImage(picture));
        // Lets pending layout and paint events run before the view is measured and grabbed.
        QCoreApplication::processEvents();
        // Keeps the test meaningful: in a view as wide as the picture both bands would show
        // without any scaling.
        QVERIFY(tile->imageView->width() < picture.width());

        const QImage shown = tile->imageView->grab().toImage();
        const int middle = shown.height() / 2;
        const auto blueIn = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const QColor colour = shown.pixelColor(x, middle);
                // The limits leave room for blue blended a little by scaling, while the low red
                // bound rules out both the red fill and a white background.
                if (colour.blue() > 200 && colour.red() < 60)
                    return true;
            }
            return false;
        };
        // Each half is searched on its own, because a picture cropped from one side would keep one
        // band and lose the other.
        QVERIFY2(blueIn(0, shown.width() / 2), "the picture's left edge is cut off");
        QVERIFY2(blueIn(shown.width() / 2, shown.width()), "the picture's right edge is cut off");
    }

    void tileWithoutDelegateShowsUnselected()
    {
        SelectableHighlightableElement tile;
        tile.identifiers = SelectableHighlightableElement::Identifiers{101, 1};
        tile.refreshSelection();
        QVERIFY(!tile.isSelected);
        // With no delegate to accept the change, a tap must leave the tile unselected.
        tile.selectButton->click();
        QVERIFY(!tile.isSelected);
        tile.setImageHeightMultiplier(0.5);
        QCOMPARE(tile.imageView->height(), SelectableHighlightableElement::baseImageHeight / 2);
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestSelectableTiles)
#include "tst_selectabletiles.moc"
