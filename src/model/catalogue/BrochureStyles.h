#pragma once

// Design styles, print formats, blackboard formats, order sheets, pennants and QR
// images of the brochure catalogue. Reached as Brochures::Style and so on.

#include "model/catalogue/Attribute.h"
#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"

#include <optional>

struct BrochuresStyle {
    qint64 id = 0;
    QString name;
    qint64 position = 0;
    qint64 typeId = 0;                            // a BrochureType raw value
    std::optional<qint64> menuFormatPrintId;
    std::optional<qint64> blackboardFormatTypeId;
    std::optional<qint64> brandId;                // no key: always empty
    std::optional<ApplicationFather> applicationFather;
    HashedResource firstImage;
    HashedResource secondImage;
    HashedResource thumbImage;
    QList<qint64> logotypeIdentifiers;
    std::optional<qint64> bottleandlogoTypeId;
    QList<qint64> preferredBrands;
    QList<Attribute> attributesList;

    VELMO_CATALOGUE_RECORD(BrochuresStyle);
};

struct BrochuresMenuFormatPrint {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    std::optional<QString> description;
    HashedResource imageSelected;
    HashedResource imageUnselected;

    VELMO_CATALOGUE_RECORD(BrochuresMenuFormatPrint);
};

struct BrochuresBlackboardFormatType {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    bool withProductList = false;
    bool withBeer = false;
    bool withFeaturedBrand = false;
    HashedResource imageSelected;
    HashedResource imageUnselected;
    QList<qint64> types;

    VELMO_CATALOGUE_RECORD(BrochuresBlackboardFormatType);
};

struct BrochuresBlackBoardFormat {
    qint64 id = 0;
    qint64 typeId = 0;
    QString name;
    QString description;
    HashedResource imageSelected;
    HashedResource imageUnselected;
    qint64 sizeIcon = 0;
    qint64 numberOfPrint = 0;
    QList<qint64> numberOfSelectableBrands;
    qint64 numberProductMin = 0;
    qint64 numberProductMax = 0;
    qint64 percentageFormatBeerMin = 0;

    // Size class 1 goes in the first row of the orientation choice, anything else in the second.
    bool isInFirstRow() const { return sizeIcon == 1; }
    // Whether a blackboard carrying beer may hold this many brands.
    bool allowsBrandCount(qint64 count) const { return numberOfSelectableBrands.contains(count); }
    // Whether a product count is shown in red: below the minimum or above the maximum.
    bool isProductCountOutOfRange(qint64 count) const
    {
        return count < numberProductMin || count > numberProductMax;
    }

    VELMO_CATALOGUE_RECORD(BrochuresBlackBoardFormat);
};

struct BrochuresOrderSheet {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    QString reference;
    HashedResource image;
    QList<qint64> brands;

    VELMO_CATALOGUE_RECORD(BrochuresOrderSheet);
};

struct BrochuresPennantBrand {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    QString description;
    QString reference;
    QString helpText;
    HashedResource imageThumb;
    HashedResource imageSample;
    HashedResource imageBrand;
    QList<qint64> brands;

    VELMO_CATALOGUE_RECORD(BrochuresPennantBrand);
};

struct BrochuresBrandQrTypeImage {
    qint64 id = 0; // the QR type shown: carousels 1, 2 and 3 show ids 1, 2 and 3
    HashedResource image;

    VELMO_CATALOGUE_RECORD(BrochuresBrandQrTypeImage);
};
