#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// Whether the device has a route to a network, without contacting any server.
// Where a QNetworkInformation backend loads, its reachability decides; where none
// does (many Linux machines), an interface that is up, running, not the loopback
// and holding an address counts as a route.
namespace reachability {

struct InterfaceState {
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;
};

// The two inputs, each decided on its own so both can be tested anywhere.
bool isReachable(QNetworkInformation::Reachability reachability);
bool anyInterfaceUsable(const QList<InterfaceState> &interfaces);

// Nothing when no backend loads or it cannot tell. The backend is loaded at the first
// call of the process only, whether it loads or not.
std::optional<QNetworkInformation::Reachability> backendReachability();
// How many times this process has asked Qt to load a backend.
int backendLoadsForTesting();
QList<InterfaceState> currentInterfaces();

// The answer from whichever input this machine offers, and the server's own state below:
// a route to the network is no use while the server cannot be reached. Every screen's
// connection test is this one (through NetworkManager::isConnectedToNetwork). While the
// server is marked unreachable and the device has a route, it waits for a probe started
// at once (serverReachableOnceProbed): the first tap after the back office is back goes
// through.
bool isConnectedToNetwork();
// Whether the device has a route to a network (the test's route, else the backend, else
// the interfaces), whatever the server's state.
bool deviceHasRoute();

// What shows while a check on the main thread waits for a probe: called with true before
// the wait and with false after it, on the main thread only (the app lays its veil over
// the window). Null shows nothing.
void setProbeWaitShownBy(std::function<void(bool waiting)> show);

// The one stand-in for the connection: a test decides the device's route with `route`,
// in place of the backend and the interfaces; the server's state still counts, as the app
// learns it. Null gives the device its own answer back.
void setDeviceRouteForTesting(std::function<bool()> route);

// What the app learns of its server by talking to it. A request that could not reach it
// at all marks it unreachable; any answer from it marks it reachable again. While it is
// marked, a worker thread probes it (a bounded attempt to open a connection): at once
// when it is marked, when a check asks, when the device's networks change (where a
// backend tells), and every few seconds between, for as long as checks keep asking. A
// probe that connects clears the mark.
void noteServerUnreachable(const QUrl &server);
void noteServerAnswered();
// The state as it stands, at once: false while the server is marked unreachable. Never
// waits for the network; a server that drops packets is not probed again before the
// interval is over.
bool serverReachable();
// The state once a probe started now has told (waiting at most a little longer than a
// probe's bound): the same as serverReachable() at once when the server is not marked,
// and when the last probe ran into its bound less than the interval ago (a server that
// drops packets would hold every check for the whole bound).
bool serverReachableOnceProbed();
// Whether a probe is due or running now.
bool serverProbeUnderWay();
// Whether a TCP connection to the URL's host and port (by default that of its scheme)
// opens within `bound`. It blocks the calling thread, without running its event loop.
bool canConnect(const QUrl &url, std::chrono::milliseconds bound);

}
