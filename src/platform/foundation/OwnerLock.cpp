#include "platform/foundation/OwnerLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QtDebug>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnerLock {

namespace {
int openError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
        return QLockFile::PermissionError;
    default:
        return QLockFile::UnknownError;
    }
}

// An empty file made a moment ago by someone else: its maker may be about to lock it.
bool madeByAnotherJustNow(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size != 0)
        return false;
    const qint64 ageSeconds = QDateTime::currentSecsSinceEpoch() - qint64(status.st_mtim.tv_sec);
    return ageSeconds >= -1 && ageSeconds < emptyLockStaleSeconds;
}

void writeOwnerName(int descriptor)
{
    const QByteArray name = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                            + QCoreApplication::applicationName().toUtf8() + '\n'
                            + QSysInfo::machineHostName().toUtf8() + '\n';
    // Written over the old name before the rest is cut, so a kill never leaves the file
    // empty that held a name.
    if (::pwrite(descriptor, name.constData(), size_t(name.size()), 0) != qsizetype(name.size())
        || ::ftruncate(descriptor, off_t(name.size())) != 0)
        qInfo().noquote() << "The owner's name could not be written into its lock file";
}
}

Lock::~Lock()
{
    // The file stays: removing it would let a second owner lock a new file of the same
    // name while a third still waits on this one.
    ::flock(m_descriptor, LOCK_UN);
    ::close(m_descriptor);
}

std::unique_ptr<Lock> take(const QString &path, int *error, EmptyFile emptyFile)
{
    auto fail = [error](int why) {
        if (error)
            *error = why;
        return std::unique_ptr<Lock>();
    };
    const QByteArray native = QFile::encodeName(path);
    bool made = true;
    int descriptor = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST) {
        made = false;
        descriptor = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    }
    if (descriptor < 0)
        return fail(openError(errno));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno == EWOULDBLOCK ? QLockFile::LockFailedError : QLockFile::UnknownError;
        ::close(descriptor);
        return fail(why);
    }
    if (!made && emptyFile == EmptyFile::leftToItsMaker && madeByAnotherJustNow(descriptor)) {
        ::flock(descriptor, LOCK_UN);
        ::close(descriptor);
        return fail(QLockFile::LockFailedError);
    }
    writeOwnerName(descriptor);
    if (error)
        *error = QLockFile::NoError;
    return std::unique_ptr<Lock>(new Lock(path, descriptor));
}

} // namespace OwnerLock
