#pragma once

#include <QString>
#include <QVariant>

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
bool sync();
// Removes every setting.
bool clear();
// The file the settings are kept in.
QString fileName();
}
