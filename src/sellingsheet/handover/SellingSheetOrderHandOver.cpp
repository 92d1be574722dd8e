#include "sellingsheet/handover/SellingSheetOrderHandOver.h"

#include "session/NetworkManager.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

#include <QPointer>

namespace {
constexpr auto draftFolder = OrderDiskManager::DirectoryName::draft;
}

SellingSheetOrderHandOver::SellingSheetOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::sellingSheet, display, parent)
{
}

bool SellingSheetOrderHandOver::showRefusal(const GenericOrderResponse &answer)
{
    const std::optional<QString> refusal = answer.refusalText();
    if (!refusal)
        return false;
    display().showAlert(OrderAlert{QStringLiteral("¡Atención!"), *refusal, QStringLiteral("Ok")});
    return true;
}

void SellingSheetOrderHandOver::previewDraft(const SellingSheetOrder &draft)
{
    const auto requestType = OrderRequestType::sendPreview;
    if (requestInFlight() || !mayGoOut(requestType))
        return;
    SellingSheetOrder order = draft;
    order.save = false;
    // A preview is no placing of the sheet: it must not take the sheet's key.
    order.idempotencyKey = requestKey(requestType, QString(), std::nullopt);
    send(order, requestType, [this](const GenericOrderResponse &answer) {
        display().showPreview(answer.PDFURL.value_or(QUrl()));
    });
}

void SellingSheetOrderHandOver::sendDraft(const QString &filename, const SellingSheetOrder &draft)
{
    const auto requestType = OrderRequestType::sendToPrint;
    if (requestInFlight() || !mayGoOut(requestType))
        return;
    SellingSheetOrder order = withStoredOrderKey(draft, draftFolder, filename);
    order.save = true;
    send(order, requestType, [this, filename](const GenericOrderResponse &) {
        display().showAlert(OrderAlert{std::nullopt, QStringLiteral("Pedido enviado correctamente")});
        const bool removed = OrderDiskManager::shared().deleteOrder<SellingSheetOrder>(filename, draftFolder);
        if (!removed)
            display().showMessage(QStringLiteral("Error"),
                                  QStringLiteral("No se ha podido borrar el pedido almacenado en el iPad, "
                                                 "pero sí se ha enviado a servidor."));
        emit draftSent(filename, removed);
    });
}

void SellingSheetOrderHandOver::send(const SellingSheetOrder &order, OrderRequestType requestType,
                                     std::function<void(const GenericOrderResponse &)> taken)
{
    startRequest();
    QPointer<SellingSheetOrderHandOver> self(this);
    NetworkManager::shared().sendSellingSheetOrder(
        order,
        [self, taken = std::move(taken)](const GenericOrderResponse &answer) {
            if (!self)
                return;
            self->endRequest();
            self->setVeil(false);
            // A refusal keeps the draft and its file: the sheet did not reach the server.
            if (self->showRefusal(answer))
                return;
            taken(answer);
        },
        failureHandler(requestType));
}
