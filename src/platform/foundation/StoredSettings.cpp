#include "platform/foundation/StoredSettings.h"

#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <optional>

namespace {
bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    std::optional<QVariantMap> read = StoredSettings::readSettingsText(device.readAll());
    if (!read)
        return false;
    map = std::move(*read);
    return true;
}

// QSettings hands its QSaveFile, and commits it only when this answers true: the bytes
// are flushed and checked here, so a refused flush keeps the old file.
bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray bytes = StoredSettings::settingsText(map);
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

QString copyPath(const QString &path)
{
    return path + QStringLiteral(".copy");
}

// The bytes of a settings file that reads whole, or nothing: a file cut short, zeroed,
// emptied or of random bytes is no JSON object.
std::optional<QByteArray> intactSettingsBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!StoredSettings::readSettingsText(bytes))
        return std::nullopt;
    return bytes;
}

// Written at once, then closed to everyone but the user. The copy beside the file
// follows a file that reads whole, so one damaged file does not lose the settings.
bool keepPrivate(QSettings &settings)
{
    settings.sync();
    const bool written = settings.status() == QSettings::NoError;
    if (!written)
        qInfo().noquote() << "The settings could not be written; the change holds until the app ends";
    const QString path = settings.fileName();
    if (!QFileInfo::exists(path))
        return written;
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    PrivateFiles::restrictFile(path);
    if (!written)
        return false;
    // Settings emptied on purpose are not brought back from the copy.
    if (settings.allKeys().isEmpty()) {
        QFile::remove(copyPath(path));
        return true;
    }
    CheckedWrite::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (const std::optional<QByteArray> bytes = intactSettingsBytes(path);
        bytes && !CheckedWrite::write(copyPath(path), *bytes, options))
        qInfo().noquote() << "The copy of the settings could not be written; the earlier copy stays";
    return true;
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

QString StoredSettings::copyFileName()
{
    return copyPath(fileName());
}

StoredSettings::Reading StoredSettings::restoreFromCopyIfDamaged()
{
    const QString path = fileName();
    // A first start has no settings yet.
    if (!QFileInfo::exists(path) || intactSettingsBytes(path))
        return Reading::intact;
    const QString copyFile = copyPath(path);
    if (!intactSettingsBytes(copyFile)) {
        qInfo().noquote() << "The settings file does not read, nor its copy";
        return Reading::unreadable;
    }
    // Written through QSettings, not as bytes: the settings this process has read stay
    // in memory and are read again only when the file's size or time has changed, and a
    // damaged file of the same size written in the same instant would pass for the
    // restored one. Without a file, everything is read anew.
    QFile::remove(path);
    const QSettings copy(copyFile, checkedFormat());
    QSettings restored = settings();
    for (const QString &key : copy.allKeys())
        restored.setValue(key, copy.value(key));
    if (!keepPrivate(restored)) {
        qInfo().noquote() << "The settings file does not read, and its copy could not take its place";
        return Reading::unreadable;
    }
    qInfo().noquote() << "The settings file does not read; its copy takes its place";
    return Reading::restoredFromCopy;
}

std::optional<QVariantMap> StoredSettings::readSettingsText(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

QByteArray StoredSettings::settingsText(const QVariantMap &settings)
{
    return QJsonDocument(QJsonObject::fromVariantMap(settings)).toJson(QJsonDocument::Indented);
}
