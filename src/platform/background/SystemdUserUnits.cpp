#include "platform/background/SystemdUserUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUtf8StringView>

#include "platform/foundation/CheckedWrite.h"

#include <unistd.h>

namespace {
const QString binaryPlaceholder = QStringLiteral("@VELMO_APP_BINARY@");

QString resourceText(const char *name)
{
    QFile file(QStringLiteral(":/resources/systemd/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The program's path as an argument of ExecStart, in double quotes, its bytes as they
// are: the escapes, specifiers and variables systemd reads in an argument written
// literally, control characters and bytes that are not UTF-8 (a unit file must be) as
// \xNN, which systemd turns back into those bytes.
QString argumentWord(const QByteArray &path)
{
    QByteArray word = "\"";
    const auto hex = [&word](unsigned char byte) {
        word += "\\x";
        word += QByteArray::number(byte, 16).rightJustified(2, '0');
    };
    for (qsizetype at = 0; at < path.size();) {
        const auto byte = static_cast<unsigned char>(path.at(at));
        if (byte >= 0x80) {
            // A whole UTF-8 sequence stays as it is; any other byte is escaped.
            int length = byte >= 0xf0 && byte < 0xf5 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 && byte < 0xe0 ? 2 : 0;
            const QByteArray sequence = path.mid(at, length);
            if (length > 0 && sequence.size() == length && QUtf8StringView(sequence).isValidUtf8()) {
                word += sequence;
                at += length;
            } else {
                hex(byte);
                ++at;
            }
            continue;
        }
        switch (byte) {
        case '\\': word += "\\\\"; break;
        case '"': word += "\\\""; break;
        case '%': word += "%%"; break;
        case '$': word += "$$"; break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                hex(byte);
            else
                word += char(byte);
        }
        ++at;
    }
    word += '"';
    return QString::fromUtf8(word);
}
}

QByteArray SystemdUserUnits::thisProgram()
{
    // The link's own bytes: a path that is not UTF-8 survives no QString.
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
    if (length > 0 && length < target.size())
        return target.left(length);
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

QString SystemdUserUnits::userUnitFolder()
{
    // The manager's own rule, whatever folders Qt would choose (its test mode among them).
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/systemd/user");
}

QString SystemdUserUnits::serviceUnit(const QByteArray &appBinary)
{
    if (appBinary.isEmpty())
        return {};
    QString text = resourceText(serviceName);
    // The program is env's argument, not ExecStart's executable: systemd refuses an
    // executable name with quotes, backslashes or tabs in it, and reads no escapes there.
    text.replace(binaryPlaceholder, QStringLiteral("/usr/bin/env ") + argumentWord(appBinary));
    return text;
}

QString SystemdUserUnits::serviceUnit(const QString &appBinary)
{
    return serviceUnit(QFile::encodeName(appBinary));
}

QString SystemdUserUnits::timerUnit()
{
    return resourceText(timerName);
}

QStringList SystemdUserUnits::install(const QString &appBinary, QString *error, bool *changed)
{
    return install(appBinary.isEmpty() ? thisProgram() : QFile::encodeName(appBinary), error, changed);
}

QStringList SystemdUserUnits::install(const QByteArray &appBinary, QString *error, bool *changed)
{
    if (changed)
        *changed = false;
    const QString service = serviceUnit(appBinary.isEmpty() ? thisProgram() : appBinary);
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
        if (const CheckedWrite::Outcome written = CheckedWrite::write(path, text.toUtf8()); !written) {
            if (error)
                *error = QStringLiteral("Cannot write \"%1\": \"%2\"").arg(path, written.error);
            return {};
        }
        if (changed)
            *changed = true;
    }
    return written;
}
