#include "textile/send/TextileSendingViewController.h"

#include "app/home/HomeShell.h"
#include "app/launch/AppDelegate.h"
#include "app/preview/WebPreviewViewController.h"
#include "app/shared/EditFilters.h"
#include "app/shared/SharedStyle.h"
#include "app/shared/VeilView.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
#include "core/OrderKey.h"
#include "core/ServerReachability.h"
#include "core/PostScriptFonts.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"
#include "textile/send/TextileCartItemTableViewCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString sendingAcceptTitle = QStringLiteral("Aceptar");
const QString noConnectionTitle = QStringLiteral("Sin conexión a internet.");
// Portrait as the application delegate's orientation mask and as the device orientation.
constexpr int portraitMask = 2;
constexpr int portraitOrientation = 1;

QString failureVerb(OrderRequestType type)
{
    switch (type) {
    case OrderRequestType::sendToPrint:
        return QStringLiteral("realizar");
    case OrderRequestType::sendPreview:
        return QStringLiteral("previsualizar");
    case OrderRequestType::saveCloud:
        return QStringLiteral("sincronizar");
    }
    return {};
}

QString draftFileName(const QString &name)
{
    return name + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
}
}

TextileSendingViewController::TextileSendingViewController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("TextileSendingViewController"));
    SharedStyle::applyDarkScreen(this);
    buildView();
    registerSegue(previewSegueIdentifier, SegueKind::Present, QStringLiteral("Main"),
                  QStringLiteral("WebPreviewViewController"));
}

TextileSendingViewController::~TextileSendingViewController() = default;

void TextileSendingViewController::buildView()
{
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);

    auto *summary = new QHBoxLayout;
    brandImage = new QLabel(content);
    brandImage->setObjectName(QStringLiteral("brandImage"));
    brandImage->setFixedSize(120, 120);
    brandImage->setScaledContents(true);
    summary->addWidget(brandImage);
    auto *texts = new QVBoxLayout;
    showingTextLabel = new QLabel(content);
    showingTextLabel->setObjectName(QStringLiteral("showingTextLabel"));
    QFont sample = showingTextLabel->font();
    sample.setPointSize(24);
    showingTextLabel->setFont(sample);
    showingTextLabel->setWordWrap(true);
    addedElementsLabel = new QLabel(content);
    addedElementsLabel->setObjectName(QStringLiteral("addedElementsLabel"));
    texts->addWidget(showingTextLabel);
    texts->addWidget(addedElementsLabel);
    texts->addStretch(1);
    summary->addLayout(texts, 1);
    layout->addLayout(summary);

    tableView = new TableView(content);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->registerCell<TextileCartItemTableViewCell>(TextileCartItemTableViewCell::reuseIdentifier());
    tableView->registerCell(emptyCellIdentifier, [] {
        auto *cell = new TableViewCell;
        cell->textLabel()->setText(QStringLiteral("No hay prendas en el carrito."));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        return cell;
    });
    tableView->dataSource = this;
    layout->addWidget(tableView, 1);

    auto *actions = new QHBoxLayout;
    previewButton = new QPushButton(QStringLiteral("Previsualizar"), content);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    saveButton = new QPushButton(QStringLiteral("Guardar como"), content);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    makeOrderButton = new QPushButton(QStringLiteral("Realizar pedido"), content);
    SharedStyle::primaryButton(makeOrderButton);
    makeOrderButton->setObjectName(QStringLiteral("makeOrderButton"));
    actions->addWidget(previewButton);
    actions->addWidget(saveButton);
    actions->addStretch(1);
    actions->addWidget(makeOrderButton);
    layout->addLayout(actions);

    veilView = VeilView::install(this, content);

    connect(makeOrderButton, &QPushButton::clicked, this, [this] { makeOrderOnServerAction(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { previewOrderAction(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { storeOrderOnDiskAction(); });
}

// --- appearance and the cart ---------------------------------------------------------

void TextileSendingViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    lockOrientation(portraitMask, portraitOrientation);
    reloadFromEditingState();
}

void TextileSendingViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    // The lock is this screen's: every orientation again once it has gone.
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->orientationLock = AppDelegate::allOrientations;
}

void TextileSendingViewController::reloadFromEditingState()
{
    // A cart the catalogue can no longer describe shows as an empty one; the state keeps it.
    items = TextileIntermediateData::shared()->cartItems().value_or(QList<TextileIntermediateData::CartItem>());
    tableView->reloadData();
    updateSummary();
}

void TextileSendingViewController::updateSummary()
{
    const auto state = TextileIntermediateData::shared();
    std::optional<HashedResource> picture;
    if (hasRows()) {
        if (const auto brand = state->selectedBrand()) {
            if (const auto &catalogue = AppSingleton::shared().applicationInformation) {
                for (const Product &product : catalogue->products) {
                    if (product.id == *brand) {
                        picture = product.image;
                        break;
                    }
                }
            }
        }
    }
    brandImage->clear();
    ImageLoading::setImage(brandImage, picture ? ImageResource{picture->cacheKey, picture->downloadURL} : ImageResource{});

    showingTextLabel->setText(state->customizedText.value_or(QString()));
    if (state->customizedText) {
        if (const auto fontId = state->selectedTypography(); fontId && TextileIntermediateData::catalogue()) {
            for (const Textile::Typography &typography : TextileIntermediateData::catalogue()->typographies) {
                if (typography.identifier != *fontId)
                    continue;
                if (const auto font = PostScriptFonts::font(typography.postScriptName,
                                                            showingTextLabel->font().pointSizeF()))
                    showingTextLabel->setFont(*font);
                break;
            }
        }
    }

    int sizeLines = 0;
    quint64 units = 0;
    if (items) {
        for (const auto &row : *items) {
            sizeLines += int(row.sizes.size());
            for (const auto &size : row.sizes)
                units += size.quantity;
        }
    }
    addedElementsLabel->setText(sizeLines > 0 ? QStringLiteral("Referencias: ") + QString::number(items->size())
                                                    + QStringLiteral(" unidades: ") + QString::number(units)
                                              : QString());
}

int TextileSendingViewController::numberOfRowsInSection(TableView *, int)
{
    return hasRows() ? int(items->size()) : 1;
}

TableViewCell *TextileSendingViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    if (!hasRows())
        return table->dequeueReusableCell(emptyCellIdentifier, indexPath);
    auto *cell = qobject_cast<TextileCartItemTableViewCell *>(
        table->dequeueReusableCell(TextileCartItemTableViewCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    cell->shoppingCartItem = items->value(indexPath.row);
    cell->configureCell();
    return cell;
}

bool TextileSendingViewController::canEditRowAt(TableView *, const IndexPath &)
{
    return hasRows();
}

void TextileSendingViewController::commitDeleteForRowAt(TableView *table, const IndexPath &indexPath)
{
    if (!hasRows() || indexPath.row < 0 || indexPath.row >= items->size())
        return;
    const Textile::Item article = items->at(indexPath.row).item;
    if (!TextileIntermediateData::shared()->removeLine(TextileIntermediateData::uniqueItem(article)))
        return;
    // The row goes (or the placeholder takes its place when it was the last) and the
    // counts follow at once.
    items->removeAt(indexPath.row);
    table->reloadData();
    updateSummary();
}

// --- handing the order over -----------------------------------------------------------------

void TextileSendingViewController::showMessage(const QString &title, const QString &message)
{
    AlertPresenter::shared().showAlert(this, title, message, sendingAcceptTitle);
}

void TextileSendingViewController::showVeil(bool shown)
{
    veilView->setVisible(shown);
    if (shown)
        veilView->raise();
}

void TextileSendingViewController::makeOrderOnServerAction()
{
    if (m_requestInFlight)
        return;
    if (orderURL) {
        openWebLink(UrlOpener::shared(), *orderURL);
        return;
    }
    sendOrder(OrderRequestType::sendToPrint);
}

void TextileSendingViewController::sendOrder(OrderRequestType requestType, const std::optional<QString> &key)
{
    if (m_requestInFlight)
        return;
    const auto state = TextileIntermediateData::shared();
    const bool checked = requestType != OrderRequestType::saveCloud;
    if (checked) {
        const QStringList errors = state->validationErrors();
        if (!errors.isEmpty()) {
            showMessage(QStringLiteral("Pedido incompleto"), errors.join(QLatin1Char('\n')));
            return;
        }
    }
    if (!HomeShell::isConnectedToNetwork()) {
        sendOrderOffline(requestType);
        return;
    }
    std::optional<SaveTextileOrder> built = state->makeSaveTextileOrder(requestType, checked);
    if (!built) {
        // Only without an open textile section: the order has no section to name.
        showMessage(QStringLiteral("El pedido no se puede ") + failureVerb(requestType), NetworkMessages::incidentText);
        return;
    }
    built->idempotencyKey = key;
    showVeil(true);
    m_requestInFlight = true;
    QPointer<TextileSendingViewController> self(this);
    const SaveTextileOrder order = *built;
    NetworkManager::shared().createTextileOrder(
        order,
        [self, order, requestType](const SaveTextileOrderResponse &response) {
            if (!self)
                return;
            self->m_requestInFlight = false;
            self->handleResponse(requestType, order, response);
        },
        [self, requestType](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->m_requestInFlight = false;
            self->showVeil(false);
            // A back office out of reach is being offline; nothing of the order arrived.
            if (cannotReachServer(error)) {
                self->sendOrderOffline(requestType);
                return;
            }
            // A refused placing stays where it is: nothing goes to the outbox.
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veilView,
                                          HomeShell::requestErrorInfo(error), messages, true,
                                          QStringLiteral("El pedido no se puede ") + failureVerb(requestType));
        });
}

void TextileSendingViewController::handleResponse(OrderRequestType requestType, SaveTextileOrder order,
                                                  const SaveTextileOrderResponse &response)
{
    showVeil(false);
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        if (!response.urlOrder) {
            showMessage(QStringLiteral("Error"),
                        QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte."));
            return;
        }
        orderURL = response.urlOrder;
        makeOrderButton->setText(QStringLiteral("Ver pedido"));
        showMessage(QStringLiteral("Éxito"), QStringLiteral("Pedido realizado correctamente."));
        return;
    case OrderRequestType::sendPreview:
        if (!response.urlPDF) {
            showMessage(QStringLiteral("Error"), QStringLiteral("No hay url que previsualizar. Contacte con soporte."));
            return;
        }
        previewURL = response.urlPDF;
        performSegue(previewSegueIdentifier, this);
        return;
    case OrderRequestType::saveCloud:
        if (response.orderId) {
            order.orderIdentifier = response.orderId;
            TextileIntermediateData::shared()->orderIdentifier = response.orderId;
            if (order.filename)
                OrderDiskManager::shared().overwriteOrder(order, draftFileName(*order.filename),
                                                          OrderDiskManager::DirectoryName::draft);
        }
        showMessage(QStringLiteral("Pedido guardado"), QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
        return;
    }
}

void TextileSendingViewController::sendOrderOffline(OrderRequestType requestType)
{
    switch (requestType) {
    case OrderRequestType::sendToPrint:
        saveToOutbox();
        break;
    case OrderRequestType::sendPreview:
        showMessage(QStringLiteral("Error"), QStringLiteral("No hay conexión a internet."));
        break;
    case OrderRequestType::saveCloud:
        showMessage(QStringLiteral("Guardado sólo localmente"),
                    QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido sincronizar."));
        break;
    }
}

void TextileSendingViewController::saveToOutbox()
{
    showVeil(true);
    auto order = TextileIntermediateData::shared()->makeSaveTextileOrder(OrderRequestType::sendToPrint, true);
    // The order the outbox keeps, under the key its sending will carry.
    if (order)
        order->idempotencyKey = OrderKey::make();
    const std::optional<QString> name = order ? OrderDiskManager::shared().saveUnsentOrder(*order) : std::nullopt;
    showVeil(false);
    if (name)
        showMessage(noConnectionTitle,
                    QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"") + *name + QStringLiteral("\"."));
    else
        showMessage(noConnectionTitle, QStringLiteral("Su pedido no se ha podido guardar"));
}

void TextileSendingViewController::saveDraftAs()
{
    if (m_requestInFlight)
        return;
    // A draft saved under a new name is a new order: it goes without the identifier of
    // the order being edited. The state drops that identifier only once the new file is
    // written, so a cancelled prompt or a declined overwrite keeps editing that order.
    std::optional<SaveTextileOrder> draft =
        TextileIntermediateData::shared()->makeSaveTextileOrder(OrderRequestType::saveCloud, false);
    if (draft) {
        draft->orderIdentifier.reset();
        // Every save is an order of its own in the cloud: its key is new, also when it
        // replaces a draft of the same name.
        draft->idempotencyKey = OrderKey::make();
    }
    QPointer<TextileSendingViewController> self(this);
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), this, QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
        QStringLiteral("Guardar"),
        [self, draft](const QString &name) {
            if (self)
                self->saveDraftNamed(name, draft);
        },
        QStringLiteral("Cancelar"), {}, [alphanumeric = EditFilters::alphanumericCheck()](const QString &text) {
            return alphanumeric(text) && text.toUtf8().size() <= OrderDiskManager::maximumNameLength;
        });
}

void TextileSendingViewController::saveDraftNamed(const QString &name, const std::optional<SaveTextileOrder> &built)
{
    if (name.isEmpty())
        return;
    // The field stops at the limit; a name that reaches here longer all the same is
    // refused before anything changes.
    if (name.toUtf8().size() > OrderDiskManager::maximumNameLength) {
        showMessage(QStringLiteral("Guardar pedido."), QStringLiteral("El nombre no puede tener más de %1 caracteres.")
                                                            .arg(OrderDiskManager::maximumNameLength));
        return;
    }
    // The state keeps the name even when the user then declines or the write fails.
    TextileIntermediateData::shared()->filename = name;
    if (!built || !OrderDiskManager::isAcceptableName(name)) {
        showMessage(QStringLiteral("Guardar pedido."), QStringLiteral("No se ha podido guardar su pedido."));
        return;
    }
    SaveTextileOrder draft = *built;
    draft.filename = name;
    const OrderDiskManager &disk = OrderDiskManager::shared();
    if (disk.orderExists<SaveTextileOrder>(name, OrderDiskManager::DirectoryName::draft)) {
        QPointer<TextileSendingViewController> self(this);
        Alerts::showAlertWithOtherButton(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                         QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"),
                                         QStringLiteral("No"), QStringLiteral("Sí"), [self, name, draft] {
                                             if (self)
                                                 self->overwriteDraft(name, draft);
                                         });
        return;
    }
    showVeil(true);
    const bool written = disk.saveOrder(name, draft, OrderDiskManager::DirectoryName::draft);
    showVeil(false);
    if (!written) {
        showMessage(QStringLiteral("Guardar pedido."), QStringLiteral("No se ha podido guardar su pedido."));
        return;
    }
    TextileIntermediateData::shared()->orderIdentifier.reset();
    sendOrder(OrderRequestType::saveCloud, draft.idempotencyKey);
}

void TextileSendingViewController::overwriteDraft(const QString &name, SaveTextileOrder draft)
{
    showVeil(true);
    const bool written =
        OrderDiskManager::shared().overwriteOrder(draft, draftFileName(name), OrderDiskManager::DirectoryName::draft);
    showVeil(false);
    if (!written) {
        showMessage(QStringLiteral("Sobrescribir pedido."), QStringLiteral("No se ha podido actualizar el pedido guardado."));
        return;
    }
    TextileIntermediateData::shared()->orderIdentifier.reset();
    sendOrder(OrderRequestType::saveCloud, draft.idempotencyKey);
}

void TextileSendingViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != previewSegueIdentifier)
        return;
    if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
        preview->setPreviewUrl(previewURL);
}
