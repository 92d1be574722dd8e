#include "platform/background/SystemdUserTimer.h"

#include "platform/background/SystemdUserUnits.h"
#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QtDebug>

const QString SystemdUserTimer::managerService = QStringLiteral("org.freedesktop.systemd1");
const QString SystemdUserTimer::managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString SystemdUserTimer::managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

namespace {
// Ends with the application, and with it the thread that writes the units.
ThreadOwner::UntilApplicationEnds<SystemdUserTimer> &sharedTimer()
{
    static auto *owner =
        new ThreadOwner::UntilApplicationEnds<SystemdUserTimer>([] { return std::make_unique<SystemdUserTimer>(); });
    return *owner;
}

const QString timerName = QLatin1String(SystemdUserUnits::timerName);

QString unitPath(const char *name)
{
    return SystemdUserUnits::userUnitFolder() + QLatin1Char('/') + QLatin1String(name);
}

// The bus itself answered in the manager's place: nobody owns the name, the bus could
// not start it, or it never answered. Any other error comes from the manager.
bool fromTheBus(const QDBusMessage &error)
{
    return error.errorName().startsWith(QLatin1String("org.freedesktop.DBus.Error."));
}
}

SystemdUserTimer::SystemdUserTimer(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    m_files.setMaxThreadCount(1);
    m_files.setObjectName(QStringLiteral("UnitFilesWriter"));
    // Units on their way to the disk land before the app ends.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_files.waitForDone(); });
}

SystemdUserTimer::~SystemdUserTimer()
{
    m_files.waitForDone();
}

SystemdUserTimer &SystemdUserTimer::shared()
{
    if (SystemdUserTimer *made = sharedTimer().get())
        return *made;
    // Refused, the application's end has begun: one that starts no thread to write units.
    static auto *refusing = [] {
        auto *timer = new SystemdUserTimer();
        timer->m_refusesInstalls = true;
        return timer;
    }();
    return *refusing;
}

void SystemdUserTimer::installShared(std::unique_ptr<SystemdUserTimer> timer)
{
    sharedTimer().set(std::move(timer));
}

void SystemdUserTimer::call(const QString &method, const QVariantList &arguments, Step then)
{
    QDBusMessage message = QDBusMessage::createMethodCall(managerService, managerPath, managerInterface, method);
    message.setArguments(arguments);
    // The user's manager registers itself; a bus that would start one in its place
    // (the system's stand-in that only fails) is not asked to.
    message.setAutoStartService(false);
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [then] { then(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                                                  QStringLiteral("no session bus"))); },
            Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [then](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        then(finished->reply());
    });
}

void SystemdUserTimer::reportUnreachable(const QDBusMessage &error)
{
    if (m_unreachableReported)
        return;
    m_unreachableReported = true;
    qInfo().noquote() << QStringLiteral("No systemd user manager answers (%1); the orders waiting for a connection "
                                        "are sent while the app is open")
                             .arg(error.errorMessage().isEmpty() ? error.errorName() : error.errorMessage());
}

void SystemdUserTimer::install()
{
    if (m_installRequested)
        return;
    if (m_refusesInstalls) {
        qInfo().noquote() << "The background timer is not put in place: the app is ending.";
        emit settled(false);
        return;
    }
    m_installRequested = true;
    const quint64 install = ++m_installs;
    // The program is named here: the worker does not ask the application object.
    const QByteArray program = SystemdUserUnits::thisProgram();
    m_files.start([this, install, program] {
        QString error;
        bool changed = false;
        const bool written = !SystemdUserUnits::install(program, &error, &changed).isEmpty();
        // Back on the main thread, unless this object has gone or a removal came meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, install, written, changed, error] {
                if (install != m_installs)
                    return;
                if (!written) {
                    qInfo().noquote() << QStringLiteral("The background timer cannot be put in place: ") + error;
                    emit settled(false);
                    return;
                }
                // A manager that read the folder before keeps the old units until it reloads.
                enableAndStart(changed);
            },
            Qt::QueuedConnection);
    });
}

bool SystemdUserTimer::installFailed(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    if (fromTheBus(reply))
        reportUnreachable(reply);
    else
        qInfo().noquote() << QStringLiteral("The background timer could not be enabled: ") + reply.errorMessage();
    emit settled(false);
    return true;
}

void SystemdUserTimer::enableAndStart(bool reloadFirst)
{
    if (reloadFirst) {
        call(QStringLiteral("Reload"), {}, [this](const QDBusMessage &reply) {
            if (!installFailed(reply))
                checkServiceLoads([this] { enableAndStart(false); });
        });
        return;
    }
    // Enabled for every later login, started for this one. Both are no-ops for a
    // timer that is enabled and running already.
    call(QStringLiteral("EnableUnitFiles"), {QStringList{timerName}, false, true}, [this](const QDBusMessage &enabled) {
        if (installFailed(enabled))
            return;
        call(QStringLiteral("StartUnit"), {timerName, QStringLiteral("replace")}, [this](const QDBusMessage &started) {
            if (!installFailed(started))
                emit settled(true);
        });
    });
}

void SystemdUserTimer::checkServiceLoads(std::function<void()> then)
{
    // A service the manager cannot load would leave a timer that starts nothing, every
    // quarter of an hour, without a word: the manager's own verdict decides.
    call(QStringLiteral("LoadUnit"), {QString::fromLatin1(SystemdUserUnits::serviceName)},
         [this, then](const QDBusMessage &loaded) {
             const QList<QVariant> path = loaded.arguments();
             if (loaded.type() == QDBusMessage::ErrorMessage || path.isEmpty()) {
                 qInfo().noquote() << QStringLiteral("The manager does not say whether the background service loads: ")
                                          + loaded.errorMessage();
                 then();
                 return;
             }
             QDBusMessage get = QDBusMessage::createMethodCall(
                 managerService, qvariant_cast<QDBusObjectPath>(path.first()).path(),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
             get.setArguments({QStringLiteral("org.freedesktop.systemd1.Unit"), QStringLiteral("LoadState")});
             get.setAutoStartService(false);
             auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
             connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, then](QDBusPendingCallWatcher *finished) {
                 finished->deleteLater();
                 const QDBusMessage reply = finished->reply();
                 const QString state = reply.arguments().isEmpty()
                                           ? QString()
                                           : qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
                 if (reply.type() == QDBusMessage::ErrorMessage || state == QLatin1String("loaded")) {
                     then();
                     return;
                 }
                 qInfo().noquote() << QStringLiteral("The background service does not load (LoadState \"%1\"); the "
                                                     "orders waiting for a connection are sent while the app is open")
                                          .arg(state);
                 emit settled(false);
             });
         });
}

void SystemdUserTimer::remove()
{
    m_installRequested = false;
    // An install's units may still be on their way to the disk: they land first, and
    // what the install would ask of the manager next is not asked.
    ++m_installs;
    m_files.waitForDone();
    const QString service = unitPath(SystemdUserUnits::serviceName);
    const QString timer = unitPath(SystemdUserUnits::timerName);
    if (!QFile::exists(service) && !QFile::exists(timer)) {
        QMetaObject::invokeMethod(this, [this] { emit settled(true); }, Qt::QueuedConnection);
        return;
    }
    // The files go whatever the manager says: without them no later login of the
    // manager starts the app for a user who has left.
    const auto removeFiles = [service, timer] {
        bool removed = true;
        for (const QString &path : {service, timer}) {
            if (QFile::exists(path) && !QFile::remove(path)) {
                qInfo().noquote() << QStringLiteral("Cannot remove \"%1\"").arg(path);
                removed = false;
            }
        }
        return removed;
    };
    // A timer that was never loaded cannot be stopped; disabling it is still asked for.
    call(QStringLiteral("StopUnit"), {timerName, QStringLiteral("replace")}, [this, removeFiles](const QDBusMessage &stopped) {
        if (stopped.type() == QDBusMessage::ErrorMessage && fromTheBus(stopped)) {
            emit settled(removeFiles());
            return;
        }
        call(QStringLiteral("DisableUnitFiles"), {QStringList{timerName}, false},
             [this, removeFiles](const QDBusMessage &disabled) {
                 const bool disabledOk = disabled.type() != QDBusMessage::ErrorMessage;
                 if (!disabledOk)
                     qInfo().noquote() << QStringLiteral("The background timer could not be disabled: ")
                                              + disabled.errorMessage();
                 const bool removed = removeFiles();
                 call(QStringLiteral("Reload"), {}, [this, ok = disabledOk && removed](const QDBusMessage &reloaded) {
                     emit settled(ok && reloaded.type() != QDBusMessage::ErrorMessage);
                 });
             });
    });
}
