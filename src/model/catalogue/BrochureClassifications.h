#pragma once

// The small reference lists of the brochure catalogue: product types, the brand
// classification vocabularies, list layouts, logos, price columns, other-drink
// formats, blackboard types and bottle-or-logo slot kinds.

#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"

#include <optional>

struct BrochuresProductType {
    // A picture of the type for one brand segment and, optionally, one taste.
    struct TasteImage {
        qint64 segmentId = 0;
        std::optional<qint64> tasteId;
        HashedResource image;

        VELMO_CATALOGUE_RECORD(TasteImage);
    };

    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    qint64 position = 0;
    QString name;
    std::optional<HashedResource> image;
    std::optional<HashedResource> imageThumb;
    std::optional<double> factorCorrection;
    std::optional<QList<TasteImage>> imageTastes;

    // The picture for a brand of the given segment and taste: the first taste
    // picture of that segment and taste (no taste matching only a brand without
    // one), else the first of that segment, else the thumbnail.
    std::optional<HashedResource> pictureFor(std::optional<qint64> segmentId, std::optional<qint64> tasteId) const;
    // A brand's format built from this type takes 1.0 when the type has no factor.
    double factorCorrectionOrDefault() const { return factorCorrection.value_or(1.0); }

    VELMO_CATALOGUE_RECORD(BrochuresProductType);
};

struct BrochuresBrandSegment {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    qint64 position = 0;
    std::optional<HashedResource> segmentImage;

    VELMO_CATALOGUE_RECORD(BrochuresBrandSegment);
};

struct BrochuresBrandSubTipology {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    qint64 position = 0;

    VELMO_CATALOGUE_RECORD(BrochuresBrandSubTipology);
};

struct BrochuresBrandAge {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    qint64 position = 0;

    VELMO_CATALOGUE_RECORD(BrochuresBrandAge);
};

struct BrochuresMenuFormatVisualize {
    // The beer-list layout that selects a brochure type's ordinary brand bounds.
    static constexpr qint64 ordinaryLayoutId = 1;

    qint64 id = 0;
    QString name;
    qint64 position = 0;

    VELMO_CATALOGUE_RECORD(BrochuresMenuFormatVisualize);
};

struct BrochuresMenuWineFormatVisualize {
    qint64 id = 0;
    QString name;
    qint64 position = 0;

    VELMO_CATALOGUE_RECORD(BrochuresMenuWineFormatVisualize);
};

struct BrochuresLogo {
    qint64 id = 0;
    qint64 typeId = 0;
    qint64 brandId = 0;
    QString brand; // travels as "name"
    qint64 position = 0;
    HashedResource image;

    VELMO_CATALOGUE_RECORD(BrochuresLogo);
};

struct BrochuresBrandProperty {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;

    VELMO_CATALOGUE_RECORD(BrochuresBrandProperty);
};

struct BrochuresBrandTipology {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    qint64 position = 0;
    std::optional<QString> textColor;
    std::optional<QString> backGroundColor;

    VELMO_CATALOGUE_RECORD(BrochuresBrandTipology);
};

struct BrochuresBrandTaste {
    qint64 id = 0;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    qint64 position = 0;
    std::optional<QString> textColor;
    std::optional<QString> backGroundColor;
    bool withImage = false;

    VELMO_CATALOGUE_RECORD(BrochuresBrandTaste);
};

struct BrochuresPrice {
    PriceType id = PriceType::main;
    QString name;

    VELMO_CATALOGUE_RECORD(BrochuresPrice);
};

struct BrochuresOtherFormat {
    qint64 id = 0;
    qint64 otherTypeId = 0;
    QString name;
    qint64 position = 0;
    bool showLabel = false;

    VELMO_CATALOGUE_RECORD(BrochuresOtherFormat);
};

struct BrochuresBlackBoardType {
    qint64 id = 0;
    qint64 position = 0;
    QString name;
    bool isDefault = false;
    bool isPremium = false;

    VELMO_CATALOGUE_RECORD(BrochuresBlackBoardType);
};

struct BrochuresBottleandlogoType {
    qint64 id = 0;
    bool isBottle = false;
    bool isLogo = false;
    bool isRequired = false;
    QString name;
    qint64 widthSampleSpp = 0; // travels as "width_sample_app"
    qint64 heightSampleApp = 0;

    VELMO_CATALOGUE_RECORD(BrochuresBottleandlogoType);
};
