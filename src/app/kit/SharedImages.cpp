#include "app/kit/SharedImages.h"

#include "platform/foundation/AppBundle.h"

QPixmap SharedImages::named(const QString &name)
{
    // Names come from the code and the layouts; the bundle refuses any that is not one
    // plain file name all the same.
    const std::optional<QString> path =
        AppBundle::pathForResource(name, QStringLiteral("png"), QStringLiteral("images"));
    return path ? QPixmap(*path) : QPixmap();
}
