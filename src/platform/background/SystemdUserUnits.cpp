#include "platform/background/SystemdUserUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
const QString binaryPlaceholder = QStringLiteral("@VELMO_APP_BINARY@");

QString resourceText(const char *name)
{
    QFile file(QStringLiteral(":/resources/systemd/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// One word of an ExecStart line: quoted, with the characters that systemd would
// otherwise read as escapes, specifiers or variables written literally.
QString execWord(const QString &path)
{
    QString word = path;
    word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    word.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    word.replace(QLatin1Char('%'), QStringLiteral("%%"));
    word.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + word + QLatin1Char('"');
}
}

QString SystemdUserUnits::userUnitFolder()
{
    // The manager's own rule, whatever folders Qt would choose (its test mode among them).
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/systemd/user");
}

QString SystemdUserUnits::serviceUnit(const QString &appBinary)
{
    // Newlines would start new directives; such a path cannot be a program of ours.
    if (appBinary.contains(QLatin1Char('\n')) || appBinary.contains(QLatin1Char('\r')))
        return {};
    QString text = resourceText(serviceName);
    text.replace(binaryPlaceholder, execWord(appBinary));
    return text;
}

QString SystemdUserUnits::timerUnit()
{
    return resourceText(timerName);
}

QStringList SystemdUserUnits::install(const QString &appBinary, QString *error, bool *changed)
{
    if (changed)
        *changed = false;
    const QString binary = appBinary.isEmpty() ? QCoreApplication::applicationFilePath() : appBinary;
    const QString service = serviceUnit(binary);
    const QString timer = timerUnit();
    if (service.isEmpty() || timer.isEmpty()) {
        if (error)
            *error = QStringLiteral("The unit files are not among the app's resources, or the program path is unusable.");
        return {};
    }
    const QString folder = userUnitFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create \"%1\".").arg(folder);
        return {};
    }
    QStringList written;
    for (const auto &[name, text] : {std::pair{serviceName, service}, std::pair{timerName, timer}}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        written.append(path);
        if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.readAll() == text.toUtf8())
            continue;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            if (error)
                *error = QStringLiteral("Cannot write \"%1\": \"%2\"").arg(path, file.errorString());
            return {};
        }
        if (changed)
            *changed = true;
    }
    return written;
}
