#pragma once

// The start-up most screen test fixtures share: what PeerClientFixture sets up (the
// back-office peer with the REST client pointed at it, the sample catalogue, a decided
// connection) and beside it the peer serving pictures, an image cache in a fresh folder,
// and the recording alert presenter and URL opener.
//
// A fixture derives from it, calls the steps it needs from its own setUp() and ends with
// releaseSession() (or releaseHooks() then releaseNetwork(), when something of its own
// must go in between).

#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/UrlOpener.h"
#include "support/PeerClientFixture.h"

#include <QByteArray>
#include <QSize>
#include <QTemporaryDir>

#include <memory>

class AppWindow;
class ViewController;

struct PeerSessionFixture : PeerClientFixture {
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::shared_ptr<RecordingUrlOpener> opener;
    // The image cache's folder, fresh for each test (empty when the cache is not ours).
    std::unique_ptr<QTemporaryDir> imageFolder;

    // `root` in a window of `size`, shown.
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root, QSize size);
    // The session's catalogue becomes a big brewer's (LargeCatalogue: 700 brands of
    // 12 formats, thousands of pictures), its addresses moved to the peer. False when it
    // does not decode.
    bool useLargeCatalogue();

    // Whether the open alert is a send screen's failure after an answer lost as
    // loseTheNextAnswer loses it: titled by the way the order went (a cloud save or a
    // placing), with the time-out's or the incident's text.
    bool showsTheLostAnswer(bool cloud, bool stalls) const;

protected:
    // The peer answers every "/images/..." path with `png` (a small PNG when empty).
    void servePictures(const QByteArray &png = {}, int delayMs = 0);
    // The shared image cache in a fresh folder of its own.
    bool useFreshImageCache();
    // The recording alert presenter, and with `urls` the recording URL opener.
    void recordAlerts(bool urls = true);

    // Undoes the hooks: connectivity, alerts, opener, scenes, picture downloads.
    void releaseHooks();
    // Lets released screens go before the client and peer they use; then the client,
    // the peer and our image cache.
    void releaseNetwork();
    void releaseSession()
    {
        releaseHooks();
        releaseNetwork();
    }
};
