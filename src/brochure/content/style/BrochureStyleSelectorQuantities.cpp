// The quantities, the brand QR codes and the attribute table of the style step.
#include "brochure/content/style/BrochureStyleSelectorViewController.h"

#include "app/shared/SharedImages.h"
#include "brochure/content/style/AttributeCells.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppFormatter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Whether the picker's rows are list values of an attribute (every picker but the
// named ones is).
QList<Attribute::SortableElement> sortedValues(const Attribute &attribute)
{
    // Picker rows are indexes into this order. titleForRow, didSelectRow and makeAttributeCell
    // must all read it, or a chosen row would store the identifier of another value.
    return attribute.sortedValues();
}
}

// --- quantities --------------------------------------------------------------------

void BrochureStyleSelectorViewController::configureQuantityLabels(BrochureType brochureType)
{
    // A range of allowed quantities means choosing from pickers. Without parameters, or with an
    // empty range, the text fields are shown instead.
    const QList<qint64> range = brochureTypeParameters ? brochureTypeParameters->rangeOrderQuantity : QList<qint64>();
    updateQuantityInputs(!range.isEmpty());
    if (brochureTypeParameters) {
        if (brochureTypeParameters->checkUnitsNumber) {
            const QString limits = brochureTypeParameters->orderQuantityLimitsText();
            // A group of labels may be absent and a label in it may be null, so both are checked
            // before the text is set.
            for (const auto *labels : {&minimumAndMaximumNumberOfBrochureLabel, &minimumAndMaximumNumberOfHolderLabel})
                if (*labels)
                    for (const auto &label : std::as_const(**labels))
                        if (label)
                            label->setText(limits);
        } else {
            numberOfBrochuresStackView->hide();
        }
    }
    if (!brochure)
        return;
    // The range and the limits above come from brochureTypeParameters; the second price and its
    // printing are read from the catalogue's entry for the type, looked up here by id.
    const Brochures::Type *type = nullptr;
    for (const auto &candidate : brochure->types) {
        if (candidate.id == brochureType) {
            type = &candidate;
            break;
        }
    }
    // For a type that is not in the catalogue, or has no parameters, the second-price views and
    // the two labels keep what they had.
    if (!type || !type->parameters)
        return;
    // Both are needed: the type must allow a second price and the order must have a second price
    // type chosen. Either one alone counts as no second price.
    const bool hasSecondPrice =
        type->isSecondBrochuresPriceAllowed && BrochureIntermediateData::shared()->selectedSecondPriceType().has_value();
    updateSecondPriceViews(hasSecondPrice, type->parameters->printSecondPrice);
    QString noun = QStringLiteral("cartas");
    if (brochureType == BrochureType::mantel)
        noun = QStringLiteral("manteles");
    else if (brochureType == BrochureType::chalkboard)
        noun = QStringLiteral("pizarras");
    // For a mantel the labels read "Nº de manteles" and "Nº de manteles 2º PVP recomendado*"; a
    // type not named above gets "cartas".
    numberOfBrochuresLabel->setText(QStringLiteral("Nº de ") + noun);
    numberOfBrochuresSecondLabel->setText(QStringLiteral("Nº de ") + noun + QStringLiteral(" 2º PVP recomendado*"));
}

// Fields and pickers are two forms of the same three quantities, so one group is shown exactly
// when the other is hidden. The casts give the different widget classes one common type for the
// loop.
void BrochureStyleSelectorViewController::updateQuantityInputs(bool usePickers)
{
    for (QWidget *field : {static_cast<QWidget *>(numberBrochuresTextField.data()),
                           static_cast<QWidget *>(numberHolderTextField.data()),
                           static_cast<QWidget *>(secondPriceNumberBrochuresTextField.data())})
        if (field)
            field->setVisible(!usePickers);
    for (QWidget *picker : {static_cast<QWidget *>(selectorQuantity1Picker.data()),
                            static_cast<QWidget *>(selectorQuantity2Picker.data()),
                            static_cast<QWidget *>(selectorHolderPicker.data())})
        if (picker)
            picker->setVisible(usePickers);
}

void BrochureStyleSelectorViewController::removeSecondPriceViews()
{
    // Set before the check for views, so the removal is remembered even when there are none yet.
    // updateSecondPriceViews reads it and keeps removed views hidden.
    m_secondPriceViewsRemoved = true;
    if (!secondPriceValuesHideableViews)
        return;
    for (const auto &view : std::as_const(*secondPriceValuesHideableViews)) {
        if (!view)
            continue;
        // Out of its stack and out of sight; its fields stay for the code that reads them.
        if (QWidget *parent = view->parentWidget(); parent && parent->layout())
            parent->layout()->removeWidget(view);
        // Taking a widget out of a layout neither hides nor deletes it: it would stay painted at
        // its last place over the others.
        view->hide();
    }
}

// The removal must come first, because the flag it sets decides the visibility below. With no
// second price but printSecondPrice true, the flag becomes true and the views stay hidden.
void BrochureStyleSelectorViewController::updateSecondPriceViews(bool hasSecondPrice, bool printSecondPrice)
{
    if (!hasSecondPrice)
        removeSecondPriceViews();
    if (!secondPriceValuesHideableViews)
        return;
    for (const auto &view : std::as_const(*secondPriceValuesHideableViews))
        if (view)
            view->setVisible(printSecondPrice && !m_secondPriceViewsRemoved);
}

// Tells whether an edit may go into the field. The whole text that would result is tested, not
// just the typed part: "5" put after "12" is judged as "125". Fields other than the three
// quantities accept anything.
bool BrochureStyleSelectorViewController::validateNumericInput(QLineEdit *field, TextRange range, const QString &replacement)
{
    if (field != numberBrochuresTextField && field != secondPriceNumberBrochuresTextField && field != numberHolderTextField)
        return true;
    const auto proposed = EditFilters::replacingCharacters(field->text(), range, replacement);
    if (!proposed)
        return false;
    // Accepted before the number test, so that a field can be cleared and filled again.
    if (proposed->isEmpty())
        return true;
    return AppFormatter::shared().integerFormatter.number(*proposed).has_value();
}

// --- brand QR codes ----------------------------------------------------------------

void BrochureStyleSelectorViewController::updateBrandQrSection(std::optional<qint64> typeId)
{
    // A missing type counts as 0, which matches none of the three sections: all of them are hidden
    // and no carousel moves.
    const qint64 type = typeId.value_or(0);
    for (QWidget *view : {static_cast<QWidget *>(brandQrQuantityTablePicker.data()),
                          static_cast<QWidget *>(brandQrQuantityDoorPicker.data()),
                          static_cast<QWidget *>(brandQrQuantityTableLabel.data()),
                          static_cast<QWidget *>(brandQrQuantityDoorLabel.data()),
                          static_cast<QWidget *>(brandQrCarousel.data())})
        view->setVisible(type == 1);
    for (QWidget *view : {static_cast<QWidget *>(brandQrQuantityTacoPicker.data()),
                          static_cast<QWidget *>(brandQrQuantityTacoLabel.data()),
                          static_cast<QWidget *>(brandQrTacoCarousel.data())})
        view->setVisible(type == 2);
    for (QWidget *view : {static_cast<QWidget *>(brandQrQuantityMetaPicker.data()),
                          static_cast<QWidget *>(brandQrQuantityMetaLabel.data()),
                          static_cast<QWidget *>(brandQrMetaCarousel.data())})
        view->setVisible(type == 3);
    // The section now shown takes over the position of another carousel: types 3 and 2 follow
    // brandQrCarousel, type 1 follows brandQrTacoCarousel. With brandQrCarousel at item 2,
    // choosing type 2 scrolls the taco carousel to item 2.
    if (type == 3)
        brandQrMetaCarousel->scrollToItemAtIndex(brandQrCarousel->currentItemIndex(), true);
    else if (type == 2)
        brandQrTacoCarousel->scrollToItemAtIndex(brandQrCarousel->currentItemIndex(), true);
    else if (type == 1)
        brandQrCarousel->scrollToItemAtIndex(brandQrTacoCarousel->currentItemIndex(), true);
}

// Ties each of the four quantity pickers to its subtype, whose values are the picker's rows.
// Callers must handle an empty result: numberOfRowsInComponent then gives 0 rows and titleForRow
// an empty title.
std::optional<Brochures::BrandQrSubtype>
BrochureStyleSelectorViewController::subtypeOfQuantityPicker(const PickerView *picker) const
{
    if (picker == brandQrQuantityTablePicker)
        return brandQrSubtypeMesa;
    if (picker == brandQrQuantityDoorPicker)
        return brandQrSubtypePuerta;
    if (picker == brandQrQuantityTacoPicker)
        return brandQrSubtypeTaco;
    if (picker == brandQrQuantityMetaPicker)
        return brandQrSubtypeMeta;
    return std::nullopt;
}

// --- pickers -----------------------------------------------------------------------

bool BrochureStyleSelectorViewController::isLogoPicker(const PickerView *picker) const
{
    return picker == firstBrandPicker || picker == secondBrandPicker || picker == thirdBrandPicker;
}

// Null for a picker that is not one of the three, so didSelectRow asks for the label only after
// isLogoPicker has said yes.
QLabel *BrochureStyleSelectorViewController::labelOfLogoPicker(const PickerView *picker) const
{
    if (picker == firstBrandPicker)
        return firstBrandLabel;
    if (picker == secondBrandPicker)
        return secondBrandLabel;
    if (picker == thirdBrandPicker)
        return thirdBrandLabel;
    return nullptr;
}

// Turns a view's tag back into the attribute it stands for; makeAttributeCell writes the table row
// as the tag. The list is read anew for the current style, so a tag left from a longer list finds
// nothing: with three attributes, tags 0 to 2 are valid and 3 gives an empty result.
std::optional<Attribute> BrochureStyleSelectorViewController::attributeForTag(int tag) const
{
    const QList<Attribute> attributes = attributesForCurrentStyle();
    if (tag < 0 || tag >= attributes.size())
        return std::nullopt;
    return attributes.at(tag);
}

// The pickers known by identity are dealt with first. What is left is taken for an attribute
// picker and looked up by its tag, so a new named picker needs its own case above that lookup.
int BrochureStyleSelectorViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    // One row more than there are logos, for the "without logo" row at the top: four logos make
    // five rows. With no style chosen there are none.
    if (isLogoPicker(picker))
        return currentStyleIndex() < 0 ? 0 : int(logosForCurrentStyle().size()) + 1;
    if (picker == selectorQuantity1Picker || picker == selectorQuantity2Picker || picker == selectorHolderPicker)
        return brochureTypeParameters ? int(brochureTypeParameters->rangeOrderQuantity.size()) : 0;
    if (picker == brandQrTypePicker)
        return int(brandQrTypes.size());
    if (picker == brandQrQuantityTablePicker || picker == brandQrQuantityDoorPicker ||
        picker == brandQrQuantityTacoPicker || picker == brandQrQuantityMetaPicker) {
        const auto subtype = subtypeOfQuantityPicker(picker);
        return subtype ? int(subtype->values.size()) : 0;
    }
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    return attribute ? int(attribute->values.size()) : 0;
}

QString BrochureStyleSelectorViewController::titleForRow(PickerView *picker, int row, int)
{
    if (isLogoPicker(picker))
        return {};
    // The three quantity pickers offer the same range, so one row number means the same quantity
    // in each of them.
    if (picker == selectorQuantity1Picker || picker == selectorQuantity2Picker || picker == selectorHolderPicker) {
        const QList<qint64> range = brochureTypeParameters ? brochureTypeParameters->rangeOrderQuantity : QList<qint64>();
        return row >= 0 && row < range.size() ? QString::number(range.at(row)) : QString();
    }
    if (picker == brandQrTypePicker)
        return row >= 0 && row < brandQrTypes.size() ? brandQrTypes.at(row).name : QString();
    if (const auto subtype = subtypeOfQuantityPicker(picker))
        return row >= 0 && row < subtype->values.size() ? QString::number(subtype->values.at(row)) : QString();
    // Reached when the subtype is empty. Without this return the picker would go on to the
    // attribute lookup, where its tag would be read as an attribute's place.
    if (picker == brandQrQuantityTablePicker || picker == brandQrQuantityDoorPicker ||
        picker == brandQrQuantityTacoPicker || picker == brandQrQuantityMetaPicker)
        return {};
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    if (!attribute)
        return {};
    const auto values = sortedValues(*attribute);
    return row >= 0 && row < values.size() ? values.at(row).value : QString();
}

QWidget *BrochureStyleSelectorViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    if (!isLogoPicker(picker)) {
        // Every other picker shows its title as a row label.
        if (auto *label = qobject_cast<QLabel *>(reusing)) {
            label->setText(titleForRow(picker, row, component));
            return label;
        }
        return ContentViews::pickerRowLabel(titleForRow(picker, row, component));
    }
    // The cast gives null both when there is nothing to reuse and when the view is of another
    // kind; a new picture view is made in either case.
    auto *view = qobject_cast<FittedPictureLabel *>(reusing);
    if (!view)
        view = new FittedPictureLabel;
    view->setMinimumHeight(40);
    if (row == 0) {
        view->setPixmap(SharedImages::named(QStringLiteral("without_logo")));
        return view;
    }
    // Logos sit one row lower than their place in the list, because row 0 is "without logo": row 3
    // shows the logo at index 2.
    const QList<Brochures::Logo> logos = logosForCurrentStyle();
    if (row - 1 < logos.size())
        ContentViews::loadImage(view, logos.at(row - 1).image);
    return view;
}

// Runs when the user picks a row and also from makeAttributeCell, which calls it to store the row
// it shows. Logo rows only change a label, the type picker switches the QR section, and attribute
// pickers write into the shared order.
void BrochureStyleSelectorViewController::didSelectRow(PickerView *picker, int row, int)
{
    if (isLogoPicker(picker)) {
        QLabel *label = labelOfLogoPicker(picker);
        // Row 0 is "without logo" and has no brand to name; the label shows "--".
        if (row == 0) {
            label->setText(QStringLiteral("--"));
            return;
        }
        const QList<Brochures::Logo> logos = logosForCurrentStyle();
        if (row - 1 < logos.size())
            label->setText(logos.at(row - 1).brand);
        return;
    }
    if (picker == brandQrTypePicker) {
        if (row < 0 || row >= brandQrTypes.size())
            return;
        updateBrandQrSection(brandQrTypes.at(row).id);
        return;
    }
    if (picker == selectorQuantity1Picker || picker == selectorQuantity2Picker || picker == selectorHolderPicker ||
        picker == brandQrQuantityTablePicker || picker == brandQrQuantityDoorPicker ||
        picker == brandQrQuantityTacoPicker || picker == brandQrQuantityMetaPicker)
        return; // read when the step is left
    const QList<Attribute> attributes = attributesForCurrentStyle();
    const auto attribute = attributeForTag(ViewTags::tag(picker));
    auto order = BrochureIntermediateData::shared();
    // Only answers already in the order are changed; none is added here. Without a list of answers
    // the choice is not stored.
    if (!attribute || attributes.isEmpty() || !order->valuesMenuStyleAttributes)
        return;
    const auto values = sortedValues(*attribute);
    if (row < 0 || row >= values.size())
        return;
    // What is stored is the value's identifier, not the row: with sorted identifiers 7 and 4,
    // choosing row 1 stores 4. The loop goes on after a match, so each answer with this
    // attribute's id gets the value.
    for (auto &answer : *order->valuesMenuStyleAttributes)
        if (answer.attributeId == attribute->id)
            answer.valueListId = values.at(row).identifier;
}

// --- attribute table ---------------------------------------------------------------

int BrochureStyleSelectorViewController::numberOfRowsInSection(TableView *, int)
{
    // One row per attribute of the current style, which is why a table row can serve as the tag
    // that attributeForTag reads.
    return int(attributesForCurrentStyle().size());
}

std::optional<int> BrochureStyleSelectorViewController::heightForRowAt(TableView *, const IndexPath &indexPath)
{
    const auto attribute = attributeForTag(indexPath.row);
    if (!attribute)
        return std::nullopt;
    // Picker rows need the greater height; image and text rows share the smaller one.
    return attribute->rowKind() == Attribute::RowKind::picker ? 114 : 68;
}

TableViewCell *BrochureStyleSelectorViewController::makeAttributeCell(TableView *tableView, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    const auto attribute = attributeForTag(row);
    // The table still has to be given a cell, so a row without an attribute gets the text cell,
    // unfilled.
    if (!attribute)
        return tableView->dequeueReusableCell(QStringLiteral("attributeCell"), indexPath);
    const auto order = BrochureIntermediateData::shared();
    // Points into the order's own list, which the order pointer above keeps alive. It stays null
    // for an attribute that has no answer yet, and the code below then falls back to defaults.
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
        // The cast is unchecked, so each identifier must stay registered with the cell class named
        // here; the same holds for the image and text cells.
        auto *cell = static_cast<PickerAttributeTableViewCell *>(
            tableView->dequeueReusableCell(QStringLiteral("pickerAttributeCell"), indexPath));
        cell->nameLabel->setText(attribute->name);
        PickerView *picker = cell->elementPickerView;
        // The tag must be set before the data source and the reload: the picker then asks this
        // screen for rows and titles, and the attribute is found through the tag alone. A reused
        // cell would otherwise show the values of its former row.
        ViewTags::setTag(picker, row);
        picker->dataSource = this;
        picker->delegate = this;
        picker->reloadAllComponents();
        // Copied out before didSelectRow below writes to the same list of answers.
        const qint64 value = answer && answer->valueListId ? *answer->valueListId : 0;
        const auto values = sortedValues(*attribute);
        // Row 0 is used when no identifier matches. With identifiers 5, 8 and 9, a stored 8
        // selects row 1; with nothing stored, row 0 is selected and 5 goes into the order.
        int chosen = 0;
        for (int index = 0; index < values.size(); ++index) {
            if (values.at(index).identifier == value) {
                chosen = index;
                break;
            }
        }
        // An attribute without values has no row to select, and its answer is left as it is.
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
        // The picture, both buttons and the label carry the row, so whichever of them is used
        // leads back to the same attribute.
        for (QWidget *view : {static_cast<QWidget *>(cell->imageLogo.data()),
                              static_cast<QWidget *>(cell->removeImageLogoButton.data()),
                              static_cast<QWidget *>(cell->attachLogoImageButton.data()),
                              static_cast<QWidget *>(cell->attachLogoLabel.data())})
            ViewTags::setTag(view, row);
        return cell;
    }
    case Attribute::RowKind::text:
        break;
    }
    auto *cell =
        static_cast<AttributesTableViewCell *>(tableView->dequeueReusableCell(QStringLiteral("attributeCell"), indexPath));
    cell->nameLabel->setText(attribute->name);
    QLineEdit *field = cell->inputTextField;
    ViewTags::setTag(field, row);
    // The text is set at each fill, and cleared when there is no answer, so a reused cell does not
    // keep the text of another attribute.
    field->setText(answer && answer->value ? *answer->value : QString());
    // The mark stays on the field when its cell is reused. Without it each reuse would add a
    // connection, and one press of return would move the focus several times.
    if (!field->property("styleStepConnected").toBool()) {
        field->setProperty("styleStepConnected", true);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { Alerts::focusNextTextField(this, field); });
    }
    return cell;
}

void BrochureStyleSelectorViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidBeginEditing(field);
    // Tags name attributes only inside the attribute table; the quantity fields and others outside
    // it stop here.
    if (!attributeTable || !attributeTable->isAncestorOf(field))
        return;
    const int tag = ViewTags::tag(field);
    const QList<Attribute> attributes = attributesForCurrentStyle();
    // Tag 0 keeps the keyboard it has; the others get the decimal pad for a number.
    if (tag >= 1 && tag < attributes.size())
        field->setInputMethodHints(attributes.at(tag).isNumberInput() ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

// Writes the typed text into the shared order as soon as the field is left. makeAttributeCell
// fills the field from that answer, so a text stored here comes back when the table is reloaded.
void BrochureStyleSelectorViewController::textFieldDidEndEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidEndEditing(field);
    if (!attributeTable || !attributeTable->isAncestorOf(field))
        return;
    const QList<Attribute> attributes = attributesForCurrentStyle();
    const int tag = ViewTags::tag(field);
    auto order = BrochureIntermediateData::shared();
    // The style, and with it the list of attributes, may have changed since the field was tagged,
    // so the tag is checked again before it is used as an index.
    if (attributes.isEmpty() || tag < 0 || tag >= attributes.size() || !order->valuesMenuStyleAttributes)
        return;
    // The text is stored as typed, an empty one included, and only in answers that already exist
    // for the attribute.
    for (auto &answer : *order->valuesMenuStyleAttributes)
        if (answer.attributeId == attributes.at(tag).id)
            answer.value = field->text();
}
