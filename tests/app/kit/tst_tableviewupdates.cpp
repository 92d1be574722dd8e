#include "app/kit/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {
// Two sections of texts; every cell it fills is counted, so that a test sees which rows
// the table asked for again.
class TextSource : public TableViewDataSource {
public:
    QList<QStringList> sections{{}, {}};
    int filled = 0;
    // Rows whose text starts with "!" stay where they are.
    QList<QPair<IndexPath, IndexPath>> moves;

    bool canMoveRowAt(TableView *, const IndexPath &path) override
    {
        return !sections.at(path.section).at(path.row).startsWith(QLatin1Char('!'));
    }
    void moveRowAt(TableView *, const IndexPath &from, const IndexPath &to) override
    {
        moves.append({from, to});
        sections[from.section].move(from.row, to.row);
    }

    int numberOfSections(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override
    {
        return section >= 0 && section < sections.size() ? int(sections.at(section).size()) : 0;
    }
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        ++filled;
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("text"), path);
        cell->textLabel()->setText(sections.at(path.section).at(path.row));
        return cell;
    }
};

QStringList shownTexts(TableView &table)
{
    QStringList texts;
    for (TableViewCell *cell : table.visibleCells())
        texts.append(QStringLiteral("%1.%2:%3")
                         .arg(cell->indexPath().section)
                         .arg(cell->indexPath().row)
                         .arg(cell->textLabel()->text()));
    return texts;
}

using Paths = QList<IndexPath>;
}

Q_DECLARE_METATYPE(IndexPath)

namespace QTest {
template <>
inline char *toString(const IndexPath &path)
{
    return qstrdup(QStringLiteral("%1.%2").arg(path.section).arg(path.row).toUtf8().constData());
}
}

class TestTableViewUpdates : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        table = std::make_unique<TableView>();
        table->registerCell<TableViewCell>(QStringLiteral("text"));
        source = TextSource{};
        table->dataSource = &source;
        table->resize(400, 600);
        table->show();
    }
    void cleanup() { table.reset(); }

    // Each case starts from a = [A, B, C] and b = [X, Y], changes the lists, and makes the
    // row changes in one update. `kept` names the texts whose cells must be the same
    // widgets as before (rows that only moved); `filled` counts the rows asked for.
    void rowChangesInOneUpdate_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<Paths>("inserted");
        QTest::addColumn<Paths>("deleted");
        QTest::addColumn<Paths>("reloaded");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("filled");

        QTest::newRow("insert at the front")
            << QStringList{"N", "A", "B", "C"} << QStringList{"X", "Y"} << Paths{{0, 0}} << Paths{} << Paths{}
            << QStringList{"0.0:N", "0.1:A", "0.2:B", "0.3:C", "1.0:X", "1.1:Y"}
            << QStringList{"A", "B", "C", "X", "Y"} << 1;
        // Reloads name the rows as they stand after the update: the rows that moved.
        QTest::newRow("insert at the front and reload the rows that moved")
            << QStringList{"N", "A2", "B2", "C2"} << QStringList{"X", "Y"} << Paths{{0, 0}} << Paths{}
            << Paths{{0, 1}, {0, 2}, {0, 3}}
            << QStringList{"0.0:N", "0.1:A2", "0.2:B2", "0.3:C2", "1.0:X", "1.1:Y"} << QStringList{"X", "Y"}
            << 4;
        // Deletions name the rows as they stood before it.
        QTest::newRow("delete the first and reload those after it")
            << QStringList{"B2", "C2"} << QStringList{"X", "Y"} << Paths{} << Paths{{0, 0}}
            << Paths{{0, 0}, {0, 1}} << QStringList{"0.0:B2", "0.1:C2", "1.0:X", "1.1:Y"}
            << QStringList{"X", "Y"} << 2;
        QTest::newRow("delete in the middle")
            << QStringList{"A", "C"} << QStringList{"X", "Y"} << Paths{} << Paths{{0, 1}} << Paths{}
            << QStringList{"0.0:A", "0.1:C", "1.0:X", "1.1:Y"} << QStringList{"A", "C", "X", "Y"} << 0;
        QTest::newRow("delete and insert in two sections")
            << QStringList{"A", "B"} << QStringList{"X", "Z", "Y"} << Paths{{1, 1}} << Paths{{0, 2}} << Paths{}
            << QStringList{"0.0:A", "0.1:B", "1.0:X", "1.1:Z", "1.2:Y"} << QStringList{"A", "B", "X", "Y"} << 1;
        QTest::newRow("replace a row by deleting and inserting it")
            << QStringList{"A", "Q", "C"} << QStringList{"X", "Y"} << Paths{{0, 1}} << Paths{{0, 1}} << Paths{}
            << QStringList{"0.0:A", "0.1:Q", "0.2:C", "1.0:X", "1.1:Y"} << QStringList{"A", "C", "X", "Y"} << 1;
        // Counts that do not add up: the whole table is filled again, never a half state.
        QTest::newRow("counts that do not match reload everything")
            << QStringList{"N", "M", "A", "B", "C"} << QStringList{"X", "Y"} << Paths{{0, 0}} << Paths{} << Paths{}
            << QStringList{"0.0:N", "0.1:M", "0.2:A", "0.3:B", "0.4:C", "1.0:X", "1.1:Y"} << QStringList{} << 7;
        QTest::newRow("a deletion past the end reloads everything")
            << QStringList{"A", "B"} << QStringList{"X", "Y"} << Paths{} << Paths{{0, 5}} << Paths{}
            << QStringList{"0.0:A", "0.1:B", "1.0:X", "1.1:Y"} << QStringList{} << 4;
    }

    void rowChangesInOneUpdate()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(Paths, inserted);
        QFETCH(Paths, deleted);
        QFETCH(Paths, reloaded);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, kept);
        QFETCH(int, filled);

        source.sections = {{"A", "B", "C"}, {"X", "Y"}};
        table->reloadData();
        QHash<QString, QPointer<TableViewCell>> before;
        for (TableViewCell *cell : table->visibleCells())
            before.insert(cell->textLabel()->text(), cell);

        source.sections = {first, second};
        source.filled = 0;
        table->performBatchUpdates([&] {
            table->deleteRows(deleted, TableView::RowAnimation::fade);
            table->insertRows(inserted, TableView::RowAnimation::fade);
            table->reloadRows(reloaded, TableView::RowAnimation::automatic);
            // Nothing changes before the update ends.
            QCOMPARE(source.filled, 0);
        });

        QCOMPARE(shownTexts(*table), shown);
        QCOMPARE(source.filled, filled);
        QCOMPARE(table->numberOfRowsInSection(0), int(first.size()));
        QCOMPARE(table->numberOfRowsInSection(1), int(second.size()));
        for (const QString &text : kept) {
            bool same = false;
            for (TableViewCell *cell : table->visibleCells())
                same = same || (cell->textLabel()->text() == text && cell == before.value(text));
            QVERIFY2(same, qPrintable(text + QStringLiteral(" got a new cell")));
        }
        // Every row is laid out once, in order, and the cells answer their own rows.
        for (TableViewCell *cell : table->visibleCells())
            QCOMPARE(table->cellForRowAt(cell->indexPath()), cell);
    }

    void nestedUpdatesTakeEffectOnceAtTheOutermostEnd()
    {
        source.sections = {{"A"}, {}};
        table->reloadData();
        source.sections = {{"N", "A", "M"}, {}};
        source.filled = 0;
        table->beginUpdates();
        table->insertRows({IndexPath{0, 0}});
        table->beginUpdates();
        table->insertRows({IndexPath{0, 2}});
        table->endUpdates();
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        table->endUpdates();
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:N", "0.1:A", "0.2:M"}));
        QCOMPARE(source.filled, 2);
        // An end without a beginning changes nothing.
        table->endUpdates();
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:N", "0.1:A", "0.2:M"}));
    }

    void aSingleChangeIsAnUpdateOfItsOwn()
    {
        source.sections = {{"A", "B"}, {"X"}};
        table->reloadData();
        source.sections[0].removeFirst();
        table->deleteRows({IndexPath{0, 0}});
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:B", "1.0:X"}));
        source.sections[1].append(QStringLiteral("Y"));
        table->insertRows({IndexPath{1, 1}}, TableView::RowAnimation::fade);
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:B", "1.0:X", "1.1:Y"}));
        // The faded-in row ends fully shown.
        QTRY_VERIFY_WITH_TIMEOUT(!table->cellForRowAt(IndexPath{1, 1})->graphicsEffect(), 2000);
    }

    void editingModeMovesRowsWithinTheirSection()
    {
        source.sections = {{"A", "B", "!C"}, {"X", "Y"}};
        table->reloadData();
        // Out of editing mode nothing moves and no handle shows.
        QVERIFY(!table->reorderControl(IndexPath{0, 0}));
        QVERIFY(!table->moveRowByUser(IndexPath{0, 0}, IndexPath{0, 1}));
        table->setEditing(true);
        QVERIFY(table->isEditing());
        QVERIFY(table->reorderControl(IndexPath{0, 0}));
        QVERIFY(!table->reorderControl(IndexPath{0, 2}));
        QPointer<TableViewCell> moved = table->cellForRowAt(IndexPath{0, 0});

        QVERIFY(table->moveRowByUser(IndexPath{0, 0}, IndexPath{0, 2}));
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:B", "0.1:!C", "0.2:A", "1.0:X", "1.1:Y"}));
        QCOMPARE(source.moves.size(), 1);
        QCOMPARE(source.moves.first().second, (IndexPath{0, 2}));
        // The table moved the row itself: the same cell, no row asked for again.
        QCOMPARE(table->cellForRowAt(IndexPath{0, 2}), moved.data());
        QCOMPARE(source.filled, 5);
        // A row that may not move, another section, a row past the end.
        QVERIFY(!table->moveRowByUser(IndexPath{0, 1}, IndexPath{0, 0}));
        QVERIFY(!table->moveRowByUser(IndexPath{0, 0}, IndexPath{1, 0}));
        QVERIFY(!table->moveRowByUser(IndexPath{1, 0}, IndexPath{1, 5}));
        QCOMPARE(source.moves.size(), 1);

        // Dragging a handle onto another row moves it there.
        QTest::qWait(20);
        QWidget *handle = table->reorderControl(IndexPath{1, 1});
        QVERIFY(handle);
        TableViewCell *target = table->cellForRowAt(IndexPath{1, 0});
        const QPoint over = handle->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
        QCOMPARE(shownTexts(*table), (QStringList{"0.0:B", "0.1:!C", "0.2:A", "1.0:Y", "1.1:X"}));
        QCOMPARE(source.moves.size(), 2);

        table->setEditing(false);
        QVERIFY(!table->reorderControl(IndexPath{0, 0}));
    }

private:
    std::unique_ptr<TableView> table;
    TextSource source;
};

QTEST_MAIN(TestTableViewUpdates)
#include "tst_tableviewupdates.moc"
