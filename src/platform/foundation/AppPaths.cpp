/*
 * Builds the app's folder paths from QStandardPaths; each one except documentsLocation()'s goes
 * through ensured(), which makes the folder and its missing parents before handing the same path
 * back.
 */
#include "platform/foundation/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}
}

QString AppPaths::documents()
{
    return ensured(documentsLocation());
}

QString AppPaths::documentsLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Documents");
}

QString AppPaths::caches()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString AppPaths::applicationSupport()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                   + QStringLiteral("/Application Support"));
}
