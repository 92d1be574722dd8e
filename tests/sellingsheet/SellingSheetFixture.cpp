#include "SellingSheetFixture.h"

#include "support/TestImages.h"

#include "sellingsheet/model/StyleSingleton.h"

#include "app/home/HomeShell.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

void registerSellingSheetListScenes();

namespace {
const char *const endpointKeys[] = {"sellingSheetOrderListURL", "sellingSheetOrderSendURL",
                                    "sellingSheetOrderDeleteURL"};
const auto drafts = OrderDiskManager::DirectoryName::draft;

QString draftFolder()
{
    return OrderDiskManager::shared().typeFolderPath(drafts, OrderTypeTraits<SellingSheetOrder>::folderName());
}
}

bool SellingSheetFixture::setUp()
{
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
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));

    logoPng = TestImages::png(Qt::blue, 6);
    const QByteArray image = logoPng;
    peer->setFallback([image](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.startsWith(QLatin1String("/images/")))
            return ScriptedAnswer{200, image, 0, "image/png"};
        return std::nullopt;
    });
    scriptList({});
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
    AppSingleton::shared().applicationInformation = std::move(catalogue).value();
    AppSingleton::shared().actualSection = SectionIdentifier::SellingSheet();

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    connected = true;
    HomeShell::setConnectivityCheck([this] { return connected; });
    removeDrafts();
    StyleSingleton::shared().editingOrder.reset();
    StyleSingleton::shared().orderFilename.reset();

    Storyboard::removeAllScenes();
    registerSellingSheetListScenes();
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WebPreviewViewController"),
                              [] { return new PreviewStandIn; });
    return true;
}

void SellingSheetFixture::tearDown()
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
    removeDrafts();
}

void SellingSheetFixture::scriptList(const QList<SellingSheetOrder> &sheets)
{
    SellingSheetOrderListResponse answer{sheets};
    peer->script(endpointPath(QStringLiteral("sellingSheetOrderListURL")),
                 ScriptedAnswer::json(200, QJsonDocument(answer.toJson()).toJson(QJsonDocument::Compact)));
}

SellingSheetOrder SellingSheetFixture::sheet(const QString &name)
{
    SellingSheetOrder order;
    order.save = true;
    order.styleIdentifier = 2;
    order.orderName = name;
    order.title = QStringLiteral("Ofertas");
    order.subtitle = QStringLiteral("De temporada");
    order.fromDate = QStringLiteral("2026-12-01");
    order.toDate = QStringLiteral("2026-12-31");
    order.distributionLogo = QString();
    order.freeText = QString();
    order.emailToSend1 = QStringLiteral("bar@example.com");
    order.emailToSend2 = QString();
    order.emailToSend3 = QString();
    SellingSheetOrder::Item first;
    first.identifier = 1;
    first.position = 0;
    first.productIdentifier1 = 103;
    first.productBox1 = 2;
    first.price = 36;
    SellingSheetOrder::Item second;
    second.identifier = 2;
    second.position = 1;
    second.productIdentifier1 = 203;
    second.productBox1 = 1;
    second.productIdentifier2 = 303;
    second.productBox2 = 1;
    second.price = 42.5;
    order.items = {first, second};
    return order;
}

SellingSheetOrder SellingSheetFixture::sentSheet(qint64 identifier, const QString &name) const
{
    SellingSheetOrder order = sheet(name);
    order.save.reset();
    order.identifier = identifier;
    order.orderToken = QStringLiteral("token-%1").arg(identifier);
    order.createdAt = QStringLiteral("02-12-2026 10:15:00");
    order.PDFURL = QUrl(peer->baseAddress() + QStringLiteral("/web/sheet-%1.pdf").arg(identifier));
    order.distributionLogoURL = peer->baseAddress() + QStringLiteral("/images/logo-%1.png").arg(identifier);
    return order;
}

bool SellingSheetFixture::writeDraftBytes(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(QDir(draftFolder()).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool SellingSheetFixture::writeDraft(const QString &fileName, const SellingSheetOrder &order)
{
    const auto bytes = encodeJSON(order);
    return bytes && writeDraftBytes(fileName, *bytes);
}

QStringList SellingSheetFixture::draftFiles()
{
    QStringList names;
    for (const StoredOrderFile &file : OrderDiskManager::shared().listOrderFiles<SellingSheetOrder>(drafts))
        names.append(file.fileName);
    names.sort();
    return names;
}

std::optional<SellingSheetOrder> SellingSheetFixture::draft(const QString &fileName)
{
    return OrderDiskManager::shared().loadOrder<SellingSheetOrder>(fileName, drafts);
}

QByteArray SellingSheetFixture::draftBytes(const QString &fileName)
{
    QFile file(QDir(draftFolder()).filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SellingSheetFixture::removeDrafts()
{
    QDir folder(draftFolder());
    folder.mkpath(QStringLiteral("."));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
}

std::unique_ptr<AppWindow> SellingSheetFixture::showInWindow(ViewController *root)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(1024, 768);
    window->setRootViewController(root);
    window->show();
    return window;
}

QByteArray SellingSheetFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
