#include "FlowTestFixture.h"

#include "brochure/editing/TemporalBrochureFiles.h"
#include "support/TestImages.h"

#include "app/home/HomeShell.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"

#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
const char *const endpointKeys[] = {"saveOrderURL", "sendRawOrder", "appInformationURL", "userInformation"};

// Deletes the stored brochure orders in every order directory but leaves the directories
// themselves.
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
    // Filled once, on loading: a later change to the order's customer doesn't reach the field.
    // Without a customer the field is empty.
    nameField->setText(customer ? customer->name : QString());
}

void StandInSection::saveSelectionsToOrder()
{
    ++saves;
    auto order = BrochureIntermediateData::shared();
    // Starts from the existing customer so that its other details survive the save. If there was
    // none, one is created, even when the field is empty.
    Customer customer = order->customerInformation.value_or(Customer{});
    customer.name = nameField->text();
    order->customerInformation = customer;
}

bool FlowTestFixture::setUp(BrochureType type)
{
    QStandardPaths::setTestModeEnabled(true);
    // The order folders stay (the store makes them once); only the working file goes.
    QDir().mkpath(AppPaths::documents());
    // A screen of the test before saved its order on leaving, and the writer may not have
    // put it on the disk yet: removed before it lands, it would come back as this test's
    // working file and the menu would resume the other test's order.
    TemporalBrochureFiles::waitForWrites();
    if (const auto path = documentFilePath(BrochureIntermediateData::autoSaveFileName()))
        QFile::remove(*path);
    if (!startPeer(endpointKeys))
        return false;
    servePictures();
    if (!useFreshImageCache() || !loadSampleCatalogue())
        return false;
    AppSingleton &session = AppSingleton::shared();
    // The section and the catalogue source are set before the fresh order is made, so it can't
    // start from those of the test before.
    session.actualSection = SectionIdentifier::Brochure(type);
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();

    recordAlerts();
    removeStoredBrochureOrders();
    decideConnection();

    Storyboard::removeAllScenes();
    registerBrochureMenuScenes();
    registerStandInSections();
    return true;
}

void FlowTestFixture::tearDown()
{
    releaseSession();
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
        // The identifier is captured by value because the scene is created long after this pass of
        // the loop has ended.
        Storyboard::registerScene(BrochureScenes::storyboardName, identifier,
                                  [identifier] { return new StandInSection(identifier); });
    }
}

QJsonObject FlowTestFixture::temporalBrochure()
{
    // What the screens handed to the writer, once it is on the disk.
    TemporalBrochureFiles::waitForWrites();
    const auto bytes = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    // A file that isn't valid JSON also gives an empty object, so use temporalBrochureExists() to
    // tell whether the file is there.
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

bool FlowTestFixture::temporalBrochureExists()
{
    TemporalBrochureFiles::waitForWrites();
    const auto path = documentFilePath(BrochureIntermediateData::autoSaveFileName());
    return path && QFile::exists(*path);
}

std::unique_ptr<AppWindow> FlowTestFixture::showInWindow(ViewController *root)
{
    return PeerSessionFixture::showInWindow(root, QSize(1024, 768));
}

int FlowTestFixture::requestsTo(const QString &path) const
{
    return int(peer->requestsTo(path).size());
}
