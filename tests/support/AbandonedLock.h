#pragma once

// Lock files as a killed process or a power cut leaves them, made by hand: the kinds
// the app must take over, and the kind it must leave alone.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QSysInfo>

namespace AbandonedLock {

enum class Kind {
    emptyAndOld,   // cut off at its creation, some time ago
    emptyAndFresh, // just made: its owner may still be writing its name
    deadOwner,     // names a process that has ended
};

inline bool make(const QString &path, Kind kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (kind == Kind::deadOwner) {
        QProcess probe;
        probe.start(QStringLiteral("true"), QStringList());
        probe.waitForStarted(5000);
        const qint64 pid = probe.processId();
        probe.waitForFinished(5000);
        // The format Qt writes: pid, application name, host name, then ids.
        const QByteArray content = QByteArray::number(pid) + "\nvelmo\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        if (file.write(content) != content.size())
            return false;
    }
    // Written out first, so the close does not date the file anew.
    if (!file.flush())
        return false;
    if (kind != Kind::emptyAndFresh
        && !file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime))
        return false;
    file.close();
    return true;
}

} // namespace AbandonedLock
