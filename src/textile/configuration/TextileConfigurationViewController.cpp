/*
 * Builds the form for the customer, the text to print and the font grid, and moves its values to
 * and from the shared editing state. viewWillAppear() fills the fields through fillForm() and
 * viewWillDisappear() saves them through storeForm(); the chosen font skips that round and is
 * stored as soon as its cell is selected. The grid asks this object for its cells, and
 * typographies() gives the list used to count, draw and select them, so an index means the same
 * font throughout. A customer picked in the search is fetched, written to the state and shown by
 * another fillForm().
 */
#include "textile/configuration/TextileConfigurationViewController.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "textile/configuration/SelectableTextCollectionViewCell.h"
#include "textile/editing/TextileIntermediateData.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// An absent value shows as an empty field.
QString textOf(const std::optional<QString> &value)
{
    return value.value_or(QString());
}
}

TextileConfigurationViewController::TextileConfigurationViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("TextileConfigurationViewController"));
    SharedStyle::applyDarkScreen(this);
}

TextileConfigurationViewController::~TextileConfigurationViewController() = default;

void TextileConfigurationViewController::loadView()
{
    auto *content = new QWidget(this);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scrollView = scroll;
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *form = new QVBoxLayout(page);

    // The point of sale: code, establishment, contact and address.
    customerBlock = new CustomerBlock(CustomerBlock::Fields::withContactAndAddress, CustomerBlock::Arrangement::lined, 1, page);
    // The device is located under the form's own veil.
    customerBlock->showWaiting = [this](bool waiting) {
        // The veil is looked up when the callback runs, not when it is set: veilView is only
        // created near the end of loadView().
        veilView->setVisible(waiting);
        if (waiting)
            veilView->raise();
    };
    form->addWidget(customerBlock);

    auto *customTextRow = new QHBoxLayout;
    auto *customTextLabel = new QLabel(QStringLiteral("Texto a imprimir"), page);
    customTextLabel->setMinimumWidth(SharedStyle::formCaptionWidth);
    // The field continues the tag sequence that the customer block starts at 1.
    customTextTextField = makeFormField(page, QStringLiteral("customTextTextField"), customerBlock->nextTag());
    customTextRow->addWidget(customTextLabel);
    customTextRow->addWidget(customTextTextField, 1);
    form->addLayout(customTextRow);
    form->addWidget(new QLabel(QStringLiteral("Tipografía"), page));
    fontCollectionView = new CollectionView(page);
    fontCollectionView->setObjectName(QStringLiteral("fontCollectionView"));
    // The grid needs no scroll bars because layoutFontCollection() makes it tall enough for every
    // row; the surrounding scroll area moves the whole page instead.
    fontCollectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fontCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fontCollectionView->registerCell<SelectableTextCollectionViewCell>(SelectableTextCollectionViewCell::reuseIdentifier());
    fontCollectionView->dataSource = this;
    fontCollectionView->delegate = this;
    // Three columns of the grid's own width, whenever that width changes.
    fontCollectionView->installEventFilter(this);
    form->addWidget(fontCollectionView);
    form->addStretch(1);

    veilView = VeilView::install(this, content);

    QList<RoundedUITextField *> fields = customerBlock->textFields();
    fields.append(customTextTextField);
    for (RoundedUITextField *field : std::as_const(fields))
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    // This signal also fires when fillForm() sets the text, which is why customTextChanged()
    // checks m_filling.
    connect(customTextTextField, &QLineEdit::textChanged, this, [this] { customTextChanged(); });
    connect(customerBlock->searchCustomersButton, &QPushButton::clicked, this, [this] { presentCustomerSearch(); });
}

void TextileConfigurationViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    fontCollectionView->allowsMultipleSelection = false;
    layoutFontCollection();

    const auto &login = AppSingleton::shared().loginResult;
    // Without a login result the block gets a null pointer.
    customerBlock->applyCustomerCodeRules(login ? &*login : nullptr, QStringLiteral("pedidos"));
}

// Sizes the cells for three columns, fixes the grid's height to its rows, then reloads and
// highlights the chosen font again. With a width of 320, gaps of 10, a screen height of 900 and 7
// fonts, cells are (320 - 20) / 3 = 100 wide and 900 / 9 = 100 high, and the 3 rows take 3 * 100 +
// 2 * 10 = 320.
void TextileConfigurationViewController::layoutFontCollection()
{
    if (!fontCollectionView)
        return;
    CollectionViewFlowLayout *layout = fontCollectionView->collectionViewLayout();
    // The grid's visible width (the view less its frame), where the layout places items;
    // read from the frame's geometry, which a resize changes before the visible area.
    const qreal width = fontCollectionView->contentsRect().width();
    // Three columns have two gaps between them. The lower bound of 1 keeps the size positive while
    // the grid is still narrower than its gaps.
    const qreal itemWidth = qMax<qreal>(1, (width - 2 * layout->minimumInteritemSpacing) / 3);
    // The height follows the screen, not the grid, so resizeEvent() has to run the layout as well
    // as the event filter.
    const qreal itemHeight = qMax<qreal>(1, height() / 9.0);
    layout->itemSize = QSizeF(itemWidth, itemHeight);
    // Dividing by 3.0 keeps the fraction for the rounding up: 7 fonts give 2.33 and so 3 rows,
    // where integer division would lose the last one.
    const int rows = int(std::ceil(typographies().size() / 3.0));
    // Without rows the gap term would be -1 times the spacing, hence the separate zero.
    fontCollectionViewHeightConstraint =
        rows == 0 ? 0 : rows * itemHeight + (rows - 1) * layout->minimumLineSpacing;
    // Rounded up so that a fractional height does not cut off the last row.
    fontCollectionView->setFixedHeight(int(std::ceil(fontCollectionViewHeightConstraint)));
    fontCollectionView->reloadData();
    selectTypographyCell();
}

void TextileConfigurationViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
    // A resize can arrive before loadView() has built the grid.
    if (isViewLoaded())
        layoutFontCollection();
}

bool TextileConfigurationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fontCollectionView && event->type() == QEvent::Resize && isViewLoaded()) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only a change of width counts. layoutFontCollection() sets the grid's height itself, and
        // answering that resize too would start the layout again from within itself.
        if (resize->size().width() != resize->oldSize().width())
            layoutFontCollection();
    }
    return FormKeyboardViewController::eventFilter(watched, event);
}

void TextileConfigurationViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    fontCollectionView->reloadData();
    fillForm();
}

void TextileConfigurationViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    storeForm();
}

// --- the editing state ------------------------------------------------------------------

void TextileConfigurationViewController::fillForm()
{
    const auto state = TextileIntermediateData::shared();
    const std::optional<SaveTextileOrder::Customer> customer = state->customer;
    // Reads one customer field through a pointer to member. Without a customer every field becomes
    // empty, which is how a reset state clears the form.
    const auto field = [&customer](std::optional<QString> SaveTextileOrder::Customer::*member) {
        return customer ? textOf((*customer).*member) : QString();
    };
    // While this is set, customTextChanged() does nothing, so the grid is reloaded once below and
    // not also from within setText().
    m_filling = true;
    customerBlock->orvoTextField->setText(field(&SaveTextileOrder::Customer::orvo));
    customerBlock->establishmentNameTextField->setText(field(&SaveTextileOrder::Customer::name));
    customerBlock->contactNameTextField->setText(field(&SaveTextileOrder::Customer::contactName));
    customerBlock->contactEmailTextField->setText(field(&SaveTextileOrder::Customer::email));
    customerBlock->contactTelephoneTextField->setText(field(&SaveTextileOrder::Customer::telephone));
    customerBlock->provinceTextField->setText(field(&SaveTextileOrder::Customer::placeProvinceName));
    customerBlock->municipalityTextField->setText(field(&SaveTextileOrder::Customer::placeLocality));
    customerBlock->postalCodeTextField->setText(field(&SaveTextileOrder::Customer::placePostalCode));
    customTextTextField->setText(textOf(state->customizedText));
    m_filling = false;
    // This must follow the custom text, because cellForItemAt() takes its sample from that field.
    fontCollectionView->reloadData();
    selectTypographyCell();
}

void TextileConfigurationViewController::storeForm()
{
    // The state is asked for on each call and not kept, so after a reset the form writes to the
    // new object and not to the replaced one.
    const auto state = TextileIntermediateData::shared();
    SaveTextileOrder::Customer customer;
    // The form has no fields for these identifiers; they are carried over because the customer is
    // replaced as a whole below.
    if (state->customer) {
        customer.id = state->customer->id;
        customer.placeLocalityId = state->customer->placeLocalityId;
        customer.placeProvinceId = state->customer->placeProvinceId;
    }
    // A field left blank is stored as a present but empty text, not as an absent one. The order's
    // validationErrors() relies on this: it reports a blank establishment or contact name only
    // when the value is present.
    customer.orvo = customerBlock->orvoTextField->text();
    customer.name = customerBlock->establishmentNameTextField->text();
    customer.contactName = customerBlock->contactNameTextField->text();
    customer.email = customerBlock->contactEmailTextField->text();
    customer.telephone = customerBlock->contactTelephoneTextField->text();
    customer.placeProvinceName = customerBlock->provinceTextField->text();
    customer.placeLocality = customerBlock->municipalityTextField->text();
    customer.placePostalCode = customerBlock->postalCodeTextField->text();
    state->customer = customer;
    state->customizedText = customTextTextField->text();
}

// Without a catalogue the list is empty, and the grid then shrinks to height 0.
QList<Textile::Typography> TextileConfigurationViewController::typographies() const
{
    const Textile *textile = TextileIntermediateData::catalogue();
    return textile ? textile->sortedTypographies() : QList<Textile::Typography>();
}

void TextileConfigurationViewController::selectTypographyCell()
{
    // Nothing is highlighted when no font was chosen or the catalogue no longer has the chosen
    // one.
    const auto selected = TextileIntermediateData::shared()->selectedTypography();
    if (!selected)
        return;
    const QList<Textile::Typography> fonts = typographies();
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        if (fonts.at(i).identifier == *selected) {
            fontCollectionView->selectItemAt(IndexPath{0, int(i)}, false,
                                             CollectionView::ScrollPosition::centeredVertically);
            return;
        }
    }
}

void TextileConfigurationViewController::customTextChanged()
{
    if (m_filling)
        return;
    // Every sample shows the new text in its font; the chosen font stays highlighted.
    fontCollectionView->reloadData();
    selectTypographyCell();
}

// --- the font grid --------------------------------------------------------------------------

int TextileConfigurationViewController::numberOfItemsInSection(CollectionView *, int)
{
    // The count comes from the same list that cellForItemAt() indexes, so the two agree as long as
    // the grid is reloaded when the catalogue changes.
    return int(typographies().size());
}

CollectionViewCell *TextileConfigurationViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<SelectableTextCollectionViewCell *>(
        view->dequeueReusableCell(SelectableTextCollectionViewCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    const QList<Textile::Typography> fonts = typographies();
    // An index beyond the current list, as after the catalogue got shorter, yields a cell without
    // a sample instead of an out-of-range access.
    if (indexPath.item() < 0 || indexPath.item() >= fonts.size())
        return cell;
    const Textile::Typography &font = fonts.at(indexPath.item());
    const QString sample = customTextTextField->text();
    // With no text typed yet, the font's own name serves as the sample.
    cell->label->setText(sample.isEmpty() ? font.postScriptName : sample);
    cell->applyFont(font.postScriptName);
    return cell;
}

void TextileConfigurationViewController::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    const QList<Textile::Typography> fonts = typographies();
    // The range check comes first, so at() is never reached with a bad index. selectTypography()
    // then looks the font up in the catalogue and stores it at once, without waiting for
    // storeForm().
    const bool selected = indexPath.item() >= 0 && indexPath.item() < fonts.size()
                          && TextileIntermediateData::shared()->selectTypography(fonts.at(indexPath.item()).identifier);
    if (!selected)
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("No se ha podido seleccionar la tipografía."));
}

// --- customer search and lookup ----------------------------------------------------------------

void TextileConfigurationViewController::presentCustomerSearch()
{
    // The search starts from what is typed in the code and name fields at this moment, stored or
    // not.
    auto *search = CustomerSearchViewController::makeForForm(this, customerBlock->orvoTextField->text(),
                                                             customerBlock->establishmentNameTextField->text());
    if (!search)
        return;
    // Full screen: this form disappears (stores itself) and fills itself again on return.
    search->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(search);
}

// Called with the customer picked in the search. The full record is fetched by its id under the
// veil; each way out of the replies lifts the veil again, or the form would stay covered.
void TextileConfigurationViewController::didSelectCustomer(qint64 customerId)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        veilView->hide();
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("Es necesario conexión a internet"));
        return;
    }
    veilView->show();
    veilView->raise();
    // The reply may come after this screen was destroyed. The guarded pointer then reads null and
    // both callbacks return without touching it.
    QPointer<TextileConfigurationViewController> self(this);
    NetworkManager::shared().fetchCustomers(
        QVariantMap{{QStringLiteral("id"), customerId}},
        [self](const QList<Customer> &customers) {
            if (!self)
                return;
            if (customers.isEmpty()) {
                self->veilView->hide();
                Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Información"),
                                           CustomerSearchViewController::customerNotFoundMessage);
                return;
            }
            // The request is by id, so the first entry is taken. The reference points into the
            // reply's list and is good only inside this callback, which is why the values are
            // copied.
            const Customer &found = customers.first();
            SaveTextileOrder::Customer customer;
            customer.id = found.id;
            customer.name = found.name;
            // A missing contact becomes an empty text, so validation asks for a contact name
            // instead of letting the absence pass.
            customer.contactName = found.contact.value_or(QString());
            customer.email = found.email;
            customer.telephone = found.telephone;
            customer.orvo = found.orvo;
            customer.placePostalCode = found.placePostalCode;
            customer.placeLocality = found.placeLocality;
            customer.placeLocalityId = found.placeLocalityId;
            customer.placeProvinceId = found.placeProvinceId;
            customer.placeProvinceName = found.placeProvinceName;
            // The state has to change before fillForm(), which reads the customer back from it.
            // Going through the state also keeps the place identifiers, which have no field, for
            // the next storeForm().
            TextileIntermediateData::shared()->customer = customer;
            self->fillForm();
            self->veilView->hide();
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->veilView->hide();
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veilView,
                                          requestErrorInfo(error), messages, true,
                                          QStringLiteral("Error al recuperar cliente"));
        });
}

bool TextileConfigurationViewController::textFieldShouldReturn(QLineEdit *field)
{
    // The result is of no use to the returnPressed connections made in loadView(), which ignore
    // it.
    return Alerts::focusNextTextField(this, field);
}

