#pragma once

// What the textile screen tests set up: the back-office peer on 127.0.0.1 with the REST
// client pointed at it, a fresh session holding the sample catalogue with the plain
// textile section open, an empty textile editing state, no textile order files, the
// recording alert presenter and URL opener, and a decided connection.

#include "support/PeerSessionFixture.h"
#include "textile/TextileSampleOrder.h"

#include <QByteArray>
#include <QString>

#include <memory>

class AppWindow;
class ViewController;

struct TextileScreenFixture : PeerSessionFixture {
    bool setUp();
    void tearDown();

    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
    // The names (without extension) of the textile order files of a folder, sorted.
    static QStringList textileOrderNames(bool outbox);
};
