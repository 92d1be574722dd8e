#include "orders/list/OrderFolderWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The store keeps each order's first-save date in this folder beside its order files
// (see OrderDiskManager.h); a listing reads both.
const QString creationRecordsFolderName = QStringLiteral(".created");

constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

class Watch {
public:
    Watch() : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    std::optional<quint64> mark(const QStringList &folders)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_descriptor < 0)
            return std::nullopt;
        for (const QString &folder : folders) {
            for (QString path : {folder, QDir(folder).filePath(creationRecordsFolderName)}) {
                // A folder not made yet (no order of its kind so far): the folder that will
                // hold it is watched, and its making is a change.
                while (!QFileInfo(path).isDir() && QFileInfo(path).dir().path() != path)
                    path = QFileInfo(path).dir().path();
                // A watch follows its folder, not its name: a folder moved away with one
                // of its parents (the orders of an account put aside for another's) leaves
                // the name to another folder, which is a change, and is watched anew.
                struct stat status {};
                if (::stat(QFile::encodeName(path).constData(), &status) != 0)
                    return std::nullopt;
                const auto known = m_watched.constFind(path);
                if (known != m_watched.cend()) {
                    if (known->device == status.st_dev && known->inode == status.st_ino)
                        continue;
                    ::inotify_rm_watch(m_descriptor, known->descriptor);
                    m_watched.erase(known);
                    ++m_generation;
                }
                const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(), watchedEvents);
                if (watch < 0)
                    return std::nullopt;
                m_watched.insert(path, Watched{watch, status.st_dev, status.st_ino});
            }
        }
        drain();
        return m_generation;
    }

    bool unchangedSince(quint64 mark)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_descriptor < 0)
            return false;
        drain();
        return m_generation == mark;
    }

private:
    // Reads what the kernel has queued: every event is a change.
    void drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                ++m_generation;
                // A folder gone or moved, or its watch dropped: watched anew at the next mark.
                if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    for (auto it = m_watched.begin(); it != m_watched.end();) {
                        if (it->descriptor == event->wd)
                            it = m_watched.erase(it);
                        else
                            ++it;
                    }
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    struct Watched {
        int descriptor = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };

    std::mutex m_mutex;
    const int m_descriptor;
    QHash<QString, Watched> m_watched;
    quint64 m_generation = 0;
};

Watch &watch()
{
    // Lives as long as the process: the readings of any thread may ask it.
    static Watch *shared = new Watch;
    return *shared;
}

}

std::optional<quint64> OrderFolderWatch::mark(const QStringList &folders)
{
    return watch().mark(folders);
}

bool OrderFolderWatch::unchangedSince(quint64 mark)
{
    return watch().unchangedSince(mark);
}
