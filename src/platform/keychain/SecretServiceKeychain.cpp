#include "platform/keychain/SecretServiceKeychain.h"

#include "platform/keychain/KeychainThreads.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>

struct SecretServiceKeychain::Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

namespace {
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

SecretServiceKeychain::Outcome SecretServiceKeychain::run(std::function<QKeychain::Job *(QObject *)> makeJob)
{
    // One worker for every store of the process (KeychainThreads.h): libsecret binds
    // its connection to the Secret Service to the main context of the thread that first
    // used it, and a second worker thread would wait for answers that are dispatched to
    // the first one's loop.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    bool queued = false;
    const bool working = KeychainThreads::withWorker([&](QObject *context) {
        // Waiting on our own worker would wait for ever.
        if (QThread::currentThread() == context->thread())
            return;
        // Only the job holds the promise: when the worker ends before it answers, the
        // job goes with it and the wait below ends at once, without an answer.
        queued = QMetaObject::invokeMethod(context, [context, makeJob = std::move(makeJob), promise = std::move(promise)] {
            QKeychain::Job *job = makeJob(context);
            job->setAutoDelete(false);
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, context, [job, promise](QKeychain::Job *) {
                Outcome outcome;
                outcome.error = job->error();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job); read && outcome.error == QKeychain::NoError)
                    outcome.data = read->binaryData();
                job->deleteLater();
                promise->set_value(std::move(outcome));
            });
            job->start();
        }, Qt::QueuedConnection);
    });
    if (!working || !queued)
        return {};
    // A secret store that waits for a password prompt nobody can answer must not hang
    // the app: after the time-out the job's late answer is dropped.
    if (future.wait_for(m_timeout) != std::future_status::ready)
        return {};
    try {
        return future.get();
    } catch (const std::future_error &) {
        // The program ended before the Secret Service answered.
        return {};
    }
}

SecretServiceKeychain::Outcome SecretServiceKeychain::readRaw(const QString &server)
{
    const QString service = m_serviceName;
    return run([service, server](QObject *parent) {
        auto *job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(server);
        return job;
    });
}

KeychainStatus SecretServiceKeychain::writeRaw(const QString &server, const QString &account, const QByteArray &data)
{
    const QString service = m_serviceName;
    const QByteArray blob = envelope(account, data);
    const Outcome outcome = run([service, server, blob](QObject *parent) {
        auto *job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(server);
        job->setBinaryData(blob);
        return job;
    });
    return statusOf(outcome.error);
}

KeychainStatus SecretServiceKeychain::add(const QString &server, const QString &account, const QByteArray &data)
{
    // QtKeychain's write replaces silently; an add must refuse an existing item.
    const Outcome existing = readRaw(server);
    if (existing.error == QKeychain::NoError)
        return KeychainStatus::duplicateItem;
    if (existing.error != QKeychain::EntryNotFound)
        return statusOf(existing.error);
    return writeRaw(server, account, data);
}

KeychainStatus SecretServiceKeychain::update(const QString &server, const QString &account, const QByteArray &data)
{
    const Outcome existing = readRaw(server);
    if (existing.error != QKeychain::NoError)
        return statusOf(existing.error);
    return writeRaw(server, account, data);
}

KeychainCopyResult SecretServiceKeychain::copy(const QString &server)
{
    const Outcome outcome = readRaw(server);
    if (outcome.error != QKeychain::NoError)
        return {statusOf(outcome.error), std::nullopt};
    auto item = openEnvelope(outcome.data);
    if (!item)
        return {KeychainStatus::failed, std::nullopt};
    return {KeychainStatus::success, std::move(item)};
}

KeychainStatus SecretServiceKeychain::remove(const QString &server)
{
    // The Secret Service clears a missing item without complaint; callers want to know.
    const Outcome existing = readRaw(server);
    if (existing.error != QKeychain::NoError)
        return statusOf(existing.error);
    const QString service = m_serviceName;
    const Outcome outcome = run([service, server](QObject *parent) {
        auto *job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(server);
        return job;
    });
    return statusOf(outcome.error);
}
