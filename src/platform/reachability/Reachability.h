#pragma once

#include <QList>
#include <QNetworkInformation>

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

// The answer from whichever input this machine offers.
bool isConnectedToNetwork();

}
