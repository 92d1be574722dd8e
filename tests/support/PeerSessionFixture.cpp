#include "support/PeerSessionFixture.h"

#include "support/TestImages.h"

#include "../../bench/LargeCatalogue.h"

#include "app/home/HomeShell.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "core/NetworkResponses.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

QByteArray PeerSessionFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PeerSessionFixture::sampleCatalogue() const
{
    QByteArray json = testData(QStringLiteral("catalogue/applicationInformation.json"));
    json.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    return json;
}

std::unique_ptr<AppWindow> PeerSessionFixture::showInWindow(ViewController *root, QSize size)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(size);
    window->setRootViewController(root);
    window->show();
    return window;
}

void PeerSessionFixture::loseTheNextAnswer(const QString &path, const QByteArray &body, bool stalls)
{
    peer->honourIdempotencyKeys();
    const ScriptedAnswer taken = ScriptedAnswer::json(200, body, stalls ? 3000 : 0);
    peer->script(path, stalls ? taken : ScriptedAnswer::dropped(taken));
    if (stalls) {
        http::SessionConfiguration impatient = NetworkManager::makeDefaultSessionConfiguration();
        impatient.timeout = std::chrono::milliseconds(300);
        NetworkManager::shared().configureSession(impatient);
    }
}

bool PeerSessionFixture::showsTheLostAnswer(bool cloud, bool stalls) const
{
    const RecordingAlertPresenter::Record *open = alerts->open();
    return open
        && open->title() == (cloud ? QStringLiteral("El pedido no se puede sincronizar")
                                   : QStringLiteral("El pedido no se puede realizar"))
        && open->message() == (stalls ? NetworkMessages::timeOutText : NetworkMessages::incidentText);
}

bool PeerSessionFixture::startPeer()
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

bool PeerSessionFixture::startPeer(std::span<const char *const> endpointKeys, bool sectionAware)
{
    if (!startPeer())
        return false;
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    auto client = std::make_unique<NetworkManager>(endpoints);
    if (sectionAware)
        client->setSectionProvider([] { return AppSingleton::shared().actualSection; });
    NetworkManager::installShared(std::move(client));
    return true;
}

void PeerSessionFixture::servePictures(const QByteArray &png, int delayMs)
{
    const QByteArray image = png.isEmpty() ? TestImages::png() : png;
    peer->setFallback([image, delayMs](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, delayMs, "image/png"};
        return std::nullopt;
    });
}

bool PeerSessionFixture::useFreshImageCache()
{
    imageFolder = std::make_unique<QTemporaryDir>();
    if (!imageFolder->isValid()) {
        failure = QStringLiteral("no folder for the image cache");
        return false;
    }
    ImageCache::installShared(std::make_unique<ImageCache>(imageFolder->path()));
    return true;
}

bool PeerSessionFixture::useLargeCatalogue()
{
    QByteArray bytes = generateLargeCatalogue(qEnvironmentVariable("VELMO_TEST_DATA")
                                              + QStringLiteral("/catalogue/applicationInformation.json"));
    bytes.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto large = decodeJSON<ApplicationInformation>(bytes);
    if (!large.ok()) {
        failure = QStringLiteral("the large catalogue does not decode: ") + large.error().toString();
        return false;
    }
    AppSingleton::shared().applicationInformation = std::move(large).value();
    return true;
}

bool PeerSessionFixture::loadSampleCatalogue()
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

void PeerSessionFixture::recordAlerts(bool urls)
{
    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    if (urls) {
        opener = std::make_shared<RecordingUrlOpener>();
        UrlOpener::setShared(opener);
    }
}

void PeerSessionFixture::decideConnection()
{
    connected = true;
    // The device's route is the test's to decide; the back office's state is learned as
    // the app learns it, from the requests that could not reach it.
    HomeShell::setConnectivityCheck([this] { return connected && reachability::serverReachable(); });
}

void PeerSessionFixture::releaseHooks()
{
    HomeShell::setConnectivityCheck({});
    reachability::noteServerAnswered();
    AlertPresenter::setShared(nullptr);
    if (opener)
        UrlOpener::setShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
}

void PeerSessionFixture::releaseNetwork()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
    if (imageFolder) {
        ImageCache::installShared(nullptr);
        imageFolder.reset();
    }
}
