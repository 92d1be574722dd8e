// The shared table view with long lists: only the rows in view have cells, and the cells
// go round as the list scrolls.

#include "app/kit/TableView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One section of `rows` rows. Each cell carries a text field; typed text is kept in the
// source, as the screens keep theirs, and shown again when the row comes back.
class LongSource : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 2000;
    // Rows of their own height when unset: row r then asks for 40 + (r % 3) * 20 points.
    bool delegateHeights = true;
    int heightsAsked = 0;
    int cellsAsked = 0;
    QSet<TableViewCell *> cellsSeen;
    QList<IndexPath> selected;
    QHash<int, QString> typed;

    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        ++cellsAsked;
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Row"), path);
        cellsSeen.insert(cell);
        cell->textLabel()->setText(QStringLiteral("row %1").arg(path.row));
        auto *field = cell->findChild<QLineEdit *>();
        if (!field) {
            field = new QLineEdit(cell);
            cell->layout()->addWidget(field);
            QObject::connect(field, &QLineEdit::textEdited, field, [this, cell](const QString &text) {
                typed.insert(cell->indexPath().row, text);
            });
        }
        field->setText(typed.value(path.row));
        if (!delegateHeights)
            cell->setMinimumHeight(40 + (path.row % 3) * 20);
        return cell;
    }
    std::optional<int> heightForRowAt(TableView *, const IndexPath &) override
    {
        ++heightsAsked;
        return delegateHeights ? std::optional<int>(100) : std::nullopt;
    }
    void didSelectRowAt(TableView *, const IndexPath &path) override { selected.append(path); }
};

struct Table {
    QWidget window;
    TableView *view = new TableView(&window);
    LongSource source;

    Table()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        view->registerCell<TableViewCell>(QStringLiteral("Row"));
        view->dataSource = &source;
        view->delegate = &source;
        window.resize(400, 300);
    }
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Each cell shows its own row, and sits where the table says that row is.
    void verifyCellsMatchTheirRows() const
    {
        for (TableViewCell *cell : view->visibleCells()) {
            QCOMPARE(cell->textLabel()->text(), QStringLiteral("row %1").arg(cell->indexPath().row));
            QCOMPARE(cell->geometry(), view->rectForRow(cell->indexPath()));
            QCOMPARE(view->cellForRowAt(cell->indexPath()), cell);
        }
    }
    // Scrolls as a mouse wheel does, one notch down.
    void wheelDown() const
    {
        const QPoint centre = view->viewport()->rect().center();
        QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
};

}

class TestTableReuse : public QObject {
    Q_OBJECT

private slots:
    void onlyTheRowsInViewHaveCells()
    {
        Table table;
        table.show();
        table.view->reloadData();
        // 300 points of view and a margin around it: a handful of 100-point rows, not 2000.
        const int cells = int(table.view->visibleCells().size());
        QVERIFY2(cells >= 3 && cells <= 8, qPrintable(QString::number(cells)));
        QCOMPARE(table.source.cellsAsked, cells);
        QVERIFY(table.view->cellForRowAt({0, 0}));
        QVERIFY(!table.view->cellForRowAt({0, 1999}));
        QCOMPARE(table.view->widget()->findChildren<TableViewCell *>().size(), cells);
        table.verifyCellsMatchTheirRows();
    }

    void heightsAreAskedWithoutMakingCells()
    {
        Table table;
        table.show();
        table.view->reloadData();
        QCOMPARE(table.source.heightsAsked, 2000);
        QVERIFY(table.source.cellsAsked <= 8);
        // Rows without cells have their frames all the same, and the scroll range reaches them.
        QCOMPARE(table.view->rectForRow({0, 1999}), QRect(0, 199900, table.view->viewport()->width(), 100));
        QCOMPARE(table.view->verticalScrollBar()->maximum(), 2000 * 100 - table.view->viewport()->height());
    }

    void scrollingHandsTheSameCellsRound()
    {
        Table table;
        table.show();
        table.view->reloadData();
        const int made = int(table.source.cellsSeen.size());
        for (int notch = 0; notch < 200; ++notch) {
            table.wheelDown();
            table.verifyCellsMatchTheirRows();
        }
        QVERIFY(table.view->contentOffsetY() > 5000);
        QVERIFY(table.source.cellsAsked > 50);
        // Rows came and went by the dozen; the cells are the same few, plus at most one kind
        // of slack for the rows entering while others leave.
        QVERIFY2(table.source.cellsSeen.size() <= made + 2, qPrintable(QString::number(table.source.cellsSeen.size())));
        QCOMPARE(table.view->widget()->findChildren<TableViewCell *>().size(), table.source.cellsSeen.size());
    }

    void scrollToAFarRowGivesItACell_data()
    {
        QTest::addColumn<bool>("delegateHeights");
        QTest::newRow("heights from the delegate") << true;
        QTest::newRow("rows of their own height") << false;
    }
    void scrollToAFarRowGivesItACell()
    {
        QFETCH(bool, delegateHeights);
        Table table;
        table.source.delegateHeights = delegateHeights;
        table.show();
        table.view->reloadData();
        table.view->scrollToRow({0, 1500}, TableView::ScrollPosition::top, false);
        TableViewCell *cell = table.view->cellForRowAt({0, 1500});
        QVERIFY(cell);
        QVERIFY(cell->isVisible());
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("row 1500"));
        QCOMPARE(table.view->contentOffsetY(), table.view->rectForRow({0, 1500}).top());
        QCOMPARE(cell->geometry().top(), table.view->contentOffsetY());
        if (!delegateHeights) {
            // Its height is the cell's own, measured once the cell was made.
            QCOMPARE(cell->height(), 40 + (1500 % 3) * 20);
            QCOMPARE(table.view->rectForRow({0, 1501}).top(), cell->geometry().bottom() + 1);
        }
        table.verifyCellsMatchTheirRows();
        QVERIFY(!table.view->cellForRowAt({0, 0}));
    }

    void aTapOnAReusedCellSelectsItsNewRow()
    {
        Table table;
        table.show();
        table.view->reloadData();
        QPointer<TableViewCell> first = table.view->cellForRowAt({0, 0});
        table.view->scrollToRow({0, 900}, TableView::ScrollPosition::top, false);
        TableViewCell *cell = table.view->cellForRowAt({0, 900});
        QVERIFY(cell);
        QVERIFY(table.source.cellsSeen.contains(first.data()) && table.source.cellsSeen.size() <= 10);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(table.source.selected, (QList<IndexPath>{{0, 900}}));
        table.view->scrollToRow({0, 3}, TableView::ScrollPosition::top, false);
        QTest::mouseClick(table.view->cellForRowAt({0, 3}), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(table.source.selected.last(), (IndexPath{0, 3}));
    }

    void typedTextComesBackWithItsRow()
    {
        Table table;
        table.show();
        table.view->reloadData();
        auto *field = table.view->cellForRowAt({0, 1})->findChild<QLineEdit *>();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("doce"));
        // The focused row stays while it has the focus, even out of view.
        QPointer<TableViewCell> focusedCell = table.view->cellForRowAt({0, 1});
        table.view->scrollToRow({0, 600}, TableView::ScrollPosition::top, false);
        QCOMPARE(table.view->cellForRowAt({0, 1}), focusedCell.data());
        QCOMPARE(field->text(), QStringLiteral("doce"));
        // Once the focus goes elsewhere the cell goes round like the others.
        table.view->cellForRowAt({0, 600})->findChild<QLineEdit *>()->setFocus();
        table.view->scrollToRow({0, 700}, TableView::ScrollPosition::top, false);
        QVERIFY(!table.view->cellForRowAt({0, 1}));
        table.view->scrollToRow({0, 0}, TableView::ScrollPosition::top, false);
        QCOMPARE(table.view->cellForRowAt({0, 1})->findChild<QLineEdit *>()->text(), QStringLiteral("doce"));
        QCOMPARE(table.view->cellForRowAt({0, 2})->findChild<QLineEdit *>()->text(), QString());
    }

    void aFieldTheFocusWalksToComesIntoView()
    {
        Table table;
        table.show();
        table.view->reloadData();
        // The row just below the view already has its cell; focusing it scrolls it in.
        const int below = table.view->viewport()->height() / 100 + 1;
        TableViewCell *cell = table.view->cellForRowAt({0, below});
        QVERIFY(cell);
        cell->findChild<QLineEdit *>()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(table.view->contentOffsetY() > 0, 2000);
        const QRect field = cell->findChild<QLineEdit *>()->geometry().translated(cell->pos());
        // Where the typing goes is on screen (Qt's scroll areas show the field's cursor).
        const int offset = table.view->contentOffsetY();
        QVERIFY(field.top() >= offset && field.top() < offset + table.view->viewport()->height());
    }

    void aReloadWithFewerRowsDropsTheExtraCells()
    {
        Table table;
        table.show();
        table.view->reloadData();
        table.view->scrollToRow({0, 1800}, TableView::ScrollPosition::top, false);
        table.source.rows = 2;
        table.view->reloadData();
        QCOMPARE(table.view->contentOffsetY(), 0);
        QCOMPARE(table.view->visibleCells().size(), 2);
        for (TableViewCell *cell : table.view->widget()->findChildren<TableViewCell *>()) {
            if (!table.view->visibleCells().contains(cell))
                QVERIFY(!cell->isVisibleTo(table.view));
        }
        table.verifyCellsMatchTheirRows();
    }
};

QTEST_MAIN(TestTableReuse)
#include "tst_tablereuse.moc"
