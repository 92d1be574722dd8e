#pragma once

#include <QStringList>

#include <optional>

// Whether the order folders have changed since a moment, as the kernel tells (inotify)
// rather than as a listing finds: a listing stats every order file and its creation
// record, ten thousand calls and about 40 ms on a tablet's two cores for 5,000 orders,
// and a reading that follows an earlier one needs only to know that nothing changed.
// Usable from any thread. A folder that does not exist yet is watched through the one
// that will hold it; where the system gives no watch, no mark is given and the reading
// lists as before.
namespace OrderFolderWatch {

// A mark of this moment for `folders`, each watched with its creation records from now
// on; take it before listing them.
std::optional<quint64> mark(const QStringList &folders);

// Whether no file or folder of the watched folders was created, written, renamed or
// removed since `mark` was taken (false when the kernel dropped events or a watch).
bool unchangedSince(quint64 mark);

} // namespace OrderFolderWatch
