#include "platform/foundation/StoredSettings.h"

#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll());
    if (!document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

// QSettings hands its QSaveFile, and commits it only when this answers true: the bytes
// are flushed and checked here, so a refused flush keeps the old file.
bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Indented);
    auto *file = qobject_cast<QFileDevice *>(&device);
    return file && file->write(bytes) == bytes.size() && CheckedWrite::flushed(*file);
}

QSettings::Format checkedFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QSettings openSettings()
{
    // Without an organisation QSettings answers every call with an access error, which
    // would hide the outcome of a write: a program that names none (a test, a tool) keeps
    // its settings under its own name.
    const QString organization = QCoreApplication::organizationName();
    return QSettings(checkedFormat(), QSettings::UserScope,
                     organization.isEmpty() ? QCoreApplication::applicationName() : organization,
                     QCoreApplication::applicationName());
}

// Written at once, then closed to everyone but the user.
bool keepPrivate(QSettings &settings)
{
    settings.sync();
    const bool written = settings.status() == QSettings::NoError;
    if (!written)
        qInfo().noquote() << "The settings could not be written; the change holds until the app ends";
    const QString path = settings.fileName();
    if (QFileInfo::exists(path)) {
        PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
        PrivateFiles::restrictFile(path);
    }
    return written;
}

// The settings kept before they had a file of their own, in QSettings' native file:
// taken over once, so an update keeps the remembered login.
void takeOverNativeSettings()
{
    static const bool done = [] {
        QSettings checked = openSettings();
        if (QFileInfo::exists(checked.fileName()))
            return true;
        QSettings native;
        if (!QFileInfo::exists(native.fileName()))
            return true;
        const QStringList keys = native.allKeys();
        for (const QString &key : keys)
            checked.setValue(key, native.value(key));
        return keepPrivate(checked);
    }();
    Q_UNUSED(done);
}

QSettings settings()
{
    takeOverNativeSettings();
    return openSettings();
}
}

bool StoredSettings::boolValue(const QString &key, bool defaultValue)
{
    return settings().value(key, defaultValue).toBool();
}

bool StoredSettings::setBool(const QString &key, bool value)
{
    return setValue(key, value);
}

QVariant StoredSettings::value(const QString &key, const QVariant &defaultValue)
{
    return settings().value(key, defaultValue);
}

bool StoredSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings stored = settings();
    stored.setValue(key, value);
    return keepPrivate(stored);
}

bool StoredSettings::remove(const QString &key)
{
    QSettings stored = settings();
    stored.remove(key);
    return keepPrivate(stored);
}

bool StoredSettings::sync()
{
    QSettings stored = settings();
    return keepPrivate(stored);
}

bool StoredSettings::clear()
{
    QSettings stored = settings();
    stored.clear();
    return keepPrivate(stored);
}

QString StoredSettings::fileName()
{
    return openSettings().fileName();
}
