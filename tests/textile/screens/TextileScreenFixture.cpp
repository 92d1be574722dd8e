/*
 * Builds and takes down the surroundings of a textile screen test. setUp starts the peer first,
 * because the client's base address and the sample catalogue are both made from its address, and
 * then installs the shared client, image cache, session, editing state and recorders. It returns
 * false with the reason in failure when the peer does not start or the catalogue does not decode,
 * so callers check the result before going on. tearDown takes the shared hooks out again and drops
 * users before what they use. The static helpers work on the shared state and order files that
 * setUp has prepared.
 */
#include "TextileScreenFixture.h"

#include "support/TestImages.h"

#include "app/home/HomeShell.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {
// Each key doubles as its own path: createTextileOrder is served under /api/createTextileOrder.
const char *const endpointKeys[] = {"createTextileOrder", "getCustomerDataFromOrvoCodeURL"};

// Order files outlive a test, and the tests compare whole folder listings, so one leftover file
// would fail them.
void removeTextileOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveTextileOrder>(directory))
            disk.deleteOrder<SaveTextileOrder>(file.fileName, directory);
    }
}
}

bool TextileScreenFixture::setUp()
{
    // Comes before the order files are touched, because test mode changes only the folders
    // QStandardPaths hands out from now on.
    QStandardPaths::setTestModeEnabled(true);
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    auto client = std::make_unique<NetworkManager>(endpoints);
    // The session is looked up when the provider is called, which is why the client can be
    // installed before the session is.
    client->setSectionProvider([] { return AppSingleton::shared().actualSection; });
    NetworkManager::installShared(std::move(client));
    const QByteArray image = TestImages::png();
    // The image is captured by value because the peer answers long after this method has returned.
    peer->setFallback([image](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, 0, "image/png"};
        return std::nullopt;
    });
    // The back office's sample answer to a textile order.
    peer->script(endpointPath(QStringLiteral("createTextileOrder")),
                 ScriptedAnswer::json(200, R"({"url_pdf": "http://127.0.0.1:8080/web/preview/5001.pdf",
                     "url_order": "http://127.0.0.1:8080/web/orders/5001", "order_id": 5001})"));
    imageFolder = std::make_unique<QTemporaryDir>();
    ImageCache::installShared(std::make_unique<ImageCache>(imageFolder->path()));

    AppSingleton::installShared(std::make_unique<AppSingleton>());
    QByteArray sample = testData(QStringLiteral("catalogue/applicationInformation.json"));
    // The sample carries a fixed local address; with the peer's put in its place, the links in the
    // catalogue lead to the running peer.
    sample.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto catalogue = decodeJSON<ApplicationInformation>(sample);
    if (!catalogue.ok()) {
        failure = QStringLiteral("the sample catalogue does not decode: ") + catalogue.error().toString();
        return false;
    }
    AppSingleton &session = AppSingleton::shared();
    session.applicationInformation = std::move(catalogue).value();
    session.actualApplicationType = ApplicationType::textil;
    session.actualSection = SectionIdentifier::Textile(ApplicationType::textil);
    TextileIntermediateData::replaceSharedWithFresh();

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    removeTextileOrders();
    connected = true;
    // The member is read at each check, so a test can go offline after setUp by changing it. The
    // captured pointer is why tearDown removes the check.
    HomeShell::setConnectivityCheck([this] { return connected; });
    return true;
}

void TextileScreenFixture::tearDown()
{
    HomeShell::setConnectivityCheck({});
    AlertPresenter::setShared(nullptr);
    UrlOpener::setShared(nullptr);
    Storyboard::removeAllScenes();
    ImageDownloader::shared().cancelAll();
    // Objects waiting on deleteLater go now, while the client, peer and cache they may use still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkManager::installShared(nullptr);
    peer.reset();
    ImageCache::installShared(nullptr);
    imageFolder.reset();
}

void TextileScreenFixture::fillCompleteOrder()
{
    auto state = TextileIntermediateData::shared();
    state->selectBrand(1);
    // Units come first, then the article: 2 units of article 1, sent as textil_id 1 with quantity
    // 2.
    state->addItem(2, 1);
    SaveTextileOrder::Customer customer;
    customer.orvo = QStringLiteral("C-77");
    customer.name = QStringLiteral("Bar Pepe");
    customer.contactName = QStringLiteral("Pepe");
    customer.email = QStringLiteral("pepe@bar.es");
    customer.telephone = QStringLiteral("600100200");
    state->customer = customer;
    state->customizedText = QStringLiteral("Bar Pepe");
    state->selectTypography(1);
}

std::unique_ptr<AppWindow> TextileScreenFixture::showInWindow(ViewController *root)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(768, 1024);
    window->setRootViewController(root);
    window->show();
    return window;
}

QByteArray TextileScreenFixture::testData(const QString &relativePath)
{
    // A file that cannot be opened gives an empty array, so a wrong VELMO_TEST_DATA surfaces in
    // setUp as a catalogue that does not decode.
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TextileScreenFixture::textileOrderNames(bool outbox)
{
    QStringList names;
    const auto directory = outbox ? OrderDiskManager::DirectoryName::outbox : OrderDiskManager::DirectoryName::draft;
    for (const StoredOrderFile &file : OrderDiskManager::shared().listOrderFiles<SaveTextileOrder>(directory)) {
        QString name = file.fileName;
        // The extra one is the dot: "Polos.qzd" loses four characters and becomes "Polos".
        name.chop(int(qstrlen(OrderDiskManager::fileExtension)) + 1);
        names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
