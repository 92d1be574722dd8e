#pragma once

// The brochure (menu) branch of the catalogue. Its element records are defined in
// BrochureStyles.h, BrochureClassifications.h, BrochureTypes.h and BrochureLanguages.h
// and reached through the names below (Brochures::Style, Brochures::Type, ...).

#include "model/catalogue/BrochureClassifications.h"
#include "model/catalogue/BrochureLanguages.h"
#include "model/catalogue/BrochureStyles.h"
#include "model/catalogue/BrochureTypes.h"
#include "model/catalogue/Posters.h"
#include "model/catalogue/Product.h"

#include <optional>

struct Brochures {
    using ProductType = BrochuresProductType;
    using BrandProperty = BrochuresBrandProperty;
    using BrandTipology = BrochuresBrandTipology;
    using BrandTaste = BrochuresBrandTaste;
    using BrandSubTipology = BrochuresBrandSubTipology;
    using BrandSegment = BrochuresBrandSegment;
    using BrandAge = BrochuresBrandAge;
    using MenuFormatVisualize = BrochuresMenuFormatVisualize;
    using MenuWineFormatVisualize = BrochuresMenuWineFormatVisualize;
    using OtherFormat = BrochuresOtherFormat;
    using Style = BrochuresStyle;
    using BlackboardFormatType = BrochuresBlackboardFormatType;
    using BlackBoardFormat = BrochuresBlackBoardFormat;
    using BlackBoardType = BrochuresBlackBoardType;
    using MenuFormatPrint = BrochuresMenuFormatPrint;
    using Type = BrochuresType;
    using OrderSheet = BrochuresOrderSheet;
    using PennantBrand = BrochuresPennantBrand;
    using BrandQr = BrochuresBrandQr;
    using BrandQrTypeImage = BrochuresBrandQrTypeImage;
    using Price = BrochuresPrice;
    using Language = BrochuresLanguage;
    using Drink = BrochuresDrink;
    using BottleandlogoType = BrochuresBottleandlogoType;
    using Logo = BrochuresLogo;
    using BrandQrType = BrochuresBrandQrType;
    using BrandQrSubtype = BrochuresBrandQrSubtype;

    QList<ProductType> productTypes;
    QList<BrandProperty> brandProperties;
    QList<BrandTipology> brandTypologies;
    QList<BrandTaste> brandTastes;
    QList<BrandSubTipology> brandSubTypologies;
    QList<BrandSegment> brandSegments;
    QList<BrandAge> brandAges;
    QList<MenuFormatVisualize> menuFormatVisualize;
    QList<MenuWineFormatVisualize> menuWineFormatVisualize;
    QList<OtherFormat> otherFormats;
    QList<Style> styles;
    QList<BlackboardFormatType> blackboardFormatTypes;
    QList<BlackBoardFormat> blackboardFormats;
    QList<BlackBoardType> blackboardTypes;
    QList<MenuFormatPrint> menuFormatPrints;
    QList<Type> types;
    QList<OrderSheet> orderSheets;
    QList<PennantBrand> pennantBrands;
    QList<BrandQr> brandQrs;
    QList<Price> prices;
    QList<Language> languages;
    QList<Drink> drinks;
    QList<BottleandlogoType> bottleandlogoTypes;
    QList<Logo> logos;
    Posters promotions;
    QList<BrandQrType> brandQrTypes;

    // Look-ups take the first entry with the id, as the server may repeat one.
    std::optional<Type> type(BrochureType kind) const;
    std::optional<Type::Parameters> parameters(BrochureType kind) const;

    // The colour texts of a brand's category label: those of the first of `typologies`
    // with the category's typology id when the brand uses typology colours, else of the
    // first of `tastes` with its taste id (the lists the screen offers). A part stays
    // empty (the label keeps its colour) when the brand has no category or no such id,
    // nothing matches, or the colour is absent; the shared conversion of hexadecimal
    // colour texts decides what a present text paints.
    struct LabelColours {
        std::optional<QString> textColor;
        std::optional<QString> backgroundColor;
        bool operator==(const LabelColours &) const = default;
    };
    static LabelColours categoryLabelColours(const Product &brand, const QList<BrandTipology> &typologies,
                                             const QList<BrandTaste> &tastes);

    VELMO_CATALOGUE_RECORD(Brochures);
};
