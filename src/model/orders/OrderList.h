#pragma once

// The server's list of the user's sent orders (brochure and textile, the drafts kept in
// the cloud among them) with its three counters. Only ever decoded; any failure inside
// fails the whole answer, so the orders screen never shows half a list.

#include "core/base/ApplicationKinds.h"
#include "core/base/JsonKeyTable.h"
#include "core/base/OrderStates.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct OrderList {
    // The counters arrive as texts and are shown as they are.
    struct Summary {
        std::optional<QString> total;
        std::optional<QString> noConfirm;
        std::optional<QString> noComplete;

        static constexpr bool jsonKeyTableOnly = true;
        bool operator==(const Summary &) const = default;
        static JsonResult<Summary> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    // One sent brochure order.
    struct Order {
        qint64 id = 0;
        QDateTime date;
        bool canDemandQr = false;
        std::optional<qint64> brandQrId;
        std::optional<qint64> brandQrTypeId;
        QString type;
        BrochureType typeId{};
        std::optional<QString> clientCode;
        std::optional<QString> pdv;
        QString state;
        OrderState stateId{};
        std::optional<QString> note;
        std::optional<QUrl> url;
        std::optional<bool> pending;
        std::optional<QString> filename;
        QString token;
        // Set by the orders screen only; never read from or written to the JSON.
        std::optional<OrderSyncState> syncState;

        static constexpr bool jsonKeyTableOnly = true;
        bool operator==(const Order &) const = default;
        static JsonResult<Order> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    // One sent textile order.
    struct OrderTextile {
        qint64 id = 0;
        ApplicationType applicationType{};
        QDateTime date;
        QString token;
        std::optional<qint64> sourceIdentifier;
        std::optional<QString> pdv;
        std::optional<QString> orvo;
        QString state;
        OrderState stateId{};
        std::optional<QString> note;
        std::optional<QUrl> url;
        std::optional<bool> pending;
        std::optional<QString> filename;
        qint64 typographyIdentifier = 0;
        // Set by the orders screen only; never read from or written to the JSON.
        std::optional<OrderSyncState> syncState;

        static constexpr bool jsonKeyTableOnly = true;
        bool operator==(const OrderTextile &) const = default;
        static JsonResult<OrderTextile> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    Summary summary;
    std::optional<QList<Order>> orders;
    std::optional<QList<OrderTextile>> textileOrders;

    // Read straight from the answer's bytes: a list of a thousand orders is most of a
    // megabyte of JSON.
    static constexpr bool jsonKeyTableOnly = true;
    bool operator==(const OrderList &) const = default;
    static JsonResult<OrderList> fromJson(const QJsonValue &json);
    // The app only reads this answer; writing it serves tests and logs.
    QJsonObject toJson() const;
};
