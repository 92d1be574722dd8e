/*
 * Turns a 401 into one run of loading credentials, logging in and handing out the outcome, and
 * parks the completions of other requests until finishTokenRefresh() settles them all. The running
 * flag, the first request and the queue are shared under one mutex. It is released before the
 * credentials are loaded, because a loader that answers at once leads straight into
 * finishTokenRefresh(), which takes it again.
 */
#include "session/TokenRefresher.h"

#include "platform/foundation/MainThread.h"

#include <QMutexLocker>

TokenRefresher::TokenRefresher(LoadCredentials loadCredentials, Login login,
                               std::function<void(const QString &)> storeAccessToken, StillWanted stillWanted)
    : m_loadCredentials(std::move(loadCredentials)),
      m_login(std::move(login)),
      m_storeAccessToken(std::move(storeAccessToken)),
      m_stillWanted(std::move(stillWanted))
{
}

void TokenRefresher::shouldRetryRequest(const http::HttpRequest &request, const http::HttpError &,
                                        std::optional<int> statusCode, Completion completion)
{
    QMutexLocker lock(&m_tokenRefreshLock);
    if (!statusCode) {
        completion(false, 0);
        return;
    }
    if (*statusCode != 401) {
        // The count lives on the request itself. With a maximum of 6, counts 0 to 5 each allow a
        // repeat, and the seventh 419 finds 6 and fails.
        const bool retryLater = *statusCode == 419 && request.retryLaterRepeats < maximumRetryLaterRepeats;
        if (retryLater)
            ++request.retryLaterRepeats;
        completion(retryLater, retryLater ? 10.0 : 0);
        return;
    }
    // The re-login's own 401 must not wait for its own outcome; failing it fails the refresh.
    if (request.marker == reloginMarker()) {
        completion(false, 0);
        return;
    }
    if (request.reloginRepeats > 0) {
        completion(false, 0);
        return;
    }
    if (m_isTokenRefreshing) {
        m_requestsToRetry.append({std::move(completion), &request});
        return;
    }

    // Set before the lock is released, or a second 401 could start a login of its own in between.
    m_isTokenRefreshing = true;
    m_first = Waiting{std::move(completion), &request};
    // The credentials and then the login's outcome arrive later, after this lock has
    // been released; requests meeting a 401 meanwhile wait with the first.
    lock.unlock();
    m_loadCredentials([this](std::optional<AuthManager::StoredCredentials> stored) { credentialsLoaded(stored); });
}

void TokenRefresher::credentialsLoaded(const std::optional<AuthManager::StoredCredentials> &stored)
{
    if (!stored) {
        finishTokenRefresh(false, std::nullopt);
        return;
    }
    m_login(stored->account, stored->credentials.password, [this](bool succeeded, std::optional<QString> token) {
        dispatchToMain([this, succeeded, token = std::move(token)] { finishTokenRefresh(succeeded, token); });
    });
}

void TokenRefresher::finishTokenRefresh(bool succeeded, std::optional<QString> token)
{
    QMutexLocker lock(&m_tokenRefreshLock);
    // Asked before the token is stored, so that an unwanted one never replaces the token in use.
    if (m_stillWanted && !m_stillWanted()) {
        succeeded = false;
        token.reset();
    }
    // Stored before any completion runs, so that the repeated requests can go out with it.
    if (token)
        m_storeAccessToken(*token);
    QList<Waiting> waiting;
    if (m_first)
        waiting.append(std::move(*m_first));
    waiting.append(std::move(m_requestsToRetry));
    m_first.reset();
    m_requestsToRetry.clear();
    for (Waiting &w : waiting) {
        // Raised before the completion is called, since the request may be gone afterwards.
        if (succeeded)
            ++w.request->reloginRepeats;
        w.completion(succeeded, 0);
    }
    m_isTokenRefreshing = false;
}

bool TokenRefresher::isTokenRefreshing() const
{
    QMutexLocker lock(&m_tokenRefreshLock);
    return m_isTokenRefreshing;
}
