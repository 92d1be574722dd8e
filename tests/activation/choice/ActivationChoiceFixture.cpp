#include "ActivationChoiceFixture.h"

#include "support/TestImages.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "app/home/HomeShell.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

void registerActivationElementsScenes();
void registerActivationSendScenes();

bool ActivationChoiceFixture::setUp()
{
    QStandardPaths::setTestModeEnabled(true);
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const char *key : {"activationUserQuota", "activationOrderURL", "searchMapsURL"})
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
    const QByteArray image = TestImages::png();
    peer->setFallback([image](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, 0, "image/png"};
        return std::nullopt;
    });
    // The back office's sample quota: 2 of 5 made of the first type, 3 of 3 of the second.
    peer->script(quotaPath(), ScriptedAnswer::json(200, testData(QStringLiteral("../../tools/backoffice/data/"
                                                                                 "activationUserQuota.json"))));
    imageFolder = std::make_unique<QTemporaryDir>();
    ImageCache::installShared(std::make_unique<ImageCache>(imageFolder->path()));

    AppSingleton::installShared(std::make_unique<AppSingleton>());
    QByteArray sample = testData(QStringLiteral("catalogue/applicationInformation.json"));
    sample.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto catalogue = decodeJSON<ApplicationInformation>(sample);
    if (!catalogue.ok()) {
        failure = QStringLiteral("the sample catalogue does not decode: ") + catalogue.error().toString();
        return false;
    }
    AppSingleton::shared().applicationInformation = std::move(catalogue).value();
    if (!AppSingleton::shared().applicationInformation->activations) {
        failure = QStringLiteral("the sample catalogue has no activations");
        return false;
    }

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    connected = true;
    HomeShell::setConnectivityCheck([this] { return connected; });
    registerActivationChoiceScenes();
    registerActivationElementsScenes();
    registerActivationSendScenes();
    return true;
}

void ActivationChoiceFixture::tearDown()
{
    HomeShell::setConnectivityCheck({});
    AlertPresenter::setShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
    ImageCache::installShared(nullptr);
    imageFolder.reset();
}

QList<ActivationsInformation::Definition> &ActivationChoiceFixture::brands()
{
    return AppSingleton::shared().applicationInformation->activations->definitionsList;
}

std::unique_ptr<AppWindow> ActivationChoiceFixture::showInWindow(ViewController *root)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(768, 1024);
    window->setRootViewController(root);
    window->show();
    return window;
}

QByteArray ActivationChoiceFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ActivationChoiceFixture::quotaAnswer(const QList<std::array<qint64, 3>> &entries)
{
    QJsonArray list;
    for (const auto &[id, quota, made] : entries)
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("quota"), quota},
                                {QStringLiteral("number_made"), made}});
    return QJsonDocument(QJsonObject{{QStringLiteral("activations"), list}}).toJson(QJsonDocument::Compact);
}
