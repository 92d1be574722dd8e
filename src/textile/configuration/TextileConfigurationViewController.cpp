#include "textile/configuration/TextileConfigurationViewController.h"

#include "app/home/HomeShell.h"
#include "app/location/ReverseLocationManager.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/SharedStyle.h"
#include "app/shared/VeilView.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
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

    int tag = 1;
    const auto labelled = [&](const QString &caption, QWidget *field) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(caption, page);
        label->setMinimumWidth(200);
        row->addWidget(label);
        row->addWidget(field, 1);
        form->addLayout(row);
        return label;
    };

    auto *orvoRow = new QHBoxLayout;
    orvoLabel = new QLabel(page);
    orvoLabel->setObjectName(QStringLiteral("orvoLabel"));
    orvoLabel->setMinimumWidth(200);
    orvoTextField = makeFormField(page, QStringLiteral("orvoTextField"), tag++);
    searchCustomersButton = new QPushButton(QStringLiteral("Buscar cliente"), page);
    searchCustomersButton->setObjectName(QStringLiteral("searchCustomersButton"));
    orvoRow->addWidget(orvoLabel);
    orvoRow->addWidget(orvoTextField, 1);
    orvoRow->addWidget(searchCustomersButton);
    form->addLayout(orvoRow);
    orvoAviseLabel = new QLabel(page);
    orvoAviseLabel->setObjectName(QStringLiteral("orvoAviseLabel"));
    orvoAviseLabel->setWordWrap(true);
    form->addWidget(orvoAviseLabel);

    establishmentNameTextField = makeFormField(page, QStringLiteral("establishmentNameTextField"), tag++);
    labelled(QStringLiteral("Nombre del establecimiento"), establishmentNameTextField);
    contactNameTextField = makeFormField(page, QStringLiteral("contactNameTextField"), tag++);
    labelled(QStringLiteral("Persona de contacto"), contactNameTextField);
    contactEmailTextField = makeFormField(page, QStringLiteral("contactEmailTextField"), tag++);
    labelled(QStringLiteral("Email"), contactEmailTextField);
    contactTelephoneTextField = makeFormField(page, QStringLiteral("contactTelephoneTextField"), tag++);
    labelled(QStringLiteral("Teléfono"), contactTelephoneTextField);

    locateDeviceButton = new QPushButton(QStringLiteral("Usar mi ubicación"), page);
    locateDeviceButton->setObjectName(QStringLiteral("locateDeviceButton"));
    form->addWidget(locateDeviceButton, 0, Qt::AlignLeft);
    provinceTextField = makeFormField(page, QStringLiteral("provinceTextField"), tag++);
    labelled(QStringLiteral("Provincia"), provinceTextField);
    municipalityTextField = makeFormField(page, QStringLiteral("municipalityTextField"), tag++);
    labelled(QStringLiteral("Municipio"), municipalityTextField);
    postalCodeTextField = makeFormField(page, QStringLiteral("postalCodeTextField"), tag++);
    labelled(QStringLiteral("Código postal"), postalCodeTextField);

    customTextTextField = makeFormField(page, QStringLiteral("customTextTextField"), tag++);
    labelled(QStringLiteral("Texto a imprimir"), customTextTextField);
    form->addWidget(new QLabel(QStringLiteral("Tipografía"), page));
    fontCollectionView = new CollectionView(page);
    fontCollectionView->setObjectName(QStringLiteral("fontCollectionView"));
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

    for (RoundedUITextField *field : {orvoTextField.data(), establishmentNameTextField.data(), contactNameTextField.data(),
                                      contactEmailTextField.data(), contactTelephoneTextField.data(),
                                      provinceTextField.data(), municipalityTextField.data(), postalCodeTextField.data(),
                                      customTextTextField.data()}) {
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    }
    connect(customTextTextField, &QLineEdit::textChanged, this, [this] { customTextChanged(); });
    connect(searchCustomersButton, &QPushButton::clicked, this, [this] { presentCustomerSearch(); });
    connect(locateDeviceButton, &QPushButton::clicked, this, [this] { locateDevice(); });
}

void TextileConfigurationViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    fontCollectionView->allowsMultipleSelection = false;
    layoutFontCollection();

    const auto &login = AppSingleton::shared().loginResult;
    const bool blocked = login && login->customerCodeBlocked.value_or(false);
    const bool required = login && login->customerCodeRequired.value_or(false);
    if (blocked) {
        orvoTextField->setEnabled(false);
        orvoTextField->setBackgroundColor(QColor(142, 142, 147));
    }
    orvoLabel->setText(required ? QStringLiteral("Código cliente*") : QStringLiteral("Código cliente"));
    orvoAviseLabel->setText(required ? QStringLiteral("Si no introduces el código cliente REAL del PdV, los datos del "
                                                      "cliente y de sus pedidos no se volcarán correctamente provocando "
                                                      "errores. Por favor, asegúrate antes de cursar el pedido.")
                                     : QStringLiteral("Si no conoces el código cliente, no lo informes."));
}

void TextileConfigurationViewController::layoutFontCollection()
{
    if (!fontCollectionView)
        return;
    CollectionViewFlowLayout *layout = fontCollectionView->collectionViewLayout();
    // The grid's visible width (the view less its frame), where the layout places items;
    // read from the frame's geometry, which a resize changes before the visible area.
    const qreal width = fontCollectionView->contentsRect().width();
    const qreal itemWidth = qMax<qreal>(1, (width - 2 * layout->minimumInteritemSpacing) / 3);
    const qreal itemHeight = qMax<qreal>(1, height() / 9.0);
    layout->itemSize = QSizeF(itemWidth, itemHeight);
    const int rows = int(std::ceil(typographies().size() / 3.0));
    fontCollectionViewHeightConstraint =
        rows == 0 ? 0 : rows * itemHeight + (rows - 1) * layout->minimumLineSpacing;
    fontCollectionView->setFixedHeight(int(std::ceil(fontCollectionViewHeightConstraint)));
    fontCollectionView->reloadData();
    selectTypographyCell();
}

void TextileConfigurationViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
    if (isViewLoaded())
        layoutFontCollection();
}

bool TextileConfigurationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fontCollectionView && event->type() == QEvent::Resize && isViewLoaded()) {
        const auto *resize = static_cast<QResizeEvent *>(event);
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
    const auto field = [&customer](std::optional<QString> SaveTextileOrder::Customer::*member) {
        return customer ? textOf((*customer).*member) : QString();
    };
    m_filling = true;
    orvoTextField->setText(field(&SaveTextileOrder::Customer::orvo));
    establishmentNameTextField->setText(field(&SaveTextileOrder::Customer::name));
    contactNameTextField->setText(field(&SaveTextileOrder::Customer::contactName));
    contactEmailTextField->setText(field(&SaveTextileOrder::Customer::email));
    contactTelephoneTextField->setText(field(&SaveTextileOrder::Customer::telephone));
    provinceTextField->setText(field(&SaveTextileOrder::Customer::placeProvinceName));
    municipalityTextField->setText(field(&SaveTextileOrder::Customer::placeLocality));
    postalCodeTextField->setText(field(&SaveTextileOrder::Customer::placePostalCode));
    customTextTextField->setText(textOf(state->customizedText));
    m_filling = false;
    fontCollectionView->reloadData();
    selectTypographyCell();
}

void TextileConfigurationViewController::storeForm()
{
    const auto state = TextileIntermediateData::shared();
    SaveTextileOrder::Customer customer;
    if (state->customer) {
        customer.id = state->customer->id;
        customer.placeLocalityId = state->customer->placeLocalityId;
        customer.placeProvinceId = state->customer->placeProvinceId;
    }
    customer.orvo = orvoTextField->text();
    customer.name = establishmentNameTextField->text();
    customer.contactName = contactNameTextField->text();
    customer.email = contactEmailTextField->text();
    customer.telephone = contactTelephoneTextField->text();
    customer.placeProvinceName = provinceTextField->text();
    customer.placeLocality = municipalityTextField->text();
    customer.placePostalCode = postalCodeTextField->text();
    state->customer = customer;
    state->customizedText = customTextTextField->text();
}

QList<Textile::Typography> TextileConfigurationViewController::typographies() const
{
    const Textile *textile = TextileIntermediateData::catalogue();
    return textile ? textile->sortedTypographies() : QList<Textile::Typography>();
}

void TextileConfigurationViewController::selectTypographyCell()
{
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
    return int(typographies().size());
}

CollectionViewCell *TextileConfigurationViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<SelectableTextCollectionViewCell *>(
        view->dequeueReusableCell(SelectableTextCollectionViewCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    const QList<Textile::Typography> fonts = typographies();
    if (indexPath.item() < 0 || indexPath.item() >= fonts.size())
        return cell;
    const Textile::Typography &font = fonts.at(indexPath.item());
    const QString sample = customTextTextField->text();
    cell->label->setText(sample.isEmpty() ? font.postScriptName : sample);
    cell->applyFont(font.postScriptName);
    return cell;
}

void TextileConfigurationViewController::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    const QList<Textile::Typography> fonts = typographies();
    const bool selected = indexPath.item() >= 0 && indexPath.item() < fonts.size()
                          && TextileIntermediateData::shared()->selectTypography(fonts.at(indexPath.item()).identifier);
    if (!selected)
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("No se ha podido seleccionar la tipografía."));
}

// --- customer search and lookup ----------------------------------------------------------------

void TextileConfigurationViewController::presentCustomerSearch()
{
    auto *search = CustomerSearchViewController::makeForForm(this, orvoTextField->text(),
                                                             establishmentNameTextField->text());
    if (!search)
        return;
    // Full screen: this form disappears (stores itself) and fills itself again on return.
    search->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(search);
}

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
            const Customer &found = customers.first();
            SaveTextileOrder::Customer customer;
            customer.id = found.id;
            customer.name = found.name;
            customer.contactName = found.contact.value_or(QString());
            customer.email = found.email;
            customer.telephone = found.telephone;
            customer.orvo = found.orvo;
            customer.placePostalCode = found.placePostalCode;
            customer.placeLocality = found.placeLocality;
            customer.placeLocalityId = found.placeLocalityId;
            customer.placeProvinceId = found.placeProvinceId;
            customer.placeProvinceName = found.placeProvinceName;
            TextileIntermediateData::shared()->customer = customer;
            self->fillForm();
            self->veilView->hide();
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->veilView->hide();
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veilView,
                                          HomeShell::requestErrorInfo(error), messages, true,
                                          QStringLiteral("Error al recuperar cliente"));
        });
}

bool TextileConfigurationViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}

// --- the device's location -----------------------------------------------------------------------

ReverseLocationManager *TextileConfigurationViewController::locationManager()
{
    if (!m_locationManager)
        m_locationManager = new ReverseLocationManager(this);
    return m_locationManager;
}

void TextileConfigurationViewController::locateDevice()
{
    veilView->show();
    veilView->raise();
    ReverseLocationManager *manager = locationManager();
    QPointer<TextileConfigurationViewController> self(this);
    manager->onReverseHandler = [self](const std::optional<Placemark> &placemark,
                                       const std::optional<LocationError> &error) {
        if (self)
            self->handlePlacemark(placemark, error);
    };
    if (!manager->requestCurrentPlacemark()) {
        veilView->hide();
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, std::nullopt,
                                   QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."));
    }
}

void TextileConfigurationViewController::handlePlacemark(const std::optional<Placemark> &placemark,
                                                         const std::optional<LocationError> &error)
{
    veilView->hide();
    if (error) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("No se ha podido obtener la localización. Habilite los "
                                                  "permisos de ubicación para la app."));
        return;
    }
    if (!placemark)
        return;
    // A missing part is proposed (and filled) as empty: the user sees it and decides.
    const auto part = [&](const QString &key) { return placemark->addressDictionary.value(key).toString(); };
    const QString zip = part(Placemark::zipKey);
    const QString state = part(Placemark::stateKey);
    const QString city = part(Placemark::cityKey);
    QPointer<TextileConfigurationViewController> self(this);
    AlertPresenter::shared().showAlert(this, QStringLiteral("¿Desea utilizar la siguiente ubicación?"),
                                       QStringList{zip, state, city}.join(QStringLiteral(", ")), QStringLiteral("Sí"),
                                       std::nullopt, {QStringLiteral("No")},
                                       [self, zip, state, city](const AlertTap &tap) {
                                           if (!self || tap.buttonIndex != AlertPresenter::cancelButtonIndex)
                                               return;
                                           self->postalCodeTextField->setText(zip);
                                           self->provinceTextField->setText(state);
                                           self->municipalityTextField->setText(city);
                                       });
}

