#include "platform/foundation/StoredSettings.h"

#include <QSettings>

bool StoredSettings::boolValue(const QString &key, bool defaultValue)
{
    return QSettings().value(key, defaultValue).toBool();
}

void StoredSettings::setBool(const QString &key, bool value)
{
    QSettings().setValue(key, value);
}

QVariant StoredSettings::value(const QString &key, const QVariant &defaultValue)
{
    return QSettings().value(key, defaultValue);
}

void StoredSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings().setValue(key, value);
}

void StoredSettings::remove(const QString &key)
{
    QSettings().remove(key);
}

void StoredSettings::sync()
{
    QSettings().sync();
}
