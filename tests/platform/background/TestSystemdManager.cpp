/*
 * Plays the systemd user manager on the session bus, so that timer code can be tested without
 * changing the real one. start exports this object and the service's unit object and then claims
 * the manager's bus name; stop undoes that. Each manager call is recorded with its sender, its
 * arguments and whether the unit files existed at that moment, and gets a fixed answer. Only the
 * unit's LoadState is worked out from the file on disk.
 */
#include "TestSystemdManager.h"

#include "platform/background/SystemdUserTimer.h"
#include "platform/background/SystemdUserUnits.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
// A D-Bus path allows only letters, digits and underscores in its elements, so systemd writes
// other characters as hex codes: _2d is a hyphen and _2e a dot.
const QString servicePath = QStringLiteral("/org/freedesktop/systemd1/unit/velmo_2dpedidos_2dbackground_2eservice");
}

// The service's unit object: its LoadState as systemd reads the file.
class TestSystemdManager::Unit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Unit")
    Q_PROPERTY(QString LoadState READ loadState)
public:
    using QObject::QObject;
    // Worked out anew at each read, so it follows the file as it is now. The read blocks while
    // systemd-analyze runs; a run that cannot start or exceeds 20 s gives "error", and a killed
    // process is waited for so that it does not outlive its QProcess.
    QString loadState() const
    {
        const QString file = SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(SystemdUserUnits::serviceName);
        if (!QFile::exists(file))
            return QStringLiteral("not-found");
        QProcess verify;
        verify.start(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), QStringLiteral("--man=no"), file});
        if (!verify.waitForFinished(20000)) {
            verify.kill();
            verify.waitForFinished(5000);
            return QStringLiteral("error");
        }
        return verify.exitStatus() == QProcess::NormalExit && verify.exitCode() == 0 ? QStringLiteral("loaded")
                                                                                     : QStringLiteral("bad-setting");
    }
};

// The field order is the wire format and must match operator>> below.
QDBusArgument &operator<<(QDBusArgument &argument, const UnitFileChange &change)
{
    argument.beginStructure();
    argument << change.type << change.file << change.destination;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, UnitFileChange &change)
{
    argument.beginStructure();
    argument >> change.type >> change.file >> change.destination;
    argument.endStructure();
    return argument;
}

// Opens a connection of its own, named after the object's address so that two managers never share
// one. Its bus name therefore differs from that of sessionBus(), which the code under test can use
// from the same process. The types are registered before start exports the slots that use them.
TestSystemdManager::TestSystemdManager(QObject *parent)
    : QObject(parent)
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("velmo-test-systemd-%1").arg(quintptr(this))))
{
    qDBusRegisterMetaType<UnitFileChange>();
    qDBusRegisterMetaType<QList<UnitFileChange>>();
    m_service = new Unit(this);
}

TestSystemdManager::~TestSystemdManager()
{
    stop();
    const QString name = m_connection.name();
    // The member lets go of the connection first, since Qt closes it only when no QDBusConnection
    // refers to it any more.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

bool TestSystemdManager::start()
{
    if (m_running)
        return true;
    // The objects are exported before the name is claimed, so a client that sees the name finds
    // them in place.
    if (!m_connection.isConnected()
        || !m_connection.registerObject(SystemdUserTimer::managerPath, this, QDBusConnection::ExportAllSlots)
        || !m_connection.registerObject(servicePath, m_service, QDBusConnection::ExportAllProperties))
        return false;
    QDeadlineTimer deadline(15000);
    // The claim fails while another process holds the name, so it is retried every 50 ms for up to
    // 15 s. On giving up, both objects are withdrawn so that a later start can register them
    // again.
    while (!m_connection.registerService(SystemdUserTimer::managerService)) {
        if (deadline.hasExpired()) {
            m_connection.unregisterObject(SystemdUserTimer::managerPath);
            m_connection.unregisterObject(servicePath);
            return false;
        }
        QThread::msleep(50);
    }
    m_running = true;
    return true;
}

void TestSystemdManager::stop()
{
    if (!m_running)
        return;
    // The name goes first, so that no call is routed by it to objects already withdrawn.
    m_connection.unregisterService(SystemdUserTimer::managerService);
    m_connection.unregisterObject(SystemdUserTimer::managerPath);
    m_connection.unregisterObject(servicePath);
    m_running = false;
}

// Compares senders with the unique name of this process's default session connection. Calls made
// by other processes, or over another connection of this one, are left out.
QList<TestSystemdManager::Call> TestSystemdManager::callsFromThisProcess() const
{
    const QString self = QDBusConnection::sessionBus().baseService();
    QList<Call> own;
    for (const Call &call : m_calls) {
        if (call.sender == self)
            own.append(call);
    }
    return own;
}

QStringList TestSystemdManager::methodsCalledByThisProcess() const
{
    QStringList methods;
    for (const Call &call : callsFromThisProcess())
        methods.append(call.method);
    return methods;
}

// Must run inside a slot called over D-Bus, since message() describes the call being handled.
// `present` needs both the service and the timer file, so a test can tell whether they were
// written before the call, for instance before Reload.
void TestSystemdManager::record(const QString &method, const QStringList &arguments)
{
    const QString folder = SystemdUserUnits::userUnitFolder() + QLatin1Char('/');
    const bool present = QFile::exists(folder + QLatin1String(SystemdUserUnits::serviceName))
        && QFile::exists(folder + QLatin1String(SystemdUserUnits::timerName));
    m_calls.append(Call{message().service(), method, arguments, present});
}

void TestSystemdManager::Reload()
{
    record(QStringLiteral("Reload"), {});
}

// Qt D-Bus sends the return value first and the non-const reference after it, which gives the
// reply its two values. Files are recorded joined by commas and flags as "true" or "false", so the
// argument list always has three entries.
bool TestSystemdManager::EnableUnitFiles(const QStringList &files, bool runtime, bool force, QList<UnitFileChange> &changes)
{
    record(QStringLiteral("EnableUnitFiles"),
           QStringList{files.join(QLatin1Char(',')), QVariant(runtime).toString(), QVariant(force).toString()});
    changes.clear();
    return true;
}

QList<UnitFileChange> TestSystemdManager::DisableUnitFiles(const QStringList &files, bool runtime)
{
    record(QStringLiteral("DisableUnitFiles"), QStringList{files.join(QLatin1Char(',')), QVariant(runtime).toString()});
    return {};
}

// The job path is a constant and no object is exported there; nothing is started.
QDBusObjectPath TestSystemdManager::StartUnit(const QString &name, const QString &mode)
{
    record(QStringLiteral("StartUnit"), {name, mode});
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1"));
}

QDBusObjectPath TestSystemdManager::StopUnit(const QString &name, const QString &mode)
{
    record(QStringLiteral("StopUnit"), {name, mode});
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/2"));
}

// Answers with the service's unit object whatever name is asked for, so a LoadState read that
// follows concerns the service file.
QDBusObjectPath TestSystemdManager::LoadUnit(const QString &name)
{
    record(QStringLiteral("LoadUnit"), {name});
    return QDBusObjectPath(servicePath);
}

#include "TestSystemdManager.moc"
