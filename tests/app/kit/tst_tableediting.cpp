/*
 * Checks how the table view offers row deletion and passes it on. The table asks the data source
 * whether a row may be deleted, shows a control on those that may, and on a click or a
 * commitDelete() call hands the row back to the source. The source then changes its own list and
 * reloads the table, so the cells always come from the list and not from the deletion itself. An
 * empty list still counts as one row, and that placeholder has to be refused like any other kept
 * row.
 */
#include "app/kit/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Rows of texts; rows starting with "*" may be deleted. A delete removes the row and,
// when the list is empty, shows one placeholder row that may not be deleted.
class Rows : public TableViewDataSource {
public:
    // Changes to the list reach the cells only through reloadData().
    QStringList texts;
    // Row numbers as they were before each removal, which lets a test tell a refused delete from
    // one that was passed on.
    QList<int> committed;

    // Because an empty list reports one row, the methods below must test for emptiness before they
    // index `texts`.
    int numberOfRowsInSection(TableView *, int) override { return texts.isEmpty() ? 1 : int(texts.size()); }
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Row"), path);
        cell->textLabel()->setText(texts.isEmpty() ? QStringLiteral("vacío") : texts.at(path.row));
        return cell;
    }
    bool canEditRowAt(TableView *, const IndexPath &path) override
    {
        // There is no check for a row past the end, so the table may ask only about rows it has.
        return !texts.isEmpty() && texts.at(path.row).startsWith(QLatin1Char('*'));
    }
    void commitDeleteForRowAt(TableView *table, const IndexPath &path) override
    {
        committed.append(path.row);
        // The removal comes before the reload, which reads the count and texts again.
        texts.removeAt(path.row);
        table->reloadData();
    }
};

// Texts of the cells in view, from top to bottom; this works on a table that was never shown.
QStringList shown(TableView &table)
{
    QStringList out;
    for (TableViewCell *cell : table.visibleCells())
        out.append(cell->textLabel()->text());
    return out;
}
}

class TestTableEditing : public QObject {
    Q_OBJECT

private slots:
    void deleteControlOnlyOnDeletableRows()
    {
        Rows rows;
        rows.texts = {QStringLiteral("*a"), QStringLiteral("b"), QStringLiteral("*c")};
        TableView table;
        table.registerCell<TableViewCell>(QStringLiteral("Row"));
        table.dataSource = &rows;
        table.resize(400, 300);
        table.show();
        table.reloadData();
        QList<bool> controls;
        // A missing control and a hidden one both count as none, since a cell may keep its control
        // for later use.
        for (TableViewCell *cell : table.visibleCells())
            controls.append(cell->deleteControl() && cell->deleteControl()->isVisibleTo(cell));
        QCOMPARE(controls, (QList<bool>{true, false, true}));
        QCOMPARE(table.visibleCells().at(0)->deleteControl()->text(), QStringLiteral("Borrar"));
    }

    void clickingTheControlCommitsToTheDataSource()
    {
        Rows rows;
        rows.texts = {QStringLiteral("b"), QStringLiteral("*c")};
        TableView table;
        table.registerCell<TableViewCell>(QStringLiteral("Row"));
        table.dataSource = &rows;
        table.resize(400, 300);
        table.show();
        table.reloadData();
        QTest::mouseClick(table.visibleCells().at(1)->deleteControl(), Qt::LeftButton);
        // A list holding the single row number 1, not a count.
        QCOMPARE(rows.committed, QList<int>{1});
        QCOMPARE(shown(table), QStringList{QStringLiteral("b")});
        // The pooled cell now shows a row that may not be deleted: no control on it.
        QVERIFY(!table.visibleCells().at(0)->deleteControl()
                || !table.visibleCells().at(0)->deleteControl()->isVisibleTo(table.visibleCells().at(0)));
    }

    void commitRefusesRowsTheDataSourceKeeps_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("deletable") << QStringList{"*a", "b"} << 0 << true << QStringList{"b"};
        QTest::newRow("kept row") << QStringList{"*a", "b"} << 1 << false << QStringList{"*a", "b"};
        // The table has to refuse row 3 before it asks canEditRowAt(), which would index past the
        // one text.
        QTest::newRow("past the end") << QStringList{"*a"} << 3 << false << QStringList{"*a"};
        QTest::newRow("last row brings the placeholder") << QStringList{"*a"} << 0 << true << QStringList{"vacío"};
        // Row 0 exists in the table but has no text behind it; passing it on would remove from an
        // empty list.
        QTest::newRow("placeholder stays") << QStringList{} << 0 << false << QStringList{"vacío"};
    }

    void commitRefusesRowsTheDataSourceKeeps()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, row);
        QFETCH(bool, deleted);
        QFETCH(QStringList, after);
        Rows rows;
        rows.texts = texts;
        TableView table;
        table.registerCell<TableViewCell>(QStringLiteral("Row"));
        table.dataSource = &rows;
        table.reloadData();
        // Called directly, without a click or a visible control, so the refusal has to lie in the
        // table and not just in the missing button.
        QCOMPARE(table.commitDelete(IndexPath{0, row}), deleted);
        QCOMPARE(shown(table), after);
        // A refusal must not reach the source at all, and an accepted delete reaches it once.
        QCOMPARE(rows.committed.size(), deleted ? 1 : 0);
    }
};

QTEST_MAIN(TestTableEditing)
#include "tst_tableediting.moc"
