#include "platform/foundation/CheckedWrite.h"

#include <QSaveFile>

namespace {
// Qt reports a full file system (ENOSPC) as a resource error.
bool lacksRoom(const QFileDevice &file)
{
    return file.error() == QFileDevice::ResourceError;
}

CheckedWrite::Outcome failed(const QFileDevice &file, const QString &why = {})
{
    CheckedWrite::Outcome outcome;
    outcome.noRoom = lacksRoom(file);
    outcome.error = why.isEmpty() ? file.errorString() : why;
    return outcome;
}
}

namespace CheckedWrite {

Outcome write(const QString &path, const QByteArray &bytes, const Options &options)
{
    // A QSaveFile left without its commit removes its temporary: the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file);
    if (options.permissions && !file.setPermissions(*options.permissions))
        return failed(file);
    if (file.write(bytes) != bytes.size() || !flushed(file))
        return failed(file);
    if (options.beforeCommit && !options.beforeCommit())
        return failed(file, QStringLiteral("the write was interrupted"));
    // Every byte is on the disk; what is left is the rename.
    if (!file.commit())
        return failed(file);
    return Outcome{true, false, {}};
}

bool flushed(QFileDevice &file)
{
    return file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace CheckedWrite
