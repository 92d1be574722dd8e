#pragma once

// Languages, other drinks and QR products of the brochure catalogue.

#include "model/catalogue/BrochureStyles.h"
#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/CatalogueRecord.h"

#include <optional>

struct BrochuresLanguage {
    // One order type in which the language is offered.
    struct OrderType {
        qint64 id = 0;

        VELMO_CATALOGUE_RECORD(OrderType);
    };

    qint64 id = 0;
    QString name;
    QString code;
    QString reference;
    qint64 position = 0;
    QList<OrderType> orderTypes;

    VELMO_CATALOGUE_RECORD(BrochuresLanguage);
};

struct BrochuresDrink {
    // One drink of the category.
    struct Product {
        qint64 id = 0;
        QString name;
        qint64 position = 0;
        std::optional<double> price1;
        std::optional<double> price2;
        std::optional<QString> description;
        std::optional<QString> formatName;

        VELMO_CATALOGUE_RECORD(Product);
    };

    qint64 id = 0;
    QString name;
    qint64 position = 0;
    std::optional<QString> description;
    QList<Product> products;

    VELMO_CATALOGUE_RECORD(BrochuresDrink);
};

struct BrochuresBrandQr {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    qint64 brandId = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QList<BrochuresBrandQrTypeImage> types;

    VELMO_CATALOGUE_RECORD(BrochuresBrandQr);
};

struct BrochuresBrandQrSubtype {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    QString description;
    QList<qint64> values;

    VELMO_CATALOGUE_RECORD(BrochuresBrandQrSubtype);
};

struct BrochuresBrandQrType {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    QList<BrochuresBrandQrSubtype> subtypes;

    // The support types the QR screens know by id, each with a carousel of its own
    // (a brand QR's pictures carry the same ids): table and door stands, blocks and
    // methacrylate plates.
    static constexpr qint64 tableAndDoorTypeId = 1;
    static constexpr qint64 tacoTypeId = 2;
    static constexpr qint64 methacrylateTypeId = 3;

    // The four quantity rows of the QR screens, each bound to a fixed support type
    // and subtype.
    enum class QuantityRow { mesa, puerta, taco, meta };
    static qint64 supportTypeId(QuantityRow row);
    static qint64 subtypeId(QuantityRow row);
    // The subtype of a row among the offered support types: the first type with the
    // row's id, then its first subtype with the row's id; none when either is missing.
    static std::optional<BrochuresBrandQrSubtype> subtypeForRow(const QList<BrochuresBrandQrType> &offered,
                                                                QuantityRow row);

    VELMO_CATALOGUE_RECORD(BrochuresBrandQrType);
};
