#include "core/AppSingleton.h"

#include "core/CatalogueDownload.h"
#include "core/DocumentFiles.h"
#include "core/JSONCoders.h"
#include "platform/foundation/AppBundle.h"
#include "platform/keychain/InternetPasswordStore.h"
#include "platform/keychain/KeychainQueue.h"

#include <QDebug>
#include <QObject>
#include <QHash>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <mutex>

// The catalogue the file holds, shared with the writer that may still be writing it.
struct StoredCatalogue {
    std::mutex lock;
    std::optional<ApplicationInformation> value;
};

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

// One writer for the session files: two writes of one file never overlap, and a later
// one always lands last.
QThreadPool &sessionWriter()
{
    static QThreadPool *pool = [] {
        auto *writer = new QThreadPool;
        writer->setMaxThreadCount(1);
        writer->setExpiryTimeout(-1);
        return writer;
    }();
    return *pool;
}

std::atomic<int> &readCount()
{
    static std::atomic<int> count{0};
    return count;
}

std::unique_ptr<AppSingleton> &appSingletonSlot()
{
    // Never released, like the other shared objects: freeing a catalogue of hundreds of
    // thousands of small strings would only hold up the app's end. A test's replacement
    // still releases the one it replaces.
    static auto *slot = new std::unique_ptr<AppSingleton>;
    return *slot;
}

// Each session's record of what its catalogue file holds, for the catalogue download
// (CatalogueDownload.h), which marks the file it writes there. Main thread only.
QHash<const AppSingleton *, std::shared_ptr<StoredCatalogue>> &storedCatalogues()
{
    // Never released: a session may outlive function-local statics made later than it.
    static auto *records = new QHash<const AppSingleton *, std::shared_ptr<StoredCatalogue>>;
    return *records;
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
      m_server(std::move(server)),
      m_storedCatalogue(std::make_shared<StoredCatalogue>()),
      m_keychainReceiver(std::make_unique<QObject>())
{
    storedCatalogues().insert(this, m_storedCatalogue);
}

AppSingleton::~AppSingleton()
{
    storedCatalogues().remove(this);
}

AppSingleton &AppSingleton::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!appSingletonSlot())
            appSingletonSlot() = makeSharedAppSingleton();
    });
    return *appSingletonSlot();
}

void AppSingleton::installShared(std::unique_ptr<AppSingleton> session)
{
    appSingletonSlot() = std::move(session);
}

bool AppSingleton::restoreStoredSession()
{
    ++readCount();
    waitForStoredSession();
    loginResult = loadDocumentJSON<LoginResult>(loginResultFileName());
    applicationInformation = loadDocumentJSON<ApplicationInformation>(applicationInformationFileName());
    if (!m_storedCatalogue)
        m_storedCatalogue = std::make_shared<StoredCatalogue>();
    {
        std::lock_guard guard(m_storedCatalogue->lock);
        m_storedCatalogue->value = applicationInformation;
    }

    m_storedLoginResult = loginResult;
    if (loginResult && m_sessionStore)
        restoreTokensLater();
    return loginResult && applicationInformation;
}

void AppSingleton::restoreTokensLater()
{
    // The keychain may wait for an unlock prompt: the session opens at once without the
    // tokens, and they join the login answer when they come, unless that answer has
    // been replaced in the meantime (a new login brings tokens of its own).
    const std::optional<LoginResult> restored = loginResult;
    KeychainQueue::run<std::optional<SessionTokens>>(
        m_keychainReceiver.get(),
        [store = m_sessionStore, server = m_server()]() -> std::optional<SessionTokens> {
            const KeychainCopyResult stored = store->copy(server);
            if (!stored.item)
                return std::nullopt;
            // An item that does not decode counts as no tokens.
            auto tokens = decodeJSON<SessionTokens>(stored.item->data);
            if (!tokens.ok())
                return std::nullopt;
            return std::move(tokens).value();
        },
        [this, restored](std::optional<SessionTokens> tokens) {
            if (!tokens || !loginResult || loginResult != restored)
                return;
            loginResult->token = tokens->token;
            loginResult->userToken = tokens->userToken;
            if (m_storedLoginResult == restored)
                m_storedLoginResult = loginResult;
        });
}

int AppSingleton::storedSessionReads()
{
    return readCount();
}

void AppSingleton::waitForStoredSession()
{
    sessionWriter().waitForDone();
}

void AppSingleton::writeInBackground(std::function<void()> write)
{
    sessionWriter().start(std::move(write));
}

bool AppSingleton::waitForKeychain(std::chrono::milliseconds limit)
{
    return KeychainQueue::waitForPending(limit);
}

bool AppSingleton::catalogueChanged() const
{
    if (!applicationInformation)
        return false;
    if (!m_storedCatalogue)
        m_storedCatalogue = std::make_shared<StoredCatalogue>();
    // Unchanged lists share their data with the stored copy, so this is cheap then.
    std::lock_guard guard(m_storedCatalogue->lock);
    return m_storedCatalogue->value != applicationInformation;
}

void AppSingleton::saveStoredSession() const
{
    saveStoredLogin();
    if (catalogueChanged()) {
        waitForStoredSession();
        if (saveToDocuments(*applicationInformation, applicationInformationFileName())) {
            std::lock_guard guard(m_storedCatalogue->lock);
            m_storedCatalogue->value = applicationInformation;
        }
    }
}

void AppSingleton::saveStoredSessionInBackground() const
{
    saveStoredLogin();
    if (!catalogueChanged())
        return;
    const ApplicationInformation snapshot = *applicationInformation;
    const std::shared_ptr<StoredCatalogue> stored = m_storedCatalogue;
    {
        // Taken as written now, so a second focus change does not queue it again; a
        // failed write forgets it, and the next save tries again.
        std::lock_guard guard(stored->lock);
        stored->value = snapshot;
    }
    sessionWriter().start([snapshot, stored] {
        if (saveToDocuments(snapshot, applicationInformationFileName()))
            return;
        qInfo().noquote() << "The catalogue could not be stored; it is written again at the next save";
        std::lock_guard guard(stored->lock);
        if (stored->value == snapshot)
            stored->value.reset();
    });
}

void AppSingleton::saveStoredLogin() const
{
    if (loginResult && m_storedLoginResult != loginResult) {
        LoginResult withoutTokens = *loginResult;
        withoutTokens.token.reset();
        withoutTokens.userToken.reset();
        if (m_sessionStore) {
            // Written on the keychain thread, in order with every other keychain call;
            // nothing here waits for it (see waitForKeychain).
            const SessionTokens tokens{loginResult->token, loginResult->userToken};
            KeychainQueue::run<KeychainStatus>(
                nullptr,
                [store = m_sessionStore, server = m_server(), tokens] {
                    KeychainStatus status = KeychainStatus::success;
                    if (!tokens.token && !tokens.userToken) {
                        status = store->remove(server);
                        if (status == KeychainStatus::itemNotFound)
                            status = KeychainStatus::success;
                    } else {
                        const QByteArray data = encodeToJSONData(tokens).value_or(QByteArray());
                        status = store->add(server, loginResultFileName(), data);
                        if (status == KeychainStatus::duplicateItem)
                            status = store->update(server, loginResultFileName(), data);
                    }
                    if (status != KeychainStatus::success)
                        qInfo().noquote() << QStringLiteral("Unable to keep the session tokens in the keychain: %1.")
                                                 .arg(describeKeychainStatus(status));
                    return status;
                },
                {});
        }
        if (saveToDocuments(withoutTokens, loginResultFileName()))
            m_storedLoginResult = loginResult;
    }
}

KeepReceivedCatalogue receivedCatalogueKeeper(AppSingleton &session)
{
    // The login answer the catalogue was asked with goes along (without its tokens): an
    // offline start needs both files, and the one of a new login is written otherwise
    // only at the next focus loss.
    std::optional<LoginResult> login = session.loginResult;
    if (login) {
        login->token.reset();
        login->userToken.reset();
    }
    return [stored = storedCatalogues().value(&session), login](const QByteArray &bytes,
                                                                 const ApplicationInformation &decoded) {
        // On the session writer, so it lands in order with the writes of focus changes.
        QSemaphore written;
        sessionWriter().start([&] {
            if (writeDocumentFile(AppSingleton::applicationInformationFileName(), bytes)) {
                if (stored) {
                    std::lock_guard guard(stored->lock);
                    stored->value = decoded;
                }
            } else {
                qInfo().noquote() << "The downloaded catalogue could not be stored; it is written at the next save";
            }
            if (login)
                saveToDocuments(*login, AppSingleton::loginResultFileName());
            written.release();
        });
        written.acquire();
    };
}

void adoptDownloadedCatalogue(AppSingleton &session, const ApplicationInformation &catalogue)
{
    std::optional<ApplicationInformation> previous = std::exchange(session.applicationInformation, catalogue);
    // Freeing megabytes of small strings would hold the window: a worker does it.
    if (previous)
        QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous.reset(); });
}
