#pragma once

// The rows of the drinks editor's three pick lists: categories, products and formats.

#include "app/kit/TableKit.h"

#include "brochure/editing/BrochureIntermediateData.h"

#include <optional>

// A drink category or product of the brochure's drink list, which its owner may mark.
class SelectableTableViewCell : public EditableCell {
    Q_OBJECT
public:
    using Item = BrochureIntermediateData::BeverageRef;
    explicit SelectableTableViewCell(QWidget *parent = nullptr) : EditableCell(parent) {}

    static QString reuseIdentifier() { return QStringLiteral("SelectableTableViewCell"); }
    void configure(const Item &beverage, const IndexPath &indexPath);

    // Kept for the owner; the kit neither sets nor reads them.
    Item item;
    std::optional<IndexPath> index;
};

// One line: a drink category's or product's name.
class SimpleTextTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Item = BrochureIntermediateData::BeverageRef;
    explicit SimpleTextTableViewCell(QWidget *parent = nullptr) : TableViewCell(parent) {}

    static QString reuseIdentifier() { return QStringLiteral("SimpleTextTableViewCell"); }
    void configure(const Item &beverage, const IndexPath &indexPath);
};

// One line: a drink format's name.
class SimpleTextFormatTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Item = BrochureIntermediateData::ProductFormatIdentifier;
    explicit SimpleTextFormatTableViewCell(QWidget *parent = nullptr) : TableViewCell(parent) {}

    static QString reuseIdentifier() { return QStringLiteral("SimpleTextFormatTableViewCell"); }
    void configure(const Item &format, const IndexPath &indexPath);
};
