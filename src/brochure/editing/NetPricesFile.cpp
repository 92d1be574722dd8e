/*
 * Turns the table of net prices into a JSON object of objects and back, and keeps it in the
 * documents file. Reading is all or nothing: the first key or value of the wrong form ends it with
 * an error that names its place, and no part of the table is handed on. Neither direction checks
 * the range of a price.
 */
#include "brochure/editing/NetPricesFile.h"

#include "session/DocumentFiles.h"

namespace {

// Accepts a key only in the spelling toJson gives it: the number is printed again and must equal
// the key, so "007" and "+7" are refused although toLongLong reads both as 7. Otherwise two
// different keys could name one identifier, and the later would replace the earlier.
std::optional<qint64> identifierFromKey(const QString &key)
{
    bool ok = false;
    const qint64 value = key.toLongLong(&ok, 10);
    if (!ok || QString::number(value) != key)
        return std::nullopt;
    return value;
}

JsonError fileError(const QString &path, const QString &reason)
{
    return JsonError{path, reason};
}

} // namespace

JsonResult<NetPricesFile> NetPricesFile::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return fileError({}, QStringLiteral("expected an object of brands"));
    NetPricesFile file;
    const QJsonObject brands = json.toObject();
    for (auto brand = brands.begin(); brand != brands.end(); ++brand) {
        const auto brandId = identifierFromKey(brand.key());
        if (!brandId)
            return fileError(brand.key(), QStringLiteral("a brand key must be a decimal identifier"));
        if (!brand.value().isObject())
            return fileError(brand.key(), QStringLiteral("expected an object of products"));
        QHash<qint64, double> products;
        const QJsonObject productsJson = brand.value().toObject();
        for (auto product = productsJson.begin(); product != productsJson.end(); ++product) {
            // Product 7 of brand 12 is reported as "12.7".
            const QString path = brand.key() + QLatin1Char('.') + product.key();
            const auto productId = identifierFromKey(product.key());
            if (!productId)
                return fileError(path, QStringLiteral("a product key must be a decimal identifier"));
            if (!product.value().isDouble())
                return fileError(path, QStringLiteral("expected a number"));
            products.insert(*productId, product.value().toDouble());
        }
        // A brand with an empty object still gets its entry, so a table read back equals the one
        // written.
        file.prices.insert(*brandId, products);
    }
    return file;
}

QJsonObject NetPricesFile::toJson() const
{
    QJsonObject brands;
    for (auto brand = prices.begin(); brand != prices.end(); ++brand) {
        QJsonObject products;
        for (auto product = brand->begin(); product != brand->end(); ++product)
            products.insert(QString::number(product.key()), product.value());
        brands.insert(QString::number(brand.key()), products);
    }
    return brands;
}

bool saveNetPrices(const NetPriceTable &prices)
{
    return saveToDocuments(NetPricesFile{prices}, NetPricesFile::fileName());
}

std::optional<NetPriceTable> loadNetPrices()
{
    const auto file = loadDocumentJSON<NetPricesFile>(NetPricesFile::fileName());
    if (!file)
        return std::nullopt;
    return file->prices;
}
