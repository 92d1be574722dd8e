/*
 * Builds and dismantles the surroundings of the content screen tests: a local peer serving
 * pictures, an image cache, the sample catalogue in the shared session and an order on it. The
 * accessors return references into that session, so they are usable only between setUp() and
 * tearDown(), and changes made through them reach the screens.
 */
#include "ContentScreenFixture.h"

#include "support/TestImages.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"

#include <QCoreApplication>
#include <QTest>

bool ContentScreenFixture::setUp(BrochureType type)
{
    // The pictures come from this test's peer, never from a back office on the usual port.
    if (!startPeer())
        return false;
    servePictures(TestImages::png(Qt::darkCyan, 8));
    if (!useFreshImageCache() || !loadSampleCatalogue())
        return false;
    // The section is opened before the fresh order is created, so the new order starts from the
    // requested brochure type.
    openSection(type);
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();

    recordAlerts(false);
    return true;
}

void ContentScreenFixture::tearDown()
{
    // Downloads are cancelled and pending deleteLater() calls carried out before the peer and the
    // image cache go, so nothing still queued reaches for them.
    AlertPresenter::installShared(nullptr);
    ImageDownloader::shared().cancelAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    peer.reset();
    ImageCache::installShared(nullptr);
    imageFolder.reset();
}

ApplicationInformation &ContentScreenFixture::catalogue()
{
    return *AppSingleton::shared().applicationInformation;
}

Brochures &ContentScreenFixture::brochures()
{
    return *catalogue().brochures;
}

Product &ContentScreenFixture::brand(qint64 identifier)
{
    for (Product &entry : catalogue().products) {
        if (entry.id == identifier)
            return entry;
    }
    qFatal("no brand %lld in the sample catalogue", identifier);
}

Brochures::Type::Parameters &ContentScreenFixture::parameters(BrochureType type)
{
    for (Brochures::Type &entry : brochures().types) {
        if (entry.id == type) {
            // Types without parameters get default ones, so a test can set a single field on any
            // type in the catalogue.
            if (!entry.parameters)
                entry.parameters = Brochures::Type::Parameters{};
            return *entry.parameters;
        }
    }
    qFatal("no brochure type %lld in the sample catalogue", rawValue(type));
}

std::shared_ptr<BrochureIntermediateData> ContentScreenFixture::order()
{
    return BrochureIntermediateData::shared();
}

void ContentScreenFixture::openSection(BrochureType type)
{
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(type);
}

Product ContentScreenFixture::copyOfBrand(qint64 from, qint64 identifier, const QString &name, qint64 position)
{
    Product copy = brand(from);
    copy.id = identifier;
    copy.name = name;
    copy.nameSanitice = name.toLower();
    copy.position = position;
    // Brand id 7 gives formats 701, 702 and so on, which stay distinct between brands while each
    // has fewer than 100 formats.
    for (qsizetype index = 0; index < copy.productList.size(); ++index)
        copy.productList[index].id = identifier * 100 + index + 1;
    return copy;
}

std::unique_ptr<AppWindow> ContentScreenFixture::showInWindow(ViewController *screen, QSize size)
{
    auto window = std::make_unique<AppWindow>();
    window->resize(size);
    window->setRootViewController(screen);
    window->show();
    // Both waits only warn on failure, so the caller gets a window even where the platform does
    // not activate it.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not exposed");
    // Focus moves only inside the active window.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}
