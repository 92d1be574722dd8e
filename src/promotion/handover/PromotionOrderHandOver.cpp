#include "promotion/handover/PromotionOrderHandOver.h"

#include "session/NetworkManager.h"

#include <QPointer>

namespace {
const QString okTitle = QStringLiteral("Ok");
}

PromotionOrderHandOver::PromotionOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::promotion, display, parent)
{
}

void PromotionOrderHandOver::sendOrder(PromotionOrder order, const QStringList &errors)
{
    const OrderRequestType requestType = order.save ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview;
    if (requestInFlight() || !acceptsOrder(errors) || !mayGoOut(requestType))
        return;
    order.idempotencyKey = requestKey(requestType, m_placingKey, std::nullopt);
    startRequest();
    emit requestSent(requestType);
    QPointer<PromotionOrderHandOver> self(this);
    NetworkManager::shared().sendPromotionOrder(
        order,
        [self, requestType](const GenericOrderResponse &response) {
            if (!self)
                return;
            self->endRequest();
            self->handleResponse(requestType, response);
        },
        // The title follows the order that failed, whatever the form holds by then.
        failureHandler(requestType));
}

void PromotionOrderHandOver::handleResponse(OrderRequestType requestType, const GenericOrderResponse &response)
{
    setVeil(false);
    // Taken or refused, the placing is settled: the next one is another order.
    if (requestType == OrderRequestType::sendToPrint)
        placingSettled();
    if (const std::optional<QString> refusal = response.refusalText()) {
        display().showAlert(OrderAlert{QStringLiteral("¡Atención!"), *refusal, okTitle});
        return;
    }
    if (requestType == OrderRequestType::sendPreview) {
        // A preview answer without a document shows nothing.
        if (response.PDFURL)
            display().showPreview(*response.PDFURL);
        return;
    }
    display().showAlert(OrderAlert{std::nullopt, QStringLiteral("Pedido realizado correctamente"), okTitle});
}

void PromotionOrderHandOver::placingSettled()
{
    m_placingKey = OrderKey::make();
}
