#pragma once

#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"

#include <QList>

// The selling-sheet branch of the catalogue: text limits and design styles.
struct SellingSheet {
    struct Validation {
        qint64 titleLength = 0;
        qint64 subtitleLenth = 0;
        qint64 freeTextLength = 0;

        VELMO_CATALOGUE_RECORD(Validation);
    };

    struct Style {
        qint64 id = 0;
        QString name;
        qint64 position = 0;
        HashedResource image;

        VELMO_CATALOGUE_RECORD(Style);
    };

    Validation validations;
    QList<Style> styles;

    // The styles as the picker shows them: by position, equal positions in catalogue order.
    QList<Style> sortedStyles() const;

    VELMO_CATALOGUE_RECORD(SellingSheet);
};
