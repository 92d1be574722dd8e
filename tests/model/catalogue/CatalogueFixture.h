#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// The sample catalogue of tests/data/catalogue, and edits of a JSON tree at a key
// path written as the decoder reports it ("productos[2].productlist[0].price").
namespace catalogue_fixture {

QByteArray sampleBytes();
QJsonValue sampleJson();

// The value at `path`, or an undefined value when the path leads nowhere.
QJsonValue valueAt(const QJsonValue &root, const QString &path);
// A copy of `root` with the value at `path` replaced; an undefined `value` removes the key.
QJsonValue withValueAt(const QJsonValue &root, const QString &path, const QJsonValue &value);

}
