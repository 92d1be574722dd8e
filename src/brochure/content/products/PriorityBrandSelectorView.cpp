/*
 * Lays three groups side by side (two mode buttons, a name search, a property picker) and turns
 * each click or picked row into an applyFilters() call on the delegate. The call carries no filter
 * values: the delegate has to read them back from the bar, so the bar's own state must be up to
 * date before it is made. The picker's rows are worked out from the shared session at each
 * question instead of being stored, so they follow the section that is open. Without a delegate,
 * only the mode and the look of the buttons change.
 */
#include "brochure/content/products/PriorityBrandSelectorView.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "session/AppSingleton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The row gets its layout here, so callers can add their widgets through row->layout() without a
// null check. The zero margins keep the nested rows flush with the bar.
QWidget *makePriorityRow(QWidget *parent, const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

QPushButton *makeFilterButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setMinimumHeight(SharedStyle::fingerSize);
    return button;
}

// A style sheet rule on a dynamic property is not evaluated again when the property changes.
// Unpolishing and polishing the button makes the style match the rule anew; without it the old
// colour would stay.
void setSelected(QPushButton *button, bool selected)
{
    if (!button)
        return;
    button->setProperty("selected", selected);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

}

PriorityBrandSelectorView::PriorityBrandSelectorView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    filterButtonsStack = makePriorityRow(this, QStringLiteral("filterButtonsStack"));
    filterAllButton = makeFilterButton(QStringLiteral("Todas las marcas"), filterButtonsStack);
    filterAllButton->setObjectName(QStringLiteral("filterAllButton"));
    filterPriorityButton = makeFilterButton(QStringLiteral("Marcas preferentes"), filterButtonsStack);
    filterPriorityButton->setObjectName(QStringLiteral("filterPriorityButton"));
    filterButtonsStack->layout()->addWidget(filterAllButton);
    filterButtonsStack->layout()->addWidget(filterPriorityButton);

    searchStack = makePriorityRow(this, QStringLiteral("searchStack"));
    searchBrandTextField = new RoundedUITextField(searchStack);
    searchBrandTextField->setObjectName(QStringLiteral("searchBrandTextField"));
    searchBrandTextField->setPlaceholderText(QStringLiteral("Buscar marca"));
    // The placeholder goes once the person types: a screen reader keeps the field's name.
    searchBrandTextField->setAccessibleName(searchBrandTextField->placeholderText());
    searchBrandTextField->setMinimumHeight(SharedStyle::fingerSize);
    searchButton = makeFilterButton(QStringLiteral("Buscar"), searchStack);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchStack->layout()->addWidget(searchBrandTextField);
    searchStack->layout()->addWidget(searchButton);

    propertyStack = makePriorityRow(this, QStringLiteral("propertyStack"));
    propertyStack->layout()->addWidget(new QLabel(QStringLiteral("Propiedad"), propertyStack));
    propertyPicker = new PickerView(propertyStack);
    propertyPicker->setObjectName(QStringLiteral("propertyPicker"));
    propertyPicker->setFixedHeight(80);
    propertyPicker->setMinimumWidth(180);
    propertyStack->layout()->addWidget(propertyPicker);

    layout->addWidget(filterButtonsStack);
    layout->addWidget(searchStack, 1);
    layout->addWidget(propertyStack);

    // The chosen case wears the selection colour, as a one-point fill of it would.
    const QColor green = SharedStyle::highlightGreen();
    // Set on the bar, the sheet reaches its child widgets too. The first rule matches the
    // "selected" property that setSelected() writes, so the two names must change together.
    setStyleSheet(QStringLiteral("QPushButton[selected=\"true\"] { background-color: %1; color: black; }"
                                 "QLabel { color: white; }"
                                 "QListWidget { background: #2A2A2A; border: none; }")
                      .arg(green.name()));

    connect(filterAllButton, &QPushButton::clicked, this, [this] { allProductsAction(); });
    connect(filterPriorityButton, &QPushButton::clicked, this, [this] { priorityProductsAction(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { searchBrandNameBtn(); });
}

void PriorityBrandSelectorView::allProductsAction()
{
    // A second click on the mode in force stops here and does not make the delegate filter again.
    if (m_appliedFilter == Filter::all)
        return;
    m_appliedFilter = Filter::all;
    updateFilterButtons(Filter::all);
    if (delegate)
        delegate->applyFilters();
}

void PriorityBrandSelectorView::priorityProductsAction()
{
    if (m_appliedFilter == Filter::priority)
        return;
    // Stored before the delegate is called, because applyFilters() takes no argument and
    // appliedFilter() must already give the new mode.
    m_appliedFilter = Filter::priority;
    updateFilterButtons(Filter::priority);
    if (delegate)
        delegate->applyFilters();
}

// Marks the buttons without touching m_appliedFilter or calling the delegate. The constructor
// leaves both unmarked, and allProductsAction() returns early in the starting mode, so the first
// marking needs a direct call to this method.
void PriorityBrandSelectorView::updateFilterButtons(Filter filter)
{
    setSelected(filterAllButton, filter == Filter::all);
    setSelected(filterPriorityButton, filter == Filter::priority);
}

// Has no early return, unlike the mode buttons: the bar does not remember the text last searched
// for, so each click asks for a new filtering.
void PriorityBrandSelectorView::searchBrandNameBtn()
{
    if (delegate)
        delegate->applyFilters();
}

QList<Brochures::BrandProperty> PriorityBrandSelectorView::brandPropertiesOfCurrentKind()
{
    const AppSingleton &session = AppSingleton::shared();
    if (!session.applicationInformation || !session.applicationInformation->brochures || !session.actualSection)
        return {};
    const std::optional<BrochureType> kind = session.actualSection->brochureType();
    const Brochures &brochures = *session.applicationInformation->brochures;
    const std::optional<Brochures::Type> type = kind ? brochures.type(*kind) : std::nullopt;
    if (!type)
        return {};
    return ProductListRules::forApplication(brochures.brandProperties, type->applicationFather);
}

int PriorityBrandSelectorView::numberOfComponents(PickerView *)
{
    return 1;
}

int PriorityBrandSelectorView::numberOfRowsInComponent(PickerView *, int)
{
    return int(brandPropertiesOfCurrentKind().size()) + 1;
}

QString PriorityBrandSelectorView::titleForRow(PickerView *, int row, int)
{
    if (row == 0)
        return QStringLiteral("Todos");
    const QList<Brochures::BrandProperty> properties = brandPropertiesOfCurrentKind();
    return row - 1 < properties.size() ? properties.at(row - 1).name : QString();
}

QWidget *PriorityBrandSelectorView::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // The cast gives null both for no widget and for one that is not a label; only then is a new
    // label made.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

// The row is not passed on, so the delegate has to ask the picker which one is current.
void PriorityBrandSelectorView::didSelectRow(PickerView *, int, int)
{
    if (delegate)
        delegate->applyFilters();
}
