#pragma once

#include "app/kit/EditFilters.h"
#include "app/kit/PickerView.h"
#include "model/catalogue/Brochures.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class BrochureIntermediateData;
class QLabel;
class QLineEdit;

// The numbers of the style step: brochures, second-price brochures and menu holders,
// typed in fields or, where the brochure kind lists the quantities it allows, chosen in
// pickers; their limits and labels, and their moves between the controls and the order.
class StyleQuantities : public QObject, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    // The value at a picker's chosen row, or none when the picker has no row or the list is
    // shorter (the lists and the pickers are filled from the same catalogue).
    static std::optional<qint64> valueAtSelectedRow(const QList<qint64> &values, const PickerView *picker);

    // The screen's views of the numbers.
    struct Views {
        QPointer<QWidget> numberOfBrochuresStackView;
        QPointer<QWidget> unitsHolderStackView;
        QList<QPointer<QWidget>> secondPriceValuesHideableViews;
        QPointer<QLabel> numberOfBrochuresLabel;
        QPointer<QLabel> numberOfBrochuresSecondLabel;
        QPointer<QLineEdit> numberBrochuresTextField;
        QPointer<QLineEdit> numberHolderTextField;
        QPointer<QLineEdit> secondPriceNumberBrochuresTextField;
        QList<QPointer<QLabel>> limitLabels;
        QPointer<PickerView> selectorQuantity1Picker;
        QPointer<PickerView> selectorQuantity2Picker;
        QPointer<PickerView> selectorHolderPicker;
    };

    explicit StyleQuantities(QObject *parent);

    // Becomes the data source of the three pickers.
    void attach(const Views &views);

    // What the brochure kind being ordered says of its numbers; set when the step loads.
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;

    // Fields or pickers, the limits, the second-price views and the labels' noun, for the
    // brochure kind.
    void configureQuantityLabels(const std::optional<Brochures> &brochure, BrochureType brochureType);
    void updateQuantityInputs(bool usePickers);
    void updateSecondPriceViews(bool hasSecondPrice, bool printSecondPrice);
    // Takes the second-price views off the screen for the rest of its life.
    void removeSecondPriceViews();
    // A number field takes only what reads as an integer (or nothing).
    bool validateNumericInput(QLineEdit *field, TextRange range, const QString &replacement) const;

    void reloadPickers();
    // The order's numbers into the fields or pickers.
    void restoreFromOrder(const BrochureIntermediateData &order);
    // The numbers shown into the order.
    void saveToOrder(BrochureIntermediateData &order);

    int numberOfComponents(PickerView *) override { return 1; }
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

private:
    QList<qint64> range() const;
    // The number of brochures is picked from the range, not typed.
    bool picksQuantity() const;

    Views m_views;
    bool m_secondPriceViewsRemoved = false;
};
