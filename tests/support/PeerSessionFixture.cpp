/*
 * Adds to the peer and client what screens need: pictures, an image cache, a large catalogue and
 * recorders for alerts and opened addresses. Each recorder or cache is installed as the process's
 * shared one and also held here, so that tests can inspect it and the release functions can take
 * it out again. servePictures() and useLargeCatalogue() need a started peer, and the latter also a
 * session to write into.
 */
#include "support/PeerSessionFixture.h"

#include "support/TestImages.h"

#include "support/LargeCatalogue.h"

#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkResponses.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

std::unique_ptr<AppWindow> PeerSessionFixture::showInWindow(ViewController *root, QSize size)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(size);
    window->setRootViewController(root);
    window->show();
    return window;
}

bool PeerSessionFixture::showsTheLostAnswer(bool cloud, bool stalls) const
{
    const RecordingAlertPresenter::Record *open = alerts->open();
    // Without an open alert this is false, so a test can poll it while the answer is still
    // awaited.
    return open
        && open->title() == (cloud ? QStringLiteral("El pedido no se puede sincronizar")
                                   : QStringLiteral("El pedido no se puede realizar"))
        && open->message() == (stalls ? NetworkMessages::timeOutText : NetworkMessages::incidentText);
}

void PeerSessionFixture::servePictures(const QByteArray &png, int delayMs)
{
    const QByteArray image = png.isEmpty() ? TestImages::png() : png;
    // The picture and the delay are captured by value, because the peer calls this long after
    // servePictures() has returned.
    peer->setFallback([image, delayMs](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer::of(200, image, "image/png", delayMs);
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
    // The addresses are moved in the raw bytes, before decoding, so every picture address in the
    // decoded model already points at the peer.
    bytes.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto large = decodeJSON<ApplicationInformation>(bytes);
    if (!large.ok()) {
        failure = QStringLiteral("the large catalogue does not decode: ") + large.error().toString();
        return false;
    }
    AppSingleton::shared().applicationInformation = std::move(large).value();
    return true;
}

void PeerSessionFixture::recordAlerts(bool urls)
{
    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::installShared(alerts);
    if (urls) {
        opener = std::make_shared<RecordingUrlOpener>();
        UrlOpener::installShared(opener);
    }
}

void PeerSessionFixture::releaseHooks()
{
    releaseConnection();
    AlertPresenter::installShared(nullptr);
    // `opener` is set only by recordAlerts(true); otherwise the shared opener was not replaced and
    // is left alone.
    if (opener)
        UrlOpener::installShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
}

void PeerSessionFixture::releaseNetwork()
{
    releaseClient();
    if (imageFolder) {
        // The cache is uninstalled before its folder is deleted with the QTemporaryDir.
        ImageCache::installShared(nullptr);
        imageFolder.reset();
    }
}
