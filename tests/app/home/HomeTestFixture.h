#pragma once

// What every home-area test sets up: the peer on 127.0.0.1 with the REST client pointed
// at it, a fresh session, the recording alert presenter and URL opener, a fresh image
// cache, empty order folders, a decided connection and stand-in scenes for the screens
// the home screen leads to.

#include "core/base/LoginResult.h"
#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>

class AppWindow;
class ViewController;

struct HomeTestFixture : PeerSessionFixture {
    // False (with the reason in `failure`) when the peer cannot start.
    bool setUp();
    void tearDown();

    static QByteArray loginResultJson(const LoginResult &result);
    // Images served as PNGs after `delayMs`; fonts are not found.
    void serveImages(int delayMs = 0) { servePictures({}, delayMs); }
    int requestsUnder(const QString &prefix) const;
    QStringList requestedPaths() const;

    // A stand-in screen registered as `identifier` of `storyboard`, named `identifier`.
    static void registerStandIn(const QString &storyboard, const QString &identifier);
    // A window showing `root` offscreen, tablet-sized.
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root, QSize size = QSize(1024, 768))
    {
        return PeerSessionFixture::showInWindow(root, size);
    }
};

// The brochure order files of both folders are removed (the folders stay).
void removeStoredBrochureOrders();
