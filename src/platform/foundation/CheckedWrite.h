#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// The one way the app writes a file whole: through QSaveFile, the new bytes taking the
// old file's place only once every one of them is known to be on the disk; otherwise
// the old file stays as it was. QSaveFile alone does not give that: a write that fits
// its buffer (16 KiB) reaches the disk only at the flush inside commit(), and commit()
// then renames whatever the temporary holds (an empty file on a full disk) and answers
// true.
namespace CheckedWrite {

struct Outcome {
    bool written = false;
    // The file system had no room for the bytes.
    bool noRoom = false;
    // Why it failed, as the file layer said it (for the log).
    QString error;
    explicit operator bool() const { return written; }
};

struct Options {
    // The new file's mode; none: the old file's, or QSaveFile's default for a new one.
    std::optional<QFileDevice::Permissions> permissions = std::nullopt;
    // Runs once every byte is on the disk, right before the new file takes the old one's
    // place; false stops the write there, and the old file stays.
    std::function<bool()> beforeCommit = {};
};

// Replaces (or makes) the file at `path` with `bytes`.
Outcome write(const QString &path, const QByteArray &bytes, const Options &options = {});

// Puts on the disk what `file` (a QSaveFile another writer filled, or any open file)
// still buffers; false, with the device's error set, when the disk refused it. A caller
// that then does not commit keeps the old file.
bool flushed(QFileDevice &file);

} // namespace CheckedWrite
