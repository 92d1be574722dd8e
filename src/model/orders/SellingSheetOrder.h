#pragma once

// One selling sheet: the element of the server's list of sent sheets, the body of a
// send (or preview) request and the content of a draft file, all in one JSON form.
// Every date travels as a text.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SellingSheetOrder {
    // One module: one or two bottles with their boxes and the module's price.
    struct Item {
        qint64 identifier = 0;
        std::optional<QString> promotionCode;
        qint64 position = 0;
        qint64 productIdentifier1 = 0;
        qint64 productBox1 = 0;
        std::optional<qint64> productIdentifier2;
        std::optional<qint64> productBox2;
        double price = 0;

        bool operator==(const Item &) const = default;
        static JsonResult<Item> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    qint64 identifier = 0;
    // What a send asks of the server (true: place the sheet, false: only render it).
    // Written when set, never read back: a decoded sheet has it absent.
    std::optional<bool> save;
    QString orderToken;
    QString createdAt;
    qint64 styleIdentifier = 0;
    QString orderName;
    QString title;
    std::optional<QString> subtitle;
    bool areTaxesIncluded = false;
    QString fromDate; // "yyyy-MM-dd" or empty
    QString toDate;   // "yyyy-MM-dd" or empty
    bool isXQOLogoIncluded = false;
    std::optional<QString> distributionLogo; // a PNG data URL
    std::optional<QString> distributionLogoURL;
    std::optional<QString> freeText;
    bool showOneModulePerPage = false;
    std::optional<QUrl> PDFURL;
    std::optional<QString> emailToSend1;
    std::optional<QString> emailToSend2;
    std::optional<QString> emailToSend3;
    QList<Item> items;
    // The key of the sheet a draft file holds (see OrderKey); absent in older files and
    // in the server's list.
    std::optional<QString> idempotencyKey;

    bool operator==(const SellingSheetOrder &) const = default;
    static JsonResult<SellingSheetOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

// The server's list of the sent selling sheets.
struct SellingSheetOrderListResponse {
    QList<SellingSheetOrder> orders;

    bool operator==(const SellingSheetOrderListResponse &) const = default;
    static JsonResult<SellingSheetOrderListResponse> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
