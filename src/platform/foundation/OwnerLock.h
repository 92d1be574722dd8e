#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Lock files held for as long as their owner works, however long that is: the age of
// a lock never frees it, only the end of its owner. Qt already frees a lock whose
// owner process is gone (its pid, host and boot are written in the file); what it
// cannot judge is a file left empty by a kill or a power cut at the moment it was
// made. Such a file is taken over once it is older than `emptyLockStaleSeconds`,
// time enough for any owner to have written its name into it, and only when no
// process holds it open under its lock: a live owner, however stalled, keeps it.
namespace OwnerLock {

inline constexpr int emptyLockStaleSeconds = 5;

// `lock` (made with its path, stale time left to this function) taken at once, or
// false when a live owner holds it or the file cannot be made.
bool tryLock(QLockFile &lock);

// The same, making the lock: nothing when it is held by a live owner or cannot be
// made (`error` then tells which, as QLockFile::LockError).
std::unique_ptr<QLockFile> take(const QString &path, int *error = nullptr);

} // namespace OwnerLock
