/*
 * Builds the form for a sheet's general data and moves values between its controls and the sheet
 * held by StyleSingleton. The controls are filled from the sheet when the page appears and written
 * back when it leaves. Logo and date choices go through the sheet too: what is typed is saved, the
 * sheet is changed, and the controls are refilled from it. That order matters, since a refill
 * replaces whatever the controls hold.
 */
#include "sellingsheet/editor/DataViewController.h"

#include "sellingsheet/editing/StyleSingleton.h"
#include "sellingsheet/editor/PageViewController.h"

#include "app/preview/DateSelectorViewController.h"
#include "app/shared/PhotoPicker.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString storedDateFormat = QStringLiteral("yyyy-MM-dd");
const QString shownDateFormat = QStringLiteral("dd/MM/yyyy");
// These tags also travel to the date selector as its identifier and come back with the chosen
// date, so they must differ from each other and from 0, which stands for no sender.
constexpr int startingDateTag = 1;
constexpr int endingDateTag = 2;
// The text fields' tags follow their order of entry; they start past the date buttons'.
constexpr int firstFieldTag = 11;

// "yyyy-MM-dd" as "dd/MM/yyyy"; "--/--/--" for an empty or unreadable date.
QString shownDate(const QString &stored)
{
    const QDate date = QDate::fromString(stored, storedDateFormat);
    return date.isValid() ? date.toString(shownDateFormat) : DataViewController::noDateText();
}

// Gives nothing for the placeholder text or for an impossible day such as 31/02, so callers can
// tell a real date from no date.
std::optional<QDate> readShownDate(const QString &shown)
{
    const QDate date = QDate::fromString(shown, shownDateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
}

// Builds the controls once, without sheet values. The calls to the field helper must stay in order
// of entry, because each takes the next tag.
DataViewController::DataViewController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    scrollView = scroll;
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(40, 16, 40, 16);

    auto *heading = new QLabel(QStringLiteral("Datos generales"), content);
    heading->setAlignment(Qt::AlignCenter);
    SharedStyle::heading(heading);
    page->addWidget(heading);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    int tag = firstFieldTag;
    // The counter is shared by reference, so the tags run 11 for the sheet name, 12 title, 13
    // subtitle, 14 free text and 15 to 17 for the e-mails. Toggles take no tag and leave no gap.
    const auto field = [&](const char *name, const QString &label, const QString &placeholder) {
        auto *edit = new RoundedUITextField(content);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(placeholder);
        edit->setMinimumHeight(SharedStyle::fingerSize);
        ViewTags::setTag(edit, tag++);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Alerts::focusNextTextField(this, edit); });
        form->addRow(label, edit);
        return edit;
    };
    const auto toggle = [&](const char *name, const QString &label) {
        auto *box = new QCheckBox(content);
        box->setObjectName(QLatin1String(name));
        form->addRow(label, box);
        return box;
    };
    sheetNameTextField = field("sheetNameTextField", QStringLiteral("Nombre de la hoja"), QStringLiteral("Nombre"));
    titleTextField = field("titleTextField", QStringLiteral("Título"), QStringLiteral("Título"));
    subtitleTextField = field("subtitleTextField", QStringLiteral("Subtítulo"), QStringLiteral("Subtítulo"));
    logotypeSwitch = toggle("logotypeSwitch", QStringLiteral("Incluir logotipo XQO"));
    taxesIncludedWarningSwitch = toggle("taxesIncludedWarningSwitch", QStringLiteral("Aviso de impuestos incluidos"));

    auto *logoRow = new QHBoxLayout;
    imageView = new QLabel(content);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setFixedSize(160, 90);
    imageView->setAlignment(Qt::AlignCenter);
    imageView->setStyleSheet(QStringLiteral("border: 1px solid #555;"));
    logoRow->addWidget(imageView);
    selectLogoButton = new QPushButton(QStringLiteral("Elegir logotipo"), content);
    selectLogoButton->setObjectName(QStringLiteral("selectLogoButton"));
    logoRow->addWidget(selectLogoButton);
    deleteLogo = new QPushButton(QStringLiteral("Quitar logotipo"), content);
    deleteLogo->setObjectName(QStringLiteral("deleteLogo"));
    deleteLogo->hide();
    logoRow->addWidget(deleteLogo);
    logoRow->addStretch(1);
    form->addRow(QStringLiteral("Logotipo de distribución"), logoRow);
    unreadableLogoLabel = new QLabel(QString::fromUtf16(unreadableCustomerLogoText), content);
    unreadableLogoLabel->setObjectName(QStringLiteral("unreadableLogoLabel"));
    unreadableLogoLabel->setWordWrap(true);
    unreadableLogoLabel->hide();
    form->addRow(QString(), unreadableLogoLabel);

    freeTextField = field("freeTextField", QStringLiteral("Texto libre"), QStringLiteral("Texto libre"));
    emailTextField1 = field("emailTextField1", QStringLiteral("Email 1"), QStringLiteral("correo@ejemplo.com"));
    emailTextField2 = field("emailTextField2", QStringLiteral("Email 2"), QStringLiteral("correo@ejemplo.com"));
    emailTextField3 = field("emailTextField3", QStringLiteral("Email 3"), QStringLiteral("correo@ejemplo.com"));
    for (QLineEdit *email : {emailTextField1.data(), emailTextField2.data(), emailTextField3.data()})
        email->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    const auto dateButton = [&](const char *name, int buttonTag) {
        auto *button = new QPushButton(noDateText(), content);
        button->setObjectName(QLatin1String(name));
        button->setMinimumHeight(SharedStyle::fingerSize);
        ViewTags::setTag(button, buttonTag);
        connect(button, &QPushButton::clicked, this, [this, button] { openDateSelector(button); });
        return button;
    };
    startingDate = dateButton("startingDate", startingDateTag);
    form->addRow(QStringLiteral("Fecha de inicio"), startingDate);
    endingDate = dateButton("endingDate", endingDateTag);
    form->addRow(QStringLiteral("Fecha de entrega"), endingDate);
    modulePerPage = toggle("modulePerPage", QStringLiteral("Un módulo por página"));
    page->addLayout(form);
    page->addStretch(1);

    connect(selectLogoButton, &QPushButton::clicked, this, &DataViewController::selectLogo);
    connect(deleteLogo, &QPushButton::clicked, this, &DataViewController::removeLogo);
    registerSegue(dateSegue(), SegueKind::Present, Storyboard::mainName(), QStringLiteral("DateSelectorViewController"));
}

void DataViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // The date selector comes back to the screen that presented it, which is the editor
    // around this page; the editor hands the unwind on to this page.
    QPointer<DataViewController> self(this);
    // Walks the whole parent chain, so the page does not depend on how deep it sits. The guarded
    // pointer is needed because an ancestor can still hold the action after this page is gone.
    for (ViewController *outer = parentViewController(); outer; outer = outer->parentViewController()) {
        outer->registerUnwindAction(QString::fromLatin1(DateSelectorViewController::unwindSegueIdentifier),
                                    [self](const StoryboardSegue &segue) {
                                        if (self)
                                            self->applySelectedDate(segue);
                                    });
    }
    registerUnwindAction(QString::fromLatin1(DateSelectorViewController::unwindSegueIdentifier),
                         [this](const StoryboardSegue &segue) { applySelectedDate(segue); });
    fillFieldsFromOrder();
    // The fill shows the remove button for any logo that is present, even an empty text. An empty
    // one leaves nothing to remove, so the button is hidden again, which has to come after the
    // fill.
    const auto &sheet = StyleSingleton::shared().editingOrder;
    if (sheet && sheet->distributionLogo && sheet->distributionLogo->isEmpty())
        deleteLogo->hide();
}

void DataViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    saveFieldsToOrder();
}

// Keeps the unscaled picture in m_logo, which is what saveFieldsToOrder encodes, and puts only a
// scaled copy in the label. A null image empties both.
void DataViewController::setLogo(const QImage &image)
{
    m_logo = image;
    if (image.isNull()) {
        imageView->clear();
        return;
    }
    // The label is fixed at 160 by 90, so a 320 by 320 picture is shown at 90 by 90.
    imageView->setPixmap(QPixmap::fromImage(image).scaled(imageView->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void DataViewController::fillFieldsFromOrder()
{
    const std::optional<SellingSheetOrder> &sheet = StyleSingleton::shared().editingOrder;
    // With no sheet open a default one stands in, so the lines below need no checks; the reference
    // binds to either without a copy.
    const SellingSheetOrder empty;
    const SellingSheetOrder &order = sheet ? *sheet : empty;
    sheetNameTextField->setText(order.orderName);
    titleTextField->setText(order.title);
    subtitleTextField->setText(order.subtitle.value_or(QString()));
    logotypeSwitch->setChecked(order.isXQOLogoIncluded);
    taxesIncludedWarningSwitch->setChecked(order.areTaxesIncluded);
    if (order.distributionLogo) {
        // An empty text is not decoded. Text that gives no picture sets m_logo to null, which
        // keeps a later save from replacing that text.
        const std::optional<QImage> logo =
            order.distributionLogo->isEmpty() ? std::nullopt : customerLogoImage(*order.distributionLogo);
        setLogo(logo.value_or(QImage()));
        // The text stays in the sheet until a logo is picked or removed; the page says why
        // nothing shows.
        unreadableLogoLabel->setVisible(isUnreadableCustomerLogo(order.distributionLogo));
        deleteLogo->show();
    }
    freeTextField->setText(order.freeText.value_or(QString()));
    emailTextField1->setText(order.emailToSend1.value_or(QString()));
    emailTextField2->setText(order.emailToSend2.value_or(QString()));
    emailTextField3->setText(order.emailToSend3.value_or(QString()));
    modulePerPage->setChecked(order.showOneModulePerPage);
    startingDate->setText(shownDate(order.fromDate));
    endingDate->setText(shownDate(order.toDate));
}

// Also called before the date selector opens and when a logo is picked, because both end in a
// refill that would lose unsaved typing. Optional texts that were absent are written back as
// present but empty.
void DataViewController::saveFieldsToOrder()
{
    std::optional<SellingSheetOrder> &sheet = StyleSingleton::shared().editingOrder;
    if (!sheet)
        return;
    sheet->orderName = sheetNameTextField->text();
    sheet->title = titleTextField->text();
    sheet->subtitle = subtitleTextField->text();
    sheet->isXQOLogoIncluded = logotypeSwitch->isChecked();
    sheet->areTaxesIncluded = taxesIncludedWarningSwitch->isChecked();
    // A null picture leaves the stored text alone, so removing a logo has to reset that text
    // itself, as removeLogo does.
    if (!m_logo.isNull())
        sheet->distributionLogo = customerLogoText(m_logo);
    sheet->freeText = freeTextField->text();
    sheet->emailToSend1 = emailTextField1->text();
    sheet->emailToSend2 = emailTextField2->text();
    sheet->emailToSend3 = emailTextField3->text();
    sheet->showOneModulePerPage = modulePerPage->isChecked();
    // A button showing the placeholder parses to nothing, and the stored date then stays as it
    // was.
    if (const auto from = readShownDate(startingDate->text()))
        sheet->fromDate = from->toString(storedDateFormat);
    if (const auto to = readShownDate(endingDate->text()))
        sheet->toDate = to->toString(storedDateFormat);
}

// Leaves the date and the tag in editingDate and editingDateIdentifier for prepareForSegue to pass
// on, so both must be set before performSegue.
void DataViewController::openDateSelector(QPushButton *sender)
{
    saveFieldsToOrder();
    const int tag = sender ? ViewTags::tag(sender) : 0;
    // The tag is 0 for a null sender, so testing it first keeps sender->text() from being reached.
    if ((tag == startingDateTag || tag == endingDateTag) && !sender->text().isEmpty()) {
        const auto date = readShownDate(sender->text());
        // The selector takes a date with a time, so the shown day becomes its midnight. The
        // placeholder gives no date, and prepareForSegue then sets none.
        editingDate = date ? std::optional<QDateTime>(QDateTime(*date, QTime(0, 0))) : std::nullopt;
    } else {
        editingDate = QDateTime::currentDateTime();
    }
    editingDateIdentifier = tag;
    performSegue(dateSegue(), sender);
}

void DataViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != dateSegue() || !editingDateIdentifier)
        return;
    if (auto *selector = qobject_cast<DateSelectorViewController *>(segue.destination)) {
        selector->setIdentifier(*editingDateIdentifier);
        if (editingDate)
            selector->setDateToEdit(editingDate);
    }
}

// The selector is the source of the unwind, and its identifier decides the target: 1 writes
// fromDate, 2 writes toDate. Any other identifier changes no date but still refills the page.
void DataViewController::applySelectedDate(const StoryboardSegue &segue)
{
    auto *selector = qobject_cast<DateSelectorViewController *>(segue.source);
    if (!selector)
        return;
    std::optional<SellingSheetOrder> &sheet = StyleSingleton::shared().editingOrder;
    const std::optional<int> identifier = selector->identifier();
    if (sheet && identifier && (*identifier == startingDateTag || *identifier == endingDateTag)) {
        // No chosen date is stored as empty text, which clears the date. saveFieldsToOrder cannot
        // do this, as it skips a button without a readable date.
        const std::optional<QDateTime> chosen = selector->newDate();
        const QString stored = chosen ? chosen->date().toString(storedDateFormat) : QString();
        if (*identifier == startingDateTag)
            sheet->fromDate = stored;
        else
            sheet->toDate = stored;
    }
    fillFieldsFromOrder();
}

void DataViewController::selectLogo()
{
    // The dialog is made on first use and kept, so later calls present the same one; a failed
    // attempt leaves the pointer null and is tried again next time.
    if (!m_imagePicker)
        m_imagePicker = PhotoPicker::makeDialog(
            this, QStringLiteral("Logotipo"), [this](const QImage &picture) { imagePickerDidFinishPicking(picture); },
            [this] { imagePickerDidCancel(); });
    if (!m_imagePicker) {
        qInfo().noquote() << "Can't open the gallery";
        return;
    }
    PhotoPicker::present(m_imagePicker);
    if (!m_logo.isNull())
        deleteLogo->show();
}

// Hides the dialog without deleting it, so selectLogo can present it again. A null picture leaves
// the sheet and the shown logo as they were.
void DataViewController::imagePickerDidFinishPicking(const QImage &picture)
{
    if (m_imagePicker)
        m_imagePicker->hide();
    if (picture.isNull())
        return;
    // The picker does not cover the page here, so the page never comes back on screen
    // after it: it keeps what was typed meanwhile and shows the new logo itself.
    saveFieldsToOrder();
    // Must follow the save above, which writes the old m_logo into the sheet if there is one. The
    // new picture then replaces it, and the refill decodes it into m_logo.
    std::optional<SellingSheetOrder> &sheet = StyleSingleton::shared().editingOrder;
    if (sheet)
        sheet->distributionLogo = customerLogoText(picture);
    deleteLogo->show();
    fillFieldsFromOrder();
}

void DataViewController::imagePickerDidCancel()
{
    if (m_imagePicker)
        m_imagePicker->hide();
}

// Clears the logo in the sheet and in the page. If m_logo kept its picture, the next
// saveFieldsToOrder would encode it into the sheet again.
void DataViewController::removeLogo()
{
    std::optional<SellingSheetOrder> &sheet = StyleSingleton::shared().editingOrder;
    if (sheet)
        sheet->distributionLogo.reset();
    setLogo(QImage());
    unreadableLogoLabel->hide();
    deleteLogo->hide();
}
