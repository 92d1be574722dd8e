#pragma once

#include "platform/keychain/InternetPasswordStore.h"

#include <QHash>
#include <QList>

#include <memory>

// A store that lives in memory, for tests that need a keychain which refuses: with
// `failWith` set, every operation answers that status and changes nothing; with `hold`
// set, every operation waits (as a Secret Service behind an unanswered unlock prompt
// does) until it is released, and is then carried out in its turn. Like the Secret
// Service's store it answers on the main thread, never inside the call.
class InMemoryKeychain final : public InternetPasswordStore {
public:
    InMemoryKeychain();
    ~InMemoryKeychain() override;

    void add(const QString &server, const QString &account, const QByteArray &data, StatusDone done) override;
    void update(const QString &server, const QString &account, const QByteArray &data, StatusDone done) override;
    void copy(const QString &server, CopyDone done) override;
    void remove(const QString &server, StatusDone done) override;

    void failWith(std::optional<KeychainStatus> status);
    void hold(bool on);
    // How many operations are waiting on the hold now.
    int heldOperations() const;
    // Puts raw data in place as if another program had written the item.
    void setRawItem(const QString &server, const InternetPasswordItem &item);

private:
    struct State;
    // Carries `operation` out (and answers) later on the main thread, or once the hold
    // is released.
    void carryOut(std::function<void(State &state)> operation);

    // Shared with the answers on their way, which a store destroyed meanwhile still gives.
    std::shared_ptr<State> m_state;
};
