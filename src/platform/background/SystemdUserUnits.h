#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The systemd user units shipped with the app's resources: a timer that starts
// the app's headless background mode now and then, and the service it starts.
namespace SystemdUserUnits {
inline constexpr const char *serviceName = "velmo-pedidos-background.service";
inline constexpr const char *timerName = "velmo-pedidos-background.timer";

// The folder the units go to, where the user's manager looks for them:
// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user without it.
QString userUnitFolder();

// The path of this program as the kernel has it (its bytes, UTF-8 or not).
QByteArray thisProgram();

// The service unit's text with `appBinary` (its bytes) as the program it starts, passed
// to /usr/bin/env as its one argument, so that any path runs: nothing for an empty one.
QString serviceUnit(const QByteArray &appBinary);
QString serviceUnit(const QString &appBinary);
QString timerUnit();

// Puts both units into userUnitFolder(); `appBinary` empty means this program. A unit
// that is there with the same text is left alone; `changed` tells whether one was
// written. Returns the two paths, or nothing with `error` set.
QStringList install(const QString &appBinary = {}, QString *error = nullptr, bool *changed = nullptr);
QStringList install(const QByteArray &appBinary, QString *error = nullptr, bool *changed = nullptr);
}
