#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class QDBusMessage;

// Puts the app's systemd user units in place so the background sync runs with the
// app closed, and takes them out again at logout. The units go into the user's unit
// folder ($XDG_CONFIG_HOME/systemd/user) with this program as the one they start;
// the user's manager ("org.freedesktop.systemd1" on the session bus) is asked to
// load them and to enable and start the timer. Nothing here blocks: the manager's
// answers come on the main thread.
//
// The units are written off the main thread (each whole, synced to disk), so an
// install costs the caller nothing; a removal waits for a write still under way.
//
// Where no user manager answers (a container, CI) one line says so and the app's own
// scheduler keeps doing the work while the app is open.
class SystemdUserTimer : public QObject {
    Q_OBJECT
public:
    static const QString managerService;
    static const QString managerPath;
    static const QString managerInterface;

    explicit SystemdUserTimer(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~SystemdUserTimer() override;

    // The process-wide one, made on first use and destroyed with the application object
    // (a write still under way lands first). A test installs a fresh one. Asked for once
    // the application's end has begun and that one has ended: one whose install() does
    // nothing but say so and settle as failed (its removal works as ever).
    static SystemdUserTimer &shared();
    static void installShared(std::unique_ptr<SystemdUserTimer> timer);

    // Once per process (and again after remove()): writes the units where they are
    // missing or differ, and has the manager load them and enable and start the timer.
    // Later calls do nothing.
    void install();
    // Stops and disables the timer, deletes both units and has the manager forget them.
    // Nothing to do when neither unit is there.
    void remove();

signals:
    // The manager has answered the last step of an install or a removal (or could not
    // be reached); `ok` is false when a step failed.
    void settled(bool ok);

private:
    using Step = std::function<void(const QDBusMessage &reply)>;
    // Calls `method` of the manager with `arguments`; `then` gets the reply or the error.
    void call(const QString &method, const QVariantList &arguments, Step then);
    // After a reload: `then` unless the manager says the service does not load, which is
    // logged and settles the install as failed.
    void checkServiceLoads(std::function<void()> then);
    void enableAndStart(bool reloadFirst);
    // True (reported, and settled) when `reply` is an error.
    bool installFailed(const QDBusMessage &reply);
    void reportUnreachable(const QDBusMessage &error);

    QDBusConnection m_bus;
    // Where the units are written; a removal waits for it.
    QThreadPool m_files;
    // Counts the installs asked for; a removal makes a write still under way stale.
    quint64 m_installs = 0;
    bool m_installRequested = false;
    // Made once the application's end had begun.
    bool m_refusesInstalls = false;
    bool m_unreachableReported = false;
};
