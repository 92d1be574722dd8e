#pragma once

#include "model/orders/GenericOrderResponse.h"
#include "model/orders/SellingSheetOrder.h"
#include "handover/OrderHandOver.h"

#include <QString>

#include <functional>

// The hand-over of a selling sheet kept among the drafts: its preview (the server renders
// the sheet and places nothing) and its sending, after which its draft file goes. Without
// a connection both are refused; nothing goes to the outbox. The veil is the list's.
class SellingSheetOrderHandOver : public OrderHandOver {
    Q_OBJECT
public:
    explicit SellingSheetOrderHandOver(OrderHandOverDisplay &display, QObject *parent = nullptr);

    // The draft `draft` as it is, with "save" false and a key of its own: its document
    // comes to showPreview.
    void previewDraft(const SellingSheetOrder &draft);
    // The draft stored in `filename` (with its extension) sent with "save" true, under
    // the key its file keeps.
    void sendDraft(const QString &filename, const SellingSheetOrder &draft);

signals:
    // The server took the sheet of `filename`; `fileRemoved` false when its file stays.
    void draftSent(const QString &filename, bool fileRemoved);

private:
    // Sends `order` under the veil; `taken` runs once the server has taken it (a refusal
    // and a failure are told here).
    void send(const SellingSheetOrder &order, OrderRequestType requestType,
              std::function<void(const GenericOrderResponse &)> taken);
};
