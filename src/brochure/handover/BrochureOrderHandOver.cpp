#include "brochure/handover/BrochureOrderHandOver.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "session/NetworkManager.h"
#include "storage/DraftPlacingKey.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderTypes.h"

#include <QPointer>

namespace {
const OrderHandOver::DraftTexts draftTexts{
    QStringLiteral("Error al guardar pedido."), QStringLiteral("Su pedido no se ha podido guardar"),
    QStringLiteral("Error al guardar pedido."), QStringLiteral("Su pedido no se ha podido guardar")};
}

BrochureOrderHandOver::BrochureOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::brochure, display, parent)
{
}

void BrochureOrderHandOver::handCloudSaveToBackground()
{
    OrderSyncManager::shared().syncPendingBrochureOrder();
}

void BrochureOrderHandOver::orderPlaced()
{
    TemporalBrochureFiles::remove();
}

void BrochureOrderHandOver::placeOrder(bool printedMyself)
{
    if (requestInFlight())
        return;
    BrochureIntermediateData::shared()->printedMyself = printedMyself;
    if (opensPlacedOrder())
        return;
    validateOrder(OrderRequestType::sendToPrint);
}

void BrochureOrderHandOver::validateOrder(OrderRequestType requestType)
{
    if (requestInFlight())
        return;
    const bool checked = requestType != OrderRequestType::saveCloud;
    auto order = BrochureIntermediateData::shared();
    if (!acceptsOrder(checked ? order->validationErrors(requestType) : QStringList()))
        return;
    const QStringList warnings = checked ? order->brandFormatWarnings() : QStringList();
    if (warnings.isEmpty()) {
        sendOrder(requestType);
        return;
    }
    QPointer<BrochureOrderHandOver> self(this);
    display().askQuestion(QStringLiteral("¿Los precios son correctos?"), warnings.join(QLatin1Char('\n')),
                          QStringLiteral("Corregir"), QStringLiteral("Continuar"), [self, requestType] {
                              if (self)
                                  self->sendOrder(requestType);
                          });
}

void BrochureOrderHandOver::sendOrder(OrderRequestType requestType)
{
    if (requestInFlight())
        return;
    auto editing = BrochureIntermediateData::shared();
    editing->orderIdentifier.reset();
    if (!mayGoOut(requestType))
        return;
    auto built = editing->makeSaveBrochuresOrder(requestType, requestType != OrderRequestType::saveCloud);
    if (!built) {
        // Nothing can be sent without an open brochure type in the catalogue.
        refuseUnbuiltOrder(requestType);
        return;
    }
    // A preview never carries the logo picture; placing and saving do.
    if (requestType == OrderRequestType::sendPreview)
        built->menu.customer.imageLogo.reset();
    // The placing's key is kept in the working file: the same placing across a restart too.
    // The cloud save is the draft just written, and goes under its key.
    built->idempotencyKey = requestKey(requestType, editing->placingKey, m_draftKey);
    QPointer<BrochureOrderHandOver> self(this);
    const SaveBrochuresOrder sent = *built;
    startRequest();
    auto answered = [self, requestType](const SaveBrochuresOrderResponse &response) {
        if (!self)
            return;
        self->endRequest();
        self->handleOrderResponse(response, requestType);
    };
    const auto failed = failureHandler(requestType);
    if (requestType == OrderRequestType::saveCloud) {
        // The draft is on the device already: it goes under its claim, as every upload
        // of a draft does, so a background run starting meanwhile does not send it too.
        OrderSyncManager::uploadSavedDraft(sent, answered, failed, [self] {
            if (!self)
                return;
            self->endRequest();
            self->setVeil(false);
            // The upload that holds the draft places it.
            self->tellSavedOnlyLocally();
        });
        return;
    }
    NetworkManager::shared().uploadBrochureOrder(sent, answered, failed);
}

void BrochureOrderHandOver::keepInOutbox()
{
    keepUnsentOrder<SaveBrochuresOrder>([] {
        const auto editing = BrochureIntermediateData::shared();
        auto order = editing->makeSaveBrochuresOrder(OrderRequestType::sendToPrint, true);
        if (order)
            order->idempotencyKey = currentPlacingKey(editing->placingKey);
        return order;
    });
}

void BrochureOrderHandOver::handleOrderResponse(const SaveBrochuresOrderResponse &response,
                                                OrderRequestType requestType)
{
    // The draft itself has taken the number already, while its upload still held it.
    handleAnswer(requestType, response.urlOrder, response.urlPDF, response.orderId, response.message.value_or(QString()),
                 [](qint64 orderId) { BrochureIntermediateData::shared()->orderIdentifier = orderId; });
}

void BrochureOrderHandOver::askDraftName()
{
    if (requestInFlight())
        return;
    auto editing = BrochureIntermediateData::shared();
    editing->orderIdentifier.reset();
    std::optional<SaveBrochuresOrder> draft = editing->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    // Every save is an order of its own in the cloud: its key is new, also when it
    // replaces a draft of the same name, unless that draft's upload is still unanswered.
    if (draft)
        draft->idempotencyKey = OrderKey::make();
    QPointer<BrochureOrderHandOver> self(this);
    display().askDraftName([self, draft](const QString &name) {
        if (self)
            self->saveDraft(name, draft);
    });
}

void BrochureOrderHandOver::saveDraft(const QString &name, std::optional<SaveBrochuresOrder> draft)
{
    saveDraftNamed<SaveBrochuresOrder>(
        name, std::move(draft), draftTexts,
        [](const QString &chosen) { BrochureIntermediateData::shared()->fileName = chosen; },
        [this](const SaveBrochuresOrder &written) {
            m_draftKey = written.idempotencyKey;
            // The draft is this order: placed from here or from the draft, one placing.
            if (written.idempotencyKey)
                DraftPlacingKey::adopt(*written.idempotencyKey,
                                       currentPlacingKey(BrochureIntermediateData::shared()->placingKey));
            validateOrder(OrderRequestType::saveCloud);
        });
}
