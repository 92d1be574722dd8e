#pragma once

#include "model/catalogue/HashedResource.h"
#include "platform/foundation/PerceivedLength.h"

#include <optional>

// The limits, switches and help texts with which the server sets up the order
// screens. Length limits count characters as a reader sees them and are inclusive.
struct Validations {
    qint64 categoryName = 0;
    qint64 categoryDescription = 0;
    qint64 productName = 0;
    qint64 productDescription = 0;
    qint64 productFormatLength = 0;
    qint64 productFormatNumber = 0;
    qint64 customerFacebook = 0;
    qint64 customerTwitter = 0;
    qint64 customerInstagram = 0;
    qint64 customerLocalPhone = 0;
    qint64 customerUrl = 0;
    qint64 customerFreeText = 0;
    bool withPrintQr = false;
    bool withPrintedMyself = false;
    bool defaultPrintedMyself = false;
    QString printedMyselfHelptext;
    QString printedVelmoHelptext;
    QString pennantHeltext;
    QString promotionHourDayInit;
    std::optional<HashedResource> archivePrice;
    std::optional<HashedResource> archivePriceSecondary;
    QString manteleriaSupportText;
    qint64 blackboardProductNameLength = 0;
    qint64 blackboardFormatNameLength = 0;

    bool operator==(const Validations &) const = default;

    // A text of exactly `limit` characters is accepted, a longer one refused; a letter
    // with a combining accent is one character.
    static bool fitsLimit(const QString &text, qint64 limit) { return perceivedLength(text) <= limit; }
    // Whether a drink product that already has `formatCount` formats may get another.
    bool allowsAnotherProductFormat(qint64 formatCount) const { return formatCount < productFormatNumber; }
    // The price-list document chosen by its key name ("archive_price" or
    // "archive_price_secondary"); none for any other name or when the catalogue has none.
    std::optional<HashedResource> priceDocument(const QString &keyName) const;

    static constexpr bool jsonKeyTableOnly = true;

    static JsonResult<Validations> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
