#include "session/AppSingleton.h"

#include "session/CatalogueDownload.h"
#include "session/DocumentFiles.h"
#include "session/SessionTokens.h"
#include "core/base/JSONCoders.h"
#include "platform/foundation/AppBundle.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/keychain/InternetPasswordStore.h"
#include "platform/keychain/KeychainQueue.h"

#include <QDebug>
#include <QFile>
#include <QObject>
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

// The catalogue the file holds, shared with the writer that may still be writing it.
struct StoredCatalogue {
    // What tells one version of a file from another: a replacing write makes a new inode.
    struct FileStamp {
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp &) const = default;
    };

    std::mutex lock;
    std::optional<ApplicationInformation> value;
    // Set while `value` is the decoding of the file's own bytes, as it was when stamped
    // (read at launch, or decoded from the download written to it); an encoding of ours
    // is not, whatever it decodes to.
    std::optional<FileStamp> decodedFrom;
};

namespace {
// One writer for the session's files and the documents files handed to it: two writes
// of one file never overlap, and a later one always lands last. It counts the writes on
// their way to each of the session's files, so that a read of those waits for their
// writes alone, not for whatever else is queued after them.
class SessionWriter {
public:
    SessionWriter() : m_thread(ThreadOwner::namedPool(QStringLiteral("SessionWriter"), 1))
    {
        m_thread->setExpiryTimeout(-1);
    }
    // Without a thread: each write is made on the calling thread, before start() returns.
    struct InLine {};
    explicit SessionWriter(InLine) {}

    void start(QStringList files, std::function<void()> write)
    {
        if (!m_thread) {
            QMutexLocker lock(&m_inLine);
            write();
            return;
        }
        {
            QMutexLocker lock(&m_mutex);
            for (const QString &file : std::as_const(files))
                ++m_pending[file];
        }
        m_thread->start([this, files = std::move(files), write = std::move(write)] {
            write();
            QMutexLocker lock(&m_mutex);
            for (const QString &file : files) {
                if (--m_pending[file] == 0)
                    m_pending.remove(file);
            }
            m_written.wakeAll();
        });
    }

    void waitFor(const QStringList &files)
    {
        QMutexLocker lock(&m_mutex);
        const auto pending = [&] {
            return std::any_of(files.cbegin(), files.cend(), [&](const QString &file) { return m_pending.contains(file); });
        };
        while (pending())
            m_written.wait(&m_mutex);
    }

    void waitForAll()
    {
        if (m_thread)
            m_thread->waitForDone();
    }

private:
    // One write at a time, in-line as on the thread.
    QRecursiveMutex m_inLine;
    QMutex m_mutex;
    QWaitCondition m_written;
    QHash<QString, int> m_pending;
    // Last, so it is joined before the counts go.
    std::unique_ptr<QThreadPool> m_thread;
};

SessionWriter &sessionWriter()
{
    // Its writes land before the program ends: the thread is joined then.
    static auto *writer = new ThreadOwner::UntilApplicationEnds<SessionWriter>(
        [] { return std::make_unique<SessionWriter>(); });
    if (SessionWriter *made = writer->get())
        return *made;
    // Refused, the application's end has begun and the thread has gone: what is written
    // then is written on the calling thread.
    static auto *inLine = new SessionWriter(SessionWriter::InLine{});
    return *inLine;
}

QStringList sessionFiles()
{
    return {AppSingleton::loginResultFileName(), AppSingleton::applicationInformationFileName()};
}

const QString &unencodableNumber()
{
    static const QString reason = QStringLiteral("the value holds a number that JSON cannot carry");
    return reason;
}

// Through the one checked write: a write that fails (a full disk) leaves the file as it
// was, whole, and that earlier file is what opens the session offline.
template <class T>
bool saveSessionFile(const T &value, const QString &fileName)
{
    return writeDocumentFile(fileName, encodeJSON(encodeJsonValue(value)), unencodableNumber());
}

// Whether the documents file holds exactly `bytes`, compared a piece at a time (the
// catalogue runs to megabytes).
bool documentHolds(const QString &fileName, const QByteArray &bytes)
{
    const std::optional<QString> path = documentFilePath(fileName);
    if (!path)
        return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    constexpr qint64 piece = 1 << 20;
    QByteArray read(qMin<qint64>(piece, bytes.size()), Qt::Uninitialized);
    for (qint64 at = 0; at < bytes.size();) {
        const qint64 got = file.read(read.data(), qMin<qint64>(piece, bytes.size() - at));
        if (got <= 0 || std::memcmp(read.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

// writeDocumentFile for what a download brings, which is most often what was stored last
// time (a start with the remembered login downloads the catalogue it stored then): a file
// that holds those bytes already is left as it is. Writing megabytes of catalogue again,
// synced, held home's veil for a tenth of a second after the answer had come.
bool writeDocumentUnlessHeld(const QString &fileName, const std::optional<QByteArray> &bytes,
                             const QString &encodingError = {})
{
    return (bytes && documentHolds(fileName, *bytes)) || writeDocumentFile(fileName, bytes, encodingError);
}

using FileStamp = StoredCatalogue::FileStamp;

std::optional<FileStamp> documentStamp(const QString &fileName)
{
    const std::optional<QString> path = documentFilePath(fileName);
    struct stat info = {};
    if (!path || ::stat(QFile::encodeName(*path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_ino, qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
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
    // Only what is still on its way to these two files holds the read.
    sessionWriter().waitFor(sessionFiles());
    // A file that is missing, does not read or does not decode is no stored session, and
    // nothing is said of it: the login screen follows, as after a first start.
    loginResult = loadDocumentJSON<LoginResult>(loginResultFileName());
    applicationInformation = loadDocumentJSON<ApplicationInformation>(applicationInformationFileName());
    const bool catalogueFromTheFile = applicationInformation.has_value();
    if (!m_storedCatalogue)
        m_storedCatalogue = std::make_shared<StoredCatalogue>();
    {
        std::lock_guard guard(m_storedCatalogue->lock);
        m_storedCatalogue->value = applicationInformation;
        m_storedCatalogue->decodedFrom = catalogueFromTheFile ? documentStamp(applicationInformationFileName())
                                                              : std::nullopt;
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
        [store = m_sessionStore, server = m_server()](std::function<void(std::optional<SessionTokens>)> answer) {
            store->copy(server, [answer = std::move(answer)](const KeychainCopyResult &stored) {
                if (!stored.item)
                    return answer(std::nullopt);
                // An item that does not decode counts as no tokens.
                auto tokens = decodeJSON<SessionTokens>(stored.item->data);
                if (!tokens.ok())
                    return answer(std::nullopt);
                answer(std::move(tokens).value());
            });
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
    sessionWriter().waitForAll();
}

void AppSingleton::writeInBackground(std::function<void()> write)
{
    sessionWriter().start({}, std::move(write));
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
        // A catalogue still on its way lands first, so this one lands last.
        sessionWriter().waitFor({applicationInformationFileName()});
        if (saveSessionFile(*applicationInformation, applicationInformationFileName())) {
            std::lock_guard guard(m_storedCatalogue->lock);
            m_storedCatalogue->value = applicationInformation;
            m_storedCatalogue->decodedFrom.reset();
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
        stored->decodedFrom.reset();
    }
    sessionWriter().start({applicationInformationFileName()}, [snapshot, stored] {
        if (saveSessionFile(snapshot, applicationInformationFileName()))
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
            // Written through the keychain's queue, in order with every other keychain
            // call; nothing here waits for it (the end of the app gives it a moment).
            const SessionTokens tokens{loginResult->token, loginResult->userToken};
            KeychainQueue::run<KeychainStatus>(
                nullptr,
                [store = m_sessionStore, server = m_server(), tokens](std::function<void(KeychainStatus)> answer) {
                    const auto told = [answer = std::move(answer)](KeychainStatus status) {
                        if (status != KeychainStatus::success)
                            qInfo().noquote() << QStringLiteral("Unable to keep the session tokens in the keychain: %1.")
                                                     .arg(describeKeychainStatus(status));
                        answer(status);
                    };
                    if (!tokens.token && !tokens.userToken) {
                        store->remove(server, [told](KeychainStatus status) {
                            told(status == KeychainStatus::itemNotFound ? KeychainStatus::success : status);
                        });
                        return;
                    }
                    const QByteArray data = encodeToJSONData(tokens).value_or(QByteArray());
                    // The store stays alive until its last answer.
                    store->add(server, loginResultFileName(), data, [store, server, data, told](KeychainStatus status) {
                        if (status == KeychainStatus::duplicateItem)
                            store->update(server, loginResultFileName(), data, told);
                        else
                            told(status);
                    });
                },
                {});
        }
        if (saveSessionFile(withoutTokens, loginResultFileName()))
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
        const QString fileName = AppSingleton::applicationInformationFileName();
        // On the session writer, so it lands in order with the writes of focus changes.
        QSemaphore written;
        sessionWriter().start(sessionFiles(), [&] {
            // The decoding taken from the file for these very bytes (they were just
            // compared with it, on this writer): unless a write since has replaced the
            // file, it holds them already, and the stored value is theirs. A fresh decode
            // never shares its lists with the stored value.
            bool fileHoldsThem = false;
            if (stored && !decoded.products.isEmpty()) {
                std::lock_guard guard(stored->lock);
                fileHoldsThem = stored->value && stored->decodedFrom &&
                                stored->value->products.isSharedWith(decoded.products) &&
                                documentStamp(fileName) == stored->decodedFrom;
            }
            const bool fileStored = fileHoldsThem || writeDocumentUnlessHeld(fileName, bytes);
            if (!fileStored) {
                qInfo().noquote() << "The downloaded catalogue could not be stored; it is written at the next save";
            } else if (stored && !fileHoldsThem) {
                const std::optional<FileStamp> stamp = documentStamp(fileName);
                std::lock_guard guard(stored->lock);
                stored->value = decoded;
                stored->decodedFrom = stamp;
            }
            if (login)
                writeDocumentUnlessHeld(AppSingleton::loginResultFileName(), encodeJSON(encodeJsonValue(*login)),
                                        unencodableNumber());
            written.release();
        });
        written.acquire();
    };
}

HeldCatalogue storedCatalogueDecoding(AppSingleton &session)
{
    return [stored = storedCatalogues().value(&session)](const QByteArray &bytes) -> std::optional<ApplicationInformation> {
        if (!stored)
            return std::nullopt;
        // On the session writer, so the file is not rewritten between its comparison and
        // the value taken for it; a value set meanwhile on the main thread is of a write
        // queued behind this.
        std::optional<ApplicationInformation> held;
        QSemaphore compared;
        sessionWriter().start({}, [&] {
            const QString fileName = AppSingleton::applicationInformationFileName();
            std::optional<ApplicationInformation> value;
            std::optional<FileStamp> decodedFrom;
            {
                std::lock_guard guard(stored->lock);
                decodedFrom = stored->decodedFrom;
                if (decodedFrom)
                    value = stored->value;
            }
            // A file written behind the session's back since is another file, whatever
            // it holds.
            if (value && documentStamp(fileName) == decodedFrom && documentHolds(fileName, bytes))
                held = std::move(value);
            compared.release();
        });
        compared.acquire();
        return held;
    };
}

void adoptDownloadedCatalogue(AppSingleton &session, const ApplicationInformation &catalogue)
{
    std::optional<ApplicationInformation> previous = std::exchange(session.applicationInformation, catalogue);
    // Freeing megabytes of small strings would hold the window: a worker does it.
    if (previous)
        GlobalQueue::start([previous = std::move(previous)]() mutable { previous.reset(); });
}
