/*
 * Prepares the shared surroundings that screen tests need and takes part of them down again.
 * start() brings up the local peer first, since the network endpoints are built from its address,
 * then installs the alert recorder, a session with the sample catalogue and an empty window. Tests
 * must see start() return true before they use catalogue() or show().
 */
#include "ScreenFixture.h"

#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Storyboard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {
const char *const endpointKeys[] = {"getCustomerDataFromOrvoCodeURL", "suggestionMailboxAdd", "loginURL",
                                    "userInformation", "appInformationURL"};
}

ScreenFixture::ScreenFixture() = default;

ScreenFixture::~ScreenFixture()
{
    // The window goes first and pending deleteLater() calls are carried out at once, so the
    // screens are gone before the alert presenter and scenes are cleared.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AlertPresenter::installShared(nullptr);
    Storyboard::removeAllScenes();
}

bool ScreenFixture::start()
{
    if (!peer.start())
        return false;
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress() + QStringLiteral("/api");
    // Each key doubles as its own path, so loginURL is registered as "/loginURL" and a test can
    // script the peer by key.
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::installShared(alerts);

    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Sample catalogue missing (is VELMO_TEST_DATA set?):" << file.fileName();
        return false;
    }
    auto decoded = decodeJSON<ApplicationInformation>(file.readAll());
    if (!decoded.ok()) {
        qWarning().noquote() << "Sample catalogue does not decode:" << decoded.error().toString();
        return false;
    }
    auto session = std::make_unique<AppSingleton>();
    session->applicationInformation = std::move(decoded).value();
    AppSingleton::installShared(std::move(session));

    Storyboard::removeAllScenes();
    window = std::make_unique<AppWindow>();
    return true;
}

ApplicationInformation &ScreenFixture::catalogue()
{
    // Dereferences the optional without a check, so it is valid only after start() has succeeded.
    return *AppSingleton::shared().applicationInformation;
}

void ScreenFixture::show(ViewController *screen)
{
    window->setRootViewController(screen);
    window->show();
}
