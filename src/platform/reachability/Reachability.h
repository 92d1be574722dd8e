#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QUrl>

#include <chrono>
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

// Nothing when no backend loads or it cannot tell.
std::optional<QNetworkInformation::Reachability> backendReachability();
QList<InterfaceState> currentInterfaces();

// The answer from whichever input this machine offers, and the server's own state below:
// a route to the network is no use while the server cannot be reached.
bool isConnectedToNetwork();

// What the app learns of its server by talking to it. A request that could not reach it
// at all marks it unreachable; any answer from it marks it reachable again. While it is
// marked, every check tries to open a connection to it (bounded), so a server that is
// back is seen at the next check, with no request lost on the way.
void noteServerUnreachable(const QUrl &server);
void noteServerAnswered();
// False while the server is marked unreachable and a connection to it still fails. After
// a probe that ran into its time limit (a server that drops packets), the next checks
// answer false without waiting again for a few seconds.
bool serverReachable();
// Whether a TCP connection to the URL's host and port (by default that of its scheme)
// opens within `bound`. It blocks the calling thread, without running its event loop.
bool canConnect(const QUrl &url, std::chrono::milliseconds bound);

}
