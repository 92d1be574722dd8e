// Long collections: cells only for the items in view (and a small margin), taken back as
// they scroll out and handed out again; the selection stays with the items, not the cells.
#include "app/kit/CollectionView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

class ItemCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit ItemCell(QWidget *parent = nullptr) : CollectionViewCell(parent), label(new QLabel(this)), field(new QLineEdit(this))
    {
        field->setGeometry(0, 20, 60, 20);
        // Only a test that asks gives it the focus (a window's first field gets it otherwise).
        field->setFocusPolicy(Qt::ClickFocus);
    }
    QLabel *label;
    QLineEdit *field;
};

class Logos : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int count = 600;
    int made = 0;
    QList<int> told;

    int numberOfItemsInSection(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &path) override
    {
        // The cast gives null for a cell of another class, and that null is returned. The text is
        // written on every call because a reused cell still carries that of its former item;
        // consistent() relies on this.
        auto *cell = qobject_cast<ItemCell *>(view->dequeueReusableCell(QStringLiteral("Logo"), path));
        if (cell)
            cell->label->setText(QStringLiteral("Logo %1").arg(path.item()));
        return cell;
    }
    void didSelectItemAt(CollectionView *, const IndexPath &path) override { told.append(path.item()); }
};

// 100 × 80 items in lines of three across a 360 × 300 view.
struct Grid {
    // Declared before the view and so destroyed after it: the view is given this object's address
    // as data source and delegate.
    Logos logos;
    CollectionView view;

    explicit Grid(CollectionViewFlowLayout::ScrollDirection direction = CollectionViewFlowLayout::ScrollDirection::vertical)
    {
        // The lambda keeps the address of this Grid, so a Grid must stay where it was built and
        // not be copied or moved.
        view.registerCell(QStringLiteral("Logo"), [this] {
            ++logos.made;
            return new ItemCell;
        });
        auto layout = std::make_unique<CollectionViewFlowLayout>();
        layout->scrollDirection = direction;
        layout->itemSize = QSizeF(100, 80);
        view.setCollectionViewLayout(std::move(layout));
        view.dataSource = &logos;
        view.delegate = &logos;
        view.resize(360, 300);
        view.show();
        view.reloadData();
    }

    // Every cell shows the item it stands for, and the items in view all have one.
    bool consistent() const
    {
        // From cells to items. This pass alone would also succeed for a view without a single
        // cell, hence the second pass from items to cells.
        for (CollectionViewCell *cell : view.visibleCells()) {
            auto *item = qobject_cast<ItemCell *>(cell);
            if (!item || item->label->text() != QStringLiteral("Logo %1").arg(cell->indexPath().item()) || cell->isHidden())
                return false;
        }
        // The visible part in content coordinates: at offset (0, 274) a view 300 high reaches from
        // 274 to 574, and each item the layout places there must have a cell.
        const QRectF shown(view.contentOffset(), view.boundsSize());
        for (const auto &attributes : view.collectionViewLayout()->layoutAttributesForElementsInRect(shown)) {
            if (!view.cellForItemAt(attributes.indexPath))
                return false;
        }
        return true;
    }
    void scrollBy(qreal step)
    {
        const bool vertical = view.collectionViewLayout()->scrollDirection
                              == CollectionViewFlowLayout::ScrollDirection::vertical;
        QPointF offset = view.contentOffset();
        (vertical ? offset.ry() : offset.rx()) += step;
        view.setContentOffset(offset);
    }
};

}

class TestCollectionReuse : public QObject {
    Q_OBJECT

private slots:
    void onlyItemsInViewHaveCellsAndScrollingReusesThem_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("vertical") << true;
        QTest::newRow("horizontal") << false;
    }
    void onlyItemsInViewHaveCellsAndScrollingReusesThem()
    {
        QFETCH(bool, vertical);
        Grid grid(vertical ? CollectionViewFlowLayout::ScrollDirection::vertical
                           : CollectionViewFlowLayout::ScrollDirection::horizontal);
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        const qsizetype first = grid.view.visibleCells().size();
        QVERIFY2(first > 0 && first <= 30, qPrintable(QString::number(first)));
        QVERIFY(grid.consistent());
        QVERIFY(!grid.view.cellForItemAt(IndexPath{0, 599}));

        QSet<CollectionViewCell *> seen;
        // Ends as soon as the last item has a cell. If the view stops short, the limit of 400 ends
        // the loop and the check after it fails. The steps are shorter than the view (137 of 300,
        // 151 of 360), so no item is jumped over.
        for (int step = 0; step < 400 && grid.view.cellForItemAt(IndexPath{0, 599}) == nullptr; ++step) {
            grid.scrollBy(vertical ? 137 : 151);
            QVERIFY(grid.consistent());
            QVERIFY(grid.view.visibleCells().size() <= 30);
            for (CollectionViewCell *cell : grid.view.visibleCells())
                seen.insert(cell);
        }
        QVERIFY(grid.view.cellForItemAt(IndexPath{0, 599}));
        QVERIFY(!grid.view.cellForItemAt(IndexPath{0, 0}));
        // Scrolling through all 600 items made no more cells than a screen and its margin hold.
        QVERIFY2(grid.logos.made <= 36, qPrintable(QString::number(grid.logos.made)));
        // Each distinct address came from a factory call; the count may be lower, since a cell
        // that was made need not have been in view after a step.
        QVERIFY(seen.size() <= grid.logos.made);
    }

    void theSelectionStaysWithItsItem_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::newRow("single") << false;
        QTest::newRow("multiple") << true;
    }
    void theSelectionStaysWithItsItem()
    {
        QFETCH(bool, multiple);
        Grid grid;
        grid.view.allowsMultipleSelection = multiple;
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        QTest::mouseClick(grid.view.cellForItemAt(IndexPath{0, 1}), Qt::LeftButton);
        QCOMPARE(grid.logos.told, QList<int>{1});
        grid.view.scrollToItem(IndexPath{0, 500}, CollectionView::ScrollPosition::centeredVertically);
        QVERIFY(!grid.view.cellForItemAt(IndexPath{0, 1}));
        // The cell that showed item 1 shows another now, unselected.
        for (CollectionViewCell *cell : grid.view.visibleCells())
            QVERIFY2(!cell->isSelected(), qPrintable(QString::number(cell->indexPath().item())));
        // Selected out of view: its cell shows it when the item comes back.
        QTest::mouseClick(grid.view.cellForItemAt(IndexPath{0, 500}), Qt::LeftButton);
        // Chosen in code, so the delegate is not told: item 2 is missing from the list compared at
        // the end of the test.
        grid.view.selectItemAt(IndexPath{0, 2});
        grid.view.scrollToItem(IndexPath{0, 0}, CollectionView::ScrollPosition::centeredVertically);
        QList<int> shown;
        for (CollectionViewCell *cell : grid.view.visibleCells()) {
            if (cell->isSelected())
                shown.append(cell->indexPath().item());
        }
        std::sort(shown.begin(), shown.end());
        // In single mode 500 replaced 1 and 2 replaced 500. In multiple mode all three stay
        // selected, but 500 is out of view, so two are shown and three counted. The outer brackets
        // keep the comma within the braces from splitting the macro's arguments.
        QCOMPARE(shown, (multiple ? QList<int>{1, 2} : QList<int>{2}));
        QCOMPARE(grid.view.indexPathsForSelectedItems().size(), multiple ? 3 : 1);
        QCOMPARE(grid.logos.told, (QList<int>{1, 500}));
    }

    void theCellHoldingTheFocusStays()
    {
        Grid grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        auto *cell = qobject_cast<ItemCell *>(grid.view.cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        grid.view.activateWindow();
        cell->field->setFocus();
        // A field has the focus only while its window is active, and activation can take a moment,
        // so the check is repeated for up to 2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(cell->field->hasFocus(), 2000);
        grid.view.scrollToItem(IndexPath{0, 400}, CollectionView::ScrollPosition::centeredVertically);
        // Compares pointers: item 0 must keep this very cell, because the focus, and anything
        // being typed, belongs to the widget inside it.
        QCOMPARE(grid.view.cellForItemAt(IndexPath{0, 0}), cell);
        QCOMPARE(cell->label->text(), QStringLiteral("Logo 0"));
        cell->field->clearFocus();
        // The smallest scroll gives the view a reason to go through its cells again, now that the
        // focus no longer holds this one.
        grid.scrollBy(1);
        QVERIFY(!grid.view.cellForItemAt(IndexPath{0, 0}));
    }

    void aReloadFillsTheCellsInViewAgain()
    {
        Grid grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        grid.view.scrollToItem(IndexPath{0, 300}, CollectionView::ScrollPosition::centeredVertically);
        // Read after the scrolling, so that the reload is measured alone: it has to refill cells
        // already made.
        const int made = grid.logos.made;
        grid.logos.count = 310;
        grid.view.reloadData();
        QVERIFY(grid.consistent());
        QCOMPARE(grid.logos.made, made);
        // The old scroll position now lies far past the end of the content, yet both remaining
        // items must get their cells.
        grid.logos.count = 2;
        grid.view.reloadData();
        QCOMPARE(grid.view.visibleCells().size(), 2);
        QVERIFY(grid.consistent());
    }
};

QTEST_MAIN(TestCollectionReuse)
#include "tst_collectionreuse.moc"
