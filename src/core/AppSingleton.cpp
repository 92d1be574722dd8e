#include "core/AppSingleton.h"

#include "core/DocumentFiles.h"
#include "core/JSONCoders.h"
#include "platform/foundation/AppBundle.h"
#include "platform/keychain/InternetPasswordStore.h"

#include <QDebug>

#include <mutex>

namespace {
// The keychain item that holds the stored login answer's tokens.
struct SessionTokens {
    std::optional<QString> token;
    std::optional<QString> userToken;

    static JsonResult<SessionTokens> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        SessionTokens r;
        in.optional("token", r.token);
        in.optional("user_token", r.userToken);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.optional("token", token);
        out.optional("user_token", userToken);
        return out.object();
    }
};

std::unique_ptr<AppSingleton> &sharedSlot()
{
    static std::unique_ptr<AppSingleton> slot;
    return slot;
}
}

std::unique_ptr<AppSingleton> makeSharedAppSingleton(); // AppSingletonShared.cpp

AppSingleton::AppSingleton() : AppSingleton(nullptr, [] { return QString(); })
{
}

AppSingleton::AppSingleton(std::shared_ptr<InternetPasswordStore> sessionStore, std::function<QString()> server)
    : version(AppBundle::version()),
      compilation(AppBundle::buildNumber()),
      m_sessionStore(std::move(sessionStore)),
      m_server(std::move(server))
{
}

AppSingleton &AppSingleton::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!sharedSlot())
            sharedSlot() = makeSharedAppSingleton();
    });
    return *sharedSlot();
}

void AppSingleton::installShared(std::unique_ptr<AppSingleton> session)
{
    sharedSlot() = std::move(session);
}

bool AppSingleton::restoreStoredSession()
{
    loginResult = loadDocumentJSON<LoginResult>(loginResultFileName());
    applicationInformation = loadDocumentJSON<ApplicationInformation>(applicationInformationFileName());

    if (loginResult && m_sessionStore) {
        const KeychainCopyResult stored = m_sessionStore->copy(m_server());
        if (stored.item) {
            // An item that does not decode counts as no tokens.
            if (auto tokens = decodeJSON<SessionTokens>(stored.item->data); tokens.ok()) {
                loginResult->token = tokens->token;
                loginResult->userToken = tokens->userToken;
            }
        }
    }
    return loginResult && applicationInformation;
}

void AppSingleton::saveStoredSession() const
{
    if (loginResult) {
        LoginResult withoutTokens = *loginResult;
        withoutTokens.token.reset();
        withoutTokens.userToken.reset();
        if (m_sessionStore) {
            const QString server = m_server();
            const SessionTokens tokens{loginResult->token, loginResult->userToken};
            KeychainStatus status = KeychainStatus::success;
            if (!tokens.token && !tokens.userToken) {
                status = m_sessionStore->remove(server);
                if (status == KeychainStatus::itemNotFound)
                    status = KeychainStatus::success;
            } else {
                const QByteArray data = encodeToJSONData(tokens).value_or(QByteArray());
                status = m_sessionStore->add(server, loginResultFileName(), data);
                if (status == KeychainStatus::duplicateItem)
                    status = m_sessionStore->update(server, loginResultFileName(), data);
            }
            if (status != KeychainStatus::success)
                qInfo().noquote() << QStringLiteral("Unable to keep the session tokens in the keychain: %1.")
                                         .arg(describeKeychainStatus(status));
        }
        saveToDocuments(withoutTokens, loginResultFileName());
    }
    if (applicationInformation)
        saveToDocuments(*applicationInformation, applicationInformationFileName());
}
