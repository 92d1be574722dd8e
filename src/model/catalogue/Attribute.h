#pragma once

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

// One configurable input of a brochure style or a poster promotion.
struct Attribute {
    // One choice of a list input.
    struct SortableElement {
        qint64 identifier = 0;
        QString value;
        qint64 position = 0;

        bool operator==(const SortableElement &) const = default;

        static constexpr bool jsonKeyTableOnly = true;

        static JsonResult<SortableElement> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    // The kind of row an order form builds for the attribute.
    enum class RowKind { picker, image, text };

    qint64 id = 0;
    QString name;
    qint64 maxLength = 0;
    qint64 typeId = 0;
    QList<SortableElement> values;

    bool operator==(const Attribute &) const = default;

    // The kinds of input the catalogue gives in `typeId`; any other kind is free text.
    static constexpr qint64 imageTypeId = 2;
    static constexpr qint64 numberTypeId = 3;
    // Two kinds that both pick from `values`.
    static constexpr qint64 listTypeId = 9;
    static constexpr qint64 otherListTypeId = 10;

    // The two list kinds pick from `values`, the image kind attaches an image, anything
    // else is typed.
    RowKind rowKind() const;
    // The number kind: the text after an edit must be empty or a number to the shared
    // number formatter (decimal comma) and at most `maxLength` characters long. Other
    // kinds have no limit.
    bool isNumberInput() const { return typeId == numberTypeId; }
    bool acceptsEditedText(const QString &resultingText) const;
    // The choices ordered by position; equal positions keep the catalogue's order.
    QList<SortableElement> sortedValues() const;

    static constexpr bool jsonKeyTableOnly = true;

    static JsonResult<Attribute> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
