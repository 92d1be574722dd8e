/*
 * Reads brands and serving formats from the session's catalogue, anew on each call, and picks out
 * what selling sheets show. The sorted lists start from sessionBrands, while sheetFormats and
 * brandName work on the brands the caller passes in.
 */
#include "sellingsheet/editor/SellingSheetCatalogue.h"

#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"

namespace {
// Without a catalogue the list is empty, and so are the lists built from it.
QList<Product> sessionBrands()
{
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    return catalogue ? catalogue->products : QList<Product>();
}
}

QList<Product> SellingSheetCatalogue::sortedBrands()
{
    return sortedByPosition(sessionBrands());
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
    // The formats of all brands are joined before sorting; sorting within each brand would keep
    // them grouped by brand.
    for (const Product &brand : sessionBrands())
        formats += brand.productList;
    QList<Product::ProductFormat> shown;
    for (const Product::ProductFormat &format : sortedByPosition(formats)) {
        if (format.showOnSellingSheet)
            shown.append(format);
    }
    return shown;
}

// Formats not shown on selling sheets are searched too.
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
