#pragma once

#include "backofficepeer/BackofficePeer.h"

#include "model/catalogue/ApplicationInformation.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/RecordingAlertPresenter.h"

#include <memory>

class ViewController;

// What a screen test stands on: the back-office peer on 127.0.0.1 with the REST client
// pointed at it ("/api/<endpoint key>"), the recording alert presenter, a fresh session
// holding the sample catalogue, and the app window.
class ScreenFixture {
public:
    ScreenFixture();
    ~ScreenFixture();

    // False when the peer cannot listen or the sample catalogue does not decode.
    bool start();
    // The session's catalogue, to change before a screen loads.
    ApplicationInformation &catalogue();
    // Installs `screen` as the window's root and shows the window.
    void show(ViewController *screen);
    // The path the peer sees for an endpoint key.
    static QString path(const QString &endpointKey) { return QStringLiteral("/api/") + endpointKey; }

    BackofficePeer peer;
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::unique_ptr<AppWindow> window;
};
