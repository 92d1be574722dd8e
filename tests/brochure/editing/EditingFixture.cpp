/*
 * Builds brochure orders for tests on a decoded sample catalogue that the test may alter. The
 * constructor loads the catalogue, source() wraps the fixture's state in callbacks, and
 * makeOrder() hands those to a new order. The callbacks point back at the fixture, so it must
 * outlive its orders and stay at the same address. Missing data stops the whole test program
 * through qFatal.
 */
#include "EditingFixture.h"

#include "platform/foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

EditingFixture::EditingFixture() : catalogue(sampleCatalogue()) {}

BrochureCatalogueSource EditingFixture::source()
{
    // Each callback looks at the fixture when it is called, so a later change to the catalogue,
    // section or login is seen by existing orders. An empty optional is passed on as a null
    // pointer.
    return BrochureCatalogueSource{
        [this]() -> const ApplicationInformation * { return catalogue ? &*catalogue : nullptr; },
        [this] { return section; },
        [this]() -> const LoginResult * { return login ? &*login : nullptr; }};
}

std::shared_ptr<BrochureIntermediateData> EditingFixture::makeOrder()
{
    return std::make_shared<BrochureIntermediateData>(source());
}

std::shared_ptr<BrochureIntermediateData> EditingFixture::makeCompleteOrder(BrochureType type)
{
    // The section is set before the order is made, so the order finds the requested type open from
    // its construction on.
    section = SectionIdentifier::Brochure(type);
    auto order = makeOrder();
    order->includePaperBrochure = true;
    if (!order->selectLanguages(1, 2))
        qFatal("sample languages missing");
    order->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{20, 15};
    Customer customer;
    customer.name = QStringLiteral("Cervecería La Alameda");
    customer.email = QStringLiteral("alameda@example.com");
    customer.telephone = QStringLiteral("954000000");
    customer.contact = QStringLiteral("Lola");
    customer.orvo = QStringLiteral("ORV-88120");
    order->customerInformation = customer;
    order->selectedFormatVisualizeId = 1;
    order->selectSecondPriceType(PriceType::terrace);
    order->selectProduct(true, 101, 1);
    order->selectProduct(true, 201, 2);
    order->updateHighlightedProducts(true, 101, 1);
    order->selectStyleDigital(2);

    // A chalkboard order leaves here with style 3 and its three blackboard choices, so it gets no
    // logos and no print format.
    if (type == BrochureType::chalkboard) {
        order->selectStyle(3);
        order->selectBlackboardFormatType(1);
        order->selectBlackboardFormat(1);
        order->selectBlackboardType(1);
        return order;
    }
    // The style must belong to the type before it is selected below. The change stays in this
    // fixture's catalogue and also applies to orders made from it later.
    if (type != BrochureType::beer)
        brochures().styles[0].typeId = rawValue(type);
    order->selectStyle(1);
    order->selectLogos(1, 2, 3, 1, 2, 3);
    order->selectMenuFormatPrint(1);
    return order;
}

// The reference points into the fixture's catalogue, so replacing the catalogue or resizing its
// lists invalidates it.
Product::ProductFormat &EditingFixture::format(qint64 brandIdentifier, qint64 productIdentifier)
{
    for (auto &brand : catalogue->products) {
        if (brand.id != brandIdentifier)
            continue;
        for (auto &format : brand.productList) {
            if (format.id == productIdentifier)
                return format;
        }
    }
    qFatal("no format %lld of brand %lld in the sample catalogue", productIdentifier, brandIdentifier);
}

Product &EditingFixture::brand(qint64 brandIdentifier)
{
    for (auto &brand : catalogue->products) {
        if (brand.id == brandIdentifier)
            return brand;
    }
    qFatal("no brand %lld in the sample catalogue", brandIdentifier);
}

Brochures::Type::Parameters &EditingFixture::parameters(BrochureType type)
{
    for (auto &record : brochures().types) {
        // A record of the right type but without parameters is passed over, and the search then
        // ends in qFatal.
        if (record.id == type && record.parameters)
            return *record.parameters;
    }
    qFatal("no parameters for brochure type %lld in the sample catalogue", rawValue(type));
}

QByteArray EditingFixture::testData(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(file.fileName()));
    return file.readAll();
}

ApplicationInformation EditingFixture::sampleCatalogue()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample catalogue missing: %s", qPrintable(file.fileName()));
    auto decoded = ApplicationInformation::decode(file.readAll());
    if (!decoded.ok())
        qFatal("sample catalogue does not decode: %s", qPrintable(decoded.error().toString()));
    return decoded.value();
}

void EditingFixture::clearDocuments()
{
    // Test mode has to be on before the documents path is asked for, because the folder found
    // there is deleted with everything in it.
    QStandardPaths::setTestModeEnabled(true);
    QDir documents(AppPaths::documents());
    if (documents.exists())
        documents.removeRecursively();
    // The removal takes the folder itself too, and QFile does not create missing folders when a
    // test writes into it.
    QDir().mkpath(AppPaths::documents());
}
