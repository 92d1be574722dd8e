#pragma once

// One kind of brochure as the catalogue describes it, with the switches and limits
// that shape the brochure order screens for that kind.

#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/CatalogueRecord.h"

#include <optional>

struct BrochuresType {
    struct Parameters {
        bool withPromotion = false;
        bool allowSelectDigitalBrochure = false;
        bool allowUserToSelectOrDeselectPaperBrochure = false;
        bool allowNotSelectPaperBrouchure = false;
        bool allowOrderSheet = false;
        bool withDigitalMenuMaterial = false;
        bool withMenuHolder = false;
        bool withPennants = false;
        bool withPennantBrand = false;
        bool allowDigitalPdf = false;
        bool printSecondPrice = false;
        bool requiredPriceBeer = false;
        qint64 numberOfOrderSheetsToSend = 0;
        std::optional<qint64> minBrandMainSelection;
        std::optional<qint64> minBrandSelection;
        std::optional<qint64> maxBrandSelection;
        std::optional<qint64> minBrandListSelection;
        std::optional<qint64> maxBrandListSelection;
        std::optional<qint64> minFormatSelected;
        std::optional<qint64> maxFormatSelected;
        qint64 highLightedNumber = 0;
        qint64 highLightedNumberList = 0;
        bool multiLanguage = false;
        bool multiPrices = false;
        bool isRRSSAvailable = false;
        qint64 freeTextNumberOfFields = 0;
        bool isHighlightable = false;
        qint64 minimumOrderQuantity = 0;
        qint64 maximumOrderQuantity = 0;
        QList<qint64> rangeOrderQuantity;
        bool checkUnitsNumber = false;
        bool withPrinter = false;
        bool withMenuFormat = false;
        bool withMenuFormatWine = false;
        bool showOtherDrink = false;
        bool showProductSecondary = false;
        std::optional<QString> dtColumnFilePriceRecomended;
        bool withOptionUploadMenu = false;
        std::optional<QString> messageOptionUploadMenu;
        std::optional<QList<qint64>> brandQrTypes;
        std::optional<QList<qint64>> menuFormatPrintIds;

        struct BrandBounds {
            qint64 minimum = 0;
            qint64 maximum = 0;
            bool operator==(const BrandBounds &) const = default;
        };
        // The bounds of the number of brands chosen for a brochure of this kind. With a
        // beer-list layout to choose, the ordinary layout (id 1) keeps the ordinary
        // bounds and any other layout, or none yet, takes the list bounds; an absent
        // bound takes the caller's default.
        BrandBounds brandSelectionBounds(std::optional<qint64> chosenMenuFormatVisualizeId,
                                         qint64 defaultMinimum, qint64 defaultMaximum) const;

        // The number of brochures is picked from `rangeOrderQuantity` when it has values,
        // typed otherwise.
        bool picksOrderQuantity() const { return !rangeOrderQuantity.isEmpty(); }
        // "min: 10, max: 500", the text of the limit labels when the units are checked.
        QString orderQuantityLimitsText() const;
        // Where a number of brochures stands against the limits: within them (always, when
        // they are not checked), under the minimum or over the maximum.
        enum class QuantityFit { within, belowMinimum, aboveMaximum };
        QuantityFit orderQuantityFit(qint64 quantity) const;
        // The print-format block is shown, and a print format required, only when
        // the kind lists at least one.
        bool offersMenuFormatPrints() const { return menuFormatPrintIds && !menuFormatPrintIds->isEmpty(); }

        VELMO_CATALOGUE_RECORD(Parameters);
    };

    BrochureType id = BrochureType::beer;
    ApplicationFather applicationFather = ApplicationFather::orderBeer;
    QString name;
    bool isSecondBrochuresPriceAllowed = false;
    std::optional<Parameters> parameters;

    VELMO_CATALOGUE_RECORD(BrochuresType);
};
