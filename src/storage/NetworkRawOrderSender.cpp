#include "storage/NetworkRawOrderSender.h"

#include "core/NetworkManager.h"

void NetworkRawOrderSender::sendRawOrder(const QString &fileName, const QByteArray &json,
                                         std::function<void()> success, std::function<void()> failure)
{
    m_client.sendRawOrder(
        fileName, json, [success](const SimpleResponse &) { success(); },
        [failure](const NetworkError &, const std::optional<QStringList> &) { failure(); });
}
