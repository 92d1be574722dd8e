#pragma once

#include "model/catalogue/ActivationsInformation.h"
#include "model/orders/ActivationOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "handover/OrderHandOver.h"

#include <optional>

// The hand-over of the activation order of the event form: its sending, the quota
// counters the answer gives, the success texts, the offer to relate a further activation
// and the sent order's document. The connection is not looked at first: without one the
// request fails with its alert, and nothing is kept on the device.
class ActivationOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    using Activation = ActivationsInformation::Definition::ActivationInformation;

    // `order` and `activation` are the form's own, which outlive this hand-over (its
    // child): the order carries its placing key from its first tap until an answer
    // settles it, also while it travels to the element screen and back; the activation's
    // counters are those the answer updates.
    ActivationOrderHandOver(OrderHandOverDisplay &display, std::optional<ActivationOrder> &order,
                            std::optional<Activation> &activation, QObject *parent = nullptr);

    // The order as the form holds it, and what the form's checks found it lacks, one a line.
    void sendOrder(const QString &errors = QString());

signals:
    // "Sí" to the relate question: the form is to hold a further activation related to
    // the order `orderId`.
    void relateRequested(std::optional<qint64> orderId);

private:
    void handleAnswer(const SaveBrochuresOrderActivationResponse &answer);
    void showOrderDocument(const QString &successText, const SaveBrochuresOrderActivationResponse &answer);

    std::optional<ActivationOrder> &m_order;
    std::optional<Activation> &m_activation;
};
