#include "ContentScreenFixture.h"

#include "support/TestImages.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

bool ContentScreenFixture::setUp(BrochureType type)
{
    QStandardPaths::setTestModeEnabled(true);
    peer = std::make_unique<BackofficePeer>();
    if (!peer->start()) {
        failure = QStringLiteral("the peer does not start");
        return false;
    }
    const QByteArray image = TestImages::png(Qt::darkCyan, 8);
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

    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("no sample catalogue");
        return false;
    }
    QByteArray sample = file.readAll();
    // The pictures come from this test's peer, never from a back office on the usual port.
    sample.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
    auto decoded = decodeJSON<ApplicationInformation>(sample);
    if (!decoded.ok()) {
        failure = QStringLiteral("the sample catalogue does not decode: ") + decoded.error().toString();
        return false;
    }
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    AppSingleton::shared().applicationInformation = std::move(decoded).value();
    openSection(type);
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();

    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setShared(alerts);
    return true;
}

void ContentScreenFixture::tearDown()
{
    AlertPresenter::setShared(nullptr);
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
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not exposed");
    // Focus moves only inside the active window.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}
