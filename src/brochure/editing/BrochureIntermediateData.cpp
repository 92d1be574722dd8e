/*
 * Keeps the current brochure order in one mutex-guarded slot and answers the catalogue look-ups
 * that the order's other operations build on. The slot also holds the catalogue source, which is
 * copied into each order made here. Look-ups start from that copy and narrow step by step, from
 * catalogue to brochure part or brand, then to a single record; a missing step ends in null,
 * nothing or false.
 */
#include "brochure/editing/BrochureIntermediateData.h"

#include "brochure/editing/NetPricesFile.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct SharedSlot {
    QMutex mutex;
    std::shared_ptr<BrochureIntermediateData> current;
    // The app's orders read the session unless told otherwise.
    BrochureCatalogueSource source = BrochureCatalogueSource::session();
};

SharedSlot &sharedSlot()
{
    // A function-local static is initialised once even when two threads race to it.
    static SharedSlot slot;
    return slot;
}

} // namespace

BrochureIntermediateData::BrochureIntermediateData(BrochureCatalogueSource source)
    : m_source(std::move(source))
{
    // Without stored net prices the table stays empty.
    if (auto stored = loadNetPrices())
        netPrices = *stored;
}

std::shared_ptr<BrochureIntermediateData> BrochureIntermediateData::shared()
{
    SharedSlot &slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    // Creation happens under the lock, so a second caller waits and gets the same order. QMutex is
    // not recursive: nothing the constructor runs may call shared().
    if (!slot.current)
        slot.current = std::make_shared<BrochureIntermediateData>(slot.source);
    return slot.current;
}

void BrochureIntermediateData::installShared(std::shared_ptr<BrochureIntermediateData> order)
{
    SharedSlot &slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    // Installing null empties the slot, and the next shared() makes a new order.
    slot.current = std::move(order);
}

std::shared_ptr<BrochureIntermediateData> BrochureIntermediateData::replaceSharedWithFresh()
{
    SharedSlot &slot = sharedSlot();
    BrochureCatalogueSource source;
    {
        QMutexLocker lock(&slot.mutex);
        source = slot.source;
    }
    // Made outside the lock: the constructor reads the net-price file.
    auto fresh = std::make_shared<BrochureIntermediateData>(source);
    installShared(fresh);
    // Returns its own instance instead of reading the slot again, where another order may have
    // been installed meanwhile.
    return fresh;
}

void BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource source)
{
    SharedSlot &slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    // The current order keeps the source it copied when made; replaceSharedWithFresh() must follow
    // for the new one to take effect.
    slot.source = std::move(source);
}

const Brochures *BrochureIntermediateData::brochures() const
{
    const ApplicationInformation *information = catalogue();
    if (!information || !information->brochures)
        return nullptr;
    // Points into the catalogue itself, so use it at once and don't store it.
    return &*information->brochures;
}

std::optional<BrochureType> BrochureIntermediateData::openBrochureType() const
{
    const auto section = m_source.actualSection();
    // The kind is checked first because other sections carry no brochure type to read.
    if (!section || section->kind() != SectionIdentifier::Case::Brochure)
        return std::nullopt;
    return section->brochureType();
}

const Brochures::Type *BrochureIntermediateData::openBrochureTypeRecord() const
{
    const auto type = openBrochureType();
    const Brochures *part = brochures();
    if (!type || !part)
        return nullptr;
    for (const auto &record : part->types) {
        if (rawValue(record.id) == rawValue(*type))
            return &record;
    }
    return nullptr;
}

const Product *BrochureIntermediateData::catalogueBrand(qint64 brandIdentifier) const
{
    const ApplicationInformation *information = catalogue();
    if (!information)
        return nullptr;
    for (const auto &brand : information->products) {
        if (brand.id == brandIdentifier)
            return &brand;
    }
    return nullptr;
}

// Formats are searched only within the given brand: format 7 of brand 2 is not found with (7, 1).
// Both parameters are qint64, so swapped arguments would still compile.
const Product::ProductFormat *BrochureIntermediateData::catalogueFormat(qint64 productIdentifier,
                                                                        qint64 brandIdentifier) const
{
    const Product *brand = catalogueBrand(brandIdentifier);
    if (!brand)
        return nullptr;
    for (const auto &format : brand->productList) {
        if (format.id == productIdentifier)
            return &format;
    }
    return nullptr;
}

bool BrochureIntermediateData::offersPriceColumn(PriceType column) const
{
    const Brochures *part = brochures();
    // False also covers a missing catalogue, so callers can't tell that from a column not offered.
    if (!part)
        return false;
    for (const auto &offered : part->prices) {
        if (rawValue(offered.id) == rawValue(column))
            return true;
    }
    return false;
}
