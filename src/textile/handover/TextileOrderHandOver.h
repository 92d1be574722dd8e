#pragma once

#include "model/orders/SaveTextileOrder.h"
#include "handover/OrderHandOver.h"

#include <optional>

// The hand-over of the textile order being edited (TextileIntermediateData::shared()):
// placing it, previewing the server's document, or saving it under a name as a draft
// that the server keeps too. Without a connection a placing goes to the outbox. The
// editing state is never cleared here; the veil is the screen's own.
class TextileOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    explicit TextileOrderHandOver(OrderHandOverDisplay &display, QObject *parent = nullptr);

    // The place button: the placed order's page once there is one, else sendOrder of a
    // placing.
    void placeOrder();
    // The checks (none for a cloud save), the connection, the request. A placing goes under
    // the editing state's placing key, a preview under a new one; `key`: the key of the
    // draft a cloud save sends.
    void sendOrder(OrderRequestType requestType, const std::optional<QString> &key = std::nullopt);
    // "Guardar como": the draft is built now, as a new order, before its name is asked.
    void saveDraftAs();

protected:
    void keepInOutbox() override;

private:
    // What became of a cloud save of the draft `order` names, for its next save under
    // that name (see keepUnconfirmedDraftKey).
    static void noteCloudSave(const SaveTextileOrder &order, const std::optional<NetworkError> &failure);
    // The mark of a cloud save under way (DraftSyncRecords::recordUnconfirmed), written
    // before it goes out; false when it could not be written.
    static bool markCloudSave(const SaveTextileOrder &order);
    void handleResponse(OrderRequestType requestType, SaveTextileOrder order, const SaveTextileOrderResponse &response);
};
