#pragma once

#include "brochure/flow/tiles/SelectableFormatTile.h"

class SelectableFormat;

// What a blackboard format (orientation) card asks of the form that holds it.
class SelectFormatDelegate {
public:
    virtual ~SelectFormatDelegate() = default;
    virtual bool selectBlackboardFormat(qint64 identifier) = 0;
    // Repaints every other orientation card from the order.
    virtual void deselectOtherBlackboardFormats(SelectableFormat *tile) = 0;
};

// One blackboard format; a radio button across both orientation rows.
class SelectableFormat : public SelectableFormatTile {
    Q_OBJECT
public:
    explicit SelectableFormat(QWidget *parent = nullptr) : SelectableFormatTile(parent) {}

    SelectFormatDelegate *delegate = nullptr;

    void selectBlackboardFormat();

protected:
    void selectElementAction() override { selectBlackboardFormat(); }
};
