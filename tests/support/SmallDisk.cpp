#include "support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace {
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Entered before main: a namespace unshared later would be the calling thread's alone.
// Mounts made below stay out of the machine's namespace (no propagation back).
QString enterOwnMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own: ") + systemError();
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("the mounts cannot be made private: ") + systemError();
    return {};
}

const QString &ownMountsRefusal()
{
    static const QString refusal = enterOwnMountNamespace();
    return refusal;
}

// Touched at load time, so the namespace is entered before any thread starts.
const bool enteredAtStart = !ownMountsRefusal().isNull();
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    Q_UNUSED(enteredAtStart);
    if (!ownMountsRefusal().isEmpty()) {
        m_why = ownMountsRefusal();
        return;
    }
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("tmpfs cannot be mounted: ") + systemError();
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString SmallDisk::fillerPath() const
{
    return QDir(m_folder).filePath(QStringLiteral(".filler"));
}

bool SmallDisk::giveRoomBack()
{
    return QFile::remove(fillerPath());
}

bool SmallDisk::refuse(Refusal refusal)
{
    if (!m_mounted)
        return false;
    if (refusal == Refusal::readOnly) {
        if (mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return true;
        m_why = QStringLiteral("the disk cannot be made read-only: ") + systemError();
        return false;
    }
    QFile filler(fillerPath());
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_why = filler.errorString();
        return false;
    }
    const QByteArray block(64 * 1024, '\0');
    // Blocks, then single bytes for the last page's room: until the disk says no.
    for (qint64 chunk : {qint64(block.size()), qint64(1)}) {
        while (filler.write(block.constData(), chunk) == chunk) {
        }
    }
    if (filler.error() != QFileDevice::ResourceError) {
        m_why = QStringLiteral("the disk did not fill: ") + filler.errorString();
        return false;
    }
    return true;
}
