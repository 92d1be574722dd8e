#include "activation/handover/ActivationOrderHandOver.h"

#include "session/NetworkManager.h"

#include <QPointer>

ActivationOrderHandOver::ActivationOrderHandOver(OrderHandOverDisplay &display, std::optional<ActivationOrder> &order,
                                                 std::optional<Activation> &activation, QObject *parent)
    : OrderHandOver(OrderKind::activation, display, parent), m_order(order), m_activation(activation)
{
}

void ActivationOrderHandOver::sendOrder(const QString &errors)
{
    const auto requestType = OrderRequestType::sendToPrint;
    if (requestInFlight() || !acceptsOrder(errors.isEmpty() ? QStringList() : errors.split(QLatin1Char('\n'))))
        return;
    if (!m_order || !mayGoOut(requestType))
        return;
    // The activation keeps its key from its first tap until an answer takes or refuses
    // it: a tap after an answer that never came is the same activation.
    if (!m_order->idempotencyKey)
        m_order->idempotencyKey = OrderKey::make();
    currentPlacingKey(*m_order->idempotencyKey);
    startRequest();
    QPointer<ActivationOrderHandOver> self(this);
    NetworkManager::shared().sendActivationOrder(
        *m_order,
        [self](const SaveBrochuresOrderActivationResponse &answer) {
            if (!self)
                return;
            self->endRequest();
            // Whatever the answer names, the back office has the activation (its key is
            // settled): the counters and the texts follow from what it gives.
            self->handleAnswer(answer);
        },
        failureHandler(requestType));
}

void ActivationOrderHandOver::handleAnswer(const SaveBrochuresOrderActivationResponse &answer)
{
    setVeil(false);
    if (!m_activation)
        return;
    Activation &activation = *m_activation;
    activation.quota = answer.quota.value_or(activation.quota);
    activation.numberMade = answer.numberMade ? *answer.numberMade : activation.numberMade + 1;
    const QString done = orderKindPolicy(kind()).placedText.toString();
    if (activation.hasQuotaLeft() && activation.canBeRelatedWithAnotherActivations) {
        // Relating needs the new order's number; without one the order is simply done.
        if (!answer.orderId) {
            showOrderDocument(done, answer);
            return;
        }
        QPointer<ActivationOrderHandOver> self(this);
        display().askQuestion(
            QStringLiteral("Pedido realizado con éxito"),
            QStringLiteral("¿Desea asociar una activación a la activación realizada?"), QStringLiteral("No"),
            QStringLiteral("Sí"),
            [self, orderId = answer.orderId] {
                if (self)
                    emit self->relateRequested(orderId);
            },
            [self, answer, done] {
                if (self)
                    self->showOrderDocument(done, answer);
            });
        return;
    }
    const QString suffix = !activation.hasQuotaLeft()
                               ? QStringLiteral("\n\nYa no dispones de cupo para realizar más activaciones de este tipo")
                               : QString();
    // The space after the full stop stays even without the sentence after it.
    showOrderDocument(done + QLatin1Char(' ') + suffix, answer);
}

void ActivationOrderHandOver::showOrderDocument(const QString &successText,
                                                const SaveBrochuresOrderActivationResponse &answer)
{
    if (answer.urlOrder)
        showPlacedOrder(*answer.urlOrder);
    // The missing document is told once the success has been read, not over it.
    QPointer<ActivationOrderHandOver> self(this);
    const bool hasDocument = answer.urlOrder.has_value();
    display().showAlert(placedAlert(successText, [self, hasDocument] {
        if (self && !hasDocument)
            self->tellNoOrderPage();
    }));
    setVeil(false);
}
