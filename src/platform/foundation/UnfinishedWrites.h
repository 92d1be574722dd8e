#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What a replacing write (QSaveFile) leaves when its process is killed at the commit:
// the complete new bytes under "<file>.XXXXXX", six letters or digits after the file's
// own name, never removed by anyone else. They are swept at the next start, once old
// enough that no write of another process (the headless sync beside the app) can still
// be under way with them.
namespace UnfinishedWrites {

inline constexpr int staleAfterSeconds = 60;

// Who may be writing the files swept meanwhile.
enum class Writers {
    // Another process too (the headless sync beside the app): only a file older than
    // staleAfterSeconds is taken for one a kill left.
    anyProcess,
    // This process alone (it holds what every writer of them holds, and writes nothing
    // yet): every such file is one a kill left, however young.
    thisProcessAlone,
};

// Removes from `folder` (not below it) each such file whose own name `isOurs` accepts,
// as `writers` allows. Links are left alone, and so are the files named in `kept`.
void sweep(const QString &folder, const std::function<bool(const QString &fileName)> &isOurs,
           Writers writers = Writers::anyProcess, const QStringList &kept = {});

} // namespace UnfinishedWrites
