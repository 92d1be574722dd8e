#pragma once

#include "brochure/flow/tiles/SelectableFormatTile.h"

class QWidget;

// What a print-format card asks of the form that holds it.
class SelectMenuFormatPrintDelegate {
public:
    virtual ~SelectMenuFormatPrintDelegate() = default;
    // Records the print format as the order's choice; whether the order accepted it.
    virtual bool selectMenuFormatPrint(qint64 identifier) = 0;
    // Whether it is the order's choice; nothing when the catalogue lacks it.
    virtual std::optional<bool> isMenuFormatPrintSelected(qint64 identifier) const = 0;
    // The row of print-format cards, repainted after a choice.
    virtual QWidget *menuFormatPrintRow() const = 0;
};

// One menu print format; a radio button within its row.
class SelectableMenuFormatPrint : public SelectableFormatTile {
    Q_OBJECT
public:
    explicit SelectableMenuFormatPrint(QWidget *parent = nullptr) : SelectableFormatTile(parent) {}

    SelectMenuFormatPrintDelegate *delegate = nullptr;

    void selectMenuFormatPrint();

protected:
    void selectElementAction() override { selectMenuFormatPrint(); }
};
