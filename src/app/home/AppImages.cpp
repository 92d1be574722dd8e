#include "app/home/AppImages.h"

#include "app/shared/SharedImages.h"
#include "platform/foundation/PlainFileName.h"

#include <QPixmapCache>

QPixmap appImage(const QString &name)
{
    if (!isPlainFileName(name))
        return {};
    const QString key = QStringLiteral("velmo-app-image:") + name;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = SharedImages::named(name);
    if (pixmap.isNull())
        return {};
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
