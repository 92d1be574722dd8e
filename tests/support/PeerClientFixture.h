#pragma once

// What a test of the app's requests sets up, with or without a window: the back-office
// peer on 127.0.0.1 with the REST client pointed at it, a session holding the sample
// catalogue (its addresses moved to the peer), and a connection the test decides. No
// widget: PeerSessionFixture adds what the screens need.

#include "backofficepeer/BackofficePeer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

struct PeerClientFixture {
    std::unique_ptr<BackofficePeer> peer;
    bool connected = true;
    QString failure;

    // Every endpoint answers under "/api/<configuration key>".
    static QString endpointPath(const QString &key) { return QStringLiteral("/api/") + key; }
    // A file of tests/data.
    static QByteArray testData(const QString &relativePath);
    // The sample catalogue with its addresses moved to the peer.
    QByteArray sampleCatalogue() const;

    // A back office honouring the order key that takes the next request to `path` as the
    // 200 `body` says and loses its answer: it drops the connection, or with `stalls`
    // answers only long after the REST client (its silence time-out cut short) gave up.
    void loseTheNextAnswer(const QString &path, const QByteArray &body, bool stalls);
    // A back office honouring the order key that takes the next request to `path` as the
    // 200 `body` says, while a gateway in front of it answers 504.
    void gatewayTimesOutOnTheNext(const QString &path, const QByteArray &body);
    // A REST client as a new start of the app makes it: nothing the old one remembered.
    void restartClient();

protected:
    // Test mode for the standard folders, the peer started and the shared REST client
    // installed with `endpointKeys`. With `sectionAware` the client also names the
    // session's section in its requests. False (with `failure`) when the peer does not start.
    bool startPeer(std::span<const char *const> endpointKeys, bool sectionAware = false);
    // The same without a REST client.
    bool startPeer();
    // A fresh session whose catalogue is the sample one.
    bool loadSampleCatalogue();
    // The device has a route while `connected` (true to begin with); the back office is
    // reachable as far as the app has learnt.
    void decideConnection();
    // The device's own route again, and the back office taken for reachable.
    void releaseConnection();
    // Events still queued for objects that go, then the client and the peer.
    void releaseClient();

private:
    void installClient();
    QStringList m_endpointKeys;
    bool m_sectionAware = false;
};
