#include "app/home/AppImages.h"

#include "platform/foundation/AppBundle.h"

#include <QFileInfo>
#include <QPixmapCache>

namespace {
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString pathOf(const QString &name)
{
    const QString fileName = QStringLiteral("images/") + name + QStringLiteral(".png");
    const QString overrideDir = qEnvironmentVariable(AppBundle::resourcesOverrideVariable);
    if (!overrideDir.isEmpty()) {
        const QString candidate = overrideDir + QLatin1Char('/') + fileName;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QStringLiteral(":/resources/") + fileName;
}
}

QPixmap appImage(const QString &name)
{
    if (!isPlainName(name))
        return {};
    const QString key = QStringLiteral("velmo-app-image:") + name;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QString path = pathOf(name);
    if (!QFileInfo(path).isFile() || !pixmap.load(path))
        return {};
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
