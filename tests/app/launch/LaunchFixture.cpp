/*
 * Gives the launch tests a fresh app around a scripted local peer: shared singletons, keychain
 * items, documents folder and storyboard scenes. setUpOnce installs the recorders for alerts and
 * opened links and starts the peer; setUp then wipes stored state and rebuilds the singletons for
 * each test, and tearDown removes the keychain items stored under that test's server. Between
 * them, a test can place session files on disk, call startAgain to imitate a relaunch, and use the
 * remaining helpers to inspect windows, documents and remembered credentials. Broken preconditions
 * such as a missing fixture end the run through qFatal.
 */
#include "LaunchFixture.h"

#include "app/home/WelcomeViewController.h"
#include "app/launch/LaunchScenes.h"
#include "app/launch/LoginViewController.h"
#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/DocumentFiles.h"
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/KeychainSettle.h"

#include "support/KeychainAnswers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

namespace {
// A service name of its own keeps session items apart from the login credentials, which use the
// keychain's default service; tearDown therefore cleans both.
const QString sessionService = QStringLiteral("Velmo Pedidos session (tests)");

// With VELMO_TEST_DATA unset the path starts at the file system root, so the open fails and the
// run aborts.
QByteArray catalogueFixture()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("catalogue fixture missing");
    return file.readAll();
}

// A bare screen known only by its object name, which is what rootName returns for a window showing
// it.
class Named : public ViewController {
public:
    explicit Named(const QString &name) { setObjectName(name); }
};
}

bool LaunchFixture::setUpOnce()
{
    // Must come before anything resolves a standard path, since setUp deletes the documents folder
    // recursively.
    QStandardPaths::setTestModeEnabled(true);
    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::installShared(alerts);
    opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::installShared(opener);
    return peer.start();
}

void LaunchFixture::setUp()
{
    QDir(AppPaths::documents()).removeRecursively();
    StoredSettings::clear();
    QFile::remove(StoredSettings::copyFileName());
    alerts->clear();
    opener->opened.clear();
    peer.clearScripts();
    peer.clearRequests();

    // A new UUID per test gives each one its own server key, so keychain items left by an aborted
    // test are not found by the next.
    server = peer.baseAddress() + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The closures copy this local instead of capturing the fixture, so they keep answering with
    // this test's server after the member changes.
    const QString itemServer = server;
    AuthManager::installShared(
        std::make_unique<AuthManager>(std::make_shared<SecretServiceKeychain>(), [itemServer] { return itemServer; }));
    AppSingleton::installShared(std::make_unique<AppSingleton>(std::make_shared<SecretServiceKeychain>(sessionService),
                                                               [itemServer] { return itemServer; }));

    // The shipped endpoint paths under the peer's address.
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress();
    const QJsonObject urls = NetworkConfiguration::loadFromBundle().urls.toJson();
    for (auto it = urls.begin(); it != urls.end(); ++it)
        endpoints.paths.insert(it.key(), it.value().toString());
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));

    // Scenes are cleared first so that replacements made by useTheAppsHome do not leak into the
    // next test.
    Storyboard::removeAllScenes();
    registerLaunchScenes();
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("MainNavigationControllerIdentifier"),
                              [] { return new Named(QStringLiteral("StandInMain")); });
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("AllOrdersControllerIdentifier"),
                              [] { return new Named(QStringLiteral("StandInOrders")); });
    Storyboard::registerScene<StandInHome>(QStringLiteral("Main"), QStringLiteral("WelcomeViewController"));
}

// Imitates a relaunch: memory held by the two singletons is dropped, while documents, settings,
// keychain items and the server stay. The AuthManager is kept.
void LaunchFixture::startAgain()
{
    const QString itemServer = server;
    AppSingleton::installShared(std::make_unique<AppSingleton>(std::make_shared<SecretServiceKeychain>(sessionService),
                                                               [itemServer] { return itemServer; }));
    NetworkManager::installShared(std::make_unique<NetworkManager>(NetworkManager::shared().endpoints()));
}

void LaunchFixture::tearDown()
{
    SecretServiceKeychain credentials;
    SecretServiceKeychain session(sessionService);
    KeychainAnswers::remove(credentials, server);
    KeychainAnswers::remove(session, server);
}

QByteArray LaunchFixture::loginAnswer(const QString &token)
{
    LoginResult result = sampleLoginResult();
    result.token = token;
    return QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact);
}

LoginResult LaunchFixture::sampleLoginResult()
{
    LoginResult result;
    result.msg = QStringLiteral("Bienvenido");
    result.userIdentifier = 7;
    result.token = QStringLiteral("session-token");
    result.showTextile = true;
    return result;
}

// Each flag writes one file, so a test can start with either half of the session absent.
void LaunchFixture::writeSessionFiles(bool loginResult, bool catalogue)
{
    if (loginResult && !saveToDocuments(sampleLoginResult(), AppSingleton::loginResultFileName()))
        qFatal("cannot write the login result file");
    if (catalogue) {
        QFile file(AppPaths::documents() + QLatin1Char('/') + AppSingleton::applicationInformationFileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(catalogueFixture()) < 0)
            qFatal("cannot write the catalogue file");
    }
}

void LaunchFixture::writeSessionFilesAsTheAppDoes()
{
    AppSingleton &session = AppSingleton::shared();
    session.loginResult = sampleLoginResult();
    session.applicationInformation = decodeJSON<ApplicationInformation>(catalogueFixture()).toOptional();
    if (!session.applicationInformation)
        qFatal("the catalogue fixture does not decode");
    session.saveStoredSession();
    AppSingleton::waitForStoredSession();
    // Clearing the in-memory copies leaves the stored files as the source a later load has to use.
    session.loginResult.reset();
    session.applicationInformation.reset();
}

// Call it after setUp, which registers StandInHome under the same identifier and clears the peer's
// scripts.
void LaunchFixture::useTheAppsHome()
{
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WelcomeViewController"),
                              [] { return new WelcomeViewController; });
    QByteArray catalogue = catalogueFixture();
    // Links in the catalogue are redirected to the peer's actual address, so following them stays
    // within the test.
    catalogue.replace("http://127.0.0.1:8080", peer.baseAddress().toUtf8());
    peer.script(NetworkConfiguration::loadFromBundle().urls.appInformationURL, ScriptedAnswer::json(200, catalogue));
}

std::optional<AuthManager::StoredCredentials> LaunchFixture::rememberedLogin()
{
    // The outer optional tells whether the callback ran, the inner whether credentials exist: an
    // empty inner value is a valid "nothing remembered", an empty outer one aborts.
    std::optional<std::optional<AuthManager::StoredCredentials>> answer;
    QObject receiver;
    AuthManager::shared().loadCredentials(&receiver, [&answer](std::optional<AuthManager::StoredCredentials> stored) {
        answer = std::move(stored);
    });
    if (!settleKeychain() || !answer)
        qFatal("the keychain has not answered");
    return *answer;
}

// Gives null when the window is null, its root is not a navigation controller, or that
// controller's root is another screen.
LoginViewController *LaunchFixture::loginScreen(const AppWindow *window)
{
    auto *navigation = window ? qobject_cast<NavigationController *>(window->rootViewController()) : nullptr;
    return navigation ? qobject_cast<LoginViewController *>(navigation->rootViewController()) : nullptr;
}

bool LaunchFixture::documentExists(const QString &name)
{
    return QFile::exists(AppPaths::documents() + QLatin1Char('/') + name);
}

void LaunchFixture::removeDocument(const QString &name)
{
    QFile::remove(AppPaths::documents() + QLatin1Char('/') + name);
}

// An empty string stands for no window, no root controller, or a root without a name.
QString LaunchFixture::rootName(const AppWindow *window)
{
    return window && window->rootViewController() ? window->rootViewController()->objectName() : QString();
}
