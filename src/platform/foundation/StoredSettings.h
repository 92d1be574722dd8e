#pragma once

#include <QString>
#include <QVariant>

// User-level switches kept between launches ("loadIntoInitialViewController", …).
// Backed by QSettings under the application's organisation and name.
namespace StoredSettings {
bool boolValue(const QString &key, bool defaultValue = false);
void setBool(const QString &key, bool value);
QVariant value(const QString &key, const QVariant &defaultValue = {});
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);
void sync();
}
