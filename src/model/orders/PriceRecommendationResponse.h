#pragma once

// The server's price guidance for one product at the point of sale's place: a table of
// ready-formatted texts that the price assistant shows as it stands.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct PriceRecommendationResponse {
    QList<QList<std::optional<QString>>> table; // a null cell is a cell without value
    QList<QString> columns;
    QList<QString> files; // row captions
    std::optional<QString> brandName;
    std::optional<QString> productName;

    static JsonResult<PriceRecommendationResponse> fromJson(const QJsonValue &json);
};
