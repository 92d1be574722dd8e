/*
 * Removes leftover temporary files from one folder: each entry passes the name pattern, the link
 * and kept-list test, the caller's predicate and, when other processes may write, an age limit.
 */
#include "platform/foundation/UnfinishedWrites.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>

namespace UnfinishedWrites {

void sweep(const QString &folder, const std::function<bool(const QString &fileName)> &isOurs, Writers writers,
           const QStringList &kept)
{
    static const QRegularExpression temporaryName(QStringLiteral("^.+\\.[A-Za-z0-9]{6}$"));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-staleAfterSeconds);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!temporaryName.match(name).hasMatch() || entry.isSymLink() || kept.contains(name))
            continue;
        // The predicate sees the name without its suffix: "notes.json.a1B2c3" is offered as
        // "notes.json".
        if (!isOurs(name.left(name.lastIndexOf(QLatin1Char('.')))))
            continue;
        // A file changed exactly staleAfterSeconds ago still counts as young and stays.
        if (writers == Writers::anyProcess && entry.lastModified().toUTC() >= staleBefore)
            continue;
        if (QFile::remove(entry.filePath()))
            qInfo().noquote() << QStringLiteral("Removed the unfinished write \"%1\"").arg(name);
    }
}

} // namespace UnfinishedWrites
