#pragma once

#include <QFileDevice>
#include <QString>

// The app's own files hold customer data, tokens and settings: each is readable and
// writable by its owner alone (0600), in folders only the owner may enter (0700).
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes `folder` (with any missing parents) and closes it to everyone but its owner;
// false when it cannot be made or closed.
bool makeFolder(const QString &folder);

// Closes an existing file to everyone but its owner; false when it cannot.
bool restrictFile(const QString &path);

} // namespace PrivateFiles
