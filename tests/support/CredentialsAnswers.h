#pragma once

// The remembered login's answers as a test waits for them: AuthManager's own calls through
// the keychain's queue, answered through the event loop within a bound, as the screens
// take them (KeychainAnswers.h). One that has not answered by then counts as failed.

#include "support/KeychainAnswers.h"

#include "session/AuthManager.h"

namespace CredentialsAnswers {

inline bool save(AuthManager &auth, const QString &account, const AuthCredentials &credentials)
{
    return KeychainAnswers::answerOf<bool>(
        [&](AuthManager::WriteDone done) { auth.saveCredentials(account, credentials, nullptr, std::move(done)); },
        false);
}

inline bool update(AuthManager &auth, const QString &account, const AuthCredentials &credentials)
{
    return KeychainAnswers::answerOf<bool>(
        [&](AuthManager::WriteDone done) { auth.updateCredentials(account, credentials, nullptr, std::move(done)); },
        false);
}

inline std::optional<AuthManager::StoredCredentials> load(const AuthManager &auth)
{
    return KeychainAnswers::answerOf<std::optional<AuthManager::StoredCredentials>>(
        [&](AuthManager::LoadDone done) { auth.loadCredentials(nullptr, std::move(done)); }, std::nullopt);
}

inline bool remove(AuthManager &auth)
{
    return KeychainAnswers::answerOf<bool>(
        [&](AuthManager::WriteDone done) { auth.deleteCredentials(nullptr, std::move(done)); }, false);
}

// Password and token blanked, `account` kept.
inline bool clear(AuthManager &auth, const QString &account)
{
    return KeychainAnswers::answerOf<bool>(
        [&](AuthManager::WriteDone done) { auth.clearCredentials(account, nullptr, std::move(done)); }, false);
}

} // namespace CredentialsAnswers
