#include "platform/foundation/StoredSettings.h"

#include "platform/foundation/PrivateFiles.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>

#include <optional>

namespace {
// The bytes of a settings file that reads whole, or nothing. QSettings writes UTF-8
// lines of "[section]" or "key=value", each ended by a newline, and never an empty file
// for the keys the app always keeps: a file cut short, zeroed or of random bytes fails
// one of these.
std::optional<QByteArray> intactSettingsBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || !bytes.endsWith('\n') || bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        const bool section = trimmed.startsWith(u'[') && trimmed.endsWith(u']');
        if (!trimmed.isEmpty() && !section && !trimmed.contains(u'='))
            return std::nullopt;
    }
    if (QSettings(path, QSettings::IniFormat).status() != QSettings::NoError)
        return std::nullopt;
    return bytes;
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    PrivateFiles::restrictFile(path);
    return true;
}

QString copyPath(const QString &path)
{
    return path + QStringLiteral(".copy");
}

// Written at once, then closed to everyone but the user: QSettings makes its file anew
// with the default mode. The copy follows a file that reads whole.
void keepPrivate(QSettings &settings)
{
    settings.sync();
    const QString path = settings.fileName();
    if (!QFileInfo::exists(path))
        return;
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    PrivateFiles::restrictFile(path);
    // Settings emptied on purpose are not brought back from the copy.
    if (settings.allKeys().isEmpty()) {
        QFile::remove(copyPath(path));
        return;
    }
    if (const std::optional<QByteArray> bytes = intactSettingsBytes(path); bytes && !writeWhole(copyPath(path), *bytes))
        qInfo().noquote() << "The copy of the settings could not be written; the earlier copy stays";
}
}

QString StoredSettings::copyFileName()
{
    return copyPath(QSettings().fileName());
}

StoredSettings::Reading StoredSettings::restoreFromCopyIfDamaged()
{
    const QString path = QSettings().fileName();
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
    const QSettings copy(copyFile, QSettings::IniFormat);
    QSettings settings;
    for (const QString &key : copy.allKeys())
        settings.setValue(key, copy.value(key));
    keepPrivate(settings);
    if (settings.status() != QSettings::NoError) {
        qInfo().noquote() << "The settings file does not read, and its copy could not take its place";
        return Reading::unreadable;
    }
    qInfo().noquote() << "The settings file does not read; its copy takes its place";
    return Reading::restoredFromCopy;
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
