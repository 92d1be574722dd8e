#pragma once

#include "core/NetworkResponses.h"
#include "orders/list/OrdersScreenViews.h"
#include "orders/list/SavedOrderRow.h"

#include "storage/OrderDiskManager.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class SavedOrdersList;

// Sending an order that waits in the outbox straight from its row, and what follows: the
// file goes, or the person may edit the order the server refused.
class SavedOrderSending : public QObject {
    Q_OBJECT
public:
    SavedOrderSending(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent);

    void sendAction(int rowIndex);

signals:
    // Sent and its file removed: both lists are to be loaded anew.
    void orderSent();
    // "Editar pedido" after a refusal: the row's order is to open again.
    void editRequested(int rowIndex);

private:
    // What a placing's answer does to the row's file: gone once the answer confirms the
    // order, kept otherwise.
    template <StorableOrder Order, class Answer>
    std::function<void(const Answer &)> placingAnswered(const SavedOrderRow &row);
    void sendSucceeded(const SavedOrderRow &row, bool fileRemoved);
    void sendFailed(const SavedOrderRow &row, const NetworkError &error, const std::optional<QStringList> &messages);

    const OrdersScreenViews &m_views;
    SavedOrdersList &m_saved;
};
