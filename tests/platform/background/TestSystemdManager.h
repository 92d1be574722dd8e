#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One change a unit-file operation of the manager reports.
struct UnitFileChange {
    QString type;
    QString file;
    QString destination;
};
Q_DECLARE_METATYPE(UnitFileChange)

// A stand-in for the user's systemd manager on the private session bus of the tests:
// owns "org.freedesktop.systemd1" on a connection of its own and answers the Manager
// calls the app makes, recording each with its caller and whether the units were in
// the user's unit folder at that moment. The service's LoadState is systemd's own
// verdict on the unit file in that folder (systemd-analyze verify).
class TestSystemdManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    struct Call {
        QString sender;
        QString method;
        QStringList arguments;
        bool unitsPresent = false;
    };

    explicit TestSystemdManager(QObject *parent = nullptr);
    ~TestSystemdManager() override;

    // Takes the name on the session bus, waiting a while for another test that holds
    // it; false when there is no bus or the name stays taken.
    bool start();
    void stop();

    // The calls made by this process's own session-bus connection (other test
    // programs on the bus may ask too).
    QList<Call> callsFromThisProcess() const;
    QStringList methodsCalledByThisProcess() const;
    void clear() { m_calls.clear(); }

public slots:
    void Reload();
    bool EnableUnitFiles(const QStringList &files, bool runtime, bool force, QList<UnitFileChange> &changes);
    QList<UnitFileChange> DisableUnitFiles(const QStringList &files, bool runtime);
    QDBusObjectPath StartUnit(const QString &name, const QString &mode);
    QDBusObjectPath StopUnit(const QString &name, const QString &mode);
    QDBusObjectPath LoadUnit(const QString &name);

private:
    void record(const QString &method, const QStringList &arguments);

    QDBusConnection m_connection;
    class Unit;
    Unit *m_service = nullptr;
    bool m_running = false;
    QList<Call> m_calls;
};
