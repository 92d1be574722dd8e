#pragma once

#include "model/catalogue/CatalogueRecord.h"
#include "model/catalogue/HashedResource.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <optional>

// The activation (event) branch of the catalogue: one definition per brand, each
// with its activation types, their form fields, elements and pictures.
struct ActivationsInformation {
    struct Definition {
        struct ActivationInformation {
            // A picture of an activation type or of one of its elements.
            struct ImageInfo {
                HashedResource image;
                qint64 position = 0;

                VELMO_CATALOGUE_RECORD(ImageInfo);
            };

            // One field of the event form.
            struct Attribute {
                qint64 id = 0;
                qint64 typeId = 0;
                qint64 position = 0;
                QString name;
                QString description;
                bool required = false;
                std::optional<QString> fieldValidation;

                // Whether a typed value passes the field's expression: ^ and $ also
                // match at line ends, and a match anywhere in the value is enough.
                // Without an expression any value passes. An expression that does not
                // compile matches nothing, so every value fails it; the form only warns,
                // keeps the value and lets the user go on.
                bool acceptsValue(const QString &value) const;
                // "El formato para este campo es " and the expression.
                QString invalidValueMessage() const;

                VELMO_CATALOGUE_RECORD(Attribute);
            };

            // One element the user may choose for the event.
            struct Item {
                qint64 id = 0;
                qint64 position = 0;
                QString name;
                bool required = false;
                std::optional<QString> description;
                QList<ImageInfo> imagesList;

                VELMO_CATALOGUE_RECORD(Item);
            };

            qint64 id = 0;
            qint64 position = 0;
            QString name;
            QString description;
            std::optional<QString> color;
            std::optional<QString> backgroundColor; // no key: always empty
            HashedResource imageOn;
            HashedResource imageOff;
            std::optional<HashedResource> imageBackground;
            qint64 imageWidth = 0;
            qint64 imageHeight = 0;
            qint64 imageX = 0;
            qint64 imageY = 0;
            qint64 imageRotate = 0;
            std::optional<QUrl> detailsPDF;
            std::optional<QDateTime> dateFrom;
            std::optional<QDateTime> dateTo;
            QString agencyName;
            QString agencyDescription;
            qint64 antelationDays = 0;
            qint64 quotaX = 0;
            qint64 quotaY = 0;
            qint64 quotaW = 0;
            qint64 quotaH = 0;
            qint64 quotaSize = 0;
            qint64 quota = 0;
            qint64 numberMade = 0;
            bool canBeRelatedWithAnotherActivations = false;
            QList<Attribute> attributesList;
            QList<Item> itemsList;
            QList<ImageInfo> imagesList;

            // Quota left: another order of this type may be sent.
            bool hasQuotaLeft() const { return numberMade < quota; }
            // The badge picture and text over the type's button ("2/5").
            QString quotaBadgeImageName() const
            {
                return hasQuotaLeft() ? QStringLiteral("quota_circle_on") : QStringLiteral("quota_circle_off");
            }
            QString quotaText() const { return QStringLiteral("%1/%2").arg(numberMade).arg(quota); }
            // The earliest event date the form accepts: `now` plus `noticeDays` (the
            // kind's `antelationDays`, which the form keeps from its start) calendar days.
            static QDateTime earliestEventDate(const QDateTime &now, qint64 noticeDays) { return now.addDays(noticeDays); }

            VELMO_CATALOGUE_RECORD(ActivationInformation);
        };

        qint64 id = 0;
        qint64 brandId = 0;
        QString brandName;
        QString name;
        std::optional<QString> color; // no key: always empty
        std::optional<QString> backgroundColor;
        std::optional<HashedResource> imageBackground;
        HashedResource imageLogo;
        qint64 imageWidth = 0;
        qint64 imageHeight = 0;
        qint64 imageX = 0;
        qint64 imageY = 0;
        qint64 imageRotate = 0;
        QList<ActivationInformation> activationsList;

        VELMO_CATALOGUE_RECORD(Definition);
    };

    QList<Definition> definitionsList;

    VELMO_CATALOGUE_RECORD(ActivationsInformation);
};
