/*
 * Keeps the items in a hash keyed by server and answers each request through a callback. The four
 * store operations wrap their work in a closure and pass it to carryOut, which queues it while
 * held or else dispatches it to the main thread. The closures read failure and items when they
 * run, not when they were asked for, so a failWith call made in between still decides the answer.
 */
#include "platform/keychain/InMemoryKeychain.h"

#include "platform/foundation/MainThread.h"

struct InMemoryKeychain::State {
    bool held = false;
    // Operations take the State as an argument; one that captured the shared pointer would form a
    // cycle and keep the State alive.
    QList<std::function<void(State &)>> waiting;
    QHash<QString, InternetPasswordItem> items;
    std::optional<KeychainStatus> failure;
};

InMemoryKeychain::InMemoryKeychain() : m_state(std::make_shared<State>())
{
}

InMemoryKeychain::~InMemoryKeychain() = default;

void InMemoryKeychain::carryOut(std::function<void(State &state)> operation)
{
    if (m_state->held) {
        m_state->waiting.append(std::move(operation));
        return;
    }
    // The copied pointer keeps the State alive until the operation has run, even if the store is
    // gone by then.
    dispatchToMain([state = m_state, operation = std::move(operation)] { operation(*state); });
}

void InMemoryKeychain::add(const QString &server, const QString &account, const QByteArray &data, StatusDone done)
{
    carryOut([server, account, data, done = std::move(done)](State &state) {
        if (state.failure)
            return done(*state.failure);
        if (state.items.contains(server))
            return done(KeychainStatus::duplicateItem);
        state.items.insert(server, {account, data});
        done(KeychainStatus::success);
    });
}

void InMemoryKeychain::update(const QString &server, const QString &account, const QByteArray &data, StatusDone done)
{
    carryOut([server, account, data, done = std::move(done)](State &state) {
        if (state.failure)
            return done(*state.failure);
        if (!state.items.contains(server))
            return done(KeychainStatus::itemNotFound);
        state.items.insert(server, {account, data});
        done(KeychainStatus::success);
    });
}

void InMemoryKeychain::copy(const QString &server, CopyDone done)
{
    carryOut([server, done = std::move(done)](State &state) {
        if (state.failure)
            return done({*state.failure, std::nullopt});
        const auto it = state.items.constFind(server);
        if (it == state.items.cend())
            return done({KeychainStatus::itemNotFound, std::nullopt});
        done({KeychainStatus::success, *it});
    });
}

void InMemoryKeychain::remove(const QString &server, StatusDone done)
{
    carryOut([server, done = std::move(done)](State &state) {
        if (state.failure)
            return done(*state.failure);
        // QHash::remove tells whether the key was there, so a second remove of the same server
        // answers itemNotFound.
        done(state.items.remove(server) ? KeychainStatus::success : KeychainStatus::itemNotFound);
    });
}

void InMemoryKeychain::failWith(std::optional<KeychainStatus> status)
{
    m_state->failure = status;
}

// Takes effect at once, past both the hold and a set failure, and replaces an item already there.
void InMemoryKeychain::setRawItem(const QString &server, const InternetPasswordItem &item)
{
    m_state->items.insert(server, item);
}

// Releasing empties the waiting list at once, so heldOperations drops to 0 before the released
// operations have run.
void InMemoryKeychain::hold(bool on)
{
    m_state->held = on;
    if (on)
        return;
    // Carried out in the order they were asked for.
    for (std::function<void(State &)> &operation : std::exchange(m_state->waiting, {}))
        dispatchToMain([state = m_state, operation = std::move(operation)] { operation(*state); });
}

int InMemoryKeychain::heldOperations() const
{
    return int(m_state->waiting.size());
}
