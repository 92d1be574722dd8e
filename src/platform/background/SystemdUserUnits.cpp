#include "platform/background/SystemdUserUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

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

bool runSystemctl(const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error) {
            const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            *error = output.isEmpty() ? process.errorString() : output;
        }
        return false;
    }
    return true;
}
}

QString SystemdUserUnits::userUnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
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

QStringList SystemdUserUnits::install(const QString &appBinary, QString *error)
{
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
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            if (error)
                *error = QStringLiteral("Cannot write \"%1\": \"%2\"").arg(path, file.errorString());
            return {};
        }
        written.append(path);
    }
    return written;
}

bool SystemdUserUnits::enableTimer(QString *error)
{
    return runSystemctl({QStringLiteral("daemon-reload")}, error)
        && runSystemctl({QStringLiteral("enable"), QStringLiteral("--now"), QLatin1String(timerName)}, error);
}
