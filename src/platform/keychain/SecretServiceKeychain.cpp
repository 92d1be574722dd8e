#include "platform/keychain/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <utility>

namespace {
struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};
using OutcomeDone = std::function<void(const Outcome &outcome)>;

KeychainStatus statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::success;
    case QKeychain::EntryNotFound:
        return KeychainStatus::itemNotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainStatus::notAvailable;
    default:
        return KeychainStatus::failed;
    }
}

// One call to QtKeychain on its way, answered once: by the job's `finished` signal, or
// failed by the timer. It lives under the application object: when the application ends
// before the Secret Service answers, the call goes with it, unanswered. The job itself
// is left to QtKeychain, which runs its jobs one at a time and deletes each once it has
// finished: the Secret Service's late answer still comes to it, and only to it.
class PendingJob final : public QObject {
public:
    PendingJob(QKeychain::Job *job, std::chrono::milliseconds timeout, OutcomeDone done)
        : QObject(QCoreApplication::instance()), m_done(std::move(done))
    {
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *finished) {
            Outcome outcome;
            outcome.error = finished->error();
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished); read && outcome.error == QKeychain::NoError)
                outcome.data = read->binaryData();
            answer(outcome);
        });
        // A secret store that waits for a password prompt nobody can answer must not
        // hold the caller: after the time-out the job's late answer is dropped.
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] { answer(Outcome{}); });
        m_timeout.start(timeout);
        job->start();
    }

private:
    void answer(const Outcome &outcome)
    {
        if (!m_done)
            return;
        m_timeout.stop();
        const OutcomeDone done = std::exchange(m_done, {});
        deleteLater();
        done(outcome);
    }

    QTimer m_timeout;
    OutcomeDone m_done;
};

void run(QKeychain::Job *job, std::chrono::milliseconds timeout, OutcomeDone done)
{
    if (!QCoreApplication::instance()) {
        // Without an application nothing could answer.
        delete job;
        done(Outcome{});
        return;
    }
    new PendingJob(job, timeout, std::move(done));
}

void readRaw(const QString &service, const QString &server, std::chrono::milliseconds timeout, OutcomeDone done)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(server);
    run(job, timeout, std::move(done));
}

void writeRaw(const QString &service, const QString &server, const QString &account, const QByteArray &data,
              std::chrono::milliseconds timeout, InternetPasswordStore::StatusDone done)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(server);
    job->setBinaryData(SecretServiceKeychain::envelope(account, data));
    run(job, timeout, [done = std::move(done)](const Outcome &outcome) { done(statusOf(outcome.error)); });
}
}

QByteArray SecretServiceKeychain::envelope(const QString &account, const QByteArray &data)
{
    QJsonObject object;
    object.insert(QStringLiteral("account"), account);
    object.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<InternetPasswordItem> SecretServiceKeychain::openEnvelope(const QByteArray &blob)
{
    const QJsonDocument document = QJsonDocument::fromJson(blob);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue account = object.value(QStringLiteral("account"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!account.isString() || !data.isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return InternetPasswordItem{account.toString(), *decoded};
}

SecretServiceKeychain::SecretServiceKeychain(QString serviceName, std::chrono::milliseconds timeout)
    : m_serviceName(std::move(serviceName)), m_timeout(timeout)
{
}

SecretServiceKeychain::~SecretServiceKeychain() = default;

void SecretServiceKeychain::add(const QString &server, const QString &account, const QByteArray &data, StatusDone done)
{
    // QtKeychain's write replaces silently; an add must refuse an existing item.
    readRaw(m_serviceName, server, m_timeout,
            [service = m_serviceName, server, account, data, timeout = m_timeout,
             done = std::move(done)](const Outcome &existing) {
                if (existing.error == QKeychain::NoError)
                    done(KeychainStatus::duplicateItem);
                else if (existing.error != QKeychain::EntryNotFound)
                    done(statusOf(existing.error));
                else
                    writeRaw(service, server, account, data, timeout, done);
            });
}

void SecretServiceKeychain::update(const QString &server, const QString &account, const QByteArray &data,
                                   StatusDone done)
{
    readRaw(m_serviceName, server, m_timeout,
            [service = m_serviceName, server, account, data, timeout = m_timeout,
             done = std::move(done)](const Outcome &existing) {
                if (existing.error != QKeychain::NoError)
                    done(statusOf(existing.error));
                else
                    writeRaw(service, server, account, data, timeout, done);
            });
}

void SecretServiceKeychain::copy(const QString &server, CopyDone done)
{
    readRaw(m_serviceName, server, m_timeout, [done = std::move(done)](const Outcome &outcome) {
        if (outcome.error != QKeychain::NoError) {
            done({statusOf(outcome.error), std::nullopt});
            return;
        }
        auto item = openEnvelope(outcome.data);
        if (!item) {
            done({KeychainStatus::failed, std::nullopt});
            return;
        }
        done({KeychainStatus::success, std::move(item)});
    });
}

void SecretServiceKeychain::remove(const QString &server, StatusDone done)
{
    // The Secret Service clears a missing item without complaint; callers want to know.
    readRaw(m_serviceName, server, m_timeout,
            [service = m_serviceName, server, timeout = m_timeout, done = std::move(done)](const Outcome &existing) {
                if (existing.error != QKeychain::NoError) {
                    done(statusOf(existing.error));
                    return;
                }
                auto *job = new QKeychain::DeletePasswordJob(service);
                job->setKey(server);
                run(job, timeout, [done](const Outcome &outcome) { done(statusOf(outcome.error)); });
            });
}
