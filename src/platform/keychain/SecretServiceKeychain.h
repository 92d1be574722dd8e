#pragma once

#include "platform/keychain/InternetPasswordStore.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Internet-password items in the desktop's Secret Service (gnome-keyring, KWallet's
// Secret Service, …) through QtKeychain.
//
// QtKeychain keeps (service, key) → data. An item maps onto it as:
//   service = the store's service name ("Velmo Pedidos" unless told otherwise), so every
//             item of the app sits in one family and different families do not mix;
//   key     = the item's server, so "find by server alone" is one lookup;
//   data    = a small JSON envelope {"account": …, "data": base64 of the item's data},
//             because the Secret Service item must carry the account back to us.
//
// QtKeychain's jobs are asynchronous already: each is started on the main thread and
// answered by its `finished` signal there, through the main thread's event loop; a timer
// fails one the Secret Service has not answered within the store's time-out, and its late
// answer is dropped. QtKeychain's plaintext fallback is never enabled: without a secret
// store, writing fails and says so.
class SecretServiceKeychain final : public InternetPasswordStore {
public:
    explicit SecretServiceKeychain(QString serviceName = QStringLiteral("Velmo Pedidos"),
                                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~SecretServiceKeychain() override;

    void add(const QString &server, const QString &account, const QByteArray &data, StatusDone done) override;
    void update(const QString &server, const QString &account, const QByteArray &data, StatusDone done) override;
    void copy(const QString &server, CopyDone done) override;
    void remove(const QString &server, StatusDone done) override;

    QString serviceName() const { return m_serviceName; }

    // What an item's secret holds in the store, and back; nothing when a stored secret
    // is not an envelope of ours (another program's, or damaged).
    static QByteArray envelope(const QString &account, const QByteArray &data);
    static std::optional<InternetPasswordItem> openEnvelope(const QByteArray &secret);

private:
    // What a call works with, copied into it: a store destroyed meanwhile (a caller's
    // short-lived one) leaves its calls to finish.
    QString m_serviceName;
    std::chrono::milliseconds m_timeout;
};
