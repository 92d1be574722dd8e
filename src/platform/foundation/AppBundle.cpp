#include "platform/foundation/AppBundle.h"

#include "platform/foundation/PlainFileName.h"

#include <QFile>
#include <QFileInfo>

std::optional<QString> AppBundle::pathForResource(const QString &name, const QString &type,
                                                  const QString &directory)
{
    QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // A resource name is one plain file name: nothing may walk out of the folder.
    if (!isPlainFileName(fileName))
        return std::nullopt;
    if (!directory.isEmpty())
        fileName = directory + QLatin1Char('/') + fileName;

    const QString overrideDir = qEnvironmentVariable(resourcesOverrideVariable);
    if (!overrideDir.isEmpty()) {
        const QString candidate = overrideDir + QLatin1Char('/') + fileName;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    const QString compiled = QStringLiteral(":/resources/") + fileName;
    // Only a file is a resource: a folder of the compiled-in tree is not.
    if (QFileInfo(compiled).isFile())
        return compiled;
    return std::nullopt;
}

std::optional<QByteArray> AppBundle::contentsOfResource(const QString &name, const QString &type)
{
    const auto path = pathForResource(name, type);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString AppBundle::version()
{
    return QStringLiteral(VELMO_VERSION);
}

QString AppBundle::buildNumber()
{
    return QStringLiteral(VELMO_BUILD_NUMBER);
}
