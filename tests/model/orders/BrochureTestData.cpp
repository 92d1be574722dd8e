/*
 * Loads fixtures from the folder named by an environment variable, and reads or edits JSON at
 * dotted paths. Both path functions go down one step at a time, taking a step as an index in an
 * array and as a key in an object. Edits work on copies, so the caller's object stays as it was.
 */
#include "BrochureTestData.h"

#include <QFile>
#include <QtGlobal>

namespace brochuretest {

QByteArray fixture(const QString &name)
{
    const QString root = qEnvironmentVariable("VELMO_TEST_DATA");
    QFile file(root + QStringLiteral("/brochure/") + name);
    // qFatal ends the whole run, so a missing file cannot pass as empty data.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

QJsonObject fixtureObject(const QString &name)
{
    return QJsonDocument::fromJson(fixture(name)).object();
}

QJsonValue jsonValue(const QByteArray &text)
{
    // Wrapped in an array because a document's top level must be an array or object.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

namespace {

QJsonValue replaced(const QJsonValue &node, QStringList steps, const QJsonValue &value)
{
    const QString step = steps.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = step.toInt();
        if (steps.isEmpty()) {
            if (value.isUndefined())
                array.removeAt(index);
            else
                array[index] = value;
        } else {
            array[index] = replaced(array.at(index), steps, value);
        }
        return array;
    }
    QJsonObject object = node.toObject();
    if (steps.isEmpty()) {
        if (value.isUndefined())
            object.remove(step);
        else
            object.insert(step, value);
    } else {
        // A missing key reads as an empty object, so parents along the path are created, even when
        // the final step only removes something.
        object.insert(step, replaced(object.value(step), steps, value));
    }
    return object;
}

} // namespace

QJsonObject replacedAt(const QJsonObject &root, const QString &path, const QJsonValue &value)
{
    return replaced(root, path.split(QLatin1Char('.')), value).toObject();
}

QJsonValue valueAt(const QJsonObject &root, const QString &path)
{
    QJsonValue node = root;
    for (const QString &step : path.split(QLatin1Char('.'))) {
        if (node.isArray())
            node = node.toArray().at(step.toInt());
        else if (node.isObject())
            node = node.toObject().value(step);
        else
            return QJsonValue(QJsonValue::Undefined);
    }
    return node;
}

} // namespace brochuretest
