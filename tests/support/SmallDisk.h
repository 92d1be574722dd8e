#pragma once

#include <QString>

// A small file system of its own (tmpfs) mounted over a folder of the test, which the
// test then fills or makes read-only: the disk of a device that refuses a write, for
// real. The mounts live in a mount namespace of the test process alone, entered before
// main (while the process has one thread), so they end with the process whatever
// happens to it and no other process sees them. Where mounting is not allowed (not
// root, no namespaces), isMounted() is false and why() says what refused; the test
// skips that case.
class SmallDisk {
public:
    enum class Refusal { full, readOnly };

    // Mounts an empty file system of `bytes` over `folder` (made when missing); what the
    // folder held is hidden until the disk is unmounted, at destruction.
    explicit SmallDisk(const QString &folder, qint64 bytes = 4 * 1024 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString folder() const { return m_folder; }

    // From now on every write that needs room fails: the disk is full (a file takes all
    // the room left) or read-only. False, with why(), when it could not be done.
    bool refuse(Refusal refusal);
    // The room a full disk took is given back.
    bool giveRoomBack();

private:
    QString fillerPath() const;

    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};
