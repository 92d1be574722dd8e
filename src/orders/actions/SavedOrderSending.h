#pragma once

#include "app/shared/OrderHandOverAlerts.h"
#include "orders/list/OrdersScreenViews.h"
#include "orders/list/SavedOrderRow.h"

#include <QObject>
#include <QPointer>

class SavedOrderHandOver;
class SavedOrdersList;

// "Enviar" on a row that waits in the outbox: hands the row's order to its hand-over and
// shows what that decides over the orders screen; then the row goes, or the person may
// edit the order the server refused.
class SavedOrderSending : public QObject, public OrderHandOverAlerts {
    Q_OBJECT
public:
    SavedOrderSending(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent);

    void sendAction(int rowIndex);

    void showVeil(bool shown) override;
    void showPlacedOrder(const QUrl &) override {}
    void showPreview(const QUrl &) override {}

signals:
    // Sent and its file removed: both lists are to be loaded anew.
    void orderSent();
    // "Editar pedido" after a refusal: the row's order is to open again.
    void editRequested(int rowIndex);

protected:
    QWidget *failureVeil() const override;

private:
    const OrdersScreenViews &m_views;
    SavedOrdersList &m_saved;
    SavedOrderHandOver *const m_handOver;
};
