/*
 * Builds the header band and the row of a drinks table and turns what happens in their text fields
 * into callbacks. watchField puts a field under an event filter, which reports focus and the
 * return key, and a validator, which asks the virtual textFieldShouldChange about the text an edit
 * would leave. setCategory and setProduct store the entry on show, and its identifier goes out
 * with a later edit or delete, so nothing is reported before an entry is set. A price field
 * changes form with focus: currency text at rest, a plain number while it is edited.
 */
#include "brochure/prices/drinks/BeveragesTableViewCell.h"

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/SharedStyle.h"
#include "core/base/AppFormatter.h"
#include "model/catalogue/Validations.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Judges the whole text an edit would leave, so a paste is judged like typing.
class CellEditValidator : public QValidator {
public:
    // The field becomes the validator's parent, so the validator is deleted along with it and
    // needs no other owner.
    CellEditValidator(const BeveragesTextCell *cell, QLineEdit *field) : QValidator(field), m_cell(cell), m_field(field)
    {
    }
    // Answers Acceptable or Invalid and never Intermediate, so QLineEdit drops a refused edit at
    // once and the field keeps its former text.
    State validate(QString &input, int &) const override
    {
        return m_cell->textFieldShouldChange(m_field, input) ? Acceptable : Invalid;
    }

private:
    const BeveragesTextCell *m_cell;
    QLineEdit *m_field;
};

// An absent price is formatted as 0.0, so setProduct needs no separate case for a missing entry or
// price.
QString currencyText(const std::optional<double> &price)
{
    return AppFormatter::shared().currencyFormatter.string(price.value_or(0.0));
}

// Leaves the field without validator or event filter; the constructors pass it to watchField
// afterwards.
QLineEdit *makeField(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    return field;
}

// Shared by header and row so that their columns meet. A row's description starts at 8 (margin) +
// 200 + 8 + 110 + 8 = 334; the header's title is 200 + 110 + 8 = 318 wide, so its description
// starts at 8 + 318 + 8 = 334 too.
constexpr int nameColumnWidth = 200;
constexpr int formatColumnWidth = 110;
constexpr int columnSpacing = 8;

QPushButton *makeDeleteButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("✕"), parent);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setToolTip(QStringLiteral("Quitar"));
    button->setFlat(true);
    // A finger wide, though it draws only the cross; as high as its row or band lets it.
    button->setFixedWidth(SharedStyle::fingerSize);
    // The visible text is just a cross, so screen readers are given a word.
    button->setAccessibleName(QStringLiteral("Quitar"));
    return button;
}

} // namespace

// --- shared edit hooks ----------------------------------------------------------------

BeveragesTextCell::BeveragesTextCell(QWidget *parent) : TableViewCell(parent)
{
    // Header and row show labels of their own. A hidden widget takes no room in a Qt layout, so
    // their columns start right at the margin.
    textLabel()->hide();
}

void BeveragesTextCell::watchField(QLineEdit *field)
{
    field->installEventFilter(this);
    // The validator judges what a person enters. Text put in with setText is not refused by it, so
    // setProduct can show a currency text whatever the number check would say.
    field->setValidator(new CellEditValidator(this, field));
}

// Runs ahead of the field's own handling. Focus events are noted and passed on, so the field still
// handles them itself; the return key is consumed.
bool BeveragesTextCell::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return TableViewCell::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        textFieldDidBeginEditing(field);
        break;
    case QEvent::FocusOut:
        textFieldDidEndEditing(field);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            textFieldShouldReturn(field);
            // Consumed even when there is no next field, so QLineEdit does not emit returnPressed
            // for it. The edit is reported on focus out instead.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TableViewCell::eventFilter(watched, event);
}

bool BeveragesTextCell::fitsDescriptionLimit(const QString &newText) const
{
    // Judged on the text the edit leaves, also when the field was empty: a paste into
    // an empty field never passes the limit.
    return !descriptionLimitLength || Validations::fitsLimit(newText, *descriptionLimitLength);
}

// Pays no heed to which field is asking: the text is held to the description limit. The header
// uses this rule as it stands; the row overrides it for its prices.
bool BeveragesTextCell::textFieldShouldChange(QLineEdit *, const QString &newText) const
{
    return fitsDescriptionLimit(newText);
}

void BeveragesTextCell::textFieldDidBeginEditing(QLineEdit *field)
{
    // The cast gives null when no screen is set or the screen is of another kind, and the focus is
    // then not recorded.
    if (auto *form = qobject_cast<FormKeyboardViewController *>(parentScreen.data()))
        form->activeTextInput = field;
}

bool BeveragesTextCell::textFieldShouldReturn(QLineEdit *field)
{
    // A cell that was given no screen looks for the next field in its whole window.
    QWidget *screen = parentScreen ? static_cast<QWidget *>(parentScreen.data()) : window();
    return Alerts::focusNextTextField(screen, field);
}

// --- header ---------------------------------------------------------------------------

BeveragesTableViewCellHeader::BeveragesTableViewCellHeader(QWidget *parent) : BeveragesTextCell(parent)
{
    setObjectName(reuseIdentifier());
    // Relies on the base constructor having set a QHBoxLayout, which is extended here rather than
    // replaced.
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    row->setSpacing(columnSpacing);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    descriptionTextField = makeField(this, "descriptionTextField", QStringLiteral("Descripción de la categoría"));
    deleteButton = makeDeleteButton(this);
    row->setContentsMargins(8, 2, 8, 2);
    // The description lines up with the rows' descriptions below it.
    titleLabel->setFixedWidth(nameColumnWidth + formatColumnWidth + columnSpacing);
    row->addWidget(titleLabel);
    row->addWidget(descriptionTextField, 1);
    row->addWidget(deleteButton);
    setMinimumHeight(0);
    // Without this the band would not paint the Window colour set just below.
    setAutoFillBackground(true);
    QPalette shade = palette();
    // A category's band is raised as a panel is, under the app's white text.
    shade.setColor(QPalette::Window, SharedStyle::panelColor());
    setPalette(shade);
    watchField(descriptionTextField);
    connect(deleteButton, &QPushButton::clicked, this, &BeveragesTableViewCellHeader::deleteCategoryAction);
}

// A null category empties both texts and, through m_category, silences the edit and delete
// callbacks.
void BeveragesTableViewCellHeader::setCategory(const BrochureIntermediateData::BeverageRef &category)
{
    m_category = category;
    titleLabel->setText(category ? category->name : QString());
    descriptionTextField->setText(category ? category->description.value_or(QString()) : QString());
}

void BeveragesTableViewCellHeader::deleteCategoryAction()
{
    if (deleteButtonDelegateMethod && m_category)
        deleteButtonDelegateMethod(m_category->identifier);
}

void BeveragesTableViewCellHeader::textFieldDidEndEditing(QLineEdit *field)
{
    // Reports the text when focus leaves, changed or not, since nothing here compares it with the
    // stored description.
    if (field == descriptionTextField && modifyDescriptionDelegateMethod && m_category)
        modifyDescriptionDelegateMethod(m_category->identifier, field->text());
}

// --- row ------------------------------------------------------------------------------

BeveragesTableViewCell::BeveragesTableViewCell(QWidget *parent) : BeveragesTextCell(parent)
{
    setObjectName(reuseIdentifier());
    auto *outer = qobject_cast<QHBoxLayout *>(layout());
    outer->setContentsMargins(8, 2, 8, 2);
    wholeCellStackView = new QWidget(this);
    wholeCellStackView->setObjectName(QStringLiteral("wholeCellStackView"));
    auto *row = new QHBoxLayout(wholeCellStackView);
    // No margins here, so the outer layout's 8 and 2 are the ones that count in the column
    // positions.
    row->setContentsMargins(0, 0, 0, 0);
    nameLabel = new QLabel(wholeCellStackView);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    formatLabel = new QLabel(wholeCellStackView);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    descriptionTextField = makeField(wholeCellStackView, "descriptionTextField", QStringLiteral("Descripción"));
    firstPriceCurrencyTextField = makeField(wholeCellStackView, "firstPriceCurrencyTextField", QString());
    secondaryPriceCurrencyTextField = makeField(wholeCellStackView, "secondaryPriceCurrencyTextField", QString());
    // Equal fixed widths keep the price columns straight; the description is the one widget in the
    // row that stretches.
    for (QLineEdit *price : {firstPriceCurrencyTextField.data(), secondaryPriceCurrencyTextField.data()}) {
        price->setAlignment(Qt::AlignRight);
        price->setFixedWidth(90);
    }
    // A hidden second price keeps its place, so the columns of every row line up.
    QSizePolicy keepPlace = secondaryPriceCurrencyTextField->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    secondaryPriceCurrencyTextField->setSizePolicy(keepPlace);
    nameLabel->setFixedWidth(nameColumnWidth);
    formatLabel->setFixedWidth(formatColumnWidth);
    row->setSpacing(columnSpacing);
    deleteButton = makeDeleteButton(wholeCellStackView);
    row->addWidget(nameLabel);
    row->addWidget(formatLabel);
    row->addWidget(descriptionTextField, 1);
    row->addWidget(firstPriceCurrencyTextField);
    row->addWidget(secondaryPriceCurrencyTextField);
    row->addWidget(deleteButton);
    outer->addWidget(wholeCellStackView, 1);
    setMinimumHeight(36);
    watchField(descriptionTextField);
    watchField(firstPriceCurrencyTextField);
    watchField(secondaryPriceCurrencyTextField);
    connect(deleteButton, &QPushButton::clicked, this, &BeveragesTableViewCell::deleteButtonWasClicked);
}

void BeveragesTableViewCell::setProduct(const BrochureIntermediateData::BeverageRef &product)
{
    // The callbacks take identifier and format name from here, so an edit in a reused cell goes to
    // the entry now shown.
    m_product = product;
    nameLabel->setText(product ? product->name : QString());
    formatLabel->setText(product ? product->formatName.value_or(QString()) : QString());
    descriptionTextField->setText(product ? product->description.value_or(QString()) : QString());
    firstPriceCurrencyTextField->setText(currencyText(product ? product->price1 : std::nullopt));
    if (secondaryPriceCurrencyTextField)
        secondaryPriceCurrencyTextField->setText(currencyText(product ? product->price2 : std::nullopt));
}

void BeveragesTableViewCell::deleteButtonWasClicked()
{
    if (deleteButtonDelegateMethod && m_product)
        deleteButtonDelegateMethod(m_product->identifier, m_product->formatName);
}

bool BeveragesTableViewCell::textFieldShouldChange(QLineEdit *field, const QString &newText) const
{
    // Empty text passes so that a price can be cleared before a new one is typed. The text is
    // judged after each keystroke: to type "2,5", the parser must accept "2" and "2," as well.
    if (field == firstPriceCurrencyTextField || field == secondaryPriceCurrencyTextField)
        return newText.isEmpty() || AppFormatter::shared().numberFormatter.number(newText).has_value();
    if (field == descriptionTextField)
        return fitsDescriptionLimit(newText);
    return true;
}

void BeveragesTableViewCell::textFieldDidBeginEditing(QLineEdit *field)
{
    // Called first, so that price and description fields alike are recorded as the active input
    // before the early returns below.
    BeveragesTextCell::textFieldDidBeginEditing(field);
    if (field != firstPriceCurrencyTextField && field != secondaryPriceCurrencyTextField)
        return;
    if (field->text().isEmpty())
        return;
    // The person edits a plain decimal number ("2,5"), not the currency form.
    if (const std::optional<double> value = AppFormatter::shared().currencyFormatter.number(field->text()))
        field->setText(AppFormatter::shared().numberFormatter.string(*value));
}

void BeveragesTableViewCell::textFieldDidEndEditing(QLineEdit *field)
{
    const bool first = field == firstPriceCurrencyTextField;
    if (first || field == secondaryPriceCurrencyTextField) {
        // Parsed as a plain number, the form textFieldDidBeginEditing put there. Text that does
        // not parse ends the method: no price is reported and the field stays as typed.
        const std::optional<double> value = AppFormatter::shared().numberFormatter.number(field->text());
        if (!value)
            return;
        // With "2,5" in the first field of a format row, the callback gets first = true and 2.5,
        // and the field then goes back to the currency form. An entry without a format name
        // reports nothing, yet its text is reformatted all the same.
        if (modifyPriceDelegateMethod && m_product && m_product->formatName)
            modifyPriceDelegateMethod(m_product->identifier, *m_product->formatName, first, *value);
        field->setText(AppFormatter::shared().currencyFormatter.string(*value));
        return;
    }
    if (field == descriptionTextField && descriptionButtonDelegateMethod && m_product)
        descriptionButtonDelegateMethod(m_product->identifier, field->text());
}

void BeveragesTableViewCell::hideEvent(QHideEvent *event)
{
    // Qt also sends a hide event when an ancestor is hidden, but isHidden is true only if this row
    // itself was. The tags therefore survive the whole screen being hidden and are cleared when
    // the row is put aside.
    if (isHidden()) {
        ViewTags::setTag(firstPriceCurrencyTextField, 0);
        ViewTags::setTag(secondaryPriceCurrencyTextField, 0);
    }
    BeveragesTextCell::hideEvent(event);
}
