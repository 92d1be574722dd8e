#pragma once

// What the brands-and-products section works out without a widget: the brands a
// brochure kind offers, the filters of its filter bar, the height of a brand's row, the
// count of chosen brands, the colour of the count, and the brand and formats the
// new-brand form makes.

#include "brochure/editing/BrochureIntermediateData.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Product.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// The two cases of the filter bar: every brand, or the customer's priority brands.
enum class PriorityBrandFilter { all, priority };

namespace ProductListRules {

// The state of the filter bar as the list reads it.
struct FilterState {
    PriorityBrandFilter filter = PriorityBrandFilter::all;
    // Absent while the search field is empty; otherwise the typed text as typed.
    std::optional<QString> searchText;
    // Absent for "Todos".
    std::optional<qint64> propertyId;

    bool operator==(const FilterState &) const = default;
};

// A brand row's height and the pair of image factors its two rows of tiles are drawn to.
struct RowHeight {
    double height = 0;
    std::pair<double, double> factors{1.0, 1.0};
};

// The brands a brochure kind offers, or those of them that the filter bar lets through,
// as rows over the catalogue's own records: each row names its brand and the formats it
// shows by their places in the catalogue, so building one copies no brand. The list
// shares the catalogue's list of brands: a later change to the session's catalogue
// leaves the list as it was built (the session's list then changes a copy of its own).
class BrandList {
public:
    BrandList() = default;

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void clear();

    // The catalogue's record of the row's brand, with every format it has.
    const Product &brand(qsizetype row) const { return m_brands.at(m_rows.at(row).brand); }
    // Read from the row itself: a walk over every row's brand identifier touches no
    // catalogue record.
    qint64 id(qsizetype row) const { return m_rows.at(row).id; }
    // The formats the row shows, in their order.
    qsizetype formatCount(qsizetype row) const;
    const Product::ProductFormat &format(qsizetype row, qsizetype index) const;
    // The row's brand with only the formats it shows: a copy, for a cell or a check.
    Product at(qsizetype row) const;
    QList<qint64> identifiers() const;
    // The row's height for the formats it shows.
    const RowHeight &height(qsizetype row) const { return m_rows.at(row).height; }

    // Which build this list is: another build (from the catalogue or through a filter)
    // is another list, a copy or a filter that lets every row through is the same one.
    quint64 generation() const { return m_generation; }
    // Whether the list was built over that very list of the catalogue's brands: as the
    // list shares it, the session's list has changed only if it is another list now.
    bool isOver(const QList<Product> &catalogueBrands) const
    {
        return m_brands.size() == catalogueBrands.size()
               && (m_brands.isEmpty() || m_brands.constData() == catalogueBrands.constData());
    }

private:
    friend BrandList buildBrandList(const QList<Product> &, ApplicationFather);
    friend BrandList filteredBrands(const BrandList &, const FilterState &, const QSet<qint64> &, const QSet<qint64> &);

    struct Row {
        // The brand's place in `m_brands`, and its identifier.
        qsizetype brand = 0;
        qint64 id = 0;
        // Every format of the brand when `formatCount` is negative; otherwise that many
        // places among the brand's formats, listed in `m_formats` from `firstFormat`.
        qsizetype firstFormat = 0;
        qsizetype formatCount = -1;
        RowHeight height;
    };
    // Works out the height of a row whose formats are set, while they are in the cache.
    void measure(Row &row) const;
    // The search form of each brand of the catalogue, by its place; made at the first
    // search and shared by every list filtered from this one.
    const QList<QString> &searchKeys() const;

    QList<Product> m_brands;
    QList<Row> m_rows;
    QList<qsizetype> m_formats;
    mutable std::shared_ptr<QList<QString>> m_searchKeys;
    quint64 m_generation = 0;
};

// The catalogue's brands of that application with at least one format shown on
// brochures, by ascending position (ties in catalogue order), each with its formats shown
// on brochures. The catalogue is not changed.
BrandList buildBrandList(const QList<Product> &catalogueBrands, ApplicationFather applicationFather);

// The rows of `unfiltered` that pass the filter bar, in their order. Under the priority
// filter only priority brands, each with only its priority formats (possibly none). The
// search compares the typed text and each brand's stored search form through one form
// (brandSearchKey). With nothing to filter, `unfiltered` itself.
BrandList filteredBrands(const BrandList &unfiltered, const FilterState &state, const QSet<qint64> &priorityBrands,
                         const QSet<qint64> &priorityProducts);

RowHeight brandRowHeight(const Product &brand);
// The same for a row of a list, with the formats the row shows: worked out when the row
// is made, so a reload reads no format.
RowHeight brandRowHeight(const BrandList &brands, qsizetype row);

// How many brands of `listed` have at least one of the formats they show chosen in
// `selected`, counting only formats the catalogue's brand of that id still lists.
int countChosenBrands(const BrandList &listed, const QList<Product> &catalogueBrands,
                      const BrochureIntermediateData::BrandSelection &selected);

// The colour of a count within its limits, and of one outside them.
QColor withinLimitsColour();
QColor outsideLimitsColour();

// How far along the bar stands for `count` chosen brands of at most `maximum`: the share,
// held to [0, 1]; with a maximum of 0, empty while none is chosen and full otherwise.
float selectionProgress(int count, qint64 maximum);

// "Debes elegir entre 2, 3 marcas."
QString allowedCountsSentence(const QList<qint64> &allowedCounts);
inline const QString featuredBrandSentence =
    QStringLiteral(" En la pantalla de Precios debes destacar una de las marcas que selecciones.");

// The help sentences appended to the designed help text for a kind's parameters.
QString helpSentences(const Brochures::Type::Parameters &parameters, qint64 maximumNumberOfBrands);

// The lowest identifier below 0 among the brands, or among all their formats; 0 when
// there is none.
qint64 lowestNegativeBrandIdentifier(const QList<Product> &brands);
qint64 lowestNegativeFormatIdentifier(const QList<Product> &brands);

// One format of a new brand for a catalogue product type: lowers `formatIdentifier` by 1
// and gives the new format that identifier.
Product::ProductFormat makeNewBrandFormat(const Brochures::ProductType &productType,
                                          std::optional<qint64> segmentIdentifier,
                                          std::optional<qint64> tasteIdentifier, qint64 &formatIdentifier);

// Entries of a catalogue list with that application, ascending position, ties in order.
template <class Entry>
QList<Entry> sortedForApplication(const QList<Entry> &entries, ApplicationFather applicationFather)
{
    QList<Entry> kept;
    for (const Entry &entry : entries) {
        if (entry.applicationFather == applicationFather)
            kept.append(entry);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) { return a.position < b.position; });
    return kept;
}

template <class Entry>
QList<Entry> forApplication(const QList<Entry> &entries, ApplicationFather applicationFather)
{
    QList<Entry> kept;
    for (const Entry &entry : entries) {
        if (entry.applicationFather == applicationFather)
            kept.append(entry);
    }
    return kept;
}

}
