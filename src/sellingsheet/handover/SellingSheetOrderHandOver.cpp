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

void SellingSheetOrderHandOver::previewDraft(const SellingSheetOrder &draft)
{
    const auto requestType = OrderRequestType::sendPreview;
    if (requestInFlight() || !mayGoOut(requestType))
        return;
    SellingSheetOrder order = draft;
    order.save = false;
    // A preview is no placing of the sheet: it must not take the sheet's key.
    QString sheetKey;
    order.idempotencyKey = requestKey(requestType, sheetKey, std::nullopt);
    send(order, requestType, [this](const GenericOrderResponse &answer) { showPreviewAnswer(answer.PDFURL); });
}

void SellingSheetOrderHandOver::sendDraft(const QString &filename, const SellingSheetOrder &draft)
{
    const auto requestType = OrderRequestType::sendToPrint;
    if (requestInFlight() || !mayGoOut(requestType))
        return;
    // The sheet goes under the key its file keeps until an answer settles it (a refusal
    // too: the sheet sent again after it is a new one).
    SellingSheetOrder order = withStoredOrderKey(draft, draftFolder, filename);
    order.idempotencyKey = currentPlacingKey(*order.idempotencyKey);
    order.save = true;
    send(order, requestType, [this, filename](const GenericOrderResponse &) {
        display().showAlert(placedAlert());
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
        [self, requestType, taken = std::move(taken)](const GenericOrderResponse &answer) {
            if (!self)
                return;
            self->endRequest();
            self->setVeil(false);
            // A refusal keeps the draft and its file: the sheet did not reach the server.
            // Any other answer that decodes is the server's: what it names is not examined.
            if (self->tellsRefusal(answer.refusalText()))
                return;
            taken(answer);
        },
        failureHandler(requestType));
}
