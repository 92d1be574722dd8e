#pragma once

// The keychain's answers as a test waits for them: the store's own asynchronous calls,
// answered through the event loop within a bound (QTest::qWaitFor), as the app takes
// them. A store that has not answered by then counts as one that failed.

#include "platform/keychain/InternetPasswordStore.h"

#include <QTest>

#include <memory>
#include <optional>

namespace KeychainAnswers {

inline constexpr int patienceMs = 40000;

// What `call` hands its answer callback, once it has answered; `failed` when not in time.
template <typename Result, typename Call>
Result answerOf(Call call, Result failed)
{
    auto answer = std::make_shared<std::optional<Result>>();
    call([answer](Result result) { *answer = std::move(result); });
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, patienceMs))
        return failed;
    return std::move(**answer);
}

inline KeychainStatus add(InternetPasswordStore &store, const QString &server, const QString &account,
                          const QByteArray &data)
{
    return answerOf<KeychainStatus>(
        [&](std::function<void(KeychainStatus)> done) { store.add(server, account, data, std::move(done)); },
        KeychainStatus::failed);
}

inline KeychainStatus update(InternetPasswordStore &store, const QString &server, const QString &account,
                             const QByteArray &data)
{
    return answerOf<KeychainStatus>(
        [&](std::function<void(KeychainStatus)> done) { store.update(server, account, data, std::move(done)); },
        KeychainStatus::failed);
}

inline KeychainCopyResult copy(InternetPasswordStore &store, const QString &server)
{
    return answerOf<KeychainCopyResult>(
        [&](std::function<void(KeychainCopyResult)> done) {
            store.copy(server, [done = std::move(done)](const KeychainCopyResult &result) { done(result); });
        },
        KeychainCopyResult{});
}

inline KeychainStatus remove(InternetPasswordStore &store, const QString &server)
{
    return answerOf<KeychainStatus>(
        [&](std::function<void(KeychainStatus)> done) { store.remove(server, std::move(done)); },
        KeychainStatus::failed);
}

} // namespace KeychainAnswers
