#pragma once

#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/catalogue/Brochures.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;

// The attribute table of the style step: one row per attribute of the style shown (a
// list picker, a picture or a text), each control tagged with its row; the answers are
// stored in the order's attribute values as they change.
class StyleAttributeTable : public QObject,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public PickerViewDataSource,
                            public PickerViewDelegate {
    Q_OBJECT
public:
    // The screen's views of the table; `form` is the screen whose fields "next" walks.
    struct Views {
        QPointer<QWidget> form;
        QPointer<QWidget> attributeTableStackView;
        QPointer<TableView> attributeTable;
    };

    explicit StyleAttributeTable(QObject *parent);

    // Registers the table's cells and becomes its data source; `currentStyle` is the style
    // shown.
    void attach(const Views &views, std::function<std::optional<Brochures::Style>()> currentStyle);

    // The table's height (the constraint's constant).
    int attributesConstrains = 0;

    QList<Attribute> attributesForCurrentStyle() const;
    // A blank answer to each attribute of the style shown.
    QList<SaveBrochuresOrder::Menu::MenuStyleAttribute> defaultAttributeValues() const;
    // Sizes and shows the table for the style shown (hidden without attributes).
    void showAttributeTable();
    void hideAttributeTable();
    void reloadData();

    // A text row's field: the keyboard for its attribute, and its answer when it is left.
    void fieldDidBeginEditing(QLineEdit *field);
    void fieldDidEndEditing(QLineEdit *field);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    std::optional<int> heightForRowAt(TableView *table, const IndexPath &indexPath) override;

    int numberOfComponents(PickerView *) override { return 1; }
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

private:
    // The attribute of a row tag, when the tag is a row of the current attributes.
    std::optional<Attribute> attributeForTag(int tag) const;
    bool holdsField(const QLineEdit *field) const;

    Views m_views;
    std::function<std::optional<Brochures::Style>()> m_currentStyle;
};
