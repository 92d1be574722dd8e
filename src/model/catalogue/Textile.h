#pragma once

#include "model/catalogue/CatalogueEnums.h"
#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Validations.h"

#include <QList>
#include <QUrl>

// The textile branch of the catalogue: order limits, garment types, models, colours,
// sizes, print fonts and the orderable articles.
struct Textile {
    struct Validations {
        qint64 minimumOrderAmount = 0;
        qint64 maximumNumberOfCharactersForMessage = 0;

        // A minimum of 0 or less sets none.
        bool cartMeetsMinimum(qint64 articleCount) const
        {
            return minimumOrderAmount <= 0 || articleCount >= minimumOrderAmount;
        }
        // An empty text always fits; characters count as the other limits count them.
        bool messageFits(const QString &text) const
        {
            return text.isEmpty() || ::Validations::fitsLimit(text, maximumNumberOfCharactersForMessage);
        }

        VELMO_CATALOGUE_RECORD(Validations);
    };

    struct Type {
        qint64 identifier = 0;
        qint64 position = 0;
        QString name;
        qint64 minimumAmount = 0;
        qint64 maximumAmount = 0;

        VELMO_CATALOGUE_RECORD(Type);
    };

    struct Gender {
        qint64 identifier = 0;
        qint64 position = 0;
        QString name;

        VELMO_CATALOGUE_RECORD(Gender);
    };

    struct Color {
        qint64 identifier = 0;
        qint64 position = 0;
        QString name;
        QString colorString;

        VELMO_CATALOGUE_RECORD(Color);
    };

    struct Size {
        qint64 identifier = 0;
        qint64 position = 0;
        QString name;
        QString code;

        VELMO_CATALOGUE_RECORD(Size);
    };

    struct Typography {
        qint64 identifier = 0;
        qint64 position = 0;
        QString postScriptName; // travels as "name"
        QString filename;       // travels as "font"
        QUrl fontURL;
        QString mimetype;

        VELMO_CATALOGUE_RECORD(Typography);
    };

    struct Item {
        qint64 identifier = 0;
        ApplicationFather applicationFather = ApplicationFather::textil;
        ApplicationType applicationType = ApplicationType::textil;
        qint64 position = 0;
        qint64 brandIdentifier = 0;
        qint64 typeIdentifier = 0;
        qint64 genderIdentifier = 0;
        qint64 colorIdentifier = 0;
        qint64 sizeIdentifier = 0;
        bool isDefault = false;
        HashedResource image;

        VELMO_CATALOGUE_RECORD(Item);
    };

    Validations validations;
    QList<Type> types;
    QList<Gender> genders;
    QList<Color> colors;
    QList<Size> sizes;
    QList<Typography> typographies;
    QList<Item> items;

    // The articles of `items` that the picker's carousels show for a textile section.
    static QList<Item> defaultItems(const QList<Item> &items, ApplicationType section);
    // Lists as the textile screens offer them: by position, ties in catalogue order.
    QList<Color> sortedColors() const;
    QList<Size> sortedSizes() const;
    QList<Typography> sortedTypographies() const;

    VELMO_CATALOGUE_RECORD(Textile);
};
