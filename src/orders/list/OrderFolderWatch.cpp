#include "orders/list/OrderFolderWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sys/inotify.h>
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
                if (m_watched.contains(path))
                    continue;
                const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(), watchedEvents);
                if (watch < 0)
                    return std::nullopt;
                m_watched.insert(path, watch);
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
                        if (it.value() == event->wd)
                            it = m_watched.erase(it);
                        else
                            ++it;
                    }
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex m_mutex;
    const int m_descriptor;
    QHash<QString, int> m_watched;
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
