/*
 * Gives each status a short English phrase; failed, like a value outside the enum, leaves the
 * switch and gets the general refusal text at the end.
 */
#include "platform/keychain/InternetPasswordStore.h"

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
