#pragma once

#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveTextileOrder.h"
#include "storage/OrderDiskManager.h"
#include "handover/OrderHandOver.h"

#include <QString>

#include <functional>
#include <optional>

// The placing of an order kept on the device ("Enviar" on a row of the saved orders): a
// brochure order through the brochure order request, a textile order through the textile
// one, marked as orders to print. Without a connection nothing is sent; once placed, its
// file goes; a refusal offers to edit the order. The veil is the orders screen's.
class SavedOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    // The stored order and the file it lies in, named when the send starts: the list may
    // be rebuilt while the order travels.
    struct StoredOrder {
        std::optional<SaveBrochuresOrder> brochure;
        std::optional<SaveTextileOrder> textile;
        QString filename;
        OrderDiskManager::DirectoryName directory = OrderDiskManager::DirectoryName::outbox;
    };

    explicit SavedOrderHandOver(OrderHandOverDisplay &display, QObject *parent = nullptr);

    // `sent` runs once the order is placed and its file gone, before "Éxito" is told;
    // `editAsked` when the user answers a refusal with "Editar pedido".
    void sendOrder(const StoredOrder &order, std::function<void()> sent, std::function<void()> editAsked);

    // The brochure order as it is placed: "save" 1, and without the ids of the device's
    // own categories and drinks.
    static SaveBrochuresOrder orderToPrint(SaveBrochuresOrder order);
    // The key of placing a stored order: an outbox order's own key, which its copies
    // carried too; a draft's key is the one of its save in the cloud, another order, so
    // its placing has one of its own, made from it (DraftPlacingKey). The order opened
    // from it with "Editar" is placed under the same key.
    template <class Order>
    static QString placingKey(const Order &order, OrderDiskManager::DirectoryName directory, const QString &fileName);

private:
    // What a placing's answer does to the order's file: gone once an answer that decodes
    // says the back office has the order (a failure keeps it).
    template <StorableOrder Order, class Answer>
    std::function<void(const Answer &)> placingAnswered(const StoredOrder &order, std::function<void()> sent);

protected:
    std::function<void()> editingOffer() const override;

private:
    // The `editAsked` of the order last sent: the one a failure offers to edit.
    std::function<void()> m_editAsked;
};
