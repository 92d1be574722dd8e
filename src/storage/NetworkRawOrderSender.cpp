#include "storage/NetworkRawOrderSender.h"

#include "core/NetworkManager.h"

void NetworkRawOrderSender::sendRawOrder(const QString &fileName, const QJsonObject &order,
                                         std::function<void()> success, std::function<void()> failure)
{
    m_client.sendRawOrder(
        fileName, order, [success](const SimpleResponse &) { success(); },
        [failure](const NetworkError &, const std::optional<QStringList> &) { failure(); });
}

void NetworkRawOrderSender::sendRawOrderBody(const QString &, const QByteArray &body, const QString &key,
                                             std::function<void()> success, std::function<void()> failure)
{
    m_client.sendRawOrderRequest(
        NetworkManager::RawOrderRequest{body, key}, [success](const SimpleResponse &) { success(); },
        [failure](const NetworkError &, const std::optional<QStringList> &) { failure(); });
}
