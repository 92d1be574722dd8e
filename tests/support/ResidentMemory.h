#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A field of a process's /proc status in KiB; -1 where it cannot be read.
inline qint64 processStatusKiB(const QString &process, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resident pages of a process in KiB, from Linux's /proc; -1 where it cannot be read.
// `process` is a pid, or "self".
inline qint64 residentKiB(const QString &process = QStringLiteral("self"))
{
    return processStatusKiB(process, "VmRSS");
}

// The most this process has had resident since it started or since the last
// resetPeakResident(), in KiB; -1 where it cannot be read.
inline qint64 peakResidentKiB()
{
    return processStatusKiB(QStringLiteral("self"), "VmHWM");
}

// Starts the peak anew from what is resident now; false where Linux does not allow it.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
