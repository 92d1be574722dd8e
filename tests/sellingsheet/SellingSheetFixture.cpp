/*
 * Puts the selling-sheet screen tests on known ground and hands them sheets and draft files.
 * setUp() goes from the peer to the answers it gives, then to the session and singletons the
 * screens read, and ends with the scenes. sheet() builds a local sheet and sentSheet() turns one
 * into its server form. The draft helpers work on the drafts folder of the shared
 * OrderDiskManager, which is emptied before and after a test.
 */
#include "SellingSheetFixture.h"

#include "support/TestImages.h"

#include "sellingsheet/editing/StyleSingleton.h"

#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "sellingsheet/SellingSheetScenes.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
    // Comes first because scriptList() goes through peer. On false the test's init() stops and
    // prints the failure text.
    if (!startPeer(endpointKeys))
        return false;
    logoPng = TestImages::png(Qt::blue, 6);
    servePictures(logoPng);
    // A screen that asks for the list gets a well-formed answer without sheets.
    scriptList({});
    if (!useFreshImageCache() || !loadSampleCatalogue())
        return false;
    AppSingleton::shared().actualSection = SectionIdentifier::SellingSheet();

    recordAlerts(false);
    decideConnection();
    // tearDown() clears the folder too, but a run that broke off may have left files.
    removeDrafts();
    // The singleton outlives a test, so a sheet or file name from the one before would show up in
    // the next.
    StyleSingleton::shared().editingOrder.reset();
    StyleSingleton::shared().orderFilename.reset();

    // The registrations follow the clearing, otherwise they would be lost with the old scenes.
    Storyboard::removeAllScenes();
    registerSellingSheetListScenes();
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WebPreviewViewController"),
                              [] { return new PreviewStandIn; });
    return true;
}

void SellingSheetFixture::tearDown()
{
    releaseSession();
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
    // Identifiers count from 1 and positions from 0. The first module has one format, the second
    // has two.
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

// Needs a running peer, because the document and logo addresses are built on its base address.
SellingSheetOrder SellingSheetFixture::sentSheet(qint64 identifier, const QString &name) const
{
    SellingSheetOrder order = sheet(name);
    // sheet() sets save, while a listed sheet carries none.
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
    // QSaveFile puts the file in place at commit(), so a failed write leaves no half-written
    // draft.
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
    // Sorted, so a comparison does not depend on the order of the listing.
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
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SellingSheetFixture::removeDrafts()
{
    QDir folder(draftFolder());
    // Creates the folder if it is absent, so later writes have somewhere to go.
    folder.mkpath(QStringLiteral("."));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
}

std::unique_ptr<AppWindow> SellingSheetFixture::showInWindow(ViewController *root)
{
    return PeerSessionFixture::showInWindow(root, QSize(1024, 768));
}
