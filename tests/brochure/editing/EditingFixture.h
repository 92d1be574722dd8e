#pragma once

#include "brochure/editing/BrochureIntermediateData.h"

#include <memory>
#include <optional>

// A catalogue, an open section and a login answer that a test owns and may change
// between calls; the orders it makes read them through their catalogue source, as the
// app's orders read the session.
struct EditingFixture {
    EditingFixture();

    std::optional<ApplicationInformation> catalogue;
    std::optional<SectionIdentifier> section;
    std::optional<LoginResult> login;

    BrochureCatalogueSource source();
    std::shared_ptr<BrochureIntermediateData> makeOrder();
    // Opens the brochure section of `type` and makes an order that passes every check for
    // printing: paper and digital menu, two languages, counts (20, 15), a full customer,
    // two brands with one format each plus a highlighted one, the terrace column, styles,
    // logos and print format (for a chalkboard: format type 1, format 1 and type 1). For
    // a type without a style of its own in the sample, style 1 is made that type's.
    std::shared_ptr<BrochureIntermediateData> makeCompleteOrder(BrochureType type = BrochureType::beer);

    Brochures &brochures() { return *catalogue->brochures; }
    // The catalogue format of brand/product, to change it in place.
    Product::ProductFormat &format(qint64 brandIdentifier, qint64 productIdentifier);
    Product &brand(qint64 brandIdentifier);
    // The catalogue record of a brochure type, to change its parameters in place.
    Brochures::Type::Parameters &parameters(BrochureType type);

    // The sample catalogue of tests/data/catalogue, decoded.
    static ApplicationInformation sampleCatalogue();
    // Starts each test from an empty documents folder in the test location.
    static void clearDocuments();
    // A file of tests/data, read whole.
    static QByteArray testData(const QString &relativePath);
};
