#pragma once

#include <QString>

// The app's own folders, in the places the mobile platform would give it: a
// documents folder for order and session files, a caches folder the system may
// empty, and an application-support folder for data the user never sees.
// Each call creates the folder when it is missing.
namespace AppPaths {
QString documents();
// The documents folder's path, without making the folder: for a store that makes its own
// folders once and then reads a file at every call.
QString documentsLocation();
QString caches();
QString applicationSupport();
}
