#include "app/home/AppImages.h"

#include "platform/foundation/AppBundle.h"
#include "platform/foundation/PlainFileName.h"

#include <QFileInfo>
#include <QPixmapCache>

namespace {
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
    if (!isPlainFileName(name))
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
