#pragma once

// The start-up most screen test fixtures share: the back-office peer on 127.0.0.1 with
// the REST client pointed at it, the peer serving pictures, an image cache in a fresh
// folder, a session holding the sample catalogue (its addresses moved to the peer), the
// recording alert presenter and URL opener, and a connection the test decides.
//
// A fixture derives from it, calls the steps it needs from its own setUp() and ends with
// releaseSession() (or releaseHooks() then releaseNetwork(), when something of its own
// must go in between).

#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/UrlOpener.h"
#include "support/BackofficePeer.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <span>

class AppWindow;
class ViewController;

struct PeerSessionFixture {
    std::unique_ptr<BackofficePeer> peer;
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::shared_ptr<RecordingUrlOpener> opener;
    // The image cache's folder, fresh for each test (empty when the cache is not ours).
    std::unique_ptr<QTemporaryDir> imageFolder;
    bool connected = true;
    QString failure;

    // Every endpoint answers under "/api/<configuration key>".
    static QString endpointPath(const QString &key) { return QStringLiteral("/api/") + key; }
    // A file of tests/data.
    static QByteArray testData(const QString &relativePath);
    // The sample catalogue with its addresses moved to the peer.
    QByteArray sampleCatalogue() const;
    // `root` in a window of `size`, shown.
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root, QSize size);
    // The session's catalogue becomes a big brewer's (bench/LargeCatalogue: 700 brands of
    // 12 formats, thousands of pictures), its addresses moved to the peer. False when it
    // does not decode.
    bool useLargeCatalogue();

    // A back office honouring the order key that takes the next request to `path` as the
    // 200 `body` says and loses its answer: it drops the connection, or with `stalls`
    // answers only long after the REST client (its silence time-out cut short) gave up.
    void loseTheNextAnswer(const QString &path, const QByteArray &body, bool stalls);
    // Whether the open alert is a send screen's failure after such a loss: titled by
    // the way the order went (a cloud save or a placing), with the time-out's or the
    // incident's text.
    bool showsTheLostAnswer(bool cloud, bool stalls) const;

protected:
    // Test mode for the standard folders, the peer started and the shared REST client
    // installed with `endpointKeys`. With `sectionAware` the client also names the
    // session's section in its requests. False (with `failure`) when the peer does not start.
    bool startPeer(std::span<const char *const> endpointKeys, bool sectionAware = false);
    // The same without a REST client, for screens that only show the peer's pictures.
    bool startPeer();
    // The peer answers every "/images/..." path with `png` (a small PNG when empty).
    void servePictures(const QByteArray &png = {}, int delayMs = 0);
    // The shared image cache in a fresh folder of its own.
    bool useFreshImageCache();
    // A fresh session whose catalogue is the sample one.
    bool loadSampleCatalogue();
    // The recording alert presenter, and with `urls` the recording URL opener.
    void recordAlerts(bool urls = true);
    // The connectivity check answers `connected`, true to begin with.
    void decideConnection();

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
