#pragma once

#include "model/orders/GenericOrderResponse.h"
#include "model/orders/PromotionOrder.h"
#include "handover/OrderHandOver.h"

#include <QString>

// The hand-over of a poster promotion order built by the order form: placing it ("save"
// true) or asking for the server's document ("save" false). Without a connection both
// are refused; nothing is kept on the device. A placing goes under the form's placing
// key until an answer settles it; a preview under a new key each time.
class PromotionOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    explicit PromotionOrderHandOver(OrderHandOverDisplay &display, QObject *parent = nullptr);

    // `order` as the form built it, and what the form's checks found it lacks.
    void sendOrder(PromotionOrder order, const QStringList &errors = {});

signals:
    // The request of `requestType` left for the server.
    void requestSent(OrderRequestType requestType);

private:
    void handleResponse(OrderRequestType requestType, const GenericOrderResponse &response);

    QString m_placingKey = OrderKey::make();
};
