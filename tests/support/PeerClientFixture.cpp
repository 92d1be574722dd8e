/*
 * Stands a scripted peer up on the loopback and points the shared REST client at it. The peer
 * comes first, because the client's endpoints are built from its address; the endpoint keys and
 * the section choice are remembered so that restartClient() can build an equal client later. The
 * client, the session and the reachability state are shared by the whole process, so what a test
 * changes here reaches later tests unless the release functions put it back. A step that fails
 * returns false and leaves its reason in `failure`.
 */
#include "support/PeerClientFixture.h"

#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "platform/reachability/Reachability.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

QByteArray PeerClientFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    // A file that cannot be opened reads as empty, so a wrong folder shows up later, as a
    // catalogue that does not decode.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PeerClientFixture::sampleCatalogue() const
{
    QByteArray json = testData(QStringLiteral("catalogue/applicationInformation.json"));
    json.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    return json;
}

void PeerClientFixture::loseTheNextAnswer(const QString &path, const QByteArray &body, bool stalls)
{
    peer->honourIdempotencyKeys();
    // The stalled answer comes after 3000 ms, ten times the 300 ms the client is given below, so
    // the client gives up first.
    const ScriptedAnswer taken = ScriptedAnswer::json(200, body, stalls ? 3000 : 0);
    peer->script(path, stalls ? taken : ScriptedAnswer::dropped(taken));
    if (stalls) {
        // This changes the client installed now; installClient() does not repeat it for the next
        // one.
        http::SessionConfiguration impatient = NetworkManager::makeDefaultSessionConfiguration();
        impatient.timeout = std::chrono::milliseconds(300);
        NetworkManager::shared().configureSession(impatient);
    }
}

bool PeerClientFixture::startPeer()
{
    QStandardPaths::setTestModeEnabled(true);
    // A back office an earlier test stopped is not this test's.
    reachability::noteServerAnswered();
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    return true;
}

bool PeerClientFixture::startPeer(std::span<const char *const> endpointKeys, bool sectionAware)
{
    if (!startPeer())
        return false;
    // Cleared first, so that a second start does not add its keys to the earlier ones.
    m_endpointKeys.clear();
    for (const char *key : endpointKeys)
        m_endpointKeys.append(QString::fromLatin1(key));
    m_sectionAware = sectionAware;
    installClient();
    return true;
}

void PeerClientFixture::installClient()
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const QString &key : std::as_const(m_endpointKeys))
        endpoints.paths.insert(key, QLatin1Char('/') + key);
    auto client = std::make_unique<NetworkManager>(endpoints);
    // The section is read from the shared session when the client asks, so a session installed or
    // changed after the client still counts.
    if (m_sectionAware)
        client->setSectionProvider([] { return AppSingleton::shared().actualSection; });
    NetworkManager::installShared(std::move(client));
}

void PeerClientFixture::restartClient()
{
    // Objects waiting for deleteLater() go while the old client is still installed, in case their
    // destructors use it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installClient();
}

void PeerClientFixture::gatewayTimesOutOnTheNext(const QString &path, const QByteArray &body)
{
    peer->honourIdempotencyKeys();
    peer->script(path, ScriptedAnswer::behindGateway(ScriptedAnswer::json(200, body), 504));
}

bool PeerClientFixture::loadSampleCatalogue()
{
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    auto catalogue = decodeJSON<ApplicationInformation>(sampleCatalogue());
    if (!catalogue.ok()) {
        failure = QStringLiteral("the sample catalogue does not decode: ") + catalogue.error().toString();
        return false;
    }
    AppSingleton::shared().applicationInformation = std::move(catalogue).value();
    return true;
}

void PeerClientFixture::decideConnection()
{
    // The function below reads this member through `this` at each call, so a test can flip it
    // midway; releaseConnection() must run before the fixture goes.
    connected = true;
    // The device's route is the test's to decide; the back office's state is learned as
    // the app learns it, from the requests that could not reach it.
    reachability::setDeviceRouteForTesting([this] { return connected; });
}

void PeerClientFixture::releaseConnection()
{
    reachability::setDeviceRouteForTesting({});
    reachability::noteServerAnswered();
}

void PeerClientFixture::releaseClient()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
}
