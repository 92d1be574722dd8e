#pragma once

#include "brochure/flow/tiles/SelectableFormatTile.h"

class QWidget;

// What a blackboard format-type card asks of the form that holds it.
class SelectFormatTypeDelegate {
public:
    virtual ~SelectFormatTypeDelegate() = default;
    // Drops the chosen blackboard format and type, rebuilds the form's choices for this
    // format type, then records it in the order; whether the order accepted it. The
    // clearing and rebuilding stand even when the order refuses.
    virtual bool selectBlackboardFormatType(qint64 identifier) = 0;
    virtual std::optional<bool> isBlackboardFormatTypeSelected(qint64 identifier) const = 0;
    virtual QWidget *blackboardFormatTypeRow() const = 0;
};

// One blackboard format type; a radio button within its row.
class SelectableFormatType : public SelectableFormatTile {
    Q_OBJECT
public:
    explicit SelectableFormatType(QWidget *parent = nullptr) : SelectableFormatTile(parent) {}

    SelectFormatTypeDelegate *delegate = nullptr;

    void selectBlackboardFormatType();

protected:
    void selectElementAction() override { selectBlackboardFormatType(); }
};
