// What each row of the two orders tables shows, and the rows of the state picker.
#include "orders/support/OrdersTestFixture.h"

#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewTags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// The decoded order is unwrapped at once, so callers must pass JSON that the decoder accepts; a
// refused object has no value to hand on and stops the test here instead of at some label further
// down.
OrderList::Order serverOrder(const QJsonObject &json)
{
    return OrderList::Order::fromJson(json).value();
}

// Textile orders are a type of their own with their own decoder, hence this twin of serverOrder().
// The same precondition holds: the JSON has to decode.
OrderList::OrderTextile serverTextile(const QJsonObject &json)
{
    return OrderList::OrderTextile::fromJson(json).value();
}

// Makes the row of an order that is both on the device and in the cloud. The cloud row's server
// order is handed to reconcileDraftRow() as a list of one, and the kind it lacks as an empty list,
// so the local row has a single candidate to match by its number. A cloud brochure 812 and a local
// draft 812 thus give one "Sincronizado" row.
SavedOrderRow synced(SavedOrderRow local, const SavedOrderRow &cloud)
{
    // Each optional is dereferenced only in the branch where it is set, so a cloud row of either
    // kind can be passed.
    return reconcileDraftRow(local, cloud.brochureServerOrder ? QList<OrderList::Order>{*cloud.brochureServerOrder}
                                                              : QList<OrderList::Order>{},
                             cloud.textileServerOrder ? QList<OrderList::OrderTextile>{*cloud.textileServerOrder}
                                                      : QList<OrderList::OrderTextile>{},
                             {}, {});
}

// Where a widget stands across the window: left and right edge.
QPair<int, int> span(const QWidget *widget)
{
    // A widget's own position is relative to its parent, which differs from cell to cell. Mapping
    // to the window gives coordinates that can be compared between rows and with the table's
    // viewport.
    const QPoint left = widget->mapTo(widget->window(), QPoint(0, 0));
    // The right edge is exclusive: a widget 80 wide that starts at 100 spans 100 to 180, and its
    // neighbour may start at 180.
    return qMakePair(left.x(), left.x() + widget->width());
}

// Every column of every row in view stands where it does in the first row, and no row
// reaches under the table's scroll bar.
template <class Cell>
bool rowsLineUp(TableView *table, const std::function<QList<QWidget *>(Cell *)> &columns, QString *failure)
{
    // Rows of another cell type, such as the placeholder of an empty list, fail the cast and are
    // left out of the comparison.
    QList<Cell *> cells;
    for (TableViewCell *cell : table->visibleCells()) {
        if (auto *row = qobject_cast<Cell *>(cell))
            cells.append(row);
    }
    // With one row or none there is nothing to compare, and the loop below would succeed without
    // having tested alignment. That counts as a failure.
    if (cells.size() < 2) {
        *failure = QStringLiteral("fewer than two rows in view");
        return false;
    }
    // The first row is the yardstick. The columns function must give the same widgets in the same
    // order for every cell, because the loop uses one index for both lists.
    const QList<QWidget *> first = columns(cells.first());
    // The viewport is the part of the table beside the scroll bar, so its right edge is the limit
    // for the rows whether or not a bar is showing.
    const int viewEnd = span(table->viewport()).second;
    for (Cell *cell : cells) {
        const QList<QWidget *> widgets = columns(cell);
        for (int column = 0; column < widgets.size(); ++column) {
            // Both edges count, so a column that starts in the right place but is wider than in
            // the first row fails too. Widgets that are hidden in some rows are compared as well:
            // hiding a mark or a button must not let its neighbours move.
            if (span(widgets.at(column)) != span(first.at(column))) {
                *failure = QStringLiteral("column %1 of row %2 stands at %3..%4, in the first row at %5..%6")
                               .arg(column).arg(cell->indexPath().row)
                               .arg(span(widgets.at(column)).first).arg(span(widgets.at(column)).second)
                               .arg(span(first.at(column)).first).arg(span(first.at(column)).second);
                return false;
            }
        }
        // Only the last widget is held against the viewport, so the columns function has to list
        // the widgets from left to right. Ending exactly at the edge is allowed.
        if (span(widgets.last()).second > viewEnd) {
            *failure = QStringLiteral("row %1 reaches under the scroll bar").arg(cell->indexPath().row);
            return false;
        }
    }
    return true;
}

// Gives a copy of the row with the given point of sale. An undefined value leaves its key out
// altogether, which is another case than an empty string: withPdv(row, QJsonValue::Undefined, "Bar
// Sol") has a name and no "orvo" key.
QJsonObject withPdv(QJsonObject row, const QJsonValue &code, const QJsonValue &pdv)
{
    // Both keys go first, so nothing of the fixture's default point of sale is left when an
    // argument is undefined.
    row.remove(QStringLiteral("orvo"));
    row.remove(QStringLiteral("pdv"));
    if (!code.isUndefined())
        row.insert(QStringLiteral("orvo"), code);
    if (!pdv.isUndefined())
        row.insert(QStringLiteral("pdv"), pdv);
    return row;
}
}

// Most checks here bypass loading: showSaved() and showSent() put rows straight into the screen's
// two data sources and reload the tables, and the test then reads the labels, icons and buttons of
// the cells handed out. The column test is different, because positions mean something only in a
// window that is laid out; it saves files, scripts a server answer and shows a screen of its own.
class TestOrdersCells : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts with a new screen.
    void init()
    {
        // The fixture comes before the screen, because the view takes its order states from the
        // session when it loads.
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        m_screen = std::make_unique<AllOrdersManagementViewController>();
        m_screen->resize(1024, 768);
        // Loaded but never shown: nothing is read from the disk or asked of the server.
        m_screen->loadViewIfNeeded();
    }
    // The screen goes before the fixture whose session and connection it uses. The column test has
    // already dropped it by then, and a second reset of an empty pointer does nothing.
    void cleanup()
    {
        m_screen.reset();
        m_fixture.tearDown();
    }

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row
    // defined there. A name that no longer matches leaves the test without its rows.
    void aSavedRowShowsItsKindAndState_data();
    void aSavedRowShowsItsKindAndState();
    void theFileNameShowsUpToItsFirstDot_data();
    void theFileNameShowsUpToItsFirstDot();
    void aSentRowShowsTheServersOrder();
    void aReusedSentCellShowsTheNextOrdersButtons();
    void emptyListsAndOfflineHaveOneRow();
    void thePickerOffersAllThenTheCatalogueStates();
    void columnsLineUpFromRowToRow_data();
    void columnsLineUpFromRowToRow();

private:
    // An index path is section first, then row. The result is null when the row holds another kind
    // of cell, as the single row of an empty list does.
    SavedOrdersCell *savedCell(int row) const
    {
        return qobject_cast<SavedOrdersCell *>(m_screen->savedOrdersTable->cellForRowAt(IndexPath{0, row}));
    }
    SentOrdersCell *sentCell(int row) const
    {
        return qobject_cast<SentOrdersCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, row}));
    }
    // The reload is needed after the assignment, since the table asks its data source for rows
    // again only then.
    void showSaved(const QList<SavedOrderRow> &rows)
    {
        m_screen->saved->draftsOrderList = rows;
        m_screen->savedOrdersTable->reloadData();
    }
    // The list of sent orders is an optional. This always sets it, even to an empty list; the
    // state without any list has to be made by resetting it directly.
    void showSent(const QList<OrderList::Order> &orders)
    {
        m_screen->sent->sentBrochureOrders = orders;
        m_screen->sentOrdersTable->reloadData();
    }

    // Members are destroyed in reverse order, so with the fixture declared first the screen is
    // destroyed before it here too.
    OrdersTestFixture m_fixture;
    std::unique_ptr<AllOrdersManagementViewController> m_screen;
};

// Crosses the two kinds of order with four states: draft, outbox, cloud and synchronised. Qt Test
// calls this before init(), so the rows may use the fixture's static makers but neither m_fixture
// nor m_screen.
void TestOrdersCells::aSavedRowShowsItsKindAndState_data()
{
    QTest::addColumn<SavedOrderRow>("row");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("sendShown");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pointOfSale");

    // Day and month differ, so a date label with the two swapped would show: 03-05-2024 against
    // 05-03-2024.
    const QDateTime date(QDate(2024, 5, 3), QTime(9, 0));
    // Built from the colour's fractions instead of written as hex. 0.3 of 255 is 76.5, and this
    // way QColor does the rounding for the expected value.
    const QString green = QColor::fromRgbF(0.3f, 1.0f, 0.53f).name();
    const SavedOrderRow brochureDraft = brochureFileRow(OrdersTestFixture::brochureOrder(57), "Bar Pepe.qzd",
                                                        Dir::draft, date);
    // Serves two data rows: alone as an order in the cloud, and as the cloud side of the
    // synchronised one.
    const SavedOrderRow cloudVitrina = cloudBrochureRow(
        serverOrder(withPdv(OrdersTestFixture::brochureRow(812, 12, 15, "Vitrina"), "ORV-9", "La Alameda")));
    QTest::newRow("brochure draft") << brochureDraft << "Guardado local" << "#ffb600" << "icon_order_save_local"
                                    << false << "57" << "Carta de Cervezas" << "ORV-1 Bar Pepe";
    // The outbox is the state that offers sending. A missing number gives an empty label, and an
    // empty code leaves no space before the name: "Bar Sol", not " Bar Sol".
    QTest::newRow("brochure outbox without number")
        << brochureFileRow(OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::chalkboard, "", "Bar Sol"),
                           "Sin enviar.qzd", Dir::outbox, date)
        << "Pendiente de envío" << "#ff4a4a" << "icon_order_pending_send" << true << "" << "Pizarra" << "Bar Sol";
    QTest::newRow("brochure in the cloud") << cloudVitrina << "En la nube" << green << "icon_order_cloud" << false
                                           << "812" << "Carta de vitrina" << "ORV-9 La Alameda";
    // The local file has neither code nor name for its point of sale, yet "ORV-9 La Alameda" is
    // expected: once synchronised, the row shows what the server's order says.
    QTest::newRow("brochure synchronised")
        << synced(brochureFileRow(OrdersTestFixture::brochureOrder(812, BrochureType::vitrina, "", ""), "Mia.qzd",
                                  Dir::draft, date),
                  cloudVitrina)
        << "Sincronizado" << green << "icon_order_sync" << false << "812" << "Carta de vitrina" << "ORV-9 La Alameda";
    // The test function recognises this row by its name and takes the kind out of the catalogue
    // first. The type label must then be empty. A code without a name stands alone, with no space
    // after it.
    QTest::newRow("brochure of a kind the catalogue lacks")
        << brochureFileRow(OrdersTestFixture::brochureOrder(1, BrochureType::beer, "ORV-1", ""), "x.qzd", Dir::draft,
                           date)
        << "Guardado local" << "#ffb600" << "icon_order_save_local" << false << "1" << "" << "ORV-1";
    QTest::newRow("textile draft") << textileFileRow(OrdersTestFixture::textileOrder(5), "Polos.qzd", Dir::draft, date)
                                   << "Guardado local" << "#ffb600" << "icon_order_save_local" << false << "5"
                                   << "Textil" << "Bar Sol";
    // A textile order without a customer shows a placeholder, unlike its missing number, which is
    // left empty.
    QTest::newRow("textile outbox without customer")
        << textileFileRow(OrdersTestFixture::textileOrder(std::nullopt, std::nullopt), "Sin enviar.qzd", Dir::outbox,
                          date)
        << "Pendiente de envío" << "#ff4a4a" << "icon_order_pending_send" << true << "" << "Textil"
        << "(Sin especificar)";
    // Three spaces count as a name. They are shown as they came, neither trimmed nor replaced by
    // the placeholder.
    QJsonObject blankPdv = OrdersTestFixture::textileRow(5002, 12, "Polos");
    blankPdv.insert(QStringLiteral("pdv"), QStringLiteral("   "));
    QTest::newRow("textile in the cloud, blank name untrimmed")
        << cloudTextileRow(serverTextile(blankPdv)) << "En la nube" << green << "icon_order_cloud" << false << "5002"
        << "Textil" << "   ";
    // Here the key is absent instead of blank. The local file has the fixture's usual customer,
    // shown as "Bar Sol" in the textile draft above, but the synchronised row follows the server's
    // order and gets the placeholder.
    QJsonObject noPdv = OrdersTestFixture::textileRow(5003, 12, "Polos");
    noPdv.remove(QStringLiteral("pdv"));
    QTest::newRow("textile synchronised without name")
        << synced(textileFileRow(OrdersTestFixture::textileOrder(5003), "Polos.qzd", Dir::draft, date),
                  cloudTextileRow(serverTextile(noPdv)))
        << "Sincronizado" << green << "icon_order_sync" << false << "5003" << "Textil" << "(Sin especificar)";
}

void TestOrdersCells::aSavedRowShowsItsKindAndState()
{
    QFETCH(SavedOrderRow, row);
    QFETCH(QString, status);
    QFETCH(QString, colour);
    QFETCH(QString, icon);
    QFETCH(bool, sendShown);
    QFETCH(QString, number);
    QFETCH(QString, type);
    QFETCH(QString, pointOfSale);
    // The row was built in the data function, before this removal, so the empty type text shows
    // that the name is looked up in the catalogue when the cell is filled. The comparison is by
    // the row's name: whoever renames the row must change it here as well.
    if (QTest::currentDataTag() == QLatin1String("brochure of a kind the catalogue lacks")) {
        auto &types = AppSingleton::shared().applicationInformation->brochures->types;
        types.removeIf([](const Brochures::Type &t) { return t.id == BrochureType::beer; });
    }
    // The same row is shown twice and the second one examined, so that the expected button tag is
    // 1 and a button whose tag stayed at 0 cannot pass.
    showSaved({row, row});
    SavedOrdersCell *cell = savedCell(1);
    QVERIFY(cell);
    QCOMPARE(cell->statusLabel->text(), status);
    QCOMPARE(OrdersLook::textColor(cell->statusLabel).name(), colour);
    QCOMPARE(OrdersLook::imageName(cell->stateIcon), icon);
    // The icon's name alone would match even if no such image existed; a pixmap that is not null
    // shows that one was loaded.
    QVERIFY(!cell->stateIcon->pixmap().isNull());
    // The screen is never shown in this test, so isVisible() would be false for every button.
    // isHidden() tells whether the cell itself hid it.
    QCOMPARE(!cell->sendButton->isHidden(), sendShown);
    // Sending and editing take turns: an outbox row offers the first, every other row here the
    // second. Deleting is offered in both cases.
    QCOMPARE(!cell->editButton->isHidden(), !sendShown);
    QVERIFY(!cell->deleteButton->isHidden());
    QCOMPARE(cell->numberLabel->text(), number);
    QCOMPARE(cell->typeLabel->text(), type);
    QCOMPARE(cell->pointOfSaleLabel->text(), pointOfSale);
    // Taken from the row and not from the fixed date above, because cloud rows get their date from
    // the server's order.
    QCOMPARE(cell->dateLabel->text(), row.date.toString(QStringLiteral("dd-MM-yyyy")));
    // Every button of the row carries the row's index.
    QCOMPARE(ViewTags::tag(cell->editButton), 1);
    QCOMPARE(ViewTags::tag(cell->sendButton), 1);
    QCOMPARE(ViewTags::tag(cell->deleteButton), 1);
}

// The cut is at the first dot, not at the extension, so "a.b.qzd" loses its "b" as well.
void TestOrdersCells::theFileNameShowsUpToItsFirstDot_data()
{
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name and extension") << "Bar Pepe.qzd" << "Bar Pepe";
    QTest::newRow("two dots") << "a.b.qzd" << "a";
    QTest::newRow("no dot") << "Pizarra terraza" << "Pizarra terraza";
    // The placeholder stands for an empty file name only. ".qzd" is not empty, so its part before
    // the dot, which is, appears as it is.
    QTest::newRow("empty") << "" << "(Sin nombre)";
    QTest::newRow("leading dot") << ".qzd" << "";
}

void TestOrdersCells::theFileNameShowsUpToItsFirstDot()
{
    QFETCH(QString, filename);
    QFETCH(QString, shown);
    // Any valid row will do, since its file name is replaced before it is shown.
    SavedOrderRow row = cloudBrochureRow(serverOrder(OrdersTestFixture::brochureRow(1, 12)));
    row.filename = filename;
    showSaved({row});
    QCOMPARE(savedCell(0)->fileNameLabel->text(), shown);
}

// Three orders that differ in number, incidence mark, point of sale and status, so each label is
// checked for more than one input.
void TestOrdersCells::aSentRowShowsTheServersOrder()
{
    // The number is beyond 32 bits, whose largest unsigned value is 4294967295. If it were cut
    // short, or written with an exponent, the comparison below would fail.
    QJsonObject pending = OrdersTestFixture::brochureRow(123456789012, 8);
    pending.insert(QStringLiteral("pendiente"), true);
    pending.insert(QStringLiteral("estado"), QStringLiteral("Cancelado"));
    QJsonObject waiting = withPdv(OrdersTestFixture::brochureRow(17, 2), QJsonValue::Undefined, "Bar Sol");
    waiting.insert(QStringLiteral("pendiente"), false);
    // With neither code nor name the label has to be empty. There is no placeholder here, in
    // contrast to the textile rows of the saved table.
    const QJsonObject delivered = withPdv(OrdersTestFixture::brochureRow(5, 9), QJsonValue::Undefined,
                                          QJsonValue::Undefined);
    showSent({serverOrder(pending), serverOrder(waiting), serverOrder(delivered)});
    QCOMPARE(m_screen->sentOrdersTable->numberOfRowsInSection(0), 3);

    SentOrdersCell *first = sentCell(0);
    QCOMPARE(first->orderNumber->text(), QStringLiteral("123456789012"));
    // The incidence mark follows "pendiente": shown for true in the first order, hidden for false
    // in the second.
    QVERIFY(!first->imageIncidence->isHidden());
    QVERIFY(!OrdersLook::imageName(first->imageIncidence).isEmpty());
    QCOMPARE(first->orderDateLabel->text(), QStringLiteral("03-05-2024"));
    QCOMPARE(first->orderTypeLabel->text(), QStringLiteral("Carta de Cervezas"));
    QCOMPARE(first->orderPVDLabel->text(), QStringLiteral("ORV-1 Bar Pepe"));
    QCOMPARE(first->orderStatusLabel->text(), QStringLiteral("Cancelado"));
    // The second argument given to brochureRow() is 8, 2 and 9 for the three orders, and their
    // status colours come out as #ff4a4a, #ffb600 and the green of the saved rows.
    QCOMPARE(OrdersLook::textColor(first->orderStatusLabel).name(), QStringLiteral("#ff4a4a"));

    SentOrdersCell *second = sentCell(1);
    QVERIFY(second->imageIncidence->isHidden());
    QCOMPARE(second->orderPVDLabel->text(), QStringLiteral("Bar Sol"));
    QCOMPARE(OrdersLook::textColor(second->orderStatusLabel).name(), QStringLiteral("#ffb600"));

    SentOrdersCell *third = sentCell(2);
    QVERIFY(third->imageIncidence->isHidden());
    QCOMPARE(third->orderPVDLabel->text(), QString());
    QCOMPARE(OrdersLook::textColor(third->orderStatusLabel), QColor::fromRgbF(0.3f, 1.0f, 0.53f));
    // The order number is itself a button, so it carries the row's index like the other three. The
    // third row is used because its tag, 2, differs from a plain zero.
    for (QPushButton *button : {third->orderNumber.data(), third->copyOrderButton.data(),
                                third->claimOrderButton.data(), third->demandQrOrderButton.data()})
        QCOMPARE(ViewTags::tag(button), 2);
}

// A cell that is handed out again still has the state of the order it showed before. The first
// order hides its QR button; a cell that only ever hid buttons and never showed them again would
// fail on the second order.
void TestOrdersCells::aReusedSentCellShowsTheNextOrdersButtons()
{
    QJsonObject noQr = OrdersTestFixture::brochureRow(1, 5);
    noQr.insert(QStringLiteral("can_demand_qr"), false);
    showSent({serverOrder(noQr)});
    // A QPointer turns null if the table destroys the cell. A plain pointer would keep the old
    // address, which a newly made cell could happen to get.
    QPointer<SentOrdersCell> cell = sentCell(0);
    QVERIFY(cell->demandQrOrderButton->isHidden());
    QVERIFY(!cell->copyOrderButton->isHidden() && !cell->claimOrderButton->isHidden());
    showSent({serverOrder(OrdersTestFixture::brochureRow(2, 5))});
    // Without this check the two below could pass on a new cell and would say nothing about reuse.
    QCOMPARE(sentCell(0), cell.data()); // the same cell, handed out again
    QVERIFY(!cell->demandQrOrderButton->isHidden());
    QCOMPARE(cell->orderNumber->text(), QStringLiteral("2"));
}

// A list with nothing to show still has one row, a placeholder cell; a list with orders has as
// many rows as orders, with no placeholder added.
void TestOrdersCells::emptyListsAndOfflineHaveOneRow()
{
    showSaved({});
    QCOMPARE(m_screen->savedOrdersTable->numberOfRowsInSection(0), 1);
    QVERIFY(qobject_cast<DraftEmptyCell *>(m_screen->savedOrdersTable->cellForRowAt(IndexPath{0, 0})));
    const SavedOrderRow row = cloudBrochureRow(serverOrder(OrdersTestFixture::brochureRow(1, 12)));
    showSaved({row, row, row});
    QCOMPARE(m_screen->savedOrdersTable->numberOfRowsInSection(0), 3);

    // No list at all and an empty list are different values of the optional. Both must lead to the
    // same placeholder row, so both are tried.
    m_screen->sent->sentBrochureOrders.reset();
    m_screen->sentOrdersTable->reloadData();
    QCOMPARE(m_screen->sentOrdersTable->numberOfRowsInSection(0), 1);
    QVERIFY(qobject_cast<SentEmptyCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0})));
    showSent({});
    QVERIFY(qobject_cast<SentEmptyCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0})));
    showSent({serverOrder(OrdersTestFixture::brochureRow(7)), serverOrder(OrdersTestFixture::brochureRow(8))});
    QCOMPARE(m_screen->sentOrdersTable->numberOfRowsInSection(0), 2);
    // Offline the sent table has one row, the first order.
    m_fixture.connected = false;
    // The connection is looked at when the table asks for its number of rows. The two orders are
    // still in the list; the count falls from 2 to 1 only after the reload.
    m_screen->sentOrdersTable->reloadData();
    QCOMPARE(m_screen->sentOrdersTable->numberOfRowsInSection(0), 1);
    QCOMPARE(sentCell(0)->orderNumber->text(), QStringLiteral("7"));
}

void TestOrdersCells::thePickerOffersAllThenTheCatalogueStates()
{
    m_screen->sent->orderStates = {};
    for (int i = 0; i < 4; ++i) {
        ApplicationInformation::OrderState state;
        // The ids run from 10 to 13 and the positions from 0 to 3, so a title found by id instead
        // of by place in the list would not match.
        state.id = 10 + i;
        state.position = i;
        state.name = QStringLiteral("Estado %1").arg(i + 1);
        m_screen->sent->orderStates.append(state);
    }
    PickerView *picker = m_screen->stateSearchPickerView;
    picker->reloadAllComponents();
    QCOMPARE(picker->numberOfRowsInComponent(0), 5);
    QCOMPARE(m_screen->sent->titleForRow(picker, 0, 0), QStringLiteral("Todos"));
    QCOMPARE(m_screen->sent->titleForRow(picker, 1, 0), QStringLiteral("Estado 1"));
    QCOMPARE(m_screen->sent->titleForRow(picker, 4, 0), QStringLiteral("Estado 4"));
    // Another picker gets nothing.
    PickerView other;
    QCOMPARE(m_screen->sent->numberOfRowsInComponent(&other, 0), 0);
    QCOMPARE(m_screen->sent->titleForRow(&other, 0, 0), QStringLiteral("Nothing to show"));
    // The sample catalogue's seven states come from the session when the view loads.
    AllOrdersManagementViewController fresh;
    fresh.loadViewIfNeeded();
    QCOMPARE(fresh.stateSearchPickerView->numberOfRowsInComponent(0), 8);
}

// The two sizes differ in the scroll bar: with 40 rows it takes part of the table's width, and the
// columns have to line up in what is left.
void TestOrdersCells::columnsLineUpFromRowToRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("a few rows") << 3 << false;
    QTest::newRow("rows past the view") << 40 << true;
}

void TestOrdersCells::columnsLineUpFromRowToRow()
{
    QFETCH(int, rows);
    QFETCH(bool, scrollBar);
    // Rows that differ in all that a row may show or hide: the incidence mark, the QR
    // button, long and empty names, numbers of every length, drafts and the outbox.
    QJsonArray sent;
    // The properties repeat at different intervals, so they combine in many ways. Index 0 has the
    // long number, the mark and the QR button; index 1 is order 2 with neither; index 2 has the
    // mark and the button but no point of sale. The very long name first comes at index 3, so only
    // the run of 40 rows has it.
    for (int index = 0; index < rows; ++index) {
        QJsonObject row = OrdersTestFixture::brochureRow(index % 3 == 0 ? 123456789012 + index : index + 1,
                                                         index % 4 == 0 ? 8 : 5);
        row.insert(QStringLiteral("pendiente"), index % 2 == 0);
        row.insert(QStringLiteral("can_demand_qr"), index % 3 != 1);
        if (index % 5 == 2)
            row = withPdv(row, QJsonValue::Undefined, QJsonValue::Undefined);
        else if (index % 5 == 3)
            row = withPdv(row, "ORV-77777", "Cervecería con un nombre larguísimo de la plaza mayor");
        sent.append(row);
    }
    // At most four files are saved: index 0 goes to the outbox without a number and index 1 gets
    // the long name. The run of three rows stops at index 2.
    for (int index = 0; index < qMin(rows, 4); ++index) {
        const auto order = OrdersTestFixture::brochureOrder(index == 0 ? std::nullopt : std::optional<qint64>(index));
        QVERIFY(OrdersTestFixture::saveBrochure(index == 1 ? QStringLiteral("Una carta de nombre muy largo para la fila")
                                                           : QStringLiteral("C%1").arg(index),
                                                order, index == 0 ? Dir::outbox : Dir::draft));
    }
    // The answer has to be ready before the screen is shown, because showing it starts the
    // loading.
    m_fixture.scriptList(OrdersTestFixture::listAnswer(sent));
    m_screen.reset();
    AllOrdersManagementViewController *screen = nullptr;
    // The window keeps the screen alive and the raw pointer merely looks at it, so the window must
    // stay in scope for the rest of the test.
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(screen->sentOrdersTable->numberOfRowsInSection(0), rows, 5000);
    // Layout work that is still queued has to be done before positions are read; otherwise cells
    // could be measured where they stood earlier.
    QCoreApplication::processEvents();
    // Makes sure that the data row really tests its case. If 40 rows fitted without a scroll bar,
    // the check against the viewport would have nothing to find.
    QCOMPARE(screen->sentOrdersTable->verticalScrollBar()->isVisible(), scrollBar);

    QString failure;
    QVERIFY2(rowsLineUp<SentOrdersCell>(screen->sentOrdersTable,
                                        [](SentOrdersCell *cell) {
                                            // From left to right, as rowsLineUp() needs for its
                                            // last column. The mark and the QR button are listed
                                            // although some rows hide them.
                                            return QList<QWidget *>{cell->imageIncidence, cell->orderNumber,
                                                                    cell->orderDateLabel, cell->orderTypeLabel,
                                                                    cell->orderPVDLabel, cell->orderStatusLabel,
                                                                    cell->copyOrderButton, cell->claimOrderButton,
                                                                    cell->demandQrOrderButton};
                                        },
                                        &failure),
             qPrintable(failure));
    QVERIFY2(rowsLineUp<SavedOrdersCell>(screen->savedOrdersTable,
                                         [](SavedOrdersCell *cell) {
                                             // Send and edit are both listed although each row
                                             // shows just one of them, so each must keep a place
                                             // of its own in drafts and outbox rows alike.
                                             return QList<QWidget *>{cell->stateIcon, cell->dateLabel,
                                                                     cell->fileNameLabel, cell->numberLabel,
                                                                     cell->typeLabel, cell->pointOfSaleLabel,
                                                                     cell->statusLabel, cell->sendButton,
                                                                     cell->editButton, cell->deleteButton};
                                         },
                                         &failure),
             qPrintable(failure));

    // The dates are shown whole in every row.
    for (TableViewCell *cell : screen->savedOrdersTable->visibleCells()) {
        // A label narrower than its size hint cuts its text off, which lined-up edges alone would
        // not reveal.
        if (auto *saved = qobject_cast<SavedOrdersCell *>(cell))
            QVERIFY2(saved->dateLabel->width() >= saved->dateLabel->sizeHint().width(),
                     qPrintable(saved->dateLabel->text()));
    }
    for (TableViewCell *cell : screen->sentOrdersTable->visibleCells()) {
        if (auto *sentCell = qobject_cast<SentOrdersCell *>(cell))
            QVERIFY2(sentCell->orderDateLabel->width() >= sentCell->orderDateLabel->sizeHint().width(),
                     qPrintable(sentCell->orderDateLabel->text()));
    }

    // A narrower window keeps them lined up.
    window->resize(860, 768);
    // The new size reaches the cells through the event loop, so it has to turn before the rows are
    // measured again.
    QCoreApplication::processEvents();
    QVERIFY2(rowsLineUp<SentOrdersCell>(screen->sentOrdersTable,
                                        [](SentOrdersCell *cell) {
                                            // A selection of columns that still runs from left to
                                            // right and ends with the rightmost button, so the
                                            // scroll bar check holds here too.
                                            return QList<QWidget *>{cell->orderNumber, cell->orderPVDLabel,
                                                                    cell->orderStatusLabel, cell->demandQrOrderButton};
                                        },
                                        &failure),
             qPrintable(failure));
}

// Q_OBJECT is used in a .cpp file, so the generated meta-object code has to be included at the end
// of that same file.
QTEST_MAIN(TestOrdersCells)
#include "tst_orderscells.moc"
