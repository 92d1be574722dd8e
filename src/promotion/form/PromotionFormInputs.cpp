// The promotion form's inputs: the rows of formats and attributes, the pickers, the text
// fields, the customer search and lookup, the pictures, the validity dates and weekdays.
#include "promotion/form/PromotionViewController.h"

#include "app/shared/RequestErrors.h"
#include "promotion/form/InputViewTextField.h"
#include "promotion/form/PromotionFormCells.h"

#include "app/home/HomeShell.h"
#include "app/kit/DimmingEffect.h"
#include "app/shared/PhotoPicker.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "model/orders/Customer.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Fills the form's two tables and its pickers from promotionSelected and gathers what the user
// enters. The values of attribute rows end up in attributesToSend under the attribute's id, while
// format switches go to switchValues under the format's type id. Cells are reused, so a control is
// tied to its row by a tag, and the handlers go from that tag to the attribute through
// attributeOfRow. Pictures need two more pieces of state: attributePictures, kept by row, and
// imageTarget, which has to be set before the photo picker opens because it decides where the
// picked image goes.
const QString inputFieldDateFormat = QStringLiteral("dd-MM-yyyy");
}

// --- attribute look-ups -----------------------------------------------------------------

std::optional<Attribute> PromotionViewController::attributeOfRow(int row) const
{
    // Callers pass tags straight in, so a row of -1 or one past the end has to come out as "no
    // attribute" rather than reach at().
    if (!promotionSelected || row < 0 || row >= promotionSelected->attributes.size())
        return std::nullopt;
    // The caller gets a copy; changing it does not change promotionSelected.
    return promotionSelected->attributes.at(row);
}

// Looks up by id rather than by row, for callers that walk attributesToSend, whose keys are
// attribute ids.
std::optional<Attribute> PromotionViewController::attributeWithId(qint64 id) const
{
    if (!promotionSelected)
        return std::nullopt;
    for (const Attribute &attribute : promotionSelected->attributes) {
        if (attribute.id == id)
            return attribute;
    }
    return std::nullopt;
}

// Tells what the menu promotion being changed holds for an attribute. No value means there is no
// such promotion or it lacks the attribute, which the image row treats like an empty stored value.
std::optional<QString> PromotionViewController::storedMenuValue(qint64 attributeId) const
{
    if (!menuPromotion || menuPromotion->attributes.isEmpty())
        return std::nullopt;
    for (const MenuPromotion::PromotionAttribute &stored : menuPromotion->attributes) {
        if (stored.id == attributeId)
            return stored.value;
    }
    return std::nullopt;
}

// Finds the image view through the cell the table has for the row, so the result is null for a row
// without a cell or with a cell of another kind. Callers use it as a check that the row is an
// image row with a cell.
QLabel *PromotionViewController::imageOfRow(int row) const
{
    auto *cell = qobject_cast<ImageAttributeTableViewCell *>(attributeTable->cellForRowAt(IndexPath{0, row}));
    return cell ? cell->imageLogo.data() : nullptr;
}

// --- tables -------------------------------------------------------------------------------

int PromotionViewController::numberOfRowsInSection(TableView *table, int)
{
    if (!promotionSelected)
        return 0;
    if (table == formatTable)
        return int(promotionSelected->formatos.size());
    if (table == attributeTable)
        return int(promotionSelected->attributes.size());
    return 0;
}

// Without a value for the attribute table when the row has no attribute, and for a table that is
// neither of the form's two.
std::optional<int> PromotionViewController::heightForRowAt(TableView *table, const IndexPath &indexPath)
{
    if (table == formatTable)
        return 44;
    const std::optional<Attribute> attribute = attributeOfRow(indexPath.row);
    if (table != attributeTable || !attribute)
        return std::nullopt;
    switch (attribute->rowKind()) {
    case Attribute::RowKind::picker:
        return listRowHeight;
    case Attribute::RowKind::image:
        // An image row is as tall as the form's own logo block would like to be, plus one text
        // row. With a block of 120 and a text row of 60 it would be 180.
        return imageLogoStackView->sizeHint().height() + textRowHeight;
    case Attribute::RowKind::text:
        return textRowHeight;
    }
    return std::nullopt;
}

TableViewCell *PromotionViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (table == formatTable) {
        auto *cell = qobject_cast<FormatTableViewCell *>(
            table->dequeueReusableCell(FormatTableViewCell::reuseIdentifier(), indexPath));
        if (!cell || !promotionSelected || row >= promotionSelected->formatos.size())
            return cell;
        cell->nameLabel->setText(promotionSelected->formatos.at(row).typeName);
        ViewTags::setTag(cell->isSelectedSwitch, row);
        // A reused cell still carries the connection from its previous row. Dropping what ties the
        // box to the form keeps one toggle from calling switchValueChanged several times.
        cell->isSelectedSwitch->disconnect(this);
        connect(cell->isSelectedSwitch, &QCheckBox::toggled, this,
                [this, box = cell->isSelectedSwitch.data()] { switchValueChanged(box); });
        return cell;
    }

    // From here on the table is taken to be the attribute table. A row without an attribute still
    // gets a plain text cell, left unfilled.
    const std::optional<Attribute> attribute = attributeOfRow(row);
    if (!attribute)
        return table->dequeueReusableCell(PromotionFormCells::attributeCell, indexPath);
    switch (attribute->rowKind()) {
    case Attribute::RowKind::picker: {
        auto *cell = qobject_cast<PickerAttributeTableViewCell *>(
            table->dequeueReusableCell(PromotionFormCells::pickerAttributeCell, indexPath));
        if (!cell)
            return nullptr;
        cell->nameLabel->setText(attribute->name);
        // The tag must be set before the reload: numberOfRowsInComponent and titleForRow find the
        // attribute through it, and with the old tag the picker would list another row's values.
        ViewTags::setTag(cell->elementPickerView, row);
        cell->elementPickerView->dataSource = this;
        cell->elementPickerView->delegate = this;
        cell->elementPickerView->reloadAllComponents();
        // Row 0 stays chosen when nothing is stored or the stored value is no longer among the
        // attribute's values.
        int chosen = 0;
        // A value the user picked before the row left the view wins over the stored one.
        const std::optional<QString> stored = attributesToSend.contains(attribute->id)
                                                  ? std::optional<QString>(attributesToSend.value(attribute->id))
                                                  : storedMenuValue(attribute->id);
        if (stored) {
            // The position is searched in the sorted list because titleForRow and recordListValue
            // count in that order too. With sorted values A, B, C and a stored B, chosen becomes
            // 1.
            const QList<Attribute::SortableElement> values = attribute->sortedValues();
            for (qsizetype i = 0; i < values.size(); ++i) {
                if (values.at(i).value == *stored) {
                    chosen = int(i);
                    break;
                }
            }
        }
        cell->elementPickerView->selectRow(chosen, 0);
        // The row's value counts from the moment the row exists, untouched or not.
        recordListValue(row, chosen);
        return cell;
    }
    case Attribute::RowKind::image: {
        auto *cell = qobject_cast<ImageAttributeTableViewCell *>(
            table->dequeueReusableCell(PromotionFormCells::imageAttributeCell, indexPath));
        if (!cell)
            return nullptr;
        cell->nameLabel->setText(attribute->name);
        // A row starts without a picture, also when the menu promotion being changed has
        // one; that one stays on the menu unless another is attached or it is removed.
        // A picture chosen for the row, or the removal of the stored one, is the row's
        // and shows again whenever the row comes back into view.
        const std::optional<QString> stored = storedMenuValue(attribute->id);
        const QImage chosen = attributePictures.value(row);
        // An empty value under the attribute's id is the mark left by removeImageButtonAction. An
        // id that is missing from the map means something else: the row was not touched.
        const bool removed = attributesToSend.contains(attribute->id) && attributesToSend.value(attribute->id).isEmpty();
        // Three cases follow. Stored and untouched: the attach controls and the remove button show
        // together. Stored and removed: only the attach controls. A newly chosen picture: the
        // picture and the remove button, without the attach controls.
        const bool storedShown = stored && !stored->isEmpty() && !removed;
        cell->attachLogoLabel->setText(storedShown ? QStringLiteral("La carta ya tiene una imagen; adjunta otra para cambiarla")
                                                   : QStringLiteral("Adjunta una imagen"));
        showPicture(cell->imageLogo, chosen);
        cell->imageLogo->setVisible(!chosen.isNull());
        // The stored picture can still be taken off the menu.
        cell->removeImageLogoButton->setVisible(!chosen.isNull() || storedShown);
        cell->attachLogoImageButton->setVisible(chosen.isNull());
        cell->attachLogoLabel->setVisible(chosen.isNull());
        // The buttons are read back by tag in searchLogoInGallery and removeImageButtonAction, so
        // a reused cell with an old tag would change another row's picture.
        for (QWidget *control : QList<QWidget *>{cell->imageLogo.data(), cell->removeImageLogoButton.data(),
                                                 cell->attachLogoImageButton.data(), cell->attachLogoLabel.data()})
            ViewTags::setTag(control, row);
        // As with the format switch, connections from the cell's earlier use go first, otherwise
        // one click would run the handler more than once.
        cell->attachLogoImageButton->disconnect(this);
        cell->removeImageLogoButton->disconnect(this);
        connect(cell->attachLogoImageButton, &QPushButton::clicked, this,
                [this, button = cell->attachLogoImageButton.data()] { searchLogoInGallery(button); });
        connect(cell->removeImageLogoButton, &QPushButton::clicked, this,
                [this, button = cell->removeImageLogoButton.data()] { removeImageButtonAction(button); });
        return cell;
    }
    // Text rows leave the switch and are filled below.
    case Attribute::RowKind::text:
        break;
    }
    auto *cell = qobject_cast<AttributesTableViewCell *>(
        table->dequeueReusableCell(PromotionFormCells::attributeCell, indexPath));
    if (!cell)
        return nullptr;
    cell->nameLabel->setText(attribute->name);
    QLineEdit *field = cell->inputTextField;
    ViewTags::setTag(field, row);
    // Shown, not recorded: a stored text reaches the order only when it is edited. What
    // the user typed before the row left the view shows again.
    field->setText(attributesToSend.contains(attribute->id) ? attributesToSend.value(attribute->id)
                                                            : storedMenuValue(attribute->id).value_or(QString()));
    // The filter looks the attribute up by the field's tag at each change, so it follows the row
    // the field has at that moment.
    if (auto *rounded = qobject_cast<RoundedUITextField *>(field))
        rounded->setShouldChangeText([this, field](const QString &text) { return textFieldShouldChangeText(field, text); });
    // Clears the form's connections to this field before Return is connected again for the new
    // row.
    field->disconnect(this);
    connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    return cell;
}

void PromotionViewController::switchValueChanged(QCheckBox *sender)
{
    // A missing sender becomes row -1 and is turned away by the range check below.
    const int row = sender ? ViewTags::tag(sender) : -1;
    if (!promotionSelected || row < 0 || row >= promotionSelected->formatos.size())
        return;
    // Kept by type id, not by row, since the order's supports are built from these ids. Switching
    // off stores false rather than removing the entry, so readers have to look at the value and
    // not just the key.
    switchValues.insert(promotionSelected->formatos.at(row).typeId, sender->isChecked());
}

// --- pickers ------------------------------------------------------------------------------

int PromotionViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int PromotionViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    if (!promotionSelected)
        return 0;
    if (picker == languagePickerView)
        return int(promotionSelected->languajes.size());
    // Any picker other than the language one belongs to an attribute row, and its tag says which.
    const std::optional<Attribute> attribute = attributeOfRow(ViewTags::tag(picker));
    return attribute ? int(attribute->values.size()) : 0;
}

QString PromotionViewController::titleForRow(PickerView *picker, int row, int)
{
    if (!promotionSelected || row < 0)
        return QString();
    if (picker == languagePickerView)
        return row < promotionSelected->languajes.size() ? promotionSelected->languajes.at(row).name : QString();
    const std::optional<Attribute> attribute = attributeOfRow(ViewTags::tag(picker));
    if (!attribute)
        return QString();
    // Titles come from the sorted values, the same order in which a selected row is turned back
    // into a value by recordListValue.
    const QList<Attribute::SortableElement> values = attribute->sortedValues();
    return row < values.size() ? values.at(row).value : QString();
}

QWidget *PromotionViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // The font is set only on a new label; a reused one already has it and just gets another text.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label) {
        label = SharedStyle::pickerRowLabel();
        QFont font = label->font();
        font.setPixelSize(19);
        label->setFont(font);
    }
    label->setText(titleForRow(picker, row, component));
    return label;
}

void PromotionViewController::didSelectRow(PickerView *picker, int row, int)
{
    if (!promotionSelected || row < 0)
        return;
    if (picker == languagePickerView) {
        if (row >= promotionSelected->languajes.size())
            return;
        // A language changes which image the promotion shows, so the image is replaced before it
        // is loaded. The choice itself is not recorded here: makePromotionOrder reads the picker's
        // selected row when the order is built.
        promotionSelected->image = promotionSelected->languajes.at(row).image;
        loadPromotionImage();
        return;
    }
    recordListValue(ViewTags::tag(picker), row);
}

// Shared by cellForRowAt, which records the preselected value, and didSelectRow, which records the
// user's choice; a later call replaces the earlier value. A row outside the sorted list, as when
// the attribute has no values at all, records nothing.
void PromotionViewController::recordListValue(int attributeRow, int valueRow)
{
    const std::optional<Attribute> attribute = attributeOfRow(attributeRow);
    if (!attribute)
        return;
    const QList<Attribute::SortableElement> values = attribute->sortedValues();
    if (valueRow >= 0 && valueRow < values.size())
        attributesToSend.insert(attribute->id, values.at(valueRow).value);
}

// --- text fields --------------------------------------------------------------------------

bool PromotionViewController::isAttributeField(const QLineEdit *field) const
{
    // Being inside the attribute table is what counts. The tag alone would not do, because a field
    // elsewhere in the form may have a tag that equals a row number.
    return field && attributeTable && attributeTable->isAncestorOf(field);
}

void PromotionViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidBeginEditing(field);
    activeTextInput = field;
    if (isAttributeField(field)) {
        const std::optional<Attribute> attribute = attributeOfRow(ViewTags::tag(field));
        const bool price = attribute && attribute->isNumberInput();
        // Set at every start of editing, and back to none for other attributes, because a reused
        // field may have served a price before. It is only a hint to the on-screen keyboard;
        // textFieldShouldChangeText is what turns text down.
        field->setInputMethodHints(price ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    }
}

bool PromotionViewController::textFieldShouldChangeText(QLineEdit *field, const QString &newText) const
{
    if (!isAttributeField(field))
        return true;
    const std::optional<Attribute> attribute = attributeOfRow(ViewTags::tag(field));
    // Fields outside the attribute table and rows without an attribute accept any text; otherwise
    // the attribute judges the whole new text, not just the typed character.
    return !attribute || attribute->acceptsEditedText(newText);
}

void PromotionViewController::textFieldDidEndEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidEndEditing(field);
    if (!isAttributeField(field))
        return;
    const std::optional<Attribute> attribute = attributeOfRow(ViewTags::tag(field));
    // Records whatever the field holds when editing ends, an empty text included. This is the only
    // place where a text row reaches attributesToSend, so endEditing calls this method before an
    // order is built.
    if (attribute)
        attributesToSend.insert(attribute->id, field->text());
}

bool PromotionViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}

// --- customer search and lookup -----------------------------------------------------------

void PromotionViewController::searchCustomersAction()
{
    // The search starts from the code and name already typed in the customer block.
    auto *search = CustomerSearchViewController::makeForForm(this, customerBlock->orvoTextField->text(),
                                                             customerBlock->establishmentNameTextField->text());
    if (!search)
        return;
    search->hideBackground = true;
    search->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(search);
}

void PromotionViewController::didSelectCustomer(qint64 identifier)
{
    lookUpCustomer(identifier);
}

void PromotionViewController::lookUpCustomer(qint64 identifier)
{
    // Checked before the veil goes up, so this early return has no veil to take down.
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    // Covers the form while the customer is looked up; both the answer and the error below end by
    // taking it away.
    showVeil(true);
    QPointer<PromotionViewController> self(this);
    CustomerSearchViewController::lookUpChosenCustomer(
        this, identifier,
        [self](const std::optional<Customer> &found) {
            // An answer without a customer is not a request error: it has its own message and
            // empties the code, the name and the id together, so nothing of a previous customer
            // stays behind.
            if (!found) {
                Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Información"),
                                           CustomerSearchViewController::customerNotFoundMessage, QStringLiteral("Ok"));
                self->customerBlock->orvoTextField->clear();
                self->customerBlock->establishmentNameTextField->clear();
                self->customerId = std::nullopt;
            } else {
                // A customer may come without a code, in which case the field is emptied instead
                // of keeping the typed one.
                self->customerBlock->orvoTextField->setText(found->orvo.value_or(QString()));
                self->customerBlock->establishmentNameTextField->setText(found->name);
                self->customerId = found->id;
            }
            self->showVeil(false);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView,
                                          requestErrorInfo(error), messages, true,
                                          QStringLiteral("Incidencia"));
            // After a failed request the code stays in its field, unlike when no customer is
            // found; the name and the id go.
            self->customerBlock->establishmentNameTextField->clear();
            self->customerId = std::nullopt;
            self->showVeil(false);
        });
}

// The id belongs to the customer that was looked up. Once it is dropped, the order carries just
// the code and name as they stand in the fields.
void PromotionViewController::changeValueCustomer()
{
    customerId = std::nullopt;
}

// --- logo and pictures --------------------------------------------------------------------

void PromotionViewController::searchLogoInGallery(QPushButton *sender)
{
    // The dialog is made once and used again for the logo and for every image row. Its callbacks
    // therefore know nothing of the sender, and imageTarget tells them where the picture belongs.
    if (!m_imagePicker) {
        m_imagePicker = PhotoPicker::makeDialog(
            this, QStringLiteral("Imagen"), [this](const QImage &picture) { imagePickerDidFinishPicking(picture); },
            [this] { imagePickerDidCancel(); });
    }
    if (!m_imagePicker) {
        qInfo().noquote() << "Can't open the gallery";
        return;
    }
    if (sender == attachLogoImageButton) {
        // A target without a row stands for the logo block; one with a row stands for that
        // attribute row.
        imageTarget = ImageTarget{};
    } else {
        const int row = ViewTags::tag(sender);
        // Leaves the earlier target as it was when the row has no image cell, and the picker does
        // not open.
        if (!imageOfRow(row))
            return;
        imageTarget = ImageTarget{row};
    }
    PhotoPicker::present(m_imagePicker);
}

void PromotionViewController::imagePickerDidFinishPicking(const QImage &picture)
{
    if (m_imagePicker)
        m_imagePicker->hide();
    // Without a target there is no place for the picture, so the dialog is only hidden.
    if (!imageTarget)
        return;
    if (!picture.isNull()) {
        QLabel *view = imageViewCurrent();
        showPicture(view, picture);
        if (const std::optional<int> row = imageTarget->attributeRow) {
            // What the row shows, kept for the row rather than in a cell that may show
            // another row by the time the picker closes.
            const QImage shown = view ? pictureIn(view) : picture;
            attributePictures.insert(*row, shown);
            if (const std::optional<Attribute> attribute = attributeOfRow(*row)) {
                if (const std::optional<QString> encoded = customerLogoText(shown))
                    attributesToSend.insert(attribute->id, *encoded);
                else
                    attributesToSend.remove(attribute->id);
            }
        }
    }
    // The picker does not cover the form here, so the form refreshes the controls itself
    // instead of waiting to come on screen again.
    const bool holds = imageTarget->attributeRow ? !attributePictures.value(*imageTarget->attributeRow).isNull()
                                                 : !pictureIn(imageLogo).isNull();
    updateImageControls(!holds, holds, !holds);
}

void PromotionViewController::imagePickerDidCancel()
{
    // Nothing but the dialog changes: the earlier picture and the recorded value stay.
    if (m_imagePicker)
        m_imagePicker->hide();
}

void PromotionViewController::removeImageButtonAction(QPushButton *sender)
{
    if (sender == removeImageLogoButton) {
        imageTarget = ImageTarget{};
        showPicture(imageLogo, QImage());
    } else {
        const int row = ViewTags::tag(sender);
        const std::optional<Attribute> attribute = attributeOfRow(row);
        // Checked before anything is changed, so a row without an image cell or attribute keeps
        // its picture and its value.
        if (!imageOfRow(row) || !attribute)
            return;
        imageTarget = ImageTarget{row};
        // Sent with an empty value, so the server drops the picture it may have had.
        attributesToSend.insert(attribute->id, QString());
        // The picture is kept by row and the value by attribute id, so both have to be changed
        // here. If the picture stayed, cellForRowAt would show it again.
        attributePictures.remove(row);
        if (auto *cell = qobject_cast<ImageAttributeTableViewCell *>(attributeTable->cellForRowAt(IndexPath{0, row}))) {
            cell->attachLogoLabel->setText(QStringLiteral("Adjunta una imagen"));
            showPicture(cell->imageLogo, QImage());
        }
    }
    updateImageControls(true, false, true);
}

// --- validity dates, show-menu switch, weekdays -------------------------------------------

void PromotionViewController::configureDatePicker(InputViewTextField *field, void (PromotionViewController::*done)(),
                                                  void (PromotionViewController::*cancel)())
{
    if (!field)
        return;
    const DateInputViews views = makeDateInputViews(field);
    // At least 320 wide, otherwise half the form: a form 1000 wide gives 500, one 500 wide gives
    // 320 rather than 250.
    views.datePicker->setMinimumWidth(qMax(320, width() / 2));
    field->setInputView(views.datePicker);
    field->setInputAccessoryView(views.toolbar);
    // The two handlers come in as member pointers, so the start and end dates share this setup and
    // differ just in the methods they pass.
    connect(views.doneItem, &QToolButton::clicked, this, done);
    connect(views.cancelItem, &QToolButton::clicked, this, cancel);
}

namespace {
void finishDate(InputViewTextField *field, bool done)
{
    // The calendar is fetched back from the field's input view, so this does nothing for a field
    // that configureDatePicker has not set up.
    auto *picker = field ? qobject_cast<QCalendarWidget *>(field->inputView()) : nullptr;
    if (!picker)
        return;
    // Done writes the selected day in the form's own format, which formatDateForServer has to be
    // able to read back. Cancel empties the field, including a date chosen earlier.
    if (done)
        field->setText(picker->selectedDate().toString(inputFieldDateFormat));
    else
        field->clear();
    field->resignFirstResponder();
}
}

void PromotionViewController::doneActionFrom()
{
    finishDate(dateFromTextView, true);
}

void PromotionViewController::cancelActionFrom()
{
    finishDate(dateFromTextView, false);
}

void PromotionViewController::doneActionTo()
{
    finishDate(dateToTextView, true);
}

void PromotionViewController::cancelActionTo()
{
    finishDate(dateToTextView, false);
}

void PromotionViewController::clickShowMenuSwitch()
{
    // Off makes the date fields and the weekdays button unusable and half transparent, but leaves
    // their contents alone, so switching on again brings back the same dates.
    const bool on = showMenuSwitch->isChecked();
    for (QWidget *control :
         QList<QWidget *>{dateToTextView.data(), dateFromTextView.data(), configureDaysButton.data()}) {
        control->setEnabled(on);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(control->graphicsEffect());
        // The effect is made the first time and then only adjusted; the control owns it from
        // setGraphicsEffect on.
        if (!effect) {
            effect = new DimmingEffect(control);
            control->setGraphicsEffect(effect);
        }
        effect->setOpacity(on ? 1.0 : 0.5);
    }
}

void PromotionViewController::configureDays()
{
    veloView->show();
    veloView->raise();
    // The veil is the same one that covers the form during requests. Here it is just a backdrop
    // for the weekday panel, so its activity indicator is hidden.
    if (veloActivityIndicator)
        veloActivityIndicator->hide();
    visualizationDaysView->show();
    // Raised after the veil, because the last one raised lies on top; the other way round the veil
    // would cover the panel.
    visualizationDaysView->raise();
}

void PromotionViewController::closeConfigureDays()
{
    veloView->hide();
    // Put back for the next request, which shows the same veil and needs its indicator.
    if (veloActivityIndicator)
        veloActivityIndicator->show();
    visualizationDaysView->hide();
}
