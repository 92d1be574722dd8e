#pragma once

#include <QString>
#include <QStringList>

// The systemd user units shipped with the app's resources: a timer that starts
// the app's headless background mode now and then, and the service it starts.
namespace SystemdUserUnits {
inline constexpr const char *serviceName = "velmo-pedidos-background.service";
inline constexpr const char *timerName = "velmo-pedidos-background.timer";

// The folder the units go to: "systemd/user" in the user's configuration folder
// (~/.config unless XDG_CONFIG_HOME says otherwise).
QString userUnitFolder();

// The service unit's text with `appBinary` as the program it starts.
QString serviceUnit(const QString &appBinary);
QString timerUnit();

// Writes both units into userUnitFolder(), replacing earlier ones; `appBinary`
// empty means this program. Returns the paths written, or nothing with `error` set.
QStringList install(const QString &appBinary = {}, QString *error = nullptr);

// Asks the user's systemd to reload its units and start the timer now and at
// every login ("systemctl --user enable --now"). False with `error` when that fails.
bool enableTimer(QString *error = nullptr);
}
