#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident pages of a process in KiB, from Linux's /proc; -1 where it cannot be read.
// `process` is a pid, or "self".
inline qint64 residentKiB(const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
