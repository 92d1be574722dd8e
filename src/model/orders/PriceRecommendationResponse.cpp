/*
 * Turns the server's price guidance from JSON into a PriceRecommendationResponse. fromJson opens
 * one JsonKeyReader, lends it to readTable for the table, then reads the captions and the two
 * names through the same reader. readTable walks the rows and hands each to decodeRow, which walks
 * the cells. An error found in a cell travels back along that path and gains its position at each
 * level.
 */
#include "model/orders/PriceRecommendationResponse.h"

namespace {

// One row of "tabla": texts or null. The list codec refuses null elements, so the
// rows are read here, cell by cell.
bool decodeRow(const QJsonValue &json, QList<std::optional<QString>> &row, JsonError &error)
{
    if (!json.isArray()) {
        error = JsonError{QString(), QStringLiteral("expected an array")};
        return false;
    }
    const QJsonArray cells = json.toArray();
    row.clear();
    row.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QJsonValue cell = cells.at(i);
        // Null is tested before the codec runs; a row of "a" and null keeps two entries, so later
        // cells stay in their column.
        if (cell.isNull()) {
            row.append(std::nullopt);
            continue;
        }
        QString text;
        JsonError inner;
        if (!JsonCodec<QString>::decode(cell, text, inner)) {
            // The path grows from the inside out: a bad third cell in the second row gets index 2
            // here, then index 1 and the key in readTable.
            error = inner.underIndex(i);
            return false;
        }
        row.append(text);
    }
    return true;
}

void readTable(JsonKeyReader &in, const char *key, QList<QList<std::optional<QString>>> &table)
{
    // An error the reader already holds must not be replaced by one from this key.
    if (!in.ok())
        return;
    const QJsonValue value = in.raw(key);
    if (value.isUndefined())
        return in.fail(key, QStringLiteral("required key absent"));
    if (value.isNull())
        return in.fail(key, QStringLiteral("required value is null"));
    if (!value.isArray())
        return in.fail(key, QStringLiteral("expected an array"));
    const QJsonArray rows = value.toArray();
    table.clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<std::optional<QString>> row;
        JsonError inner;
        if (!decodeRow(rows.at(i), row, inner))
            return in.failWith(key, inner.underIndex(i));
        table.append(std::move(row));
    }
}

} // namespace

JsonResult<PriceRecommendationResponse> PriceRecommendationResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    PriceRecommendationResponse r;
    readTable(in, "tabla", r.table);
    in.required("columnas", r.columns);
    in.required("filas", r.files);
    in.optional("brand_name", r.brandName);
    in.optional("product_name", r.productName);
    return in.finish(std::move(r));
}
