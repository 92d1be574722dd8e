#pragma once

// The catalogue ("application information"): the tree the server sends after login
// and that the app keeps on the device. One bad value anywhere fails the whole
// decode; the error names its key path.

#include "model/catalogue/ActivationsInformation.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Posters.h"
#include "model/catalogue/Product.h"
#include "model/catalogue/SellingSheet.h"
#include "model/catalogue/Textile.h"
#include "model/catalogue/Validations.h"

#include <QByteArray>

#include <optional>

// A food pairing offered with the brands.
struct Pairing {
    qint64 id = 0;
    QString name;
    qint64 position = 0;

    VELMO_CATALOGUE_RECORD(Pairing);
};

// A category of the suggestion mailbox.
struct SuggestionCategory {
    qint64 id = 0;
    QString name;

    VELMO_CATALOGUE_RECORD(SuggestionCategory);
};

struct ApplicationInformation {
    struct Manual {
        QString type;
        QString label;
        qint64 position = 0;
        HashedResource thumb;
        HashedResource video;
        HashedResource videoToken;

        VELMO_CATALOGUE_RECORD(Manual);
    };

    struct Faq {
        qint64 id = 0;
        qint64 position = 0;
        QString name;
        QString answer;
        std::optional<HashedResource> image;
        std::optional<HashedResource> video;

        VELMO_CATALOGUE_RECORD(Faq);
    };

    // An order state as the server lists it (the app's own enumeration is OrderState).
    struct OrderState {
        qint64 id = 0;
        qint64 position = 0;
        QString name;

        VELMO_CATALOGUE_RECORD(OrderState);
    };

    // A kind of configurable attribute; carried, never applied.
    struct AttributeType {
        qint64 id = 0;
        QString name;
        std::optional<QString> description;
        std::optional<QString> regex;
        std::optional<QString> format;

        VELMO_CATALOGUE_RECORD(AttributeType);
    };

    // A province, offered by the customer search.
    struct AddressState {
        qint64 id = 0;
        QString code;
        QString name;

        VELMO_CATALOGUE_RECORD(AddressState);
    };

    Validations validations;
    QList<Pairing> pairings;
    QList<SuggestionCategory> suggestionCategories;
    QList<Product> products;
    std::optional<Brochures> brochures;
    QList<AttributeType> attributesTypes;
    std::optional<Posters> promotion;
    std::optional<SellingSheet> sellingSheet;
    std::optional<ActivationsInformation> activations;
    std::optional<Textile> textile;
    QList<HashedResource> images;
    QList<Manual> manuals;
    QList<Faq> faqs;
    QList<OrderState> orderStates;
    QList<AddressState> addressStates;

    // The entries of `images` the home screen prefetches with its progress text
    // (download type 1) and quietly in the background (2), in list order.
    QList<HashedResource> imagesToPrefetch(qint64 downloadType) const;
    // The typographies whose fonts the home screen downloads; none without a textile section.
    QList<Textile::Typography> textileTypographies() const;

    VELMO_CATALOGUE_RECORD(ApplicationInformation);

    // Bytes of the server's answer or of the stored copy. Nothing of a partly read
    // catalogue survives a failure.
    static JsonResult<ApplicationInformation> decode(const QByteArray &json);
    // Compact bytes for the stored copy; none when a value cannot be written.
    std::optional<QByteArray> encode() const;
};
