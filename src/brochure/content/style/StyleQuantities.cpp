/*
 * Moves the quantities of an order between the order data and the screen, through text fields or
 * through pickers. Which of the two is used depends on the brochure kind's parameters, so these
 * have to be set before the labels are configured, the pickers reloaded or the numbers restored or
 * saved. Picker rows, their titles and the values read back all come from the same list of allowed
 * quantities, so a row number is an index into that list. Removing the second-price views is final
 * for this object, and both configuring and saving can trigger it.
 */
#include "brochure/content/style/StyleQuantities.h"

#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppFormatter.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {
// The shared integer formatter's reading of a field, or none.
std::optional<qint64> integerOf(const QLineEdit *field)
{
    // A missing field and a text that does not read as an integer both give no value; the callers
    // decide whether that means 0 or nothing.
    if (!field)
        return std::nullopt;
    const auto value = AppFormatter::shared().integerFormatter.number(field->text());
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

QString integerText(qint64 value)
{
    return AppFormatter::shared().integerFormatter.string(double(value));
}

}

StyleQuantities::StyleQuantities(QObject *parent) : QObject(parent) {}

// With the values 50, 100, 200, row 1 gives 100, while row 3 or a null picker gives none.
std::optional<qint64> StyleQuantities::valueAtSelectedRow(const QList<qint64> &values, const PickerView *picker)
{
    const int row = picker ? picker->selectedRowInComponent(0) : -1;
    if (row < 0 || row >= values.size())
        return std::nullopt;
    return values.at(row);
}

void StyleQuantities::attach(const Views &views)
{
    m_views = views;
    // All three pickers must exist here, as they are used without a null check.
    for (PickerView *picker : {m_views.selectorQuantity1Picker.data(), m_views.selectorQuantity2Picker.data(),
                               m_views.selectorHolderPicker.data()}) {
        picker->dataSource = this;
        picker->delegate = this;
    }
}

// Empty until brochureTypeParameters is set, which leaves the pickers without rows.
QList<qint64> StyleQuantities::range() const
{
    return brochureTypeParameters ? brochureTypeParameters->rangeOrderQuantity : QList<qint64>();
}

// Without parameters the answer is false, so the text fields are the default.
bool StyleQuantities::picksQuantity() const
{
    return brochureTypeParameters && brochureTypeParameters->picksOrderQuantity();
}

void StyleQuantities::configureQuantityLabels(const std::optional<Brochures> &brochure, BrochureType brochureType)
{
    // The choice of inputs and the limits use brochureTypeParameters, while the second price
    // further down uses the parameters of the type found in the catalogue.
    updateQuantityInputs(picksQuantity());
    if (brochureTypeParameters) {
        if (brochureTypeParameters->checkUnitsNumber) {
            const QString limits = brochureTypeParameters->orderQuantityLimitsText();
            for (const QPointer<QLabel> &label : std::as_const(m_views.limitLabels))
                if (label)
                    label->setText(limits);
        } else {
            m_views.numberOfBrochuresStackView->hide();
        }
    }
    // Without a brochure, or without a matching type that has parameters, the second-price views
    // and the noun stay as they were.
    if (!brochure)
        return;
    const Brochures::Type *type = nullptr;
    for (const auto &candidate : brochure->types) {
        if (candidate.id == brochureType) {
            type = &candidate;
            break;
        }
    }
    if (!type || !type->parameters)
        return;
    // A second price counts only when the type allows it and one has been selected in the shared
    // order data.
    const bool hasSecondPrice =
        type->isSecondBrochuresPriceAllowed && BrochureIntermediateData::shared()->selectedSecondPriceType().has_value();
    // When hasSecondPrice is false this takes the views away for good, so a later call with true
    // does not bring them back.
    updateSecondPriceViews(hasSecondPrice, type->parameters->printSecondPrice);
    // Any other kind keeps this noun. For mantel the two labels read "Nº de manteles" and "Nº de
    // manteles 2º PVP recomendado*".
    QString noun = QStringLiteral("cartas");
    if (brochureType == BrochureType::mantel)
        noun = QStringLiteral("manteles");
    else if (brochureType == BrochureType::chalkboard)
        noun = QStringLiteral("pizarras");
    m_views.numberOfBrochuresLabel->setText(QStringLiteral("Nº de ") + noun);
    m_views.numberOfBrochuresSecondLabel->setText(QStringLiteral("Nº de ") + noun +
                                                  QStringLiteral(" 2º PVP recomendado*"));
}

// Fields and pickers get opposite visibility, so only one kind of input is offered at a time;
// views that are missing are skipped.
void StyleQuantities::updateQuantityInputs(bool usePickers)
{
    for (QWidget *field : {static_cast<QWidget *>(m_views.numberBrochuresTextField.data()),
                           static_cast<QWidget *>(m_views.numberHolderTextField.data()),
                           static_cast<QWidget *>(m_views.secondPriceNumberBrochuresTextField.data())})
        if (field)
            field->setVisible(!usePickers);
    for (QWidget *picker : {static_cast<QWidget *>(m_views.selectorQuantity1Picker.data()),
                            static_cast<QWidget *>(m_views.selectorQuantity2Picker.data()),
                            static_cast<QWidget *>(m_views.selectorHolderPicker.data())})
        if (picker)
            picker->setVisible(usePickers);
}

void StyleQuantities::removeSecondPriceViews()
{
    // Nothing in this class resets the flag, and updateSecondPriceViews checks it before showing
    // anything. Calling this method again does no harm, since a widget already out of the layout
    // is simply hidden again.
    m_secondPriceViewsRemoved = true;
    for (const auto &view : std::as_const(m_views.secondPriceValuesHideableViews)) {
        if (!view)
            continue;
        // Out of its stack and out of sight; its fields stay for the code that reads them.
        if (QWidget *parent = view->parentWidget(); parent && parent->layout())
            parent->layout()->removeWidget(view);
        view->hide();
    }
}

void StyleQuantities::updateSecondPriceViews(bool hasSecondPrice, bool printSecondPrice)
{
    // The removal comes first so that the loop below already sees the flag and keeps the views
    // hidden, whatever printSecondPrice says.
    if (!hasSecondPrice)
        removeSecondPriceViews();
    for (const auto &view : std::as_const(m_views.secondPriceValuesHideableViews))
        if (view)
            view->setVisible(printSecondPrice && !m_secondPriceViewsRemoved);
}

bool StyleQuantities::validateNumericInput(QLineEdit *field, TextRange range, const QString &replacement) const
{
    // Fields other than the three number fields are not restricted here.
    if (field != m_views.numberBrochuresTextField && field != m_views.secondPriceNumberBrochuresTextField &&
        field != m_views.numberHolderTextField)
        return true;
    // The whole text after the edit is judged, not the typed part alone: "3" typed at the end of
    // "12" is checked as "123". An edit that cannot be applied is refused.
    const auto proposed = EditFilters::replacingCharacters(field->text(), range, replacement);
    if (!proposed)
        return false;
    // Accepted before the formatter is asked, so that a field can be cleared; saveToOrder then
    // stores 0 for an empty main number.
    if (proposed->isEmpty())
        return true;
    return AppFormatter::shared().integerFormatter.number(*proposed).has_value();
}

// Needed after brochureTypeParameters changes, because the rows come from its list of quantities.
void StyleQuantities::reloadPickers()
{
    for (PickerView *picker : {m_views.selectorQuantity1Picker.data(), m_views.selectorQuantity2Picker.data(),
                               m_views.selectorHolderPicker.data()})
        picker->reloadAllComponents();
}

void StyleQuantities::restoreFromOrder(const BrochureIntermediateData &order)
{
    // The numbers count as known only when the order has languages as well, the same condition
    // under which saveToOrder writes them. Otherwise both are restored as 0.
    const bool numbersKnown = order.selectedLanguageIdentifiers && order.selectedNumberOfBrochures;
    const qint64 main = numbersKnown ? order.selectedNumberOfBrochures->main : 0;
    const qint64 second = numbersKnown ? order.selectedNumberOfBrochures->secondary.value_or(0) : 0;
    const qint64 holders = order.menuHolderQuantity.value_or(0);
    const QList<qint64> values = range();
    if (!picksQuantity()) {
        m_views.numberBrochuresTextField->setText(integerText(main));
        m_views.secondPriceNumberBrochuresTextField->setText(integerText(second));
        m_views.numberHolderTextField->setText(integerText(holders));
    } else {
        auto choose = [&values](PickerView *picker, qint64 value) {
            // With the values 50, 100, 200, the number 100 selects row 1. A number not in the
            // list, such as 75, leaves the picker on the row it had.
            const qsizetype row = values.indexOf(value);
            if (row >= 0)
                picker->selectRow(int(row), 0);
        };
        choose(m_views.selectorQuantity1Picker, main);
        choose(m_views.selectorQuantity2Picker, second);
        choose(m_views.selectorHolderPicker, holders);
    }
    // In picker mode this is where the hidden fields get the order's numbers too. A missing second
    // number leaves its field untouched.
    if (numbersKnown) {
        m_views.numberBrochuresTextField->setText(integerText(main));
        if (order.selectedNumberOfBrochures->secondary)
            m_views.secondPriceNumberBrochuresTextField->setText(integerText(*order.selectedNumberOfBrochures->secondary));
        m_views.numberHolderTextField->setText(integerText(holders));
    }
}

// Reads the same inputs that updateQuantityInputs shows. It also changes the screen: it hides the
// holder stack or removes the second-price views when the order has no use for them.
void StyleQuantities::saveToOrder(BrochureIntermediateData &order)
{
    const QList<qint64> values = range();
    qint64 main = 0;
    if (picksQuantity())
        main = valueAtSelectedRow(values, m_views.selectorQuantity1Picker).value_or(0);
    else
        main = integerOf(m_views.numberBrochuresTextField).value_or(0);

    // Unlike the main number, this one is not replaced by 0: it stays empty when no second price
    // is selected or the input gives no value.
    std::optional<qint64> second;
    if (!order.selectedSecondPriceType()) {
        removeSecondPriceViews();
    } else if (picksQuantity()) {
        second = valueAtSelectedRow(values, m_views.selectorQuantity2Picker);
    } else {
        second = integerOf(m_views.secondPriceNumberBrochuresTextField);
    }

    // Stays empty for a kind without a menu holder, which keeps "not offered" apart from a
    // quantity of 0.
    std::optional<qint64> holders;
    if (!brochureTypeParameters || !brochureTypeParameters->withMenuHolder) {
        m_views.unitsHolderStackView->hide();
    } else if (picksQuantity()) {
        holders = valueAtSelectedRow(values, m_views.selectorHolderPicker).value_or(0);
    } else {
        holders = integerOf(m_views.numberHolderTextField).value_or(0);
    }

    // Without chosen languages the brochure numbers already in the order are kept, while the
    // holder quantity is overwritten in either case.
    if (order.selectedLanguageIdentifiers)
        order.selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{main, second};
    order.menuHolderQuantity = holders;
}

// --- pickers -------------------------------------------------------------------------

int StyleQuantities::numberOfRowsInComponent(PickerView *, int)
{
    return int(range().size());
}

QString StyleQuantities::titleForRow(PickerView *, int row, int)
{
    const QList<qint64> values = range();
    // Plain digits, not the shared formatter that integerText uses for the fields; a row outside
    // the list gets an empty title.
    return row >= 0 && row < values.size() ? QString::number(values.at(row)) : QString();
}

QWidget *StyleQuantities::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // A view offered for reuse is taken only if it is a label; otherwise a new one is made.
    if (auto *label = qobject_cast<QLabel *>(reusing)) {
        label->setText(titleForRow(picker, row, component));
        return label;
    }
    return ContentViews::pickerRowLabel(titleForRow(picker, row, component));
}
