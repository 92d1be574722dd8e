#pragma once

#include <QString>

// True for one plain file name, a name that stays inside the folder it is joined to:
// not empty, not "." or "..", no "/", "\" or NUL. Every name that becomes part of a path
// (a resource, a picture, a documents file, a downloaded font) passes this check.
inline bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
