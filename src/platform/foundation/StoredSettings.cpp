#include "platform/foundation/StoredSettings.h"

#include "platform/foundation/PrivateFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Written at once, then closed to everyone but the user: QSettings makes its file anew
// with the default mode.
void keepPrivate(QSettings &settings)
{
    settings.sync();
    const QString path = settings.fileName();
    if (!QFileInfo::exists(path))
        return;
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    PrivateFiles::restrictFile(path);
}
}

bool StoredSettings::boolValue(const QString &key, bool defaultValue)
{
    return QSettings().value(key, defaultValue).toBool();
}

void StoredSettings::setBool(const QString &key, bool value)
{
    QSettings settings;
    settings.setValue(key, value);
    keepPrivate(settings);
}

QVariant StoredSettings::value(const QString &key, const QVariant &defaultValue)
{
    return QSettings().value(key, defaultValue);
}

void StoredSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings settings;
    settings.setValue(key, value);
    keepPrivate(settings);
}

void StoredSettings::remove(const QString &key)
{
    QSettings settings;
    settings.remove(key);
    keepPrivate(settings);
}

void StoredSettings::sync()
{
    QSettings settings;
    keepPrivate(settings);
}
