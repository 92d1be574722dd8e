/*
 * Loads the sample catalogue from disk and reads or changes single values in its JSON tree. A path
 * is cut into key and index steps by parse; valueAt follows them from the root, while withValueAt
 * hands them to edit, which rebuilds the objects and arrays along the way. The caller's tree stays
 * as it was, so one sample can serve several edits.
 */
#include "CatalogueFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <variant>

namespace catalogue_fixture {

QByteArray sampleBytes()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    // A sample that cannot be opened ends the whole test program here, so callers never get empty
    // bytes for a missing file.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample catalogue missing: %s", qPrintable(file.fileName()));
    return file.readAll();
}

QJsonValue sampleJson()
{
    return QJsonDocument::fromJson(sampleBytes()).object();
}

namespace {
using Step = std::variant<QString, qsizetype>;

QList<Step> parse(const QString &path)
{
    QList<Step> steps;
    // Dots match neither branch and are skipped between tokens: "a[2].b" gives the key a, the
    // index 2 and the key b.
    static const QRegularExpression token(QStringLiteral("([^.\\[\\]]+)|\\[(\\d+)\\]"));
    auto it = token.globalMatch(path);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.hasCaptured(1))
            steps.append(m.captured(1));
        else
            steps.append(qsizetype(m.captured(2).toLongLong()));
    }
    return steps;
}

// toObject and toArray return copies, so each level must put the changed child back into its own
// copy and return that. The path needs at least one step, and an index to be replaced must exist.
QJsonValue edit(const QJsonValue &node, const QList<Step> &steps, qsizetype at, const QJsonValue &value)
{
    const Step &step = steps.at(at);
    const bool last = at + 1 == steps.size();
    if (const auto *key = std::get_if<QString>(&step)) {
        QJsonObject object = node.toObject();
        if (last) {
            if (value.isUndefined())
                object.remove(*key);
            else
                object.insert(*key, value);
        } else {
            object.insert(*key, edit(object.value(*key), steps, at + 1, value));
        }
        return object;
    }
    const qsizetype index = std::get<qsizetype>(step);
    QJsonArray array = node.toArray();
    if (last) {
        if (value.isUndefined())
            array.removeAt(index);
        else
            array.replace(index, value);
    } else {
        array.replace(index, edit(array.at(index), steps, at + 1, value));
    }
    return array;
}
}

QJsonValue valueAt(const QJsonValue &root, const QString &path)
{
    QJsonValue node = root;
    // toObject and toArray give an empty container for a value of another type, so a wrong turn
    // yields undefined and stays undefined to the end.
    for (const Step &step : parse(path)) {
        if (const auto *key = std::get_if<QString>(&step))
            node = node.toObject().value(*key);
        else
            node = node.toArray().at(std::get<qsizetype>(step));
    }
    return node;
}

QJsonValue withValueAt(const QJsonValue &root, const QString &path, const QJsonValue &value)
{
    return edit(root, parse(path), 0, value);
}

}
