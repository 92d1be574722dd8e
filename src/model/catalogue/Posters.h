/*
 * Declares the records of the poster branch, which are plain values that can be copied and
 * compared. Posters owns three lists, and a promotion refers to its classification by id rather
 * than by pointer, so copying a catalogue leaves no links to repair. A caller gathers the
 * classification ids of the promotions it shows and passes them to offeredClassifications, which
 * looks them up in the list held here.
 */
#pragma once

#include "model/catalogue/Attribute.h"
#include "model/catalogue/HashedResource.h"

#include <QSet>

#include <optional>

// The poster catalogue: support kinds, classifications and the promotions that can
// be ordered as posters or placed on a brochure menu.
struct Posters {
    struct SupportType {
        // The initialisers here and in the other records matter: fromJson declares its record
        // without braces, so a number without one would start out indeterminate.
        qint64 id = 0;
        qint64 position = 0;
        QString name;
        QString description;
        HashedResource icon;

        bool operator==(const SupportType &) const = default;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<SupportType> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    struct Classification {
        qint64 identifier = 0;
        qint64 position = 0;
        QString name;

        bool operator==(const Classification &) const = default;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<Classification> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    struct Promotion {
        struct Language {
            qint64 id = 0;
            QString name;
            // The type doesn't enforce a single default among a promotion's languages; pickerImage
            // copes with none or several.
            bool isDefault = false;
            HashedResource image;

            bool operator==(const Language &) const = default;

            static constexpr bool jsonKeyTableOnly = true;

            static JsonResult<Language> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct Support {
            qint64 id = 0;
            qint64 typeId = 0;
            QString typeName;
            qint64 position = 0;

            bool operator==(const Support &) const = default;

            static constexpr bool jsonKeyTableOnly = true;

            static JsonResult<Support> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        qint64 id = 0;
        qint64 brandId = 0;
        QString brandName;
        qint64 typeId = 0;
        QString typeName;
        // Matches Classification::identifier. nullopt means unclassified, so such a promotion has
        // no id to add to the set for offeredClassifications.
        std::optional<qint64> classificationIdentifier;
        QString title;
        QString description;
        qint64 position = 0;
        bool showMenuOnline = false;
        bool withRrss = false;
        // Order matters: when several languages are flagged as default, the earliest supplies the
        // picker image.
        QList<Language> languages;
        QList<Support> supports;
        QList<Attribute> attributes;

        bool operator==(const Promotion &) const = default;

        // The picture the picker shows: that of the first language marked default.
        std::optional<HashedResource> pickerImage() const;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<Promotion> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    QList<SupportType> supportTypes;
    QList<Classification> classifications;
    QList<Promotion> promotions;

    // Compares the lists element by element, so the same entries in another order count as
    // different. A new member must itself be comparable, or this defaulted operator becomes
    // deleted.
    bool operator==(const Posters &) const = default;

    // The classifications the picker's carousel offers after its "all" item: those whose
    // identifier one of the shown promotions carries, by position (stable).
    QList<Classification> offeredClassifications(const QSet<qint64> &shownClassificationIds) const;

    static constexpr bool jsonKeyTableOnly = true;

    static JsonResult<Posters> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
