#include "sellingsheet/editor/SellingSheetCatalogue.h"

#include "core/AppSingleton.h"

#include <algorithm>

namespace {
QList<Product> sessionBrands()
{
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    return catalogue ? catalogue->products : QList<Product>();
}
}

QList<Product> SellingSheetCatalogue::sortedBrands()
{
    QList<Product> brands = sessionBrands();
    std::stable_sort(brands.begin(), brands.end(),
                     [](const Product &a, const Product &b) { return a.position < b.position; });
    return brands;
}

QList<Product::ProductFormat> SellingSheetCatalogue::sheetFormats(const QList<Product> &brands)
{
    QList<Product::ProductFormat> formats;
    for (const Product &brand : brands) {
        for (const Product::ProductFormat &format : brand.productList) {
            if (format.showOnSellingSheet)
                formats.append(format);
        }
    }
    return formats;
}

QList<Product::ProductFormat> SellingSheetCatalogue::formatsByPosition()
{
    QList<Product::ProductFormat> formats;
    for (const Product &brand : sessionBrands())
        formats += brand.productList;
    std::stable_sort(formats.begin(), formats.end(),
                     [](const Product::ProductFormat &a, const Product::ProductFormat &b) { return a.position < b.position; });
    QList<Product::ProductFormat> shown;
    for (const Product::ProductFormat &format : std::as_const(formats)) {
        if (format.showOnSellingSheet)
            shown.append(format);
    }
    return shown;
}

std::optional<QString> SellingSheetCatalogue::brandName(const QList<Product> &brands, qint64 formatId)
{
    for (const Product &brand : brands) {
        for (const Product::ProductFormat &format : brand.productList) {
            if (format.id == formatId)
                return brand.name;
        }
    }
    return std::nullopt;
}
