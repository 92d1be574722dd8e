#pragma once

#include "storage/OrderDiskManager.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Two small records standing in for order types: the store never looks inside an order,
// so any record with a JSON mapping shows its behaviour.
struct TestBrochureOrder {
    QString customer;
    qint64 units = 0;
    std::optional<QDateTime> deliveryDate;
    std::optional<double> price;

    static JsonResult<TestBrochureOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
    bool operator==(const TestBrochureOrder &) const = default;
};

struct TestTextileOrder {
    QString garment;

    static JsonResult<TestTextileOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
    bool operator==(const TestTextileOrder &) const = default;
};

template <>
struct OrderTypeTraits<TestBrochureOrder> {
    static QString folderName() { return QStringLiteral("SaveBrochuresOrder"); }
};

template <>
struct OrderTypeTraits<TestTextileOrder> {
    static QString folderName() { return QStringLiteral("SaveTextileOrder"); }
};
