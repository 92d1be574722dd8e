#pragma once

// What every home-area test sets up: the peer on 127.0.0.1 with the REST client pointed
// at it, a fresh session, the recording alert presenter and URL opener, a fresh image
// cache, empty order folders, a decided connection and stand-in scenes for the screens
// the home screen leads to.

#include "core/LoginResult.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/UrlOpener.h"
#include "support/BackofficePeer.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>

class AppWindow;
class ViewController;

struct HomeTestFixture {
    std::unique_ptr<BackofficePeer> peer;
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::shared_ptr<RecordingUrlOpener> opener;
    bool connected = true;

    // False (with the reason in `failure`) when the peer cannot start.
    bool setUp();
    void tearDown();
    QString failure;

    // Every endpoint answers under "/api/<configuration key>".
    static QString endpointPath(const QString &key) { return QStringLiteral("/api/") + key; }
    // The sample catalogue with its image and font addresses moved onto the peer.
    QByteArray sampleCatalogue() const;
    static QByteArray loginResultJson(const LoginResult &result);
    // Images served as PNGs after `delayMs`; fonts are not found.
    void serveImages(int delayMs = 0);
    int requestsUnder(const QString &prefix) const;
    QStringList requestedPaths() const;

    // A stand-in screen registered as `identifier` of `storyboard`, named `identifier`.
    static void registerStandIn(const QString &storyboard, const QString &identifier);
    // A window showing `root` offscreen, tablet-sized.
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root, QSize size = QSize(1024, 768));
};

// The brochure order files of both folders are removed (the folders stay).
void removeStoredBrochureOrders();
