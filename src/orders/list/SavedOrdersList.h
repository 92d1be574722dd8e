#pragma once

#include "app/kit/TableView.h"
#include "orders/list/SavedOrderRow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class SavedOrdersCell;

// The saved-orders table of the orders screen: the order files on the device merged
// with the drafts the server keeps, one row each, with the row's edit, send and delete
// buttons, whose taps it reports by row.
class SavedOrdersList : public QObject, public TableViewDataSource {
    Q_OBJECT
public:
    explicit SavedOrdersList(QObject *parent);

    // Makes the table's cells (their buttons report here) and becomes its data source.
    void attach(TableView *savedOrdersTable);

    QList<SavedOrderRow> draftsOrderList;

    // The rows anew, shown.
    void showRows(const QList<SavedOrderRow> &rows);
    void reloadData();
    // Where `row` (or the row standing for the same order) is listed now.
    std::optional<int> indexOfRow(const SavedOrderRow &row) const;
    // Takes out the row standing for `row`, wherever the list has it now.
    void removeRow(const SavedOrderRow &row);

    // The row of a file that does not read: its state and what it says in place of the
    // point of sale.
    static const QString unreadableStatusText;
    static const QString unreadableText;

    // Texts of a row, for its cells and their tests.
    static QString statusText(OrderSyncState state);
    static QColor statusColor(OrderSyncState state);
    static QString statusImageName(OrderSyncState state);
    // A file name up to its first ".", "(Sin nombre)" for an empty one.
    static QString fileNameTitle(const QString &filename);
    // The catalogue's name of a brochure kind; empty when the catalogue lacks it.
    static QString brochureTypeName(BrochureType type);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

signals:
    void editTapped(int row);
    void sendTapped(int row);
    void deleteTapped(int row);

private:
    void configureSavedRow(SavedOrdersCell *cell, const SavedOrderRow &row, int index);
    void configureSavedOrderCell(SavedOrdersCell *cell, OrderSyncState syncState, const std::optional<qint64> &number,
                                 const QString &typeName, const std::optional<QString> &pointOfSale);

    QPointer<TableView> m_table;
};
