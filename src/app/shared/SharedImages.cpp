#include "app/shared/SharedImages.h"

#include "platform/foundation/AppBundle.h"
#include "platform/foundation/PlainFileName.h"

#include <QFileInfo>

QPixmap SharedImages::named(const QString &name)
{
    // Names come from the code and the layouts, but stay one plain file name all the same.
    if (!isPlainFileName(name))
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
