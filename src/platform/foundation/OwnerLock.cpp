#include "platform/foundation/OwnerLock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QtDebug>

namespace OwnerLock {

namespace {
// The owner's name cannot be read from the file, and the file has been there long
// enough that no owner is still about to write it.
bool isOldAndNameless(const QLockFile &lock)
{
    qint64 pid = 0;
    QString hostname;
    QString appname;
    if (lock.getLockInfo(&pid, &hostname, &appname))
        return false;
    const QFileInfo info(lock.fileName());
    if (!info.exists())
        return false;
    const qint64 ageMs = info.lastModified().msecsTo(QDateTime::currentDateTime());
    return qAbs(ageMs) > qint64(emptyLockStaleSeconds) * 1000;
}
}

bool tryLock(QLockFile &lock)
{
    // Age alone never frees the lock: an upload or a run may well take minutes.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || !isOldAndNameless(lock))
        return false;
    {
        // The same guard Qt takes to break a stale lock, so that of two processes
        // breaking this one, the second cannot remove the lock the first has just made.
        QLockFile guard(lock.fileName() + QStringLiteral(".rmlock"));
        if (!guard.tryLock(0) || !isOldAndNameless(lock))
            return false;
        // Qt takes the file's own lock before removing it: an owner that made the file
        // and is still alive holds that lock, however long it takes to write its name,
        // and keeps the file.
        if (!lock.removeStaleLockFile())
            return false;
        qInfo().noquote() << QStringLiteral("Took over the abandoned lock \"%1\"").arg(QFileInfo(lock.fileName()).fileName());
    }
    return lock.tryLock(0);
}

std::unique_ptr<QLockFile> take(const QString &path, int *error)
{
    auto lock = std::make_unique<QLockFile>(path);
    if (tryLock(*lock)) {
        if (error)
            *error = QLockFile::NoError;
        return lock;
    }
    if (error)
        *error = lock->error();
    return nullptr;
}

} // namespace OwnerLock
