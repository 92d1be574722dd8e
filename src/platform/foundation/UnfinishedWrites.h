#pragma once

#include <QString>

#include <functional>

// What a replacing write (QSaveFile) leaves when its process is killed at the commit:
// the complete new bytes under "<file>.XXXXXX", six letters or digits after the file's
// own name, never removed by anyone else. They are swept at the next start, once old
// enough that no write of another process (the headless sync beside the app) can still
// be under way with them.
namespace UnfinishedWrites {

inline constexpr int staleAfterSeconds = 60;

// Removes from `folder` (not below it) each such file whose own name `isOurs` accepts
// and that is older than staleAfterSeconds. Links are left alone.
void sweep(const QString &folder, const std::function<bool(const QString &fileName)> &isOurs);

} // namespace UnfinishedWrites
