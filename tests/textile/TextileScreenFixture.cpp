/*
 * Prepares and clears everything a textile screen needs around one test. setUp() goes from the
 * peer to the session, then to the editing state and the recorders, and stops at the first step
 * that fails, with the reason in `failure`. Order files are kept on disk between tests, so they
 * are removed at each set-up and not at tear-down.
 */
#include "TextileScreenFixture.h"

#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"
#include "textile/editing/TextileIntermediateData.h"

#include <algorithm>

namespace {
const char *const endpointKeys[] = {"createTextileOrder", "getCustomerDataFromOrvoCodeURL"};

void removeTextileOrders()
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    // Both reading and deleting are typed by SaveTextileOrder, and each directory the manager
    // names is visited, not just the drafts and the outbox.
    for (auto directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveTextileOrder>(directory))
            disk.deleteOrder<SaveTextileOrder>(file.fileName, directory);
    }
}
}

bool TextileScreenFixture::setUp()
{
    if (!startPeer(endpointKeys, true))
        return false;
    servePictures();
    // The back office's sample answer to a textile order.
    peer->script(endpointPath(QStringLiteral("createTextileOrder")),
                 ScriptedAnswer::json(200, R"({"url_pdf": "http://127.0.0.1:8080/web/preview/5001.pdf",
                     "url_order": "http://127.0.0.1:8080/web/orders/5001", "order_id": 5001})"));
    if (!useFreshImageCache() || !loadSampleCatalogue())
        return false;
    // Taken only now, because loadSampleCatalogue() installs a new session; a type or section set
    // earlier would be lost with the old one.
    AppSingleton &session = AppSingleton::shared();
    session.actualApplicationType = ApplicationType::textil;
    session.actualSection = SectionIdentifier::Textile(ApplicationType::textil);
    // Renewed after the section is set, so that the fresh state starts with the textile section
    // already open.
    TextileIntermediateData::replaceSharedWithFresh();

    recordAlerts();
    removeTextileOrders();
    decideConnection();
    return true;
}

void TextileScreenFixture::tearDown()
{
    releaseSession();
}

std::unique_ptr<AppWindow> TextileScreenFixture::showInWindow(ViewController *root)
{
    return PeerSessionFixture::showInWindow(root, QSize(768, 1024));
}

QStringList TextileScreenFixture::textileOrderNames(bool outbox)
{
    QStringList names;
    const auto directory = outbox ? OrderDiskManager::DirectoryName::outbox : OrderDiskManager::DirectoryName::draft;
    for (const StoredOrderFile &file : OrderDiskManager::shared().listOrderFiles<SaveTextileOrder>(directory)) {
        QString name = file.fileName;
        // Cuts the extension and the dot before it, hence the one added to its length.
        name.chop(int(qstrlen(OrderDiskManager::fileExtension)) + 1);
        names.append(name);
    }
    // Sorted so that a test can compare whole lists whatever order the disk gives.
    std::sort(names.begin(), names.end());
    return names;
}
