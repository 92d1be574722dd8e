#pragma once

#include "platform/keychain/InternetPasswordStore.h"
#include "platform/keychain/KeychainThreads.h"

#include <QHash>
#include <QMutex>
#include <QWaitCondition>

// A store that lives in memory, for tests that need a keychain which refuses: with
// `failWith` set, every operation answers that status and changes nothing; with `hold`
// set, every operation waits (as a Secret Service behind an unanswered unlock prompt
// does) until it is released, or the keychain's threads end (it then fails).
class InMemoryKeychain final : public InternetPasswordStore {
public:
    InMemoryKeychain();
    ~InMemoryKeychain() override;

    KeychainStatus add(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainStatus update(const QString &server, const QString &account, const QByteArray &data) override;
    KeychainCopyResult copy(const QString &server) override;
    KeychainStatus remove(const QString &server) override;

    void failWith(std::optional<KeychainStatus> status);
    void hold(bool on);
    // How many operations are waiting on the hold now.
    int heldOperations();
    // Puts raw data in place as if another program had written the item.
    void setRawItem(const QString &server, const InternetPasswordItem &item);

private:
    // False when it gave up, the hold still on.
    bool waitWhileHeld();

    QMutex m_mutex;
    QWaitCondition m_released;
    bool m_held = false;
    int m_waiting = 0;
    QHash<QString, InternetPasswordItem> m_items;
    std::optional<KeychainStatus> m_failure;
    // Last: gone before what it wakes.
    KeychainThreads::EndWatch m_endWatch;
};
