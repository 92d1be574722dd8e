#pragma once

#include "platform/keychain/InternetPasswordStore.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
namespace QKeychain {
class Job;
}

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
// QtKeychain jobs are asynchronous and need an event loop on the thread that runs them.
// The store offers plain synchronous calls (the app makes them from KeychainQueue's
// thread, never from the main thread), so every job runs on the keychain's worker
// thread, which has its own loop, while the caller blocks on a future with a time-out. No nested event loop
// ever runs on the caller's thread. QtKeychain's plaintext fallback is never enabled:
// without a secret store, writing fails and says so.
class SecretServiceKeychain final : public InternetPasswordStore {
public:
    explicit SecretServiceKeychain(QString serviceName = QStringLiteral("Velmo Pedidos"),
                                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~SecretServiceKeychain() override;

    KeychainStatus add(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainStatus update(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainCopyResult copy(const QString &server) override;
    KeychainStatus remove(const QString &server) override;

    QString serviceName() const { return m_serviceName; }

    // What an item's secret holds in the store, and back; nothing when a stored secret
    // is not an envelope of ours (another program's, or damaged).
    static QByteArray envelope(const QString &account, const QByteArray &data);
    static std::optional<InternetPasswordItem> openEnvelope(const QByteArray &secret);

private:
    struct Outcome;
    Outcome run(std::function<QKeychain::Job *(QObject *parent)> makeJob);
    Outcome readRaw(const QString &server);
    KeychainStatus writeRaw(const QString &server, const QString &account, const QByteArray &data);

    QString m_serviceName;
    std::chrono::milliseconds m_timeout;
};
