/*
 * Takes an order's request from the look at its checks and connection to what the user is told of
 * its outcome, the kind's policy row choosing the road at each fork. A deriving kind goes through
 * acceptsOrder and mayGoOut, then startRequest; a failure returns through failureHandler, an
 * answer through handleAnswer. The steps share two pieces of state: the in-flight flag and the
 * page of the placed order.
 */
#include "handover/OrderHandOver.h"

#include "session/NetworkManager.h"
#include "session/ServerReachability.h"

#include <QDebug>

#include <variant>

namespace {
const QString errorTitle = QStringLiteral("Error");
const QString noConnectionTitle = QStringLiteral("Sin conexión a internet.");
const QString noOrderLinkText = QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte.");

// An empty text in a policy row stands for none: the promotion's empty placedTitle gives an alert
// without a title, not one with a blank title.
std::optional<QString> textOf(QStringView text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text.toString());
}
}

// The display is kept by reference, so it must outlive every call that shows something.
OrderHandOver::OrderHandOver(OrderKind kind, OrderHandOverDisplay &display, QObject *parent)
    : QObject(parent), m_kind(kind), m_display(display)
{
}

QString OrderHandOver::failureTitle(OrderRequestType requestType, OrderKind kind)
{
    const QString title = QStringLiteral("El pedido no se puede ");
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        return title + orderKindPolicy(kind).placingFailureVerb.toString();
    case OrderRequestType::sendPreview:
        return title + QStringLiteral("previsualizar");
    case OrderRequestType::saveCloud:
        return title + QStringLiteral("sincronizar");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new request type is left out.
    return title;
}

void OrderHandOver::setVeil(bool shown)
{
    m_display.showVeil(shown);
}

bool OrderHandOver::acceptsOrder(const QStringList &errors)
{
    if (errors.isEmpty())
        return true;
    const OrderKindPolicy &policy = orderKindPolicy(m_kind);
    m_display.showAlert(OrderAlert{policy.incompleteTitle.toString(), errors.join(QLatin1Char('\n')),
                                   policy.incompleteButton.toString()});
    return false;
}

bool OrderHandOver::mayGoOut(OrderRequestType requestType)
{
    const OrderKindPolicy &policy = orderKindPolicy(m_kind);
    // The policy is tested first, so an activation goes out without the network being asked.
    if (policy.withoutConnection == WithoutConnection::send || NetworkManager::isConnectedToNetwork())
        return true;
    if (policy.withoutConnection == WithoutConnection::offlineRoad)
        sendOrderOffline(requestType);
    else
        m_display.showMessage(policy.noConnectionTitle.toString(), policy.noConnectionText.toString());
    // False also when the order has just gone to the outbox, so the caller must stop here: sending
    // it as well would hand over the same order twice.
    return false;
}

// Sets the flag without looking at it; a guard against a second tap has to ask requestInFlight
// beforehand.
void OrderHandOver::startRequest()
{
    setVeil(true);
    m_requestInFlight = true;
}

// Leaves the veil alone: handleAnswer and handleFailure lower it themselves.
void OrderHandOver::endRequest()
{
    m_requestInFlight = false;
}

std::function<void(const NetworkError &, const std::optional<QStringList> &)>
OrderHandOver::failureHandler(OrderRequestType requestType)
{
    // The callback can run after the screen has closed and this object is destroyed; the QPointer
    // is then null and the failure is dropped.
    QPointer<OrderHandOver> self(this);
    return [self, requestType](const NetworkError &error, const std::optional<QStringList> &messages) {
        if (!self)
            return;
        // The flag goes down before the failure is told, so whatever the display does in response
        // already finds the request ended.
        self->endRequest();
        self->handleFailure(requestType, error, messages);
    };
}

bool OrderHandOver::opensPlacedOrder()
{
    if (!orderKindPolicy(m_kind).placedOrderOpensPage || !m_placedOrder)
        return false;
    m_display.openPlacedOrder(*m_placedOrder);
    return true;
}

void OrderHandOver::showPlacedOrder(const QUrl &orderURL)
{
    // A promotion's page would be shown but not remembered, so opensPlacedOrder stays false and
    // its button places again.
    if (orderKindPolicy(m_kind).placedOrderOpensPage)
        m_placedOrder = orderURL;
    m_display.showPlacedOrder(orderURL);
}

// Only a missing `text` falls back to the row's; an empty one given by the caller is shown as it
// is.
OrderAlert OrderHandOver::placedAlert(const std::optional<QString> &text, std::function<void()> then) const
{
    const OrderKindPolicy &policy = orderKindPolicy(m_kind);
    return OrderAlert{textOf(policy.placedTitle), text.value_or(policy.placedText.toString()),
                      policy.placedButton.toString(), std::move(then)};
}

bool OrderHandOver::toldWithoutPage(const std::optional<QUrl> &orderPage)
{
    // True only for rows with toldInstead. An activation (toldAfter) gets false even without a
    // page, and its "Error" is left to a later tellNoOrderPage.
    if (orderPage || orderKindPolicy(m_kind).placedWithoutPage != PlacedWithoutPage::toldInstead)
        return false;
    tellNoOrderPage();
    return true;
}

void OrderHandOver::tellNoOrderPage()
{
    m_display.showMessage(errorTitle, noOrderLinkText);
}

bool OrderHandOver::tellsRefusal(const std::optional<QString> &refusal)
{
    const OrderKindPolicy &policy = orderKindPolicy(m_kind);
    if (!refusal || policy.refusalTitle.isEmpty())
        return false;
    m_display.showAlert(OrderAlert{policy.refusalTitle.toString(), *refusal, policy.refusalButton.toString()});
    return true;
}

void OrderHandOver::showPreviewAnswer(const std::optional<QUrl> &document)
{
    if (document) {
        m_display.showPreview(*document);
        return;
    }
    switch (orderKindPolicy(m_kind).previewWithoutDocument) {
    case PreviewWithoutDocument::told:
        m_display.showMessage(errorTitle, QStringLiteral("No hay url que previsualizar. Contacte con soporte."));
        return;
    case PreviewWithoutDocument::opensEmpty:
        m_display.showPreview(QUrl());
        return;
    case PreviewWithoutDocument::nothing:
    case PreviewWithoutDocument::noPreview:
        return;
    }
}

void OrderHandOver::refuseUnbuiltOrder(OrderRequestType requestType)
{
    m_display.showMessage(failureTitle(requestType, m_kind), NetworkMessages::incidentText);
}

// Reached from mayGoOut before anything is sent, and from handleFailure once a request turned out
// not to have arrived.
void OrderHandOver::sendOrderOffline(OrderRequestType requestType)
{
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        keepInOutbox();
        return;
    case OrderRequestType::sendPreview:
        m_display.showMessage(errorTitle, NetworkMessages::noConnectionText);
        return;
    case OrderRequestType::saveCloud:
        tellSavedOnlyLocally();
        handCloudSaveToBackground();
        return;
    }
}

void OrderHandOver::tellSavedOnlyLocally()
{
    m_display.showMessage(QStringLiteral("Guardado sólo localmente"),
                          QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido sincronizar."));
}

void OrderHandOver::reportUnsentOrder(const std::optional<QString> &name)
{
    // There is no name when the order could not be built or the outbox did not keep it; the user
    // must then not be told that it is among the drafts.
    if (name)
        m_display.showMessage(noConnectionTitle, QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"")
                                                     + *name + QStringLiteral("\"."));
    else
        m_display.showMessage(noConnectionTitle,
                              OrderDiskManager::failedSaveText(QStringLiteral("Su pedido no se ha podido guardar")));
}

// Does not clear the in-flight flag, unlike the road through failureHandler: the caller ends the
// request itself.
void OrderHandOver::handleAnswer(OrderRequestType requestType, const std::optional<QUrl> &urlOrder,
                                 const std::optional<QUrl> &urlPDF, std::optional<qint64> orderId,
                                 const QString &answerMessage, const std::function<void(qint64 orderId)> &numbered)
{
    setVeil(false);
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        // Whatever the answer names, the back office has the order (and its key is
        // settled: the REST client saw the answer first).
        if (toldWithoutPage(urlOrder))
            return;
        orderPlaced();
        if (urlOrder)
            showPlacedOrder(*urlOrder);
        // The brochure's row has no placedText, so the server's message is passed on; a textile
        // order passes none, and placedAlert takes "Pedido realizado correctamente." from its row.
        m_display.showAlert(placedAlert(orderKindPolicy(m_kind).placedText.isEmpty()
                                            ? std::optional<QString>(answerMessage)
                                            : std::nullopt));
        return;
    case OrderRequestType::sendPreview:
        showPreviewAnswer(urlPDF);
        return;
    case OrderRequestType::saveCloud:
        // `numbered` must hold a function whenever a number can come, as calling an empty
        // std::function throws. The save is told as done with or without a number.
        if (orderId)
            numbered(*orderId);
        m_display.showMessage(QStringLiteral("Pedido guardado"),
                              QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
        return;
    }
}

void OrderHandOver::handleFailure(OrderRequestType requestType, const NetworkError &error,
                                  const std::optional<QStringList> &messages)
{
    setVeil(false);
    if (orderKindPolicy(m_kind).unreachableIsOffline && cannotReachServer(error)) {
        // The return matters for a cloud save: the offline road has already handed it to the
        // background, and going on would hand it over a second time.
        sendOrderOffline(requestType);
        return;
    }
    // The server's update-needed answer is its own alert, whatever the kind tells.
    if (requestType == OrderRequestType::sendToPrint
        && orderKindPolicy(m_kind).failedPlacing == FailedPlacing::offerToEdit
        && !std::holds_alternative<ServerResponseError>(error)) {
        // Without messages the offer still appears, with an empty text under its title.
        m_display.offerAction(failureTitle(requestType, m_kind), messages.value_or(QStringList()).join(QLatin1Char('\n')),
                              QStringLiteral("Editar pedido"), QStringLiteral("Cancelar"), editingOffer());
        return;
    }
    m_display.showRequestFailure(error, messages, failureTitle(requestType, m_kind));
    if (requestType == OrderRequestType::saveCloud)
        handCloudSaveToBackground();
}

// Only a placing can change `placingKey`; previews and cloud saves leave it as it was.
std::optional<QString> OrderHandOver::requestKey(OrderRequestType requestType, QString &placingKey,
                                                 const std::optional<QString> &draftKey)
{
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        return currentPlacingKey(placingKey);
    case OrderRequestType::sendPreview:
        return OrderKey::make();
    case OrderRequestType::saveCloud:
        return draftKey;
    }
    return std::nullopt;
}

QString OrderHandOver::currentPlacingKey(QString &placingKey)
{
    // While K is unsettled it comes back unchanged. Once settled, it becomes the key derived from
    // K with "placing 1", or with "placing 2" if that one is settled too. The result replaces
    // `placingKey`, so a later move derives from the new key and counts from 1 again. An empty key
    // never counts as settled and stays empty.
    placingKey = SettledOrderKeys::unsettled(placingKey, QStringLiteral("placing"));
    return placingKey;
}

QString OrderHandOver::nameTooLongText()
{
    return QStringLiteral("El nombre no puede tener más de %1 caracteres.").arg(OrderDiskManager::maximumNameLength);
}
