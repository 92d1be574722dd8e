/*
 * Works out which brands and formats the list shows, and the figures and texts around it. A
 * BrandList keeps the catalogue's brands whole and adds light rows that point into them by
 * position, so narrowing a list never rewrites a product. buildBrandList() makes the full list for
 * one application father, and filteredBrands() derives narrower ones that share its brands and
 * search keys. Row heights are measured while the rows are made and then only read. The other
 * functions count chosen brands, phrase the limits and prepare identifiers and formats for a brand
 * added by hand.
 */
#include "brochure/content/products/ProductListRules.h"

#include "app/kit/SharedStyle.h"
#include "brochure/editing/NameNormalization.h"

#include <algorithm>
#include <cmath>

namespace ProductListRules {

namespace {

quint64 nextGeneration()
{
    // Lists are built on the main thread only.
    static quint64 generation = 0;
    // Incremented before it is returned, so the first list gets 1 and 0 is never handed out.
    return ++generation;
}

// The height rule over any run of formats: those of a catalogue brand, or those a row shows.
template <class Formats>
RowHeight rowHeightOf(const Product &brand, qsizetype count, Formats formatAt)
{
    // Up to six formats take one row of tiles, more take two, and each row is as tall as its
    // largest factor asks. Four formats with a largest factor of 1.2 give 160 * 1.2 + 40 = 232.
    // Eight formats, with 1.0 the largest of the first six and 1.5 of the rest, give 160 + 40 +
    // 240 = 440.
    constexpr int tilesPerRow = 6;
    RowHeight result;
    double base = 0;
    if (count <= tilesPerRow) {
        double largest = 1.0;
        if (count > 0) {
            // Starting from a real factor lets a single row shrink below the normal size: factors
            // of 0.5 throughout give 160 * 0.5 + 40 = 120. The two-row case starts from 1.0, so
            // its rows never go below that.
            largest = formatAt(0).factorCorrection;
            for (qsizetype index = 0; index < count; ++index)
                largest = std::max(largest, formatAt(index).factorCorrection);
        }
        base = 160 * largest + 40;
        result.factors = {largest, 1.0};
    } else {
        double first = 1.0;
        double second = 1.0;
        for (qsizetype index = 0; index < count; ++index) {
            // Indexes 0 to 5 belong to the first row; from 6 on, they all count towards the
            // second.
            double &largest = index < tilesPerRow ? first : second;
            largest = std::max(largest, formatAt(index).factorCorrection);
        }
        base = 160 * first + 40 + 160 * second;
        result.factors = {first, second};
    }
    const bool hasPairings = brand.pairings && !brand.pairings->isEmpty();
    // The 60 is added once, whether the brand has bitterness, pairings or both.
    result.height = (brand.bitterness || hasPairings) ? base + 60 : base;
    return result;
}

}

void BrandList::clear()
{
    *this = BrandList();
}

// A negative count means that the row shows every format of its brand. Zero is a real count: a
// priority filter can leave a row with no formats.
qsizetype BrandList::formatCount(qsizetype row) const
{
    const Row &entry = m_rows.at(row);
    return entry.formatCount < 0 ? m_brands.at(entry.brand).productList.size() : entry.formatCount;
}

// For a narrowed row, firstFormat is where its slice of m_formats starts, and each entry there is
// a position in the brand's productList. With the slice [1, 3], index 1 gives the brand's fourth
// format. The reference points into this list's own brands, so it must not outlive them.
const Product::ProductFormat &BrandList::format(qsizetype row, qsizetype index) const
{
    const Row &entry = m_rows.at(row);
    const QList<Product::ProductFormat> &formats = m_brands.at(entry.brand).productList;
    return entry.formatCount < 0 ? formats.at(index) : formats.at(m_formats.at(entry.firstFormat + index));
}

// Gives a separate product whose productList holds just the formats the row shows. A narrowed row
// copies each of them, so format() is the cheaper way to read one.
Product BrandList::at(qsizetype row) const
{
    Product shown = brand(row);
    // A row that shows every format shares the catalogue's list of them.
    if (m_rows.at(row).formatCount >= 0) {
        QList<Product::ProductFormat> formats;
        formats.reserve(formatCount(row));
        for (qsizetype index = 0; index < formatCount(row); ++index)
            formats.append(format(row, index));
        shown.productList = formats;
    }
    return shown;
}

QList<qint64> BrandList::identifiers() const
{
    QList<qint64> ids;
    ids.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        ids.append(id(row));
    return ids;
}

// Reads the formats through m_formats, so the row's slice must be filled in, and firstFormat and
// formatCount set, before this is called. The result goes into the row passed in, which need not
// be in m_rows yet.
void BrandList::measure(Row &row) const
{
    const Product &brand = m_brands.at(row.brand);
    const qsizetype count = row.formatCount < 0 ? brand.productList.size() : row.formatCount;
    row.height = rowHeightOf(brand, count, [this, &row, &brand](qsizetype index) -> const auto & {
        return row.formatCount < 0 ? brand.productList.at(index)
                                   : brand.productList.at(m_formats.at(row.firstFormat + index));
    });
}

const QList<QString> &BrandList::searchKeys() const
{
    if (!m_searchKeys) {
        // Indexed by the brand's place in the catalogue, not by row, so the same keys fit any list
        // filtered from this one. Brands without a row here keep an empty key.
        auto keys = std::make_shared<QList<QString>>(m_brands.size());
        for (const Row &row : m_rows)
            (*keys)[row.brand] = brandSearchKey(m_brands.at(row.brand).nameSanitice);
        m_searchKeys = keys;
    }
    return *m_searchKeys;
}

BrandList buildBrandList(const QList<Product> &catalogueBrands, ApplicationFather applicationFather)
{
    BrandList list;
    list.m_brands = catalogueBrands;
    list.m_generation = nextGeneration();
    for (qsizetype place = 0; place < catalogueBrands.size(); ++place) {
        const Product &brand = catalogueBrands.at(place);
        if (brand.applicationFather != applicationFather)
            continue;
        const QList<Product::ProductFormat> &formats = brand.productList;
        const auto shown = std::count_if(formats.begin(), formats.end(),
                                         [](const Product::ProductFormat &format) { return format.showOnBrochures; });
        // A brand with no format for brochures gets no row at all.
        if (shown == 0)
            continue;
        BrandList::Row row;
        row.brand = place;
        row.id = brand.id;
        // Positions are stored only when some format is hidden. With the second of three formats
        // hidden, m_formats gains 0 and 2 and the row's count is 2; with none hidden, the row
        // keeps its negative count.
        if (shown < formats.size()) {
            row.firstFormat = list.m_formats.size();
            row.formatCount = shown;
            for (qsizetype index = 0; index < formats.size(); ++index) {
                if (formats.at(index).showOnBrochures)
                    list.m_formats.append(index);
            }
        }
        list.measure(row);
        list.m_rows.append(row);
    }
    // Brands with the same position keep their catalogue order. Sorting moves only the rows: each
    // carries its own firstFormat, so the slices in m_formats stay valid.
    std::stable_sort(list.m_rows.begin(), list.m_rows.end(), [&catalogueBrands](const auto &a, const auto &b) {
        return catalogueBrands.at(a.brand).position < catalogueBrands.at(b.brand).position;
    });
    return list;
}

BrandList filteredBrands(const BrandList &unfiltered, const FilterState &state, const QSet<qint64> &priorityBrands,
                         const QSet<qint64> &priorityProducts)
{
    // The conditions add up: a brand must pass each one that is set. With none set, the same list
    // comes back with its generation unchanged, which tells a caller that the rows are the same.
    const bool priority = state.filter == PriorityBrandFilter::priority;
    if (!priority && !state.searchText && !state.propertyId)
        return unfiltered;
    // The typed text in the search form, so "Sin Alcohol", "Alhóndiga" or "RÍAS" find their brands.
    const std::optional<QString> search =
        state.searchText ? std::optional<QString>(brandSearchKey(*state.searchText)) : std::nullopt;
    // Asked for before m_searchKeys is copied below, since this call may be what creates the keys.
    // In the other order, the first search would hand the new list no keys and they would be
    // computed again.
    const QList<QString> *keys = search ? &unfiltered.searchKeys() : nullptr;

    BrandList kept;
    kept.m_brands = unfiltered.m_brands;
    kept.m_searchKeys = unfiltered.m_searchKeys;
    kept.m_generation = nextGeneration();
    for (qsizetype row = 0; row < unfiltered.size(); ++row) {
        const Product &brand = unfiltered.brand(row);
        if (priority && !priorityBrands.contains(brand.id))
            continue;
        if (search && !keys->at(unfiltered.m_rows.at(row).brand).contains(*search))
            continue;
        // A brand without a category has no property to match, so it drops out as soon as one is
        // asked for.
        if (state.propertyId && !(brand.category && brand.category->propertyId == *state.propertyId))
            continue;
        BrandList::Row shown = unfiltered.m_rows.at(row);
        if (priority) {
            // Among the formats the row shows, those the customer marks as priority.
            const qsizetype first = kept.m_formats.size();
            const QList<Product::ProductFormat> &formats = brand.productList;
            for (qsizetype index = 0; index < unfiltered.formatCount(row); ++index) {
                // Turns an index among the shown formats into a position in the brand's
                // productList. If the row shows positions 0, 2 and 5 and the customer's products
                // are at 2 and 5, the new slice is [2, 5].
                const qsizetype place = shown.formatCount < 0 ? index : unfiltered.m_formats.at(shown.firstFormat + index);
                if (priorityProducts.contains(formats.at(place).id))
                    kept.m_formats.append(place);
            }
            // The count is now explicit even when it is zero: a priority brand with no priority
            // format stays listed without tiles, at a height of 160 + 40 = 200 before any extra.
            shown.firstFormat = first;
            shown.formatCount = kept.m_formats.size() - first;
            // Fewer formats can mean one row of tiles instead of two, or a smaller largest factor,
            // so the inherited height no longer holds.
            kept.measure(shown);
        } else if (shown.formatCount >= 0) {
            // The slice has to be copied because firstFormat still points into the unfiltered
            // list's m_formats. The formats are the same, so the height is kept.
            const qsizetype first = kept.m_formats.size();
            for (qsizetype index = 0; index < shown.formatCount; ++index)
                kept.m_formats.append(unfiltered.m_formats.at(shown.firstFormat + index));
            shown.firstFormat = first;
        }
        kept.m_rows.append(shown);
    }
    return kept;
}

// Measures every format in productList. For a product taken from BrandList::at() those are the
// shown ones, so the result equals the height stored for that row.
RowHeight brandRowHeight(const Product &brand)
{
    const QList<Product::ProductFormat> &formats = brand.productList;
    return rowHeightOf(brand, formats.size(), [&formats](qsizetype index) -> const auto & { return formats.at(index); });
}

RowHeight brandRowHeight(const BrandList &brands, qsizetype row)
{
    return brands.height(row);
}

// Counts brands, not formats: a brand with two chosen formats adds one. A choice counts only if
// its brand and format are both listed and still in the catalogue passed in, so choices hidden by
// a filtered list would be left out.
int countChosenBrands(const BrandList &listed, const QList<Product> &catalogueBrands,
                      const BrochureIntermediateData::BrandSelection &selected)
{
    int count = 0;
    if (selected.isEmpty())
        return count;
    for (qsizetype row = 0; row < listed.size(); ++row) {
        // Most brands have nothing chosen: they are passed over without a look at the catalogue.
        const qint64 brandId = listed.id(row);
        const auto chosen = selected.constFind(brandId);
        if (chosen == selected.cend() || chosen->isEmpty())
            continue;
        const auto catalogueBrand = std::find_if(catalogueBrands.begin(), catalogueBrands.end(),
                                                 [brandId](const Product &entry) { return entry.id == brandId; });
        if (catalogueBrand == catalogueBrands.end())
            continue;
        for (qsizetype index = 0; index < listed.formatCount(row); ++index) {
            const qint64 formatId = listed.format(row, index).id;
            const bool listedInCatalogue =
                std::any_of(catalogueBrand->productList.begin(), catalogueBrand->productList.end(),
                            [formatId](const auto &entry) { return entry.id == formatId; });
            if (listedInCatalogue && chosen->contains(formatId)) {
                ++count;
                // One valid format is enough; going on would count the brand once per format.
                break;
            }
        }
    }
    return count;
}

QColor withinLimitsColour()
{
    return SharedStyle::highlightGreen();
}

QColor outsideLimitsColour()
{
    // The system red of the platform the app was drawn for.
    return QColor(255, 59, 48);
}

float selectionProgress(int count, qint64 maximum)
{
    // No room for any brand: a choice is already past the limit, so the bar is full.
    if (maximum <= 0)
        return count > 0 ? 1.0f : 0.0f;
    // Three brands of twelve give 0.25, and fifteen of twelve are held at 1.
    return std::clamp(float(count) / float(maximum), 0.0f, 1.0f);
}

QString allowedCountsSentence(const QList<qint64> &allowedCounts)
{
    QStringList numbers;
    for (const qint64 count : allowedCounts)
        numbers.append(QString::number(count));
    return QStringLiteral("Debes elegir entre ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" marcas.");
}

// The text starts with a space so that it can directly follow another sentence. It is empty for a
// kind without highlights.
QString helpSentences(const Brochures::Type::Parameters &parameters, qint64 maximumNumberOfBrands)
{
    if (!parameters.isHighlightable)
        return {};
    QString text = QStringLiteral(
        " En la pantalla Precios Recomendados podrás destacar una de las referencias que selecciones.");
    const qint64 highlighted = parameters.highLightedNumber;
    // The highlight uses up places: with a maximum of 12 and a highlight worth 2, the sentence
    // offers 10. A highlight that takes no places leaves the sentence out.
    if (highlighted != 0) {
        text += QStringLiteral(" El destacado ocupa ") + QString::number(highlighted)
                + QStringLiteral(" marcas, por lo que si quieres añadir un destacado podrás seleccionar como máximo ")
                + QString::number(maximumNumberOfBrands - highlighted) + QStringLiteral(" marcas.");
    }
    return text;
}

// The search starts at 0, so positive identifiers are ignored and a list without negative ones
// gives 0. For -1, -3 and 5 the result is -3.
qint64 lowestNegativeBrandIdentifier(const QList<Product> &brands)
{
    qint64 lowest = 0;
    for (const Product &brand : brands)
        lowest = std::min(lowest, brand.id);
    return lowest;
}

// Looks through the formats of all the brands, so that counting down from the result meets no
// format identifier already in the list.
qint64 lowestNegativeFormatIdentifier(const QList<Product> &brands)
{
    qint64 lowest = 0;
    for (const Product &brand : brands) {
        for (const Product::ProductFormat &format : brand.productList)
            lowest = std::min(lowest, format.id);
    }
    return lowest;
}

Product::ProductFormat makeNewBrandFormat(const Brochures::ProductType &productType,
                                          std::optional<qint64> segmentIdentifier,
                                          std::optional<qint64> tasteIdentifier, qint64 &formatIdentifier)
{
    // The caller's variable is lowered before use and keeps the new value, so calls that share it
    // get different identifiers: from -3, two calls give -4 and -5.
    formatIdentifier -= 1;
    // The taste picture: the segment's picture for that taste, else any of the segment.
    std::optional<HashedResource> picture;
    if (productType.imageTastes) {
        const QList<Brochures::ProductType::TasteImage> &tastes = *productType.imageTastes;
        for (const auto &entry : tastes) {
            // An exact match needs both a segment and a taste. Without a segment neither loop can
            // match, and the product type's own thumbnail is used.
            if (segmentIdentifier && entry.segmentId == *segmentIdentifier && tasteIdentifier
                && entry.tasteId == tasteIdentifier) {
                picture = entry.image;
                break;
            }
        }
        if (!picture) {
            for (const auto &entry : tastes) {
                if (segmentIdentifier && entry.segmentId == *segmentIdentifier) {
                    picture = entry.image;
                    break;
                }
            }
        }
    }
    const std::optional<HashedResource> image = picture ? picture : productType.imageThumb;
    // A missing correction factor becomes 1.0, the normal tile size. showOnBrochures has to be
    // true, or buildBrandList() would pass over the format, and over a brand made up only of such
    // formats.
    return Product::ProductFormat(formatIdentifier, productType.id, productType.factorCorrection.value_or(1.0),
                                  productType.name, image, image, productType.position,
                                  /*showOnSellingSheet*/ false, /*showOnBrochures*/ true, /*isBottle*/ false,
                                  /*isHighlightable*/ false, /*showInPennant*/ false, /*positionHighlightable*/ 0,
                                  /*bottlesPerBox*/ qint64(0), /*bottleBoxImage*/ std::nullopt,
                                  /*minimalPrice*/ 0.01, /*priceMaximumAvise*/ 10.0, /*isVolumeEditable*/ false,
                                  /*minimumVolume*/ qint64(0), /*maximumVolume*/ qint64(0), /*price*/ std::nullopt);
}

}
