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
#include <optional>
#include <utility>

// The two cases of the filter bar: every brand, or the customer's priority brands.
enum class PriorityBrandFilter { all, priority };

namespace ProductListRules {

// The catalogue's brands of that application with at least one format shown on
// brochures, by ascending position (ties in catalogue order), each reduced to its formats
// shown on brochures. The catalogue is not changed.
QList<Product> buildBrandList(const QList<Product> &catalogueBrands, ApplicationFather applicationFather);

// The state of the filter bar as the list reads it.
struct FilterState {
    PriorityBrandFilter filter = PriorityBrandFilter::all;
    // Absent while the search field is empty; otherwise the typed text as typed.
    std::optional<QString> searchText;
    // Absent for "Todos".
    std::optional<qint64> propertyId;
};

// The brands of `unfiltered` that pass the filter bar, in their order. Under the priority
// filter only priority brands, each with only its priority formats (possibly none). The
// search compares the search form of the typed text with each brand's stored search form.
QList<Product> filteredBrands(const QList<Product> &unfiltered, const FilterState &state,
                              const QSet<qint64> &priorityBrands, const QSet<qint64> &priorityProducts);

// A brand row's height and the pair of image factors its two rows of tiles are drawn to.
struct RowHeight {
    double height = 0;
    std::pair<double, double> factors{1.0, 1.0};
};
RowHeight brandRowHeight(const Product &brand);

// How many brands of `listed` have at least one of their formats chosen in `selected`,
// counting only formats the catalogue's brand of that id still lists.
int countChosenBrands(const QList<Product> &listed, const QList<Product> &catalogueBrands,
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
