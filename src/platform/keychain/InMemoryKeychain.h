#pragma once

#include "platform/keychain/InternetPasswordStore.h"

#include <QHash>
#include <QMutex>

// A store that lives in memory, for tests that need a keychain which refuses: with
// `failWith` set, every operation answers that status and changes nothing.
class InMemoryKeychain final : public InternetPasswordStore {
public:
    KeychainStatus add(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainStatus update(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainCopyResult copy(const QString &server) override;
    KeychainStatus remove(const QString &server) override;

    void failWith(std::optional<KeychainStatus> status);
    // Puts raw data in place as if another program had written the item.
    void setRawItem(const QString &server, const InternetPasswordItem &item);

private:
    QMutex m_mutex;
    QHash<QString, InternetPasswordItem> m_items;
    std::optional<KeychainStatus> m_failure;
};
