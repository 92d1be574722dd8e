/*
 * Checks the generic layer that fills a table from nested arrays. A provider holds the sections
 * and answers any path outside them with zero or nothing; the data source takes a provider,
 * installs itself on the table, and configures dequeued cells with the provider's items. Taps and
 * removals travel the other way, from the table or a cell to handlers set on the source. The cell
 * class must be registered under its reuse identifier before the table reloads.
 */
#include "app/kit/TableKit.h"

#include <QLabel>
#include <QTest>

namespace {
using Provider = ArrayDataProvider<QString>;

// A cell of the kit's shape over plain texts, removable.
class TextCell : public EditableCell {
    Q_OBJECT
public:
    using Item = QString;
    static QString reuseIdentifier() { return QStringLiteral("TextCell"); }
    // The source calls this with the item of the row; the path is not needed for plain text.
    void configure(const QString &text, const IndexPath &) { textLabel()->setText(text); }
};

// A cell of another list, registered under the text cell's identifier by mistake.
class OtherCell : public TableViewCell {
    Q_OBJECT
public:
    using Item = int;
    static QString reuseIdentifier() { return QStringLiteral("OtherCell"); }
    // Takes an int, so a source of strings cannot fill this cell.
    void configure(int value, const IndexPath &) { textLabel()->setText(QString::number(value)); }
};

// Runs through the sections in order, so two sections give one flat list.
QStringList shownTexts(TableView &table)
{
    QStringList texts;
    for (TableViewCell *cell : table.visibleCells())
        texts.append(cell->textLabel()->text());
    return texts;
}
}

class TestTableKit : public QObject {
    Q_OBJECT

private slots:
    void providerCounts_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("rows");
        QTest::newRow("first") << 0 << 2;
        QTest::newRow("second") << 1 << 3;
        // With two sections, index 2 is the first one outside; it counts as empty and is no error.
        QTest::newRow("past the end") << 2 << 0;
        QTest::newRow("negative") << -1 << 0;
    }

    void providerCounts()
    {
        QFETCH(int, section);
        QFETCH(int, rows);
        const Provider provider({{"a", "b"}, {"c", "d", "e"}});
        QCOMPARE(provider.numberOfSections(), 2);
        QCOMPARE(provider.numberOfItems(section), rows);
    }

    void providerItems_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected"); // empty: absent
        QTest::newRow("inside") << 1 << 2 << "e";
        // Section 1 has rows 0 to 2, so row 3 is just past its end.
        QTest::newRow("row past the end") << 1 << 3 << "";
        QTest::newRow("negative row") << 0 << -1 << "";
        QTest::newRow("section past the end") << 2 << 0 << "";
        QTest::newRow("negative section") << -1 << 0 << "";
    }

    void providerItems()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, expected);
        const Provider provider({{"a", "b"}, {"c", "d", "e"}});
        const std::optional<QString> item = provider.item({section, row});
        QCOMPARE(item.value_or(QString()), expected);
        // An empty expectation stands for an absent item, which works because no text in the
        // provider is empty.
        QCOMPARE(item.has_value(), !expected.isEmpty());
    }

    void emptyProvider()
    {
        const Provider provider;
        QCOMPARE(provider.numberOfSections(), 0);
        QCOMPARE(provider.numberOfItems(0), 0);
        QVERIFY(!provider.item({0, 0}));
    }

    void updateAndRemove()
    {
        Provider provider({{"a", "b"}, {"c"}});
        // Section 1 has a single row and section 3 does not exist: both updates are ignored and
        // neither grows the arrays.
        provider.updateItem({1, 5}, QStringLiteral("x"));
        provider.updateItem({3, 0}, QStringLiteral("x"));
        QCOMPARE(provider.items, (QList<QStringList>{{"a", "b"}, {"c"}}));
        provider.updateItem({0, 1}, QStringLiteral("x"));
        QCOMPARE(provider.items, (QList<QStringList>{{"a", "x"}, {"c"}}));
        // Later rows move up: "x" goes from row 1 to row 0, so a path kept from before a removal
        // may name another item.
        provider.removeItem({0, 0});
        QCOMPARE(provider.items, (QList<QStringList>{{"x"}, {"c"}}));
    }

    void dataSourceFillsTheTable()
    {
        TableView table;
        table.registerCell<TextCell>(TextCell::reuseIdentifier());
        TableDataSource<Provider, TextCell> source(&table, Provider({{"uno", "dos"}, {"tres"}}));
        // The constructor has set this pointer, with no assignment by the caller, so the source
        // must stay at its address while the table uses it.
        QCOMPARE(table.dataSource, &source);
        table.reloadData();
        QCOMPARE(table.numberOfSections(), 2);
        QCOMPARE(shownTexts(table), QStringList({"uno", "dos", "tres"}));

        // Without a handler a tap does nothing; with one it hears the row.
        table.selectRow({1, 0});
        std::optional<IndexPath> selected;
        // Set after the reload and still heard, since the handler is looked up at the tap and not
        // stored when cells are made.
        source.tableItemSelectionHandler = [&selected](const IndexPath &path) { selected = path; };
        table.selectRow({1, 0});
        QCOMPARE(selected, std::optional<IndexPath>(IndexPath{1, 0}));
    }

    void reusedCellsCarryTheCurrentRemoveHandler()
    {
        TableView table;
        table.registerCell<TextCell>(TextCell::reuseIdentifier());
        TableDataSource<Provider, TextCell> source(&table, Provider({{"uno"}}));
        std::optional<IndexPath> removed;
        source.tableItemRemoveHandler = [&removed](const IndexPath &path) { removed = path; };
        table.reloadData();
        auto *cell = qobject_cast<TextCell *>(table.cellForRowAt({0, 0}));
        // The reload has copied the source's handler to the cell; the cast is tested first so that
        // a null cell is not followed.
        QVERIFY(cell && cell->remove);
        cell->remove({0, 0});
        QCOMPARE(removed, std::optional<IndexPath>(IndexPath{0, 0}));

        // Unlike the selection handler, this one sits on the cells, so clearing it takes effect
        // there with the next reload.
        source.tableItemRemoveHandler = {};
        table.reloadData();
        auto *reused = qobject_cast<TextCell *>(table.cellForRowAt({0, 0}));
        // The very same cell comes back from the pool. If the reload did not reset `remove`, the
        // old handler would still be on it.
        QCOMPARE(reused, cell);
        QVERIFY(!reused->remove);
    }

    void foreignCellShowsAnEmptyPlainCell()
    {
        TableView table;
        // The dequeue succeeds but yields a cell of the wrong type, which the source cannot
        // configure.
        table.registerCell<OtherCell>(TextCell::reuseIdentifier());
        TableDataSource<Provider, TextCell> source(&table, Provider({{"uno"}}));
        table.reloadData();
        TableViewCell *cell = table.cellForRowAt({0, 0});
        QVERIFY(cell);
        QVERIFY(!qobject_cast<TextCell *>(cell));
        // The mismatched cell is not shown either; a plain one takes its place, so the table still
        // gets a valid cell for the row.
        QVERIFY(!qobject_cast<OtherCell *>(cell));
        QCOMPARE(cell->textLabel()->text(), QString());
    }
};

QTEST_MAIN(TestTableKit)
#include "tst_tablekit.moc"
