#pragma once

#include "app/kit/PickerView.h"
#include "brochure/content/products/ProductListRules.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class RoundedUITextField;

// What the filter bar asks of the list it filters.
class PriorityFilterDelegate {
public:
    virtual ~PriorityFilterDelegate() = default;
    // Rebuilds the list from the filter bar's state now.
    virtual void applyFilters() = 0;
};

// The filter bar of the brands list: every brand or the customer's priority brands, a
// brand-name search and a picker of the brand properties of the open brochure kind
// ("Todos" first). It keeps its state for as long as the list lives; the list reads it.
class PriorityBrandSelectorView : public QWidget, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    using Filter = PriorityBrandFilter;

    explicit PriorityBrandSelectorView(QWidget *parent = nullptr);

    QPointer<QPushButton> filterAllButton;
    QPointer<QPushButton> filterPriorityButton;
    QPointer<RoundedUITextField> searchBrandTextField;
    QPointer<QPushButton> searchButton;
    QPointer<PickerView> propertyPicker;
    // The rows the bar is made of, for the list to show or hide.
    QPointer<QWidget> filterButtonsStack;
    QPointer<QWidget> searchStack;
    QPointer<QWidget> propertyStack;
    // Not owned: the list outlives its filter bar.
    PriorityFilterDelegate *delegate = nullptr;

    void allProductsAction();
    void priorityProductsAction();
    Filter appliedFilter() const { return m_appliedFilter; }
    void updateFilterButtons(Filter filter);
    void searchBrandNameBtn();

    // The brand properties of the open brochure kind, from the session's catalogue.
    static QList<Brochures::BrandProperty> brandPropertiesOfCurrentKind();

    // The picker's data source and delegate.
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

private:
    Filter m_appliedFilter = Filter::all;
};
