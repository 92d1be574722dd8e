#pragma once

#include "brochure/editing/BrochureIntermediateData.h"

#include <memory>
#include <optional>

// A catalogue and an open section that a test owns and may change between calls; the
// orders it makes read them through their catalogue source, as the app's orders read
// the session.
struct EditingFixture {
    EditingFixture();

    std::optional<ApplicationInformation> catalogue;
    std::optional<SectionIdentifier> section;

    BrochureCatalogueSource source();
    std::shared_ptr<BrochureIntermediateData> makeOrder();

    Brochures &brochures() { return *catalogue->brochures; }
    // The catalogue format of brand/product, to change it in place.
    Product::ProductFormat &format(qint64 brandIdentifier, qint64 productIdentifier);

    // The sample catalogue of tests/data/catalogue, decoded.
    static ApplicationInformation sampleCatalogue();
    // Starts each test from an empty documents folder in the test location.
    static void clearDocuments();
};
