#include "brochure/content/products/ProductListRules.h"

#include "app/shared/SharedStyle.h"
#include "brochure/editing/NameNormalization.h"

#include <algorithm>
#include <cmath>

namespace ProductListRules {

QList<Product> buildBrandList(const QList<Product> &catalogueBrands, ApplicationFather applicationFather)
{
    QList<Product> brands;
    for (const Product &brand : catalogueBrands) {
        if (brand.applicationFather != applicationFather)
            continue;
        Product shown = brand;
        shown.productList.clear();
        for (const Product::ProductFormat &format : brand.productList) {
            if (format.showOnBrochures)
                shown.productList.append(format);
        }
        if (!shown.productList.isEmpty())
            brands.append(shown);
    }
    std::stable_sort(brands.begin(), brands.end(), [](const Product &a, const Product &b) { return a.position < b.position; });
    return brands;
}

QList<Product> filteredBrands(const QList<Product> &unfiltered, const FilterState &state,
                              const QSet<qint64> &priorityBrands, const QSet<qint64> &priorityProducts)
{
    // The typed text in the names' search form, so "Alhóndiga" or "RÍAS" find their brands.
    const std::optional<QString> search =
        state.searchText ? std::optional<QString>(sanitizedBrandName(*state.searchText)) : std::nullopt;
    auto matchesSearch = [&search](const Product &brand) {
        return !search || brand.nameSanitice.contains(*search);
    };
    QList<Product> kept;
    for (const Product &brand : unfiltered) {
        if (state.filter == PriorityBrandFilter::priority && !priorityBrands.contains(brand.id))
            continue;
        if (!matchesSearch(brand))
            continue;
        if (state.propertyId && !(brand.category && brand.category->propertyId == *state.propertyId))
            continue;
        Product shown = brand;
        if (state.filter == PriorityBrandFilter::priority) {
            shown.productList.clear();
            for (const Product::ProductFormat &format : brand.productList) {
                if (priorityProducts.contains(format.id))
                    shown.productList.append(format);
            }
        }
        kept.append(shown);
    }
    return kept;
}

RowHeight brandRowHeight(const Product &brand)
{
    const QList<Product::ProductFormat> &formats = brand.productList;
    constexpr int tilesPerRow = 6;
    RowHeight result;
    double base = 0;
    if (formats.size() <= tilesPerRow) {
        double largest = 1.0;
        if (!formats.isEmpty()) {
            largest = formats.first().factorCorrection;
            for (const Product::ProductFormat &format : formats)
                largest = std::max(largest, format.factorCorrection);
        }
        base = 160 * largest + 40;
        result.factors = {largest, 1.0};
    } else {
        double first = 1.0;
        double second = 1.0;
        for (qsizetype index = 0; index < formats.size(); ++index) {
            double &largest = index < tilesPerRow ? first : second;
            largest = std::max(largest, formats.at(index).factorCorrection);
        }
        base = 160 * first + 40 + 160 * second;
        result.factors = {first, second};
    }
    const bool hasPairings = brand.pairings && !brand.pairings->isEmpty();
    result.height = (brand.bitterness || hasPairings) ? base + 60 : base;
    return result;
}

int countChosenBrands(const QList<Product> &listed, const QList<Product> &catalogueBrands,
                      const BrochureIntermediateData::BrandSelection &selected)
{
    int count = 0;
    for (const Product &brand : listed) {
        const auto catalogueBrand = std::find_if(catalogueBrands.begin(), catalogueBrands.end(),
                                                 [&brand](const Product &entry) { return entry.id == brand.id; });
        if (catalogueBrand == catalogueBrands.end())
            continue;
        const QList<qint64> chosen = selected.value(brand.id);
        const bool counts = std::any_of(brand.productList.begin(), brand.productList.end(), [&](const auto &format) {
            const bool listedInCatalogue =
                std::any_of(catalogueBrand->productList.begin(), catalogueBrand->productList.end(),
                            [&format](const auto &entry) { return entry.id == format.id; });
            return listedInCatalogue && chosen.contains(format.id);
        });
        if (counts)
            ++count;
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
    return std::clamp(float(count) / float(maximum), 0.0f, 1.0f);
}

QString allowedCountsSentence(const QList<qint64> &allowedCounts)
{
    QStringList numbers;
    for (const qint64 count : allowedCounts)
        numbers.append(QString::number(count));
    return QStringLiteral("Debes elegir entre ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" marcas.");
}

QString helpSentences(const Brochures::Type::Parameters &parameters, qint64 maximumNumberOfBrands)
{
    if (!parameters.isHighlightable)
        return {};
    QString text = QStringLiteral(
        " En la pantalla Precios Recomendados podrás destacar una de las referencias que selecciones.");
    const qint64 highlighted = parameters.highLightedNumber;
    if (highlighted != 0) {
        text += QStringLiteral(" El destacado ocupa ") + QString::number(highlighted)
                + QStringLiteral(" marcas, por lo que si quieres añadir un destacado podrás seleccionar como máximo ")
                + QString::number(maximumNumberOfBrands - highlighted) + QStringLiteral(" marcas.");
    }
    return text;
}

qint64 lowestNegativeBrandIdentifier(const QList<Product> &brands)
{
    qint64 lowest = 0;
    for (const Product &brand : brands)
        lowest = std::min(lowest, brand.id);
    return lowest;
}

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
    formatIdentifier -= 1;
    // The taste picture: the segment's picture for that taste, else any of the segment.
    std::optional<HashedResource> picture;
    if (productType.imageTastes) {
        const QList<Brochures::ProductType::TasteImage> &tastes = *productType.imageTastes;
        for (const auto &entry : tastes) {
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
    return Product::ProductFormat(formatIdentifier, productType.id, productType.factorCorrection.value_or(1.0),
                                  productType.name, image, image, productType.position,
                                  /*showOnSellingSheet*/ false, /*showOnBrochures*/ true, /*isBottle*/ false,
                                  /*isHighlightable*/ false, /*showInPennant*/ false, /*positionHighlightable*/ 0,
                                  /*bottlesPerBox*/ qint64(0), /*bottleBoxImage*/ std::nullopt,
                                  /*minimalPrice*/ 0.01, /*priceMaximumAvise*/ 10.0, /*isVolumeEditable*/ false,
                                  /*minimumVolume*/ qint64(0), /*maximumVolume*/ qint64(0), /*price*/ std::nullopt);
}

}
