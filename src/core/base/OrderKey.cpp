#include "core/base/OrderKey.h"

#include <QUuid>

namespace OrderKey {

namespace {
// The namespace of the keys this app derives (a random UUID, fixed once).
const QUuid derivedKeys{QStringLiteral("7d0f3c52-5b8e-4c3a-9d51-2f64a8c1e90b")};
}

QString make()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString derived(const QString &key, const QString &purpose)
{
    return QUuid::createUuidV5(derivedKeys, (key + QLatin1Char('/') + purpose).toUtf8())
        .toString(QUuid::WithoutBraces);
}

QString ofUnkeyedFile(const QString &place, const QByteArray &content)
{
    return QUuid::createUuidV5(derivedKeys, place.toUtf8() + '\n' + content).toString(QUuid::WithoutBraces);
}

}
