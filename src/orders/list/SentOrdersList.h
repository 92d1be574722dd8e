#pragma once

#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "session/NetworkResponses.h"
#include "model/orders/OrderList.h"
#include "model/catalogue/ApplicationInformation.h"
#include "orders/list/OrdersScreenViews.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SentOrdersCell;
struct MergedOrderLists;
struct StoryboardSegue;

// The sent-orders table of the orders screen with what narrows it: the counters, the
// search (order number, customer code, point of sale and state) and the three quick
// filters; a sent order's document link, and the hand-over of a sent order to the claim
// and QR re-print screens. Also the alert that offers a retry when the list cannot load.
class SentOrdersList : public QObject, public TableViewDataSource, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    enum class QuickFilter { normal, withoutConfirm, withoutComplete, currentYear };

    // The screen's views of the sent list.
    struct Views {
        OrdersScreenViews screen;
        TableView *sentOrdersTable = nullptr;
        QLabel *withoutConfirmNumberLabel = nullptr;
        QLabel *realizedNumberLabel = nullptr;
        QLabel *withoutTrosvikCodeLabel = nullptr;
        QLineEdit *trosvikSearchTextField = nullptr;
        QLineEdit *orderIdSearchTextField = nullptr;
        QLineEdit *localNameSearchTextField = nullptr;
        PickerView *stateSearchPickerView = nullptr;
        QPushButton *withoutConfirmButton = nullptr;
        QPushButton *withoutCompleteButton = nullptr;
        QPushButton *withoutFilterButton = nullptr;
        QPushButton *searchButton = nullptr;
    };

    explicit SentOrdersList(QObject *parent);

    // Makes the table's cells (their buttons report here), wires the filters, and
    // becomes the data source of the table and the state picker.
    void attach(const Views &views);

    std::optional<QList<OrderList::Order>> sentBrochureOrders;
    std::optional<QList<OrderList::OrderTextile>> sentTextileOrders;
    QString orderIdToFilter;
    QString trosvikToFilter;
    QString localNameToFilter;
    QString orderStateToFilter;
    int clainRowTag = 0;
    int demandBrandQrWowTag = 0;
    QList<ApplicationInformation::OrderState> orderStates;

    // The states of the catalogue, offered by the state filter.
    void showOrderStates(const QList<ApplicationInformation::OrderState> &states);
    // Both sent lists empty until an answer comes.
    void clear();
    // The sent orders and the counters of an answer.
    void showAnswer(const MergedOrderLists &merged, const OrderList::Summary &summary);
    void reloadData();

    void withoutConfirmAction();
    void withoutCompleteAction();
    void withoutFilterAction();
    void searchToFilterAction();
    void previewURLAction(QObject *sender);
    void claimOrder(QObject *sender);
    void demandQrOrder(QObject *sender);
    // Hands the chosen sent order to the claim or QR re-print screen.
    void prepareAfterSalesSegue(const StoryboardSegue &segue);
    // "Error" with the server's messages, "Trabajar en local" and "Intentar de nuevo".
    void showOrderListFailure(const QStringList &messages);

    // --- table and state picker ------------------------------------------------------------
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

    static QColor sentStateColor(OrderState state);
    static inline const QString claimSegue = QStringLiteral("claimSegueIdentifier");
    static inline const QString demandBrandQrSegue = QStringLiteral("demandBrandQrSegueIdentifier");

signals:
    // The normal list load, with the filters as they stand (the search, a retry).
    void loadRequested();
    void copyTapped(int row);

private:
    void configureSentRow(SentOrdersCell *cell, const OrderList::Order &order, int index);
    void runQuickFilter(qint64 withoutConfirmation, qint64 withoutCompletion, qint64 currentYear, QuickFilter filter);
    void sentListFailed(const NetworkError &error, const std::optional<QStringList> &messages, QuickFilter filter);

    Views m_views;
};
