#pragma once

// The net (purchase) prices of the profit account as kept in the documents file
// "netPrices": an object keyed by brand identifier, each value an object keyed by
// product identifier with the net price as a number. JSON keys are texts, so the
// identifiers travel as decimal text.

#include "core/base/JsonKeyTable.h"

#include <QHash>

using NetPriceTable = QHash<qint64, QHash<qint64, double>>;

struct NetPricesFile {
    NetPriceTable prices;

    static QString fileName() { return QStringLiteral("netPrices"); }

    bool operator==(const NetPricesFile &) const = default;
    static JsonResult<NetPricesFile> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

// Writes the table to the documents file; false when it could not be written.
bool saveNetPrices(const NetPriceTable &prices);
// The table of the documents file, or nothing when it is missing or damaged.
std::optional<NetPriceTable> loadNetPrices();
