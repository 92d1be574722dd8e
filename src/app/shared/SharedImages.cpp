#include "app/shared/SharedImages.h"

#include "platform/foundation/AppBundle.h"

#include <QFileInfo>

QPixmap SharedImages::named(const QString &name)
{
    // Names come from the code and the layouts, but stay one plain file name all the same.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')))
        return {};
    const QString fileName = name + QStringLiteral(".png");
    const QString overrideDir = qEnvironmentVariable(AppBundle::resourcesOverrideVariable);
    if (!overrideDir.isEmpty()) {
        const QString candidate = overrideDir + QStringLiteral("/images/") + fileName;
        if (QFileInfo(candidate).isFile())
            return QPixmap(candidate);
    }
    return QPixmap(QStringLiteral(":/resources/images/") + fileName);
}
