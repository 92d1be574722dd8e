#pragma once

// Fixture access and small JSON edits shared by the wire-model tests.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace brochuretest {

// The bytes of tests/data/brochure/<name>.
QByteArray fixture(const QString &name);

// The fixture parsed as a JSON object (empty when it is no object).
QJsonObject fixtureObject(const QString &name);

// Parses one JSON value written as text ("2", "\"x\"", "null", "[1]").
QJsonValue jsonValue(const QByteArray &text);

// A copy of `root` with the value at `path` ("menu.items.0.sub_items") replaced by
// `value`; an undefined `value` removes the key (or array element).
QJsonObject replacedAt(const QJsonObject &root, const QString &path, const QJsonValue &value);

// The value at `path`, undefined when there is none.
QJsonValue valueAt(const QJsonObject &root, const QString &path);

} // namespace brochuretest
