#include "textile/handover/TextileOrderHandOver.h"

#include "session/NetworkManager.h"
#include "session/ServerReachability.h"
#include "storage/DraftPlacingKey.h"
#include "storage/StoredOrderTypes.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QPointer>

namespace {
const OrderHandOver::DraftTexts draftTexts{
    QStringLiteral("Guardar pedido."), QStringLiteral("No se ha podido guardar su pedido."),
    QStringLiteral("Sobrescribir pedido."), QStringLiteral("No se ha podido actualizar el pedido guardado.")};
}

TextileOrderHandOver::TextileOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::textile, display, parent)
{
}

void TextileOrderHandOver::placeOrder()
{
    if (requestInFlight() || opensPlacedOrder())
        return;
    sendOrder(OrderRequestType::sendToPrint);
}

void TextileOrderHandOver::sendOrder(OrderRequestType requestType, const std::optional<QString> &key)
{
    if (requestInFlight())
        return;
    const auto state = TextileIntermediateData::shared();
    const bool checked = requestType != OrderRequestType::saveCloud;
    if (checked && !acceptsOrder(state->validationErrors()))
        return;
    if (!mayGoOut(requestType))
        return;
    std::optional<SaveTextileOrder> built = state->makeSaveTextileOrder(requestType, checked);
    if (!built) {
        // Only without an open textile section: the order has no section to name.
        refuseUnbuiltOrder(requestType);
        return;
    }
    built->idempotencyKey = requestKey(requestType, state->placingKey, key);
    // A cloud save goes under the draft's key until an answer settles it, then under the
    // next (cloudSaveKey); the draft keeps its own key when it takes its number.
    const SaveTextileOrder kept = *built;
    SaveTextileOrder order = *built;
    if (requestType == OrderRequestType::saveCloud && order.idempotencyKey)
        order.idempotencyKey = cloudSaveKey(*order.idempotencyKey);
    // The mark goes before the upload, so a kill or a lost answer leaves it: no cloud
    // save goes out without it. The draft itself is on the device already.
    if (requestType == OrderRequestType::saveCloud && !markCloudSave(order)) {
        tellSavedOnlyLocally();
        return;
    }
    startRequest();
    QPointer<TextileOrderHandOver> self(this);
    NetworkManager::shared().createTextileOrder(
        order,
        [self, order, kept, requestType](const SaveTextileOrderResponse &response) {
            if (requestType == OrderRequestType::saveCloud)
                noteCloudSave(order, std::nullopt);
            if (!self)
                return;
            self->endRequest();
            self->handleResponse(requestType, kept, response);
        },
        // A refused placing stays where it is: nothing goes to the outbox.
        [self, order, requestType](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (requestType == OrderRequestType::saveCloud)
                noteCloudSave(order, error);
            if (!self)
                return;
            self->endRequest();
            self->handleFailure(requestType, error, messages);
        });
}

void TextileOrderHandOver::handleResponse(OrderRequestType requestType, SaveTextileOrder order,
                                          const SaveTextileOrderResponse &response)
{
    handleAnswer(requestType, response.urlOrder, response.urlPDF, response.orderId, QString(), [&order](qint64 orderId) {
                     order.orderIdentifier = orderId;
                     TextileIntermediateData::shared()->orderIdentifier = orderId;
                     // What the rewrite gives is not looked at: the order is in the cloud.
                     if (order.filename)
                         OrderDiskManager::shared().overwriteOrder(
                             order, *order.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension),
                             OrderDiskManager::DirectoryName::draft);
                 });
}

void TextileOrderHandOver::keepInOutbox()
{
    keepUnsentOrder<SaveTextileOrder>([] {
        const auto state = TextileIntermediateData::shared();
        auto order = state->makeSaveTextileOrder(OrderRequestType::sendToPrint, true);
        if (order)
            order->idempotencyKey = currentPlacingKey(state->placingKey);
        return order;
    });
}

bool TextileOrderHandOver::markCloudSave(const SaveTextileOrder &order)
{
    if (!order.filename || !order.idempotencyKey)
        return true;
    const QString fileName = *order.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
    return DraftSyncRecords::of<SaveTextileOrder>().recordUnconfirmed(fileName, *order.idempotencyKey);
}

void TextileOrderHandOver::noteCloudSave(const SaveTextileOrder &order, const std::optional<NetworkError> &failure)
{
    if (!order.filename || !order.idempotencyKey)
        return;
    // Without an answer about the order its mark stays, as written before the upload.
    if (failure && outcomeUnknown(*failure))
        return;
    const QString fileName = *order.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
    const DraftSyncRecords records = DraftSyncRecords::of<SaveTextileOrder>();
    if (records.isUnconfirmed(fileName, *order.idempotencyKey))
        records.settle(fileName);
}

void TextileOrderHandOver::saveDraftAs()
{
    if (requestInFlight())
        return;
    // A draft saved under a new name is a new order: it goes without the identifier of
    // the order being edited. The state drops that identifier only once the new file is
    // written, so a cancelled prompt or a declined overwrite keeps editing that order.
    std::optional<SaveTextileOrder> draft =
        TextileIntermediateData::shared()->makeSaveTextileOrder(OrderRequestType::saveCloud, false);
    if (draft) {
        draft->orderIdentifier.reset();
        // Every save is an order of its own in the cloud: its key is new, also when it
        // replaces a draft of the same name.
        draft->idempotencyKey = OrderKey::make();
    }
    QPointer<TextileOrderHandOver> self(this);
    display().askDraftName([self, draft](const QString &name) {
        if (!self)
            return;
        self->saveDraftNamed<SaveTextileOrder>(
            name, draft, draftTexts,
            // The state keeps the name even when the user then declines or the write fails.
            [](const QString &chosen) { TextileIntermediateData::shared()->filename = chosen; },
            [self](const SaveTextileOrder &written) {
                const auto state = TextileIntermediateData::shared();
                state->orderIdentifier.reset();
                // The draft is this order: placed from here or from the draft, one placing.
                if (written.idempotencyKey)
                    DraftPlacingKey::adopt(*written.idempotencyKey, currentPlacingKey(state->placingKey));
                self->sendOrder(OrderRequestType::saveCloud, written.idempotencyKey);
            });
    });
}
