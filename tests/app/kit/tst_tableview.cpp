/*
 * Checks the table view's section headers, its order of questions to the delegate, and its
 * scrolling to a row. One object serves as data source and delegate and gives fixed heights, so
 * frames and offsets can be computed by hand: a section is 30 points of header plus two rows of
 * 100, which makes 230. A reload reads the counts and heights and then makes views for what is in
 * sight; scrolling brings in the rest. Tests therefore change the source first, reload, and only
 * then ask for frames or scroll.
 */
#include "app/kit/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

// A table of `sections` sections of `rows` rows of 100 points, each under a header cell of
// 30 points dequeued from the table, or under a plain label the delegate makes.
class SectionedSource : public TableViewDataSource, public TableViewDelegate {
public:
    // Registration and dequeuing share this one constant, so the two cannot drift apart.
    static inline const QString headerIdentifier = QStringLiteral("Header");
    int sections = 5;
    int rows = 2;
    bool headers = true;
    bool plainHeaders = false;
    QPointer<QLabel> keptHeader; // handed back for section 0 at every reload when set
    // Guarded pointers, which turn null when the table destroys a label and so show which ones are
    // gone.
    QList<QPointer<QLabel>> madeHeaders;
    // Logs the height and cell questions for rows in the order they come; header questions are
    // left out.
    QStringList calls;

    int numberOfSections(TableView *) override { return sections; }
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        calls.append(QStringLiteral("cell %1.%2").arg(path.section).arg(path.row));
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Row"), path);
        cell->textLabel()->setText(QStringLiteral("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    std::optional<int> heightForRowAt(TableView *, const IndexPath &path) override
    {
        calls.append(QStringLiteral("height %1.%2").arg(path.section).arg(path.row));
        return 100;
    }
    QWidget *viewForHeaderInSection(TableView *table, int section) override
    {
        if (!headers)
            return nullptr;
        // If the kept label has been destroyed the pointer is null, and section 0 gets a new
        // header like the others.
        if (keptHeader && section == 0)
            return keptHeader;
        if (plainHeaders) {
            // Made without a parent: from here on the table has to place the label and later
            // dispose of it.
            auto *label = new QLabel(QStringLiteral("header %1").arg(section));
            madeHeaders.append(label);
            return label;
        }
        // Header cells are dequeued by identifier alone, without a path.
        TableViewCell *header = table->dequeueReusableCell(headerIdentifier);
        header->textLabel()->setText(QStringLiteral("header %1").arg(section));
        return header;
    }
    // Answered even when there is no header view; the table must then leave the 30 points out.
    std::optional<int> heightForHeaderInSection(TableView *, int) override { return 30; }
};

struct Table {
    TableView view;
    SectionedSource source;

    Table()
    {
        view.registerCell<TableViewCell>(QStringLiteral("Row"));
        view.registerCell<TableViewCell>(SectionedSource::headerIdentifier);
        view.dataSource = &source;
        // Set together with the data source before any reload, since headers and heights come from
        // the delegate.
        view.delegate = &source;
        view.resize(400, 300);
    }
    void show()
    {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    QString headerText(int section) const
    {
        // A header is either a plain label or a cell with a label inside. A section without a
        // header view gives an empty text.
        auto *label = qobject_cast<QLabel *>(view.headerViewForSection(section));
        if (auto *cell = qobject_cast<TableViewCell *>(view.headerViewForSection(section)))
            label = cell->textLabel();
        return label ? label->text() : QString();
    }
};

}

class TestTableView : public QObject {
    Q_OBJECT

private slots:
    void headersSitAboveTheirSections()
    {
        Table table;
        table.source.sections = 3;
        table.view.reloadData();
        table.show();
        QTRY_VERIFY(table.view.rectForRow({2, 1}).top() > 0);
        for (int section = 0; section < 3; ++section) {
            // Headers out of view have no view yet: bring each one in first.
            table.view.scrollToRow({section, 0}, TableView::ScrollPosition::top, false);
            // Section 2 starts at 460, but with 690 points of content the offset stops at 390. Its
            // header does not reach the top, yet it is in view and so has a widget.
            QWidget *header = table.view.headerViewForSection(section);
            QVERIFY(header);
            QCOMPARE(header->height(), 30);
            QCOMPARE(table.headerText(section), QStringLiteral("header %1").arg(section));
            // Each section: its header, then its rows, one after the other.
            QCOMPARE(table.view.rectForRow({section, 0}).top(), header->geometry().bottom() + 1);
            // Gives 30, 260 and 490 for the three sections.
            QCOMPARE(table.view.rectForRow({section, 0}).top(), section * 230 + 30);
        }
        // The indexes just outside both ends give null.
        QVERIFY(!table.view.headerViewForSection(3));
        QVERIFY(!table.view.headerViewForSection(-1));
    }

    void noHeaderWhenTheDelegateGivesNone()
    {
        Table table;
        table.source.headers = false;
        table.view.reloadData();
        table.show();
        QVERIFY(!table.view.headerViewForSection(0));
        // Two rows of 100 and nothing else: the header height the delegate still reports is not
        // counted.
        QTRY_COMPARE(table.view.rectForRow({1, 0}).top(), 200);
        // Without a delegate there is nothing to ask.
        table.view.delegate = nullptr;
        table.view.reloadData();
        QVERIFY(!table.view.headerViewForSection(0));
    }

    void heightIsAskedBeforeTheCell()
    {
        // Every row's height first (the content's height needs them all), then the cells
        // of the rows in view.
        Table table;
        // Two sections of 130 points fit in the 300 of the view, so both rows get a cell without
        // scrolling.
        table.source.sections = 2;
        table.source.rows = 1;
        table.view.reloadData();
        QCOMPARE(table.source.calls, (QStringList{"height 0.0", "height 1.0", "cell 0.0", "cell 1.0"}));
    }

    void reloadReusesHeaderCellsAndDropsPlainHeaders()
    {
        Table table;
        // The second header lies at 230, inside the 300 points in view, so both headers exist
        // without scrolling.
        table.source.sections = 2;
        table.view.reloadData();
        const QList<QWidget *> first{table.view.headerViewForSection(0), table.view.headerViewForSection(1)};
        table.view.reloadData();
        // The same two cells serve again (in either order), relabelled.
        QCOMPARE(QSet<QWidget *>({table.view.headerViewForSection(0), table.view.headerViewForSection(1)}),
                 QSet<QWidget *>(first.begin(), first.end()));
        QCOMPARE(table.headerText(1), QStringLiteral("header 1"));

        // The next reload has to replace header cells with labels, a change of kind between two
        // reloads.
        table.source.plainHeaders = true;
        table.view.reloadData();
        QCOMPARE(table.source.madeHeaders.size(), 2);
        // Copied now, because the next reload appends a new label for section 1 to the source's
        // list.
        const QList<QPointer<QLabel>> madeFirst = table.source.madeHeaders;
        // A plain view the delegate keeps handing back survives; the others go.
        table.source.keptHeader = madeFirst.at(0);
        table.view.reloadData();
        // No event loop runs here, so the pending deletes have to be delivered before the pointers
        // are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(madeFirst.at(0));
        QVERIFY(!madeFirst.at(1));
        QCOMPARE(table.view.headerViewForSection(0), madeFirst.at(0).data());
        // The label must not stay hidden after being taken out and put back. isVisibleTo() is
        // asked because the table itself is never shown here.
        QVERIFY(madeFirst.at(0)->isVisibleTo(&table.view));
    }

    void scrollToRow_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        // The position travels as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        // Ten sections of 230 points (header 30, rows 100 and 100): content 2300, view 300.
        const int top = int(TableView::ScrollPosition::top);
        QTest::newRow("first row brings its header") << 3 << 0 << top << 3 * 230;
        // Row 1 starts 130 into its section: 690 + 130 = 820. Its section's header is not brought
        // along.
        QTest::newRow("second row alone") << 3 << 1 << top << 3 * 230 + 130;
        // Header and first row count as one block of 130 points, whose middle at 65 goes to the
        // middle of the view at 150: 920 + 65 - 150 = 835.
        QTest::newRow("middle, with its header") << 4 << 0 << int(TableView::ScrollPosition::middle) << 4 * 230 + 65 - 150;
        QTest::newRow("middle") << 4 << 1 << int(TableView::ScrollPosition::middle) << 4 * 230 + 130 + 50 - 150;
        QTest::newRow("bottom") << 4 << 1 << int(TableView::ScrollPosition::bottom) << 4 * 230 + 230 - 300;
        // The row ends at 690, below the first screen, so the list moves just far enough to show
        // its end: 690 - 300 = 390.
        QTest::newRow("just into view") << 2 << 1 << int(TableView::ScrollPosition::none) << 2 * 230 + 230 - 300;
        // The row starts at 2200, but the last possible offset is 2000.
        QTest::newRow("past the end stops at the last screen") << 9 << 1 << top << 2300 - 300;
    }
    void scrollToRow()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(int, position);
        QFETCH(int, expected);
        Table table;
        table.source.sections = 10;
        table.view.reloadData();
        table.show();
        // The expected offsets are worked out for a view of exactly 300 points.
        QCOMPARE(table.view.viewport()->height(), 300);
        table.view.scrollToRow({section, row}, TableView::ScrollPosition(position), false);
        QCOMPARE(table.view.contentOffsetY(), expected);
    }

    void scrollRightAfterAReload()
    {
        // The list is rebuilt and scrolled in one go, before any event is handled.
        Table table;
        // One section of 230 points is shorter than the view, so there is nothing to scroll until
        // the second reload. The new range has to be in force by the time of the scroll, or the
        // offset would be held at 0.
        table.source.sections = 1;
        table.view.reloadData();
        table.show();
        table.source.sections = 10;
        table.view.reloadData();
        table.view.scrollToRow({5, 0}, TableView::ScrollPosition::top, false);
        QCOMPARE(table.view.contentOffsetY(), 5 * 230);
    }

    void animatedScrollGlidesThere()
    {
        Table table;
        table.source.sections = 10;
        table.view.reloadData();
        table.show();
        table.view.scrollToRow({6, 0}, TableView::ScrollPosition::top, true);
        // An animated scroll has not moved yet when the call returns; the offset changes once
        // events are handled.
        QCOMPARE(table.view.contentOffsetY(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(table.view.contentOffsetY(), 6 * 230, 3000);
        // A row already where it should be: nothing moves.
        table.view.scrollToRow({6, 1}, TableView::ScrollPosition::none, true);
        // Row 1 covers 1510 to 1610, which lies within the visible 1380 to 1680.
        QCOMPARE(table.view.contentOffsetY(), 6 * 230);
    }

    void unknownRowScrollsNothing()
    {
        Table table;
        table.source.sections = 10;
        table.view.reloadData();
        table.show();
        // Starts from 460 rather than 0, so a wrong jump to the top would show as well.
        table.view.scrollToRow({2, 0}, TableView::ScrollPosition::top, false);
        const int before = table.view.contentOffsetY();
        table.view.scrollToRow({10, 0}, TableView::ScrollPosition::top, false);
        // The section exists but has only rows 0 and 1; an unknown row is ignored in the animated
        // form too.
        table.view.scrollToRow({2, 5}, TableView::ScrollPosition::top, true);
        QCOMPARE(table.view.contentOffsetY(), before);
        QVERIFY(table.view.rectForRow({10, 0}).isNull());
    }
};

QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
