#pragma once

#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/HashedResource.h"

#include <QList>

#include <optional>

// A beer brand of the catalogue with its classification and its serving formats.
struct Product {
    // One form in which a brand is served or sold, with its price and quantity limits.
    struct ProductFormat {
        qint64 id = 0;
        qint64 typeId = 0;
        double factorCorrection = 0;
        QString icon;
        std::optional<HashedResource> image;
        std::optional<HashedResource> imageThumb;
        qint64 position = 0;
        bool showOnSellingSheet = false;
        bool showOnBrochures = false;
        bool isBottle = false;
        bool isHighlightable = false;
        bool showInPennant = false;
        qint64 positionHighlightable = 0;
        std::optional<qint64> bottlesPerBox;
        std::optional<HashedResource> bottleBoxImage;
        double minimalPrice = 0;
        double priceMaximumAvise = 0;
        bool isVolumeEditable = false;
        std::optional<qint64> minimumVolume;
        std::optional<qint64> maximumVolume;
        std::optional<double> price;

        ProductFormat() = default;
        // Formats built outside the catalogue (the brochure product list, a sent order
        // turned back into formats); stores every argument as it is.
        ProductFormat(qint64 id, qint64 typeId, double factorCorrection, QString icon,
                      std::optional<HashedResource> image, std::optional<HashedResource> imageThumb,
                      qint64 position, bool showOnSellingSheet, bool showOnBrochures, bool isBottle,
                      bool isHighlightable, bool showInPennant, qint64 positionHighlightable,
                      std::optional<qint64> bottlesPerBox, std::optional<HashedResource> bottleBoxImage,
                      double minimalPrice, double priceMaximumAvise, bool isVolumeEditable,
                      std::optional<qint64> minimumVolume, std::optional<qint64> maximumVolume,
                      std::optional<double> price);

        bool operator==(const ProductFormat &) const = default;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<ProductFormat> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    // The classification of a brand; its ids point into the brochure catalogue's
    // brand properties, segments, typologies, sub-typologies, tastes and ages.
    struct Category {
        std::optional<QString> categoryLabelAll;
        std::optional<QString> categoryLabel;
        qint64 propertyId = 0;
        std::optional<qint64> segmentId;
        std::optional<qint64> typologyId;
        std::optional<qint64> subTypologyId;
        std::optional<qint64> tasteId;
        std::optional<qint64> ageId;

        bool operator==(const Category &) const = default;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<Category> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    QString nameSanitice;
    // Never travels in the catalogue: screens fill it for brands the user adds.
    std::optional<QString> description;
    qint64 position = 0;
    bool withLogo = false;
    std::optional<HashedResource> image;
    std::optional<qint64> bitterness;
    std::optional<QList<qint64>> pairings;
    std::optional<QString> pairingsLabel;
    bool isMain = false;
    bool isSecondary = false;
    bool useColorTypology = false;
    std::optional<Category> category;
    QList<ProductFormat> productList;

    bool operator==(const Product &) const = default;

    static constexpr bool jsonKeyTableOnly = true;

    static JsonResult<Product> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
