#include "platform/reachability/Reachability.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/http/SystemProxy.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <mutex>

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

namespace {
std::atomic<int> backendLoadsAsked{0};
}

int backendLoadsForTesting()
{
    return backendLoadsAsked.load();
}

std::optional<QNetworkInformation::Reachability> backendReachability()
{
    // Asked once per process: where no backend loads, each load searches the plugins and
    // tries every backend again (on the main thread, at every connection check); once
    // loaded, the instance stays.
    static std::once_flag asked;
    std::call_once(asked, [] {
        ++backendLoadsAsked;
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    });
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
// While the server stays out of reach it is probed again after this long.
constexpr std::chrono::milliseconds probeInterval{5000};
// The probing stops when nothing has asked for the state for this long; the next check
// starts it again.
constexpr std::chrono::milliseconds probeWhileAskedWithin{60000};
// A check that waits for a probe waits this long at most: the probe's bound, and the
// moment it takes to start it.
constexpr std::chrono::milliseconds checkWaitsForProbe = probeBound + std::chrono::milliseconds(500);

struct ServerState {
    QMutex mutex;
    QWaitCondition wake;
    std::optional<QUrl> unreachable; // the server last seen down, while it is
    bool probing = false;            // the worker's loop runs
    bool probeWanted = false;        // a probe is due
    bool probeRunning = false;       // a probe waits for its connection
    quint64 probesStarted = 0;
    quint64 probesDone = 0;
    bool lastProbeWaitedItsBound = false;
    // Until when the last probe's running into its bound is fresh enough to answer a check.
    QDeadlineTimer droppedProbeHolds;
    QDeadlineTimer asked{QDeadlineTimer::Forever};
    bool ending = false;             // the program ends: the loop stops
};

// Never destroyed: a probe still waiting when the process ends must find it there.
ServerState &serverState()
{
    static auto *state = new ServerState;
    return *state;
}

// The probes run one at a time on a thread of their own, so no check ever waits for one.
// At the end of the program the probing stops (a probe under way ends within its bound)
// and the thread is joined.
class ProbeThread {
public:
    ProbeThread() : m_pool(ThreadOwner::namedPool(QStringLiteral("ServerProbe"), 1)) {}
    ~ProbeThread()
    {
        ServerState &state = serverState();
        {
            QMutexLocker lock(&state.mutex);
            state.ending = true;
            state.wake.wakeAll();
        }
        m_pool.reset();
        QMutexLocker lock(&state.mutex);
        state.ending = false;
    }
    QThreadPool &pool() { return *m_pool; }

private:
    std::unique_ptr<QThreadPool> m_pool;
};

QThreadPool *probeThread()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<ProbeThread>([] { return std::make_unique<ProbeThread>(); });
    ProbeThread *thread = owner->get();
    return thread ? &thread->pool() : nullptr;
}

// Probes the marked server until a probe connects, the mark goes, or nobody asks any
// more; between probes it waits the interval unless woken for one.
void probeWhileMarked()
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    while (state.unreachable && !state.asked.hasExpired() && !state.ending) {
        if (!state.probeWanted) {
            state.wake.wait(&state.mutex, QDeadlineTimer(probeInterval));
            if (!state.unreachable || state.ending)
                break;
            state.probeWanted = true;
        }
        const QUrl server = *state.unreachable;
        // Taken now: a check that asks while this probe runs gets one of its own after it.
        state.probeWanted = false;
        state.probeRunning = true;
        ++state.probesStarted;
        lock.unlock();
        QDeadlineTimer waited(probeBound);
        const bool connected = canConnect(server, probeBound);
        lock.relock();
        state.probeRunning = false;
        ++state.probesDone;
        state.lastProbeWaitedItsBound = !connected && waited.hasExpired();
        if (state.lastProbeWaitedItsBound)
            state.droppedProbeHolds = QDeadlineTimer(probeInterval);
        // A server marked again meanwhile (another address) keeps its mark.
        if (connected && state.unreachable == server)
            state.unreachable.reset();
        // For the checks that wait for this probe.
        state.wake.wakeAll();
    }
    state.probing = false;
    state.probeWanted = false;
    state.wake.wakeAll();
}

// Called with the state locked, while the server is marked. `now`: probe at once, not
// at the loop's next turn.
void probeLocked(ServerState &state, bool now)
{
    state.asked.setRemainingTime(probeWhileAskedWithin);
    if (now)
        state.probeWanted = true;
    if (state.probing) {
        if (now)
            state.wake.wakeAll();
        return;
    }
    // The application ending: nobody waits for the server any more.
    QThreadPool *probing = probeThread();
    if (!probing)
        return;
    state.probing = true;
    state.probeWanted = true;
    probing->start(probeWhileMarked);
}

// A change of the device's networks may bring the server back: it is probed then too,
// where a backend tells of such changes.
void probeOnNetworkChanges()
{
    static std::once_flag watching;
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return;
    std::call_once(watching, [information] {
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, information, [] {
            ServerState &state = serverState();
            QMutexLocker lock(&state.mutex);
            if (state.unreachable)
                probeLocked(state, true);
        });
    });
}
}

void noteServerUnreachable(const QUrl &server)
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    state.unreachable = server;
    probeLocked(state, true);
}

void noteServerAnswered()
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    state.unreachable.reset();
    state.wake.wakeAll();
}

bool canConnect(const QUrl &url, std::chrono::milliseconds bound)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // The first hop of the requests: the proxy they go through, when the system names one
    // for the server (a back office reached only through it is reachable), else the
    // server itself.
    QUrl hop = url;
    if (const QString proxy = http::proxyFor(url); !proxy.isEmpty())
        hop = QUrl(proxy);
    if (hop.host().isEmpty())
        return false;
    const int port = hop.port(hop.scheme() == QLatin1String("https") ? 443 : (hop == url ? 80 : 1080));
    // A plain connection goes where it is pointed (see http::useSystemProxy()).
    QTcpSocket socket;
    socket.connectToHost(hop.host(), quint16(port));
    const bool connected = socket.waitForConnected(int(bound.count()));
    socket.abort();
    return connected;
}

bool serverReachable()
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    if (!state.unreachable)
        return true;
    // A server that drops packets is not asked again before the interval is over.
    probeLocked(state, !state.lastProbeWaitedItsBound);
    return false;
}

namespace {
struct ProbeWaitShown {
    QMutex mutex;
    std::function<void(bool)> show;
};

ProbeWaitShown &probeWaitShown()
{
    static ProbeWaitShown shown;
    return shown;
}

bool awaitProbe(bool showTheWait)
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    if (!state.unreachable)
        return true;
    if (state.lastProbeWaitedItsBound && !state.droppedProbeHolds.hasExpired()) {
        probeLocked(state, false);
        return false;
    }
    // The probe this check waits for is one that starts from now on: one under way
    // may have begun before the server came back.
    const quint64 wanted = state.probesStarted + 1;
    probeLocked(state, true);
    std::function<void(bool)> show;
    if (showTheWait && isMainThread()) {
        ProbeWaitShown &shown = probeWaitShown();
        QMutexLocker showLock(&shown.mutex);
        show = shown.show;
    }
    if (show) {
        lock.unlock();
        show(true);
        lock.relock();
    }
    const QDeadlineTimer deadline(checkWaitsForProbe);
    while (state.unreachable && state.probesDone < wanted && !state.ending && !deadline.hasExpired())
        state.wake.wait(&state.mutex, deadline);
    const bool reachable = !state.unreachable;
    lock.unlock();
    if (show)
        show(false);
    return reachable;
}
}

bool serverReachableOnceProbed()
{
    return awaitProbe(false);
}

void setProbeWaitShownBy(std::function<void(bool waiting)> show)
{
    ProbeWaitShown &shown = probeWaitShown();
    QMutexLocker lock(&shown.mutex);
    shown.show = std::move(show);
}

bool serverProbeUnderWay()
{
    ServerState &state = serverState();
    QMutexLocker lock(&state.mutex);
    return state.probeWanted || state.probeRunning;
}

namespace {
struct DeviceRouteOverride {
    QMutex mutex;
    std::function<bool()> route;
};

DeviceRouteOverride &deviceRouteOverride()
{
    static DeviceRouteOverride override;
    return override;
}
}

void setDeviceRouteForTesting(std::function<bool()> route)
{
    DeviceRouteOverride &override = deviceRouteOverride();
    QMutexLocker lock(&override.mutex);
    override.route = std::move(route);
}

bool deviceHasRoute()
{
    std::function<bool()> decided;
    {
        DeviceRouteOverride &override = deviceRouteOverride();
        QMutexLocker lock(&override.mutex);
        decided = override.route;
    }
    if (decided)
        return decided();
    if (const auto reachability = backendReachability()) {
        probeOnNetworkChanges();
        return isReachable(*reachability);
    }
    return anyInterfaceUsable(currentInterfaces());
}

bool isConnectedToNetwork()
{
    // Without a route no probe could tell otherwise; with one, the mark may be older
    // than the back office's return.
    return deviceHasRoute() && awaitProbe(true);
}

}
