#include "FlowTestFixture.h"

#include "support/TestImages.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppSingleton.h"
#include "core/DocumentFiles.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "app/home/HomeShell.h"
#include "platform/foundation/AppPaths.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>

void registerBrochureMenuScenes();

namespace {
const char *const endpointKeys[] = {"saveOrderURL", "sendRawOrder", "appInformationURL", "userInformation"};

void removeStoredBrochureOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveBrochuresOrder>(directory))
            disk.deleteOrder<SaveBrochuresOrder>(file.fileName, directory);
    }
}
}

StandInSection::StandInSection(const QString &identifier)
{
    setObjectName(identifier);
    auto *layout = new QVBoxLayout(this);
    nameField = new QLineEdit(this);
    nameField->setObjectName(QStringLiteral("nameField"));
    layout->addWidget(nameField);
}

void StandInSection::viewDidLoad()
{
    const auto &customer = BrochureIntermediateData::shared()->customerInformation;
    nameField->setText(customer ? customer->name : QString());
}

void StandInSection::saveSelectionsToOrder()
{
    ++saves;
    auto order = BrochureIntermediateData::shared();
    Customer customer = order->customerInformation.value_or(Customer{});
    customer.name = nameField->text();
    order->customerInformation = customer;
}

bool FlowTestFixture::setUp(BrochureType type)
{
    QStandardPaths::setTestModeEnabled(true);
    // The order folders stay (the store makes them once); only the working file goes.
    QDir().mkpath(AppPaths::documents());
    if (const auto path = documentFilePath(BrochureIntermediateData::autoSaveFileName()))
        QFile::remove(*path);
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));

    const QByteArray image = TestImages::png();
    peer->setFallback([image](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, 0, "image/png"};
        return std::nullopt;
    });
    imageFolder = std::make_unique<QTemporaryDir>();
    if (!imageFolder->isValid()) {
        failure = QStringLiteral("no folder for the image cache");
        return false;
    }
    ImageCache::installShared(std::make_unique<ImageCache>(imageFolder->path()));

    AppSingleton::installShared(std::make_unique<AppSingleton>());
    QByteArray sample = testData(QStringLiteral("catalogue/applicationInformation.json"));
    sample.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto catalogue = decodeJSON<ApplicationInformation>(sample);
    if (!catalogue.ok()) {
        failure = QStringLiteral("the sample catalogue does not decode: ") + catalogue.error().toString();
        return false;
    }
    AppSingleton &session = AppSingleton::shared();
    session.applicationInformation = std::move(catalogue).value();
    session.actualSection = SectionIdentifier::Brochure(type);
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    removeStoredBrochureOrders();
    connected = true;
    HomeShell::setConnectivityCheck([this] { return connected; });

    Storyboard::removeAllScenes();
    registerBrochureMenuScenes();
    registerStandInSections();
    return true;
}

void FlowTestFixture::tearDown()
{
    HomeShell::setConnectivityCheck({});
    AlertPresenter::setShared(nullptr);
    UrlOpener::setShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
    ImageCache::installShared(nullptr);
    imageFolder.reset();
}

void FlowTestFixture::registerStandInSections()
{
    for (int raw = 0; raw <= int(BrochureSection::pennantBrand); ++raw) {
        const auto section = BrochureSection(raw);
        const QString identifier = storyboardIdentifier(section);
        if (Storyboard::hasScene(BrochureScenes::storyboardName, identifier))
            continue;
        if (section == BrochureSection::send) {
            // The send screen keeps no inputs of its own.
            Storyboard::registerScene(BrochureScenes::storyboardName, identifier, [identifier] {
                auto *screen = new ViewController;
                screen->setObjectName(identifier);
                return screen;
            });
            continue;
        }
        Storyboard::registerScene(BrochureScenes::storyboardName, identifier,
                                  [identifier] { return new StandInSection(identifier); });
    }
}

QJsonObject FlowTestFixture::temporalBrochure()
{
    const auto bytes = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

bool FlowTestFixture::temporalBrochureExists()
{
    const auto path = documentFilePath(BrochureIntermediateData::autoSaveFileName());
    return path && QFile::exists(*path);
}

std::unique_ptr<AppWindow> FlowTestFixture::showInWindow(ViewController *root)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(1024, 768);
    window->setRootViewController(root);
    window->show();
    return window;
}

QByteArray FlowTestFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int FlowTestFixture::requestsTo(const QString &path) const
{
    return int(peer->requestsTo(path).size());
}
