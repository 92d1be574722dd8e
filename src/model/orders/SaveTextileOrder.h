#pragma once

// A textile order on its way between the app, its files and the server: the request
// body, unchanged the content of a textile draft or outbox file; the server's answer to
// it; and a sent textile order fetched again so that it can be edited, which turns into
// a request with asSaveTextileOrder.

#include "core/base/ApplicationKinds.h"
#include "core/base/JsonKeyTable.h"
#include "core/base/OrderRequestType.h"
#include "core/base/OrderStates.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SaveTextileOrder {
    struct Order {
        // One catalogue article (brand, format, gender, colour and size) and its units.
        struct OrderLine {
            qint64 textileId = 0;
            quint64 quantity = 0;

            bool operator==(const OrderLine &) const = default;
            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<OrderLine> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        QString message; // the text printed on the garments; may be empty
        ApplicationType applicationType = ApplicationType::textil;
        std::optional<qint64> typographyId;
        std::optional<QString> orderComment;
        QList<OrderLine> orderLines;

        bool operator==(const Order &) const = default;
        static constexpr bool jsonKeyTableOnly = true;
        static JsonResult<Order> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    // The point of sale and its contact; every field may be missing.
    struct Customer {
        std::optional<qint64> id;
        std::optional<QString> name;
        std::optional<QString> contactName;
        std::optional<QString> email;
        std::optional<QString> telephone;
        std::optional<QString> orvo;
        std::optional<QString> placePostalCode;
        std::optional<QString> placeLocality;
        std::optional<qint64> placeLocalityId;
        std::optional<qint64> placeProvinceId;
        std::optional<QString> placeProvinceName;

        bool operator==(const Customer &) const = default;
        static constexpr bool jsonKeyTableOnly = true;
        static JsonResult<Customer> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    OrderRequestType save = OrderRequestType::sendToPrint;
    Order orderInformation;
    std::optional<Customer> customer;
    std::optional<QString> filename; // the name the order is kept under on the device
    std::optional<qint64> orderIdentifier;
    // The key of the order the file holds (see OrderKey); absent in older files.
    std::optional<QString> idempotencyKey;
    // Shown by the orders screen; never written to nor read from the JSON.
    std::optional<OrderSyncState> syncState;

    bool operator==(const SaveTextileOrder &) const = default;
    // Read straight from a file's bytes: the orders screen reads hundreds of them.
    static constexpr bool jsonKeyTableOnly = true;
    // Older files hold "save" as a Boolean (true: print, false: preview); both forms read.
    static JsonResult<SaveTextileOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

// The server's answer to a textile order request.
struct SaveTextileOrderResponse {
    std::optional<QUrl> urlPDF;
    std::optional<QUrl> urlOrder;
    std::optional<qint64> orderId;

    bool operator==(const SaveTextileOrderResponse &) const = default;
    static JsonResult<SaveTextileOrderResponse> fromJson(const QJsonValue &json);
    // The app only reads this answer; writing it serves tests and logs.
    QJsonObject toJson() const;
};

// A sent textile order as the server returns it. Only ever read; fields the app does
// not use must still be present and well formed for the answer to decode.
struct RetrieveTextileOrderResponse {
    struct Order {
        qint64 id = 0;
        ApplicationType applicationType = ApplicationType::textil;
        QString token;
        std::optional<qint64> sourceIdentifier; // the order this one copies
        QDateTime date;
        std::optional<QString> pdv;
        qint64 stateIdentifier = 0;
        QString state;
        std::optional<QString> orderComment;
        std::optional<QString> url;
        bool pending = false;
        std::optional<QString> filename;
        std::optional<qint64> typographyId;
        std::optional<QString> message;
        QList<SaveTextileOrder::Order::OrderLine> orderLineList;

        bool operator==(const Order &) const = default;
        static JsonResult<Order> fromJson(const QJsonValue &json);
    };

    qint64 code = 0;
    QString errorMessage;
    std::optional<SaveTextileOrder::Customer> customerInformation;
    Order orderInformation;

    bool operator==(const RetrieveTextileOrderResponse &) const = default;
    static JsonResult<RetrieveTextileOrderResponse> fromJson(const QJsonValue &json);

    // The order as a request to place it again (print), ready for the editing state.
    SaveTextileOrder asSaveTextileOrder() const;
};
