#pragma once

#include <QString>

#include <memory>

// Locks held for as long as their owner works, however long that is: the owner holds
// a kernel lock (flock) on the lock file, and the lock is free exactly when no process
// holds that, which ends with the owner's process, however it ends. The age of a lock
// never frees it, and the file itself is never removed, so two owners can never lock
// two files of the same name. The owner's process id, application and host are written
// into the file, as Qt's lock files have them, for whoever reads it.
//
// One courtesy to owners that make their file first and lock it a moment later (Qt's
// QLockFile, as earlier versions of the app did): a file found empty and younger than
// `emptyLockStaleSeconds` is left alone, unless the caller knows no such owner
// (EmptyFile::free). That only ever refuses; it never takes a lock from anyone.
namespace OwnerLock {

inline constexpr int emptyLockStaleSeconds = 5;

enum class EmptyFile {
    leftToItsMaker, // a fresh empty file may be a QLockFile owner's, about to be locked
    free,           // only the kernel lock tells: a file a kill left empty is free at once
};

// A lock held; releasing it (or the process ending) frees it.
class Lock {
public:
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    const QString &fileName() const { return m_path; }

private:
    friend std::unique_ptr<Lock> take(const QString &path, int *error, EmptyFile emptyFile);
    Lock(QString path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}
    QString m_path;
    int m_descriptor = -1;
};

// The lock of the file `path` (made when missing), taken at once: nothing when another
// owner holds it or the file cannot be opened. `error` then tells which, as
// QLockFile::LockError (LockFailedError, PermissionError, UnknownError).
std::unique_ptr<Lock> take(const QString &path, int *error = nullptr, EmptyFile emptyFile = EmptyFile::leftToItsMaker);

} // namespace OwnerLock
