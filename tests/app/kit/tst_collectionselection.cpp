/*
 * Checks which items a collection view counts as selected after taps and after calls from code,
 * and when its delegate hears of it. One object serves as data source and delegate, handing out
 * plain cells and noting the delegate calls in order. Two helpers read the selection from both
 * sides, the view's index paths and the cells' own state, so a test notices when they drift apart.
 * Each test registers the cell kind and sets the data source before reloadData().
 */
#include "app/kit/CollectionView.h"

#include <QScrollBar>
#include <QTest>

namespace {
class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int count = 9;
    QList<int> told;

    int numberOfItemsInSection(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &path) override
    {
        return view->dequeueReusableCell(QStringLiteral("Item"), path);
    }
    void didSelectItemAt(CollectionView *, const IndexPath &path) override { told.append(path.item()); }
};

// Sorted, so that the expected lists need not follow the order in which the view keeps its
// selection.
QList<int> selectedItems(const CollectionView &view)
{
    QList<int> out;
    for (const IndexPath &path : view.indexPathsForSelectedItems())
        out.append(path.item());
    std::sort(out.begin(), out.end());
    return out;
}

// Left in the order of visibleCells(), so comparing it with several items, such as {1, 4}, depends
// on that order too.
QList<int> cellsShownSelected(const CollectionView &view)
{
    QList<int> out;
    for (CollectionViewCell *cell : view.visibleCells()) {
        if (cell->isSelected())
            out.append(cell->indexPath().item());
    }
    return out;
}
}

class TestCollectionSelection : public QObject {
    Q_OBJECT

private slots:
    void selection_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("told");
        QTest::newRow("single: the last tap wins") << false << QList<int>{1, 4} << QList<int>{4} << QList<int>{1, 4};
        QTest::newRow("single: tapping again keeps it") << false << QList<int>{2, 2} << QList<int>{2}
                                                        << QList<int>{2, 2};
        QTest::newRow("multiple: taps add") << true << QList<int>{1, 4} << QList<int>{1, 4} << QList<int>{1, 4};
        // Taps on 1 and 4 select both and the third tap takes 1 out, leaving {4}. The delegate
        // hears of selecting, not of deselecting, so it is told {1, 4}.
        QTest::newRow("multiple: a second tap deselects") << true << QList<int>{1, 4, 1} << QList<int>{4}
                                                          << QList<int>{1, 4};
    }

    void selection()
    {
        QFETCH(bool, multiple);
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, told);
        Items items;
        CollectionView view;
        view.registerCell<CollectionViewCell>(QStringLiteral("Item"));
        view.allowsMultipleSelection = multiple;
        view.dataSource = &items;
        view.delegate = &items;
        view.resize(300, 300);
        view.show();
        view.reloadData();
        for (int tap : taps)
            QTest::mouseClick(view.cellForItemAt(IndexPath{0, tap}), Qt::LeftButton);
        QCOMPARE(selectedItems(view), selected);
        QCOMPARE(cellsShownSelected(view), selected);
        QCOMPARE(items.told, told);
    }

    void selectingFromCodeTellsNoDelegateAndReloadClears()
    {
        Items items;
        CollectionView view;
        view.registerCell<CollectionViewCell>(QStringLiteral("Item"));
        view.dataSource = &items;
        view.delegate = &items;
        view.reloadData();
        view.selectItemAt(IndexPath{0, 3});
        view.selectItemAt(IndexPath{0, 5});
        view.selectItemAt(IndexPath{0, 42}); // outside: ignored
        // Multiple selection is not switched on, so 5 replaced 3, and the refused 42 left 5 in
        // place.
        QCOMPARE(selectedItems(view), QList<int>{5});
        QCOMPARE(cellsShownSelected(view), QList<int>{5});
        QVERIFY(items.told.isEmpty());
        view.deselectItemAt(IndexPath{0, 5});
        QVERIFY(cellsShownSelected(view).isEmpty());
        view.selectItemAt(IndexPath{0, 2});
        view.reloadData();
        QVERIFY(view.indexPathsForSelectedItems().isEmpty());
        QVERIFY(cellsShownSelected(view).isEmpty());
    }

    void noSelectionWhenNotAllowed()
    {
        Items items;
        CollectionView view;
        view.registerCell<CollectionViewCell>(QStringLiteral("Item"));
        view.allowsSelection = false;
        view.dataSource = &items;
        view.delegate = &items;
        view.reloadData();
        // Unlike selectItemAt(), this call reaches the delegate. With selection off nothing
        // becomes selected, yet item 1 is still told.
        view.selectItem(IndexPath{0, 1});
        QVERIFY(view.indexPathsForSelectedItems().isEmpty());
        QCOMPARE(items.told, QList<int>{1});
    }

    void selectingScrollsTheItemToTheMiddle()
    {
        Items items;
        // Enough to scroll: at most three items 80 wide fit a line of 300, so there are at least
        // 20 lines, 800 high in a view of 200. Item 45 has lines on both sides and can reach the
        // middle.
        items.count = 60;
        CollectionView view;
        view.registerCell<CollectionViewCell>(QStringLiteral("Item"));
        view.collectionViewLayout()->itemSize = QSizeF(80, 40);
        view.dataSource = &items;
        view.resize(300, 200);
        view.show();
        view.reloadData();
        view.selectItemAt(IndexPath{0, 45}, false, CollectionView::ScrollPosition::centeredVertically);
        const QRect cell = view.cellForItemAt(IndexPath{0, 45})->geometry();
        // The cell's geometry is in content coordinates; taking off the scroll position gives its
        // place in the viewport.
        const int middle = cell.center().y() - view.verticalScrollBar()->value();
        // One pixel is allowed for rounding: QRect::center() of a cell 40 high with its top at 0
        // is 19, not 20.
        QVERIFY2(qAbs(middle - view.viewport()->height() / 2) <= 1, qPrintable(QString::number(middle)));
    }
};

QTEST_MAIN(TestCollectionSelection)
#include "tst_collectionselection.moc"
