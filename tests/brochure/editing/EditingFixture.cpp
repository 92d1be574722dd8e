#include "EditingFixture.h"

#include "platform/foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

EditingFixture::EditingFixture() : catalogue(sampleCatalogue()) {}

BrochureCatalogueSource EditingFixture::source()
{
    return BrochureCatalogueSource{
        [this]() -> const ApplicationInformation * { return catalogue ? &*catalogue : nullptr; },
        [this] { return section; }};
}

std::shared_ptr<BrochureIntermediateData> EditingFixture::makeOrder()
{
    return std::make_shared<BrochureIntermediateData>(source());
}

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
    QStandardPaths::setTestModeEnabled(true);
    QDir documents(AppPaths::documents());
    if (documents.exists())
        documents.removeRecursively();
    QDir().mkpath(AppPaths::documents());
}
