#pragma once

#include "storage/OrderUploadManager.h"

class NetworkManager;

// Hands each pending order of the chain upload to the REST client. The chain only
// needs to know that a request has ended, so both outcomes just move it on; the
// client's error texts are not shown for a background copy.
class NetworkRawOrderSender : public RawOrderSender {
public:
    explicit NetworkRawOrderSender(NetworkManager &client) : m_client(client) {}

    void sendRawOrder(const QString &fileName, const QJsonObject &order, std::function<void()> success,
                      std::function<void()> failure) override;
    void sendRawOrderBody(const QString &fileName, const QByteArray &body, const QString &key,
                          std::function<void()> success, std::function<void()> failure) override;
    // The client's session makes the request, its token and fields as they are now.
    std::optional<Wire> rawOrderWire(const QByteArray &body, const QString &key) override;

private:
    NetworkManager &m_client;
};
