#include "session/TokenRefreshInstall.h"

#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "session/TokenRefresher.h"

#include <QtDebug>

#include <memory>

TokenRefresher &installTokenRefresh(NetworkManager &client, AuthManager &auth)
{
    // The session that met the 401 of the re-login under way (one runs at a time): its
    // outcome is the session's only while that session lasts.
    auto refreshedSession = std::make_shared<quint64>(0);
    auto *refresher = new TokenRefresher(
        // Without waiting for the keychain: a locked one never holds the main thread here.
        TokenRefresher::LoadCredentials([&auth, &client, refreshedSession](TokenRefresher::CredentialsDone done) {
            *refreshedSession = client.sessionNumber();
            auth.loadCredentials(&client, [&client, refreshedSession, done = std::move(done)](
                                              std::optional<AuthManager::StoredCredentials> stored) {
                // A logout or another login while the keychain answered: nothing of the
                // session that met the 401 logs in again.
                if (stored && client.sessionNumber() != *refreshedSession) {
                    qInfo().noquote() << "The session has ended meanwhile; no silent login";
                    stored.reset();
                }
                // The remembered login of another account than the token's would send this
                // account's requests (its orders among them) under that other token.
                if (stored && !client.goesAs(stored->account)) {
                    qInfo().noquote() << "The remembered login is of another account; no silent login";
                    stored.reset();
                }
                done(stored);
            });
        }),
        [&client](const QString &account, const QString &password, TokenRefresher::LoginDone done) {
            // No token in the form: the stored password alone logs in again.
            client.login(
                account, password, std::nullopt,
                [done](const LoginResult &result) { done(result.token.has_value(), result.token); },
                [done](const auto &, const auto &) { done(false, std::nullopt); }, TokenRefresher::reloginMarker());
        },
        [&client](const QString &token) { client.setAccessToken(token); },
        // A token that comes after a logout (or another login) is no token of the session
        // in use: the requests that waited for it fail, and are not sent again.
        [&client, refreshedSession] { return client.sessionNumber() == *refreshedSession; });
    QObject::connect(&client, &QObject::destroyed, [refresher] { delete refresher; });
    client.setUnauthorizedHandler([refresher](const http::HttpRequest &request, http::RequestRetrier::Completion completion) {
        refresher->shouldRetryRequest(request, http::HttpError::statusRejection(401), 401, std::move(completion));
    });
    return *refresher;
}
