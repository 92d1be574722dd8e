#include "platform/reachability/Reachability.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace reachability {

bool isReachable(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
        return true;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Unknown:
        return false;
    }
    return false;
}

bool anyInterfaceUsable(const QList<InterfaceState> &interfaces)
{
    for (const InterfaceState &state : interfaces)
        if (state.up && state.running && !state.loopback && state.hasAddress)
            return true;
    return false;
}

std::optional<QNetworkInformation::Reachability> backendReachability()
{
    // Loading fails quickly where no backend exists; once loaded, the instance stays.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || information->reachability() == QNetworkInformation::Reachability::Unknown)
        return std::nullopt;
    return information->reachability();
}

QList<InterfaceState> currentInterfaces()
{
    QList<InterfaceState> states;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        InterfaceState state;
        state.up = flags.testFlag(QNetworkInterface::IsUp);
        state.running = flags.testFlag(QNetworkInterface::IsRunning);
        state.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        state.hasAddress = !interface.addressEntries().isEmpty();
        states.append(state);
    }
    return states;
}

namespace {
// A probe waits this long at most for the server to take the connection.
constexpr std::chrono::milliseconds probeBound{1000};
// After a probe that waited its whole bound, checks answer at once for this long.
constexpr std::chrono::milliseconds slowProbePause{5000};

struct ServerState {
    QMutex mutex;
    std::optional<QUrl> unreachable; // the server last seen down, while it is
    QDeadlineTimer pause{QDeadlineTimer::Forever};
    bool paused = false;
};

ServerState &serverState()
{
    static ServerState state;
    return state;
}
}

void noteServerUnreachable(const QUrl &server)
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    state.unreachable = server;
}

void noteServerAnswered()
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    state.unreachable.reset();
    state.paused = false;
}

bool canConnect(const QUrl &url, std::chrono::milliseconds bound)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    QTcpSocket socket;
    // Straight to the server, as the requests go.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(url.host(), quint16(port));
    const bool connected = socket.waitForConnected(int(bound.count()));
    socket.abort();
    return connected;
}

bool serverReachable()
{
    ServerState &state = serverState();
    QUrl server;
    {
        QMutexLocker lock(&state.mutex);
        if (!state.unreachable)
            return true;
        if (state.paused && !state.pause.hasExpired())
            return false;
        server = *state.unreachable;
    }
    // The probe runs unlocked: a request answering meanwhile must not wait for it.
    QDeadlineTimer waited(probeBound);
    const bool connected = canConnect(server, probeBound);
    QMutexLocker lock(&state.mutex);
    if (connected) {
        if (state.unreachable == server) {
            state.unreachable.reset();
            state.paused = false;
        }
        return true;
    }
    state.paused = waited.hasExpired();
    if (state.paused)
        state.pause.setRemainingTime(slowProbePause);
    return !state.unreachable;
}

bool isConnectedToNetwork()
{
    const bool route = [] {
        if (const auto reachability = backendReachability())
            return isReachable(*reachability);
        return anyInterfaceUsable(currentInterfaces());
    }();
    return route && serverReachable();
}

}
