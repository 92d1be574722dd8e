#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// User-level switches kept between launches ("loadIntoInitialViewController", …).
// Backed by QSettings under the application's organisation and name, in a file that is
// written whole through the app's checked write: on a full disk a change fails and the
// settings kept before stay (QSettings' own files answer a refused flush with an empty
// file and no error).
//
// A change answers whether it is on the disk; it holds in this process either way.
namespace StoredSettings {
bool boolValue(const QString &key, bool defaultValue = false);
bool setBool(const QString &key, bool value);
QVariant value(const QString &key, const QVariant &defaultValue = {});
bool setValue(const QString &key, const QVariant &value);
bool remove(const QString &key);
// Removes every setting.
bool clear();
// The file the settings are kept in.
QString fileName();

// Every write also keeps a copy of the settings file beside it ("<file>.copy"), taken
// only from a file that reads whole, so one damaged file does not lose the settings.
QString copyFileName();
enum class Reading {
    intact,           // the file reads whole, or there is none yet
    restoredFromCopy, // the file was damaged; the copy took its place
    unreadable,       // the file was damaged and no copy reads either
};
// Checks the settings file before anything reads it (at start) and puts the copy in
// place of a file that does not read whole: cut short, zeroed, emptied or of bytes that
// are no settings text.
Reading restoreFromCopyIfDamaged();

// The settings file's text: a JSON object of the settings. Another program of the user
// can write the file too, so reading takes any bytes: nothing when they are no settings
// text.
std::optional<QVariantMap> readSettingsText(const QByteArray &bytes);
QByteArray settingsText(const QVariantMap &settings);
}
