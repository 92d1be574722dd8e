#pragma once

// What the module screens read of the catalogue's brands and serving formats.

#include "model/catalogue/Product.h"

#include <QList>
#include <QString>

#include <optional>

namespace SellingSheetCatalogue {
// The session's brands by position (equal positions in catalogue order).
QList<Product> sortedBrands();
// The formats shown on selling sheets: each brand's formats, brand by brand in the
// order of `brands`.
QList<Product::ProductFormat> sheetFormats(const QList<Product> &brands);
// The formats shown on selling sheets by their own position (equal positions in the
// catalogue's order of brands and formats); brand positions play no part.
QList<Product::ProductFormat> formatsByPosition();
// The name of the first brand of `brands` that holds a format with `formatId`.
std::optional<QString> brandName(const QList<Product> &brands, qint64 formatId);
}
