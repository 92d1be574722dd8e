#include "platform/reachability/Reachability.h"

#include <QNetworkInterface>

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

bool isConnectedToNetwork()
{
    if (const auto reachability = backendReachability())
        return isReachable(*reachability);
    return anyInterfaceUsable(currentInterfaces());
}

}
