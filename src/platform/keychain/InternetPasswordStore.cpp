#include "platform/keychain/InternetPasswordStore.h"

#include "platform/keychain/KeychainQueue.h"

QString describeKeychainStatus(KeychainStatus status)
{
    switch (status) {
    case KeychainStatus::success:
        return QStringLiteral("success");
    case KeychainStatus::itemNotFound:
        return QStringLiteral("item not found");
    case KeychainStatus::duplicateItem:
        return QStringLiteral("item already exists");
    case KeychainStatus::notAvailable:
        return QStringLiteral("no secret store available");
    case KeychainStatus::failed:
        break;
    }
    return QStringLiteral("secret store refused the operation");
}

KeychainStatus InternetPasswordStore::add(const QString &server, const QString &account, const QByteArray &data)
{
    return KeychainQueue::answerInLine<KeychainStatus>(
        [this, server, account, data](StatusDone done) { add(server, account, data, std::move(done)); },
        KeychainStatus::failed);
}

KeychainStatus InternetPasswordStore::update(const QString &server, const QString &account, const QByteArray &data)
{
    return KeychainQueue::answerInLine<KeychainStatus>(
        [this, server, account, data](StatusDone done) { update(server, account, data, std::move(done)); },
        KeychainStatus::failed);
}

KeychainCopyResult InternetPasswordStore::copy(const QString &server)
{
    return KeychainQueue::answerInLine<KeychainCopyResult>(
        [this, server](std::function<void(KeychainCopyResult)> done) {
            copy(server, [done = std::move(done)](const KeychainCopyResult &result) { done(result); });
        },
        KeychainCopyResult{});
}

KeychainStatus InternetPasswordStore::remove(const QString &server)
{
    return KeychainQueue::answerInLine<KeychainStatus>(
        [this, server](StatusDone done) { remove(server, std::move(done)); }, KeychainStatus::failed);
}
