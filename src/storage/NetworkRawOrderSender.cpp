/*
 * Turns each raw-order call into one client request and reduces the typed reply or error to a bare
 * callback; rawOrderWire builds the same request from body and key, but returns it prepared
 * instead of sending it.
 */
#include "storage/NetworkRawOrderSender.h"

#include "session/NetworkManager.h"
#include "platform/http/HttpSession.h"

void NetworkRawOrderSender::sendRawOrder(const QString &fileName, const QJsonObject &order,
                                         std::function<void()> success, std::function<void()> failure)
{
    // Both callbacks are invoked unchecked, so neither may be empty.
    m_client.sendRawOrder(
        fileName, order, [success](const SimpleResponse &) { success(); },
        [failure](const NetworkError &, const std::optional<QStringList> &) { failure(); });
}

// The file name is ignored here: only the body and key go into the request.
void NetworkRawOrderSender::sendRawOrderBody(const QString &, const QByteArray &body, const QString &key,
                                             std::function<void()> success, std::function<void()> failure)
{
    m_client.sendRawOrderRequest(
        NetworkManager::RawOrderRequest{body, key}, [success](const SimpleResponse &) { success(); },
        [failure](const NetworkError &, const std::optional<QStringList> &) { failure(); });
}

std::optional<RawOrderSender::Wire> NetworkRawOrderSender::rawOrderWire(const QByteArray &body, const QString &key)
{
    const http::Session *session = m_client.sessionManager();
    // With no session to prepare the request, the caller gets nullopt.
    if (!session)
        return std::nullopt;
    return Wire{session->prepare(m_client.rawOrderHttpRequest(NetworkManager::RawOrderRequest{body, key})),
                session->transferOptions()};
}
