// The rows of the event form: the point of sale, the address and the activation's own
// fields; what each field accepts while typing and where its text goes when it is left.

#include "activation/send/ActivationsSendViewController.h"

#include "activation/send/FormTableViewCell.h"

#include "app/kit/HexColor.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/RoundedUITextView.h"
#include "core/base/AppFormatter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Rows 0 to 4 are the customer's fields, row 5 is the address and the attributes begin at row 6. A
// customer field's row is also its tag, so codeTag and telephoneTag must agree with the cases in
// cellForRowAt() and writeBack().
constexpr int customerRows = 5;
constexpr int addressRow = 5;
constexpr int codeTag = 1;
constexpr int telephoneTag = 4;

// A whole number as the integer formatter reads it, and only when it fits the 64 bits
// the order sends; a longer run of digits would reach the server rounded.
std::optional<qint64> wholeNumber(const QString &text)
{
    if (!AppFormatter::shared().integerFormatter.number(text))
        return std::nullopt;
    // toLongLong() clears `fits` when the number is out of range: 9223372036854775807 still fits,
    // 9223372036854775808 does not.
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    return fits ? std::optional<qint64>(value) : std::nullopt;
}

// The empty text has to pass, or a field could not be cleared while typing; wholeNumber() alone
// refuses it.
bool followsWholeNumberRule(const QString &text)
{
    return text.isEmpty() || wholeNumber(text).has_value();
}

// There is no 64-bit limit here as there is for whole numbers, because a decimal stays text all
// the way into the order.
bool followsDecimalRule(const QString &text)
{
    return text.isEmpty() || AppFormatter::shared().numberFormatter.number(text).has_value();
}

// A missing or unreadable colour sets an empty style sheet, which also removes a colour that a
// reused cell still had.
void tintCaption(QLabel *label, const std::optional<QString> &colourText)
{
    const std::optional<QColor> colour = colourText ? colorWithHexString(*colourText) : std::nullopt;
    label->setStyleSheet(colour ? QStringLiteral("color: %1;").arg(colour->name()) : QString());
}
}

// With three attributes the table has 3 + 5 + 1 = 9 rows, the last one being for the address.
int ActivationsSendViewController::numberOfRowsInSection(TableView *, int)
{
    return int(attributesList.size()) + customerRows + 1;
}

// Fills a cell from the order and attributesToSend. A reused cell still carries another row's
// content, so caption, tag, hints and text are all set on each pass. A reload therefore shows what
// writeBack() has stored, not what a field held.
TableViewCell *ActivationsSendViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    const std::optional<QString> colour = selectedActivation ? selectedActivation->color : std::nullopt;
    const ActivationOrder::CustomerActivation customer =
        orderToSend ? orderToSend->customer : ActivationOrder::CustomerActivation{};
    // Must come before the cast below: this row has another cell type, and static_cast does not
    // check it.
    if (row == addressRow) {
        auto *cell = static_cast<AddressTableViewCell *>(
            table->dequeueReusableCell(AddressTableViewCell::reuseIdentifier(), indexPath));
        cell->fieldLabel->setText(QStringLiteral("Ubicación*"));
        tintCaption(cell->fieldLabel, colour);
        // The result of the latest search goes before the order's own address, which is shown when
        // nothing was searched, as with an order brought back to the form.
        cell->addressButton->setText(!locationString.isEmpty() ? locationString : customer.fullAddress);
        return cell;
    }
    auto *cell =
        static_cast<FormTableViewCell *>(table->dequeueReusableCell(FormTableViewCell::reuseIdentifier(), indexPath));
    RoundedUITextField *field = cell->fieldContentTextField;
    tintCaption(cell->fieldLabel, colour);
    QString captionText;
    QString text;
    Qt::InputMethodHints hints = Qt::ImhNone;
    int tag = row;
    switch (row) {
    case 0:
        captionText = QStringLiteral("Nombre del establecimiento*");
        text = customer.name;
        hints = Qt::ImhLatinOnly;
        break;
    case 1:
        captionText = QStringLiteral("Código cliente*");
        // A missing code is shown as an empty field, not as 0.
        text = customer.trosvikCode ? QString::number(*customer.trosvikCode) : QString();
        hints = Qt::ImhDigitsOnly;
        break;
    case 2:
        captionText = QStringLiteral("Nombre del contacto");
        text = customer.contact.value_or(QString());
        hints = Qt::ImhLatinOnly;
        break;
    case 3:
        captionText = QStringLiteral("Email");
        text = customer.email.value_or(QString());
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case 4:
        captionText = QStringLiteral("Teléfono");
        text = customer.telephone.value_or(QString());
        hints = Qt::ImhDigitsOnly;
        break;
    default: {
        // Row 6 gives index 0. A row past the list keeps empty texts and its row number as tag.
        const qsizetype index = row - (customerRows + 1);
        if (index < 0 || index >= attributesList.size())
            break;
        const Attribute &attribute = attributesList.at(index);
        captionText = attribute.name + (attribute.required ? QStringLiteral("*") : QString());
        const auto stored = attributesToSend.constFind(attribute.id);
        text = stored != attributesToSend.cend() ? displayedAttributeValue(attribute, *stored) : QString();
        hints = attribute.typeId == wholeNumberAttributeType ? Qt::ImhDigitsOnly
                : attribute.typeId == decimalAttributeType   ? Qt::ImhFormattedNumbersOnly
                                                             : Qt::ImhLatinOnly;
        tag = firstAttributeTag + int(index);
        break;
    }
    }
    cell->fieldLabel->setText(captionText);
    // The tag decides which rule shouldChangeText() applies and where writeBack() stores the text.
    // It is set before the text, so that the new content is not paired with the former row's tag.
    ViewTags::setTag(field, tag);
    field->setInputMethodHints(hints);
    field->setText(text);
    return cell;
}

// Undoes the replacement made in writeBack(): 2,5 is stored as 2.5 and comes back as 2,5. It works
// on a copy, so the stored text keeps its point.
QString ActivationsSendViewController::displayedAttributeValue(const Attribute &attribute, const QString &stored)
{
    // Decimals are kept with a point for the server and shown with the comma they were typed with.
    if (attribute.typeId == wholeNumberAttributeType || attribute.typeId == decimalAttributeType)
        return QString(stored).replace(QLatin1Char('.'), QLatin1Char(','));
    return stored;
}

// The pointer leads into attributesList and holds only until that list is replaced, as
// viewDidLoad() does. Tags outside the list give null, which callers must test for.
const ActivationsSendViewController::Attribute *ActivationsSendViewController::attributeForTag(int tag) const
{
    const qsizetype index = qsizetype(tag) - firstAttributeTag;
    if (index < 0 || index >= attributesList.size())
        return nullptr;
    return &attributesList.at(index);
}

// Tells the table's fields from others that have a tag too, such as the steward's. It relies on
// the field being a direct child of its cell.
bool ActivationsSendViewController::isRowField(const QLineEdit *field) const
{
    return field && attributesTableView && attributesTableView->isAncestorOf(field)
           && qobject_cast<FormTableViewCell *>(field->parentWidget());
}

bool ActivationsSendViewController::shouldChangeText(int tag, const QString &newText) const
{
    // Settled first, so that the steward's tag is not measured against the ranges below.
    if (tag == stewardTag)
        return true;
    // The telephone is stored as text but is held to the same whole number rule as the code.
    if (tag >= 0 && tag < firstAttributeTag)
        return (tag == codeTag || tag == telephoneTag) ? followsWholeNumberRule(newText) : true;
    const Attribute *attribute = attributeForTag(tag);
    if (!attribute)
        return true;
    if (attribute->typeId == wholeNumberAttributeType)
        return followsWholeNumberRule(newText);
    if (attribute->typeId == decimalAttributeType)
        return followsDecimalRule(newText);
    return true;
}

void ActivationsSendViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
    // The steward field sits below the table: the whole screen moves for it.
    useScrollView = field != stewardTextField;
}

void ActivationsSendViewController::textViewDidBeginEditing(QWidget *textView)
{
    activeTextInput = textView;
    useScrollView = textView != commentaryTextView && textView != localInformationTextField;
}

void ActivationsSendViewController::textFieldDidEndEditing(QLineEdit *field)
{
    // Set while endEditing() clears the focus, after it has made this very call itself.
    if (m_endingEditing)
        return;
    // Another input may already have made itself the active one, so a field clears only its own
    // entry.
    if (activeTextInput == field)
        activeTextInput = nullptr;
    writeBack(field);
}

void ActivationsSendViewController::writeBack(QLineEdit *field)
{
    // The steward's text is not kept here; saveFormToOrder() reads it from its field.
    if (field == stewardTextField || !isRowField(field) || !orderToSend)
        return;
    const int tag = ViewTags::tag(field);
    const QString text = field->text();
    ActivationOrder::CustomerActivation &customer = orderToSend->customer;
    switch (tag) {
    case 0:
        customer.name = text;
        return;
    case 1:
        // An emptied field clears the code.
        customer.trosvikCode = wholeNumber(text);
        return;
    case 2:
        customer.contact = text;
        return;
    case 3:
        customer.email = text;
        return;
    case 4:
        customer.telephone = text;
        return;
    default:
        break;
    }
    const Attribute *attribute = attributeForTag(tag);
    if (!attribute)
        return;
    // An emptied field keeps its entry with an empty text, which activationOrderErrors() counts as
    // missing when the attribute is required.
    attributesToSend.insert(attribute->id, attribute->typeId == decimalAttributeType
                                               ? QString(text).replace(QLatin1Char(','), QLatin1Char('.'))
                                               : text);
    // The format is checked after the text is stored, and on the text as typed, with its comma;
    // the alert does not take the value back.
    if (attribute->fieldValidation)
        checkFieldFormat(*attribute, text);
}

bool ActivationsSendViewController::checkFieldFormat(const Attribute &attribute, const QString &text)
{
    const bool fits = attribute.acceptsValue(text);
    if (!fits)
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   attribute.invalidValueMessage());
    return fits;
}

bool ActivationsSendViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}
