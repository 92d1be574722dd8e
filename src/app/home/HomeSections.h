#pragma once

#include "core/base/ApplicationKinds.h"
#include "core/base/LoginResult.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What the home screen's section buttons are made of: which switch of the login answer
// allows each kind, and where its button leads.
namespace HomeSections {

// Raw value of the kind → the switch's value; a switch absent from the answer leaves
// its kinds out (one switch, showCarteleria, governs two kinds).
QHash<qint64, bool> allowedOptions(const std::optional<LoginResult> &loginResult);

// Where a section button leads: its segue and the scene the segue shows.
struct Route {
    QString segue;
    QString storyboard;
    QString sceneIdentifier;
    bool presented = false; // modal, else pushed on the home screen's stack
};
std::optional<Route> route(ApplicationType type);
// Every segue of the section buttons, once each.
QList<Route> allRoutes();

}
