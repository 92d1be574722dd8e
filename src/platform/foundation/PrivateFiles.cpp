/*
 * Creates folders and narrows permissions through Qt's file calls, reporting each failure as
 * false.
 */
#include "platform/foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QFileDevice::Permissions folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
}

bool PrivateFiles::makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // A linked folder is refused: the permission change would follow the link to its target.
    if (QFileInfo(folder).isSymLink())
        return false;
    return QFile::setPermissions(folder, folderMode);
}

bool PrivateFiles::restrictFile(const QString &path)
{
    return QFile::setPermissions(path, fileMode);
}
