#pragma once

#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "handover/OrderHandOver.h"

#include <functional>
#include <optional>

// The hand-over of the brochure order being edited (BrochureIntermediateData::shared()):
// placing it (printed by the brewer or by the customer), previewing the server's
// document, and saving it as a named draft synchronised with the server. Offline a
// placing goes to the outbox and a save to the background uploader, which also takes a
// save the server refused. The veil is the display's (the send screen asks the brochure
// menu for it).
class BrochureOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    explicit BrochureOrderHandOver(OrderHandOverDisplay &display, QObject *parent = nullptr);

    // The place button: with the printing choice `printedMyself`, the placed order's page
    // once there is one, else validateOrder of a placing.
    void placeOrder(bool printedMyself);
    // The errors and then the price warnings, which the user may pass ("Continuar");
    // then sendOrder. A save-and-sync is not checked.
    void validateOrder(OrderRequestType requestType);
    // The connection check, the request from the editing state, the offline road.
    void sendOrder(OrderRequestType requestType);
    // "Guardar como": the draft is built now, before its name is asked.
    void askDraftName();

protected:
    void keepInOutbox() override;
    void handCloudSaveToBackground() override;
    void orderPlaced() override;

private:
    void handleOrderResponse(const SaveBrochuresOrderResponse &response, OrderRequestType requestType);
    void saveDraft(const QString &name, std::optional<SaveBrochuresOrder> draft);

    // The key of the draft last written by "Guardar como": its cloud save goes under it.
    std::optional<QString> m_draftKey;
};
