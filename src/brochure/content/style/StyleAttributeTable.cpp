/*
 * Shows the current style's attributes as table rows and writes the answers to lists and text
 * fields straight into the shared order. One object serves as data source for the table and for
 * the pickers inside its rows; a view's tag holds the index of its attribute in the style's list,
 * which is how a picker or field finds its attribute again. Answers are matched by attribute id
 * and only entries already in the order are changed, so a list such as defaultAttributeValues()
 * builds has to be there before input can be stored. attach() has to come before the table is
 * shown.
 */
#include "brochure/content/style/StyleAttributeTable.h"

#include "app/shared/AttributeCells.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// A list attribute's choices in the order every row number stands for.
QList<Attribute::SortableElement> sortedValues(const Attribute &attribute)
{
    // Titles, selection and storing all go through this order. Indexing the raw values instead
    // could store the identifier of another choice than the one on screen.
    return attribute.sortedValues();
}

constexpr int pickerRowHeight = 114;
constexpr int otherRowHeight = 68;

// Both the height of a single row and the total height of the table come from here, so the two
// agree.
int rowHeight(const Attribute &attribute)
{
    return attribute.rowKind() == Attribute::RowKind::picker ? pickerRowHeight : otherRowHeight;
}
}

StyleAttributeTable::StyleAttributeTable(QObject *parent) : QObject(parent) {}

void StyleAttributeTable::attach(const Views &views, std::function<std::optional<Brochures::Style>()> currentStyle)
{
    m_views = views;
    m_currentStyle = std::move(currentStyle);
    TableView *table = m_views.attributeTable;
    // cellForRowAt() casts each dequeued cell to the class registered here without a check, so an
    // identifier and its class must be changed in both places.
    table->registerCell<AttributesTableViewCell>(QStringLiteral("attributeCell"));
    table->registerCell<PickerAttributeTableViewCell>(QStringLiteral("pickerAttributeCell"));
    table->registerCell<ImageAttributeTableViewCell>(QStringLiteral("imageAttributeCell"));
    table->dataSource = this;
    table->delegate = this;
}

QList<Attribute> StyleAttributeTable::attributesForCurrentStyle() const
{
    const auto style = m_currentStyle();
    return style ? style->attributesList : QList<Attribute>();
}

// Builds one blank answer per attribute, tied to the style's id. The list choice is left unset,
// which cellForRowAt() later turns into the first value. Without a style the result is empty.
QList<SaveBrochuresOrder::Menu::MenuStyleAttribute> StyleAttributeTable::defaultAttributeValues() const
{
    QList<SaveBrochuresOrder::Menu::MenuStyleAttribute> values;
    const auto style = m_currentStyle();
    if (!style)
        return values;
    for (const Attribute &attribute : style->attributesList) {
        SaveBrochuresOrder::Menu::MenuStyleAttribute value;
        value.attributeId = attribute.id;
        value.menuStyleId = style->id;
        value.value = QString();
        values.append(value);
    }
    return values;
}

void StyleAttributeTable::showAttributeTable()
{
    const QList<Attribute> attributes = attributesForCurrentStyle();
    if (attributes.isEmpty()) {
        m_views.attributeTableStackView->hide();
        return;
    }
    int height = 0;
    for (const Attribute &attribute : attributes)
        height += rowHeight(attribute);
    attributesConstrains = height;
    // The table is made tall enough for all its rows: one list and two text attributes give 114 +
    // 68 + 68 = 250, so a height of 254.
    m_views.attributeTable->setFixedHeight(attributesConstrains + 4);
    m_views.attributeTableStackView->show();
    // Building a list row also stores an answer, so a reload can change the order and not just the
    // screen.
    m_views.attributeTable->reloadData();
}

void StyleAttributeTable::hideAttributeTable()
{
    m_views.attributeTableStackView->hide();
}

void StyleAttributeTable::reloadData()
{
    m_views.attributeTable->reloadData();
}

// Tells this table's fields from others on the screen, whose tags would otherwise be read as
// attribute indexes.
bool StyleAttributeTable::holdsField(const QLineEdit *field) const
{
    return m_views.attributeTable && m_views.attributeTable->isAncestorOf(field);
}

// --- pickers and table -----------------------------------------------------------------

std::optional<Attribute> StyleAttributeTable::attributeForTag(int tag) const
{
    // A tag may outlive the style it was set for, so it is checked against the current list: with
    // 3 attributes, tags 0 to 2 are valid and 3 gives nullopt.
    const QList<Attribute> attributes = attributesForCurrentStyle();
    if (tag < 0 || tag >= attributes.size())
        return std::nullopt;
    return attributes.at(tag);
}

int StyleAttributeTable::numberOfRowsInComponent(PickerView *picker, int)
{
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    // Order does not matter for a count, so the unsorted values serve here.
    return attribute ? int(attribute->values.size()) : 0;
}

QString StyleAttributeTable::titleForRow(PickerView *picker, int row, int)
{
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    if (!attribute)
        return {};
    const auto values = sortedValues(*attribute);
    return row >= 0 && row < values.size() ? values.at(row).value : QString();
}

QWidget *StyleAttributeTable::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // An attribute's list values, each as a row label.
    if (auto *label = qobject_cast<QLabel *>(reusing)) {
        label->setText(titleForRow(picker, row, component));
        return label;
    }
    return ContentViews::pickerRowLabel(titleForRow(picker, row, component));
}

// Stores the identifier of the chosen value, not its row, so the answer does not depend on how the
// values are sorted. cellForRowAt() also calls this directly to store the row it selects.
void StyleAttributeTable::didSelectRow(PickerView *picker, int row, int)
{
    const QList<Attribute> attributes = attributesForCurrentStyle();
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    auto order = BrochureIntermediateData::shared();
    // Without an answer list in the order the choice is dropped; none is created here.
    if (!attribute || attributes.isEmpty() || !order->valuesMenuStyleAttributes)
        return;
    const auto values = sortedValues(*attribute);
    if (row < 0 || row >= values.size())
        return;
    // Entries are changed in place and none is added, so an attribute without an entry keeps no
    // answer.
    for (auto &answer : *order->valuesMenuStyleAttributes)
        if (answer.attributeId == attribute->id)
            answer.valueListId = values.at(row).identifier;
}

// --- attribute table ---------------------------------------------------------------

int StyleAttributeTable::numberOfRowsInSection(TableView *, int)
{
    return int(attributesForCurrentStyle().size());
}

std::optional<int> StyleAttributeTable::heightForRowAt(TableView *, const IndexPath &indexPath)
{
    const auto attribute = attributeForTag(indexPath.row);
    if (!attribute)
        return std::nullopt;
    return rowHeight(*attribute);
}

TableViewCell *StyleAttributeTable::cellForRowAt(TableView *tableView, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    const auto attribute = attributeForTag(row);
    // The table needs a cell even for a row with no attribute, so it gets a plain one that is not
    // filled in.
    if (!attribute)
        return tableView->dequeueReusableCell(QStringLiteral("attributeCell"), indexPath);
    const auto order = BrochureIntermediateData::shared();
    // Points into the order's own list, so it holds only while that list is neither replaced nor
    // resized. The didSelectRow() call below changes an entry without moving it.
    const SaveBrochuresOrder::Menu::MenuStyleAttribute *answer = nullptr;
    if (order->valuesMenuStyleAttributes) {
        for (const auto &candidate : std::as_const(*order->valuesMenuStyleAttributes)) {
            if (candidate.attributeId == attribute->id) {
                answer = &candidate;
                break;
            }
        }
    }

    switch (attribute->rowKind()) {
    case Attribute::RowKind::picker: {
        auto *cell = static_cast<PickerAttributeTableViewCell *>(
            tableView->dequeueReusableCell(QStringLiteral("pickerAttributeCell"), indexPath));
        cell->nameLabel->setText(attribute->name);
        PickerView *picker = cell->elementPickerView;
        // The tag has to be set before the reload, because the picker's callbacks use it to find
        // their attribute. A reused cell would otherwise list the values of its earlier row.
        ViewTags::setTag(picker, row);
        picker->dataSource = this;
        picker->delegate = this;
        picker->reloadAllComponents();
        // A missing answer is looked up as 0. When no value has the identifier sought, row 0 is
        // chosen: with values 12, 15 and 18, an answer of 15 selects row 1, while no answer
        // selects row 0 and stores 12.
        const qint64 value = answer && answer->valueListId ? *answer->valueListId : 0;
        const auto values = sortedValues(*attribute);
        int chosen = 0;
        for (int index = 0; index < values.size(); ++index) {
            if (values.at(index).identifier == value) {
                chosen = index;
                break;
            }
        }
        // A list without values has no row to select and nothing to store.
        if (!values.isEmpty()) {
            picker->selectRow(chosen, 0);
            // Showing the row stores its value, so an unanswered list holds its first one.
            didSelectRow(picker, chosen, 0);
        }
        return cell;
    }
    case Attribute::RowKind::image: {
        auto *cell = static_cast<ImageAttributeTableViewCell *>(
            tableView->dequeueReusableCell(QStringLiteral("imageAttributeCell"), indexPath));
        cell->nameLabel->setText(attribute->name);
        // All four views carry the row, so whichever of them is used leads back to the same
        // attribute.
        for (QWidget *view : {static_cast<QWidget *>(cell->imageLogo.data()),
                              static_cast<QWidget *>(cell->removeImageLogoButton.data()),
                              static_cast<QWidget *>(cell->attachLogoImageButton.data()),
                              static_cast<QWidget *>(cell->attachLogoLabel.data())})
            ViewTags::setTag(view, row);
        return cell;
    }
    // Text rows leave the switch and are filled in below.
    case Attribute::RowKind::text:
        break;
    }
    auto *cell =
        static_cast<AttributesTableViewCell *>(tableView->dequeueReusableCell(QStringLiteral("attributeCell"), indexPath));
    cell->nameLabel->setText(attribute->name);
    QLineEdit *field = cell->inputTextField;
    ViewTags::setTag(field, row);
    // Set even when there is no answer, since a reused cell still holds the text of its earlier
    // row.
    field->setText(answer && answer->value ? *answer->value : QString());
    // Cells are reused, so the field itself remembers that it is connected. Without this mark each
    // reuse would add a connection, and one press of Return would move the focus several times.
    if (!field->property("styleStepConnected").toBool()) {
        field->setProperty("styleStepConnected", true);
        connect(field, &QLineEdit::returnPressed, this, [this, field] {
            if (m_views.form)
                Alerts::focusNextTextField(m_views.form, field);
        });
    }
    return cell;
}

void StyleAttributeTable::fieldDidBeginEditing(QLineEdit *field)
{
    if (!holdsField(field))
        return;
    const int tag = ViewTags::tag(field);
    const QList<Attribute> attributes = attributesForCurrentStyle();
    // Tag 0 keeps the keyboard it has; the others get the decimal pad for a number.
    if (tag >= 1 && tag < attributes.size())
        field->setInputMethodHints(attributes.at(tag).isNumberInput() ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

// Typed text reaches the order only here, when editing ends, so a field still being edited must
// lose the focus before the order is read.
void StyleAttributeTable::fieldDidEndEditing(QLineEdit *field)
{
    if (!holdsField(field))
        return;
    const QList<Attribute> attributes = attributesForCurrentStyle();
    const int tag = ViewTags::tag(field);
    auto order = BrochureIntermediateData::shared();
    // The tag is checked against the current style's list, which may have changed since the row
    // was built; a tag outside it stores nothing.
    if (attributes.isEmpty() || tag < 0 || tag >= attributes.size() || !order->valuesMenuStyleAttributes)
        return;
    for (auto &answer : *order->valuesMenuStyleAttributes)
        if (answer.attributeId == attributes.at(tag).id)
            answer.value = field->text();
}
