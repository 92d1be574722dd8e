#pragma once

#include "session/AuthManager.h"
#include "platform/http/HttpSession.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

// The REST client's retry hook: a 401 logs in again without the user, with the
// credentials kept in the keychain, stores the new token and has the request repeated;
// a 419 is repeated after 10 seconds (a few times); everything else goes on to the response handler.
//
// Only one silent re-login runs at a time: requests that meet a 401 meanwhile wait for
// its outcome and are then repeated (in the order they arrived) or failed together.
// A request is repeated after at most one successful re-login: if the server refuses
// it again with the new token, it fails instead of starting another round, so a server
// that keeps refusing cannot keep the app logging in for ever. The re-login's own 401
// is told apart by its marker and fails the refresh.
class TokenRefresher final : public http::RequestRetrier {
public:
    // The marker of the silent login request.
    static QByteArray reloginMarker() { return QByteArrayLiteral("silent-relogin"); }
    // A 419 is repeated this often at most, then the failure goes through.
    static constexpr int maximumRetryLaterRepeats = 6;

    // Outcome of the silent login: the token of a successful answer, nothing when the
    // login failed or its answer had no token.
    using LoginDone = std::function<void(bool succeeded, std::optional<QString> token)>;
    // Sends the login (form "login" and "password", no "token") marked with
    // reloginMarker(); `done` may run at any time on the main thread.
    using Login = std::function<void(const QString &account, const QString &password, LoginDone done)>;

    // Hands the stored credentials to its callback, at once or later on the main thread
    // (the keychain may be slow to answer: nothing waits for it).
    using CredentialsDone = std::function<void(std::optional<AuthManager::StoredCredentials>)>;
    using LoadCredentials = std::function<void(CredentialsDone done)>;

    // Asked when a re-login's outcome comes: false when the session that met the 401 has
    // ended meanwhile (a logout, another login), and the outcome then counts as a failed
    // re-login, its token not stored and no waiting request repeated. Without it every
    // outcome counts.
    using StillWanted = std::function<bool()>;

    TokenRefresher(LoadCredentials loadCredentials, Login login, std::function<void(const QString &token)> storeAccessToken,
                   StillWanted stillWanted = {});

    void shouldRetryRequest(const http::HttpRequest &request, const http::HttpError &error,
                            std::optional<int> statusCode, Completion completion) override;

    // Hands out the outcome of a silent re-login; used only by that re-login's callbacks.
    void finishTokenRefresh(bool succeeded, std::optional<QString> token);

    bool isTokenRefreshing() const;

private:
    struct Waiting {
        Completion completion;
        const http::HttpRequest *request = nullptr; // alive until its completion is called
    };

    void credentialsLoaded(const std::optional<AuthManager::StoredCredentials> &stored);

    LoadCredentials m_loadCredentials;
    Login m_login;
    std::function<void(const QString &)> m_storeAccessToken;
    StillWanted m_stillWanted;

    mutable QMutex m_tokenRefreshLock; // not re-entrant: nothing under it takes it again
    bool m_isTokenRefreshing = false;
    std::optional<Waiting> m_first;     // the request that started the running re-login
    QList<Waiting> m_requestsToRetry;   // those that met a 401 while it ran, in arrival order
};
