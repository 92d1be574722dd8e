#include "session/TokenRefreshInstall.h"

#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "session/TokenRefresher.h"

#include <QtDebug>

TokenRefresher &installTokenRefresh(NetworkManager &client, AuthManager &auth)
{
    auto *refresher = new TokenRefresher(
        // Without waiting for the keychain: a locked one never holds the main thread here.
        TokenRefresher::LoadCredentials([&auth, &client](TokenRefresher::CredentialsDone done) {
            auth.loadCredentials(&client, [&client, done = std::move(done)](std::optional<AuthManager::StoredCredentials> stored) {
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
        [&client](const QString &token) { client.setAccessToken(token); });
    QObject::connect(&client, &QObject::destroyed, [refresher] { delete refresher; });
    client.setUnauthorizedHandler([refresher](const http::HttpRequest &request, http::RequestRetrier::Completion completion) {
        refresher->shouldRetryRequest(request, http::HttpError::statusRejection(401), 401, std::move(completion));
    });
    return *refresher;
}
