#include "orders/aftersales/DemandBrandQrController.h"

#include "app/home/HomeShell.h"
#include "app/shared/FittedPictureLabel.h"
#include "app/shared/RoundedUITextView.h"
#include "app/shared/SharedStyle.h"
#include "app/shared/SharedViews.h"
#include "app/shared/VeilView.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
#include "model/catalogue/ByPosition.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The QR pictures stand on a ring, the current one in front and its neighbours faded.
const SharedStyle::CarouselArrangement qrCarousel = SharedStyle::halfRing(false, 1.0, -0.01);

const std::optional<Brochures> &catalogueBrochures()
{
    static const std::optional<Brochures> none;
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    return catalogue ? catalogue->brochures : none;
}

PickerView *makePicker(QWidget *parent, const QString &name, int height)
{
    auto *picker = new PickerView(parent);
    picker->setObjectName(name);
    picker->setFixedHeight(height);
    return picker;
}

// One quantity row: the subtype's description beside its units picker.
QWidget *quantityRow(QWidget *parent, const QString &name, const QString &text, QPointer<QLabel> &label,
                     QPointer<PickerView> &picker)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name + QStringLiteral("Stack"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(text, row);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setWordWrap(true);
    picker = makePicker(row, name + QStringLiteral("Picker"), 96);
    picker->setFixedWidth(110);
    layout->addWidget(label, 1);
    layout->addWidget(picker);
    return row;
}
}

DemandBrandQrController::DemandBrandQrController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    // Every brand QR of the catalogue, by position; equal positions keep catalogue order.
    if (const auto &brochures = catalogueBrochures())
        unfilteredbrandQrs = sortedByPosition(brochures->brandQrs);
    buildView();
}

void DemandBrandQrController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(40, 24, 40, 24);
    page->setSpacing(12);

    auto *top = new QHBoxLayout;
    titleLabel = new QLabel(content);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setWordWrap(true);
    SharedStyle::heading(titleLabel);
    backButton = new QPushButton(QStringLiteral("Volver"), content);
    backButton->setObjectName(QStringLiteral("backButton"));
    top->addWidget(titleLabel, 1);
    top->addWidget(backButton, 0, Qt::AlignTop);
    page->addLayout(top);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(24);
    auto *choices = new QVBoxLayout;
    choices->setSpacing(8);
    auto *typeRow = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Tipo de QR"), content);
    brandQrTypePicker = makePicker(content, QStringLiteral("brandQrTypePicker"), 110);
    brandQrTypePicker->setFixedWidth(220);
    typeRow->addWidget(typeLabel, 1);
    typeRow->addWidget(brandQrTypePicker);
    choices->addLayout(typeRow);
    brandQrQuantityTableStack = quantityRow(content, QStringLiteral("brandQrQuantityTable"), QStringLiteral("Mesa"),
                                            brandQrQuantityTableLabel, brandQrQuantityTablePicker);
    brandQrQuantityDoorStack = quantityRow(content, QStringLiteral("brandQrQuantityDoor"), QStringLiteral("Puerta"),
                                           brandQrQuantityDoorLabel, brandQrQuantityDoorPicker);
    brandQrQuantityTacoStack = quantityRow(content, QStringLiteral("brandQrQuantityTaco"), QStringLiteral("Taco"),
                                           brandQrQuantityTacoLabel, brandQrQuantityTacoPicker);
    brandQrQuantityMetaStack = quantityRow(content, QStringLiteral("brandQrQuantityMeta"),
                                           QStringLiteral("Metacrilato"), brandQrQuantityMetaLabel,
                                           brandQrQuantityMetaPicker);
    for (QWidget *row : {brandQrQuantityTableStack.data(), brandQrQuantityDoorStack.data(),
                         brandQrQuantityTacoStack.data(), brandQrQuantityMetaStack.data()})
        choices->addWidget(row);
    choices->addStretch(1);
    middle->addLayout(choices, 2);

    auto *pictures = new QVBoxLayout;
    auto makeCarousel = [this, content, pictures](const QString &name) {
        auto *carousel = new CarouselView(content);
        carousel->setObjectName(name);
        carousel->setMinimumHeight(200);
        carousel->dataSource = this;
        carousel->delegate = this;
        // An item is a third of the carousel wide and as high as the carousel.
        connect(carousel, &CarouselView::resized, this, [carousel] {
            carousel->resizeItems(QSize(qMax(1, carousel->width() / 3), qMax(1, carousel->height())));
        });
        pictures->addWidget(carousel, 1);
        return carousel;
    };
    brandQrCarousel = makeCarousel(QStringLiteral("brandQrCarousel"));
    brandQrTacoCarousel = makeCarousel(QStringLiteral("brandQrTacoCarousel"));
    brandQrMetaCarousel = makeCarousel(QStringLiteral("brandQrMetaCarousel"));
    brandQrCarouselLabel = new QLabel(content);
    brandQrCarouselLabel->setObjectName(QStringLiteral("brandQrCarouselLabel"));
    brandQrCarouselLabel->setAlignment(Qt::AlignCenter);
    pictures->addWidget(brandQrCarouselLabel);
    middle->addLayout(pictures, 3);
    page->addLayout(middle, 1);

    commentText = new RoundedUITextView(content);
    commentText->setObjectName(QStringLiteral("commentText"));
    commentText->setPlaceholderText(QStringLiteral("Comentario"));
    commentText->setFixedHeight(110);
    page->addWidget(commentText);
    sendDemandButton = new RoundedUIButton(QStringLiteral("Solicitar QR"), content);
    SharedStyle::primaryButton(sendDemandButton);
    sendDemandButton->setObjectName(QStringLiteral("sendDemandButton"));
    page->addWidget(sendDemandButton, 0, Qt::AlignHCenter);

    for (PickerView *picker : {brandQrTypePicker.data(), brandQrQuantityTablePicker.data(),
                               brandQrQuantityDoorPicker.data(), brandQrQuantityTacoPicker.data(),
                               brandQrQuantityMetaPicker.data()}) {
        picker->dataSource = this;
        picker->delegate = this;
    }
    // The table and door support shows until the QR types say otherwise.
    brandQrQuantityTacoStack->hide();
    brandQrQuantityMetaStack->hide();
    brandQrTacoCarousel->hide();
    brandQrMetaCarousel->hide();
    veloView = VeilView::install(this, content);
    connect(sendDemandButton, &QPushButton::clicked, this, [this] { sendDemand(); });
    // Leaving without a demand goes back the same way as after one.
    connect(backButton, &QPushButton::clicked, this, [this] { performSegue(segueAllOrders, this); });
}

void DemandBrandQrController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    if (const auto &catalogue = AppSingleton::shared().applicationInformation)
        validations = catalogue->validations;
    brochure = catalogueBrochures();

    infoBrochureType.reset();
    if (brochure && brochureType) {
        for (const Brochures::Type &type : brochure->types) {
            if (type.id == *brochureType) {
                infoBrochureType = type;
                break;
            }
        }
    }
    brandQrs.clear();
    brandQrTypesIds = QList<qint64>();
    brandQrTypes.clear();
    if (infoBrochureType) {
        for (const Brochures::BrandQr &qr : std::as_const(unfilteredbrandQrs)) {
            if (qr.applicationFather == infoBrochureType->applicationFather)
                brandQrs.append(qr);
        }
        brandQrTypesIds = infoBrochureType->parameters ? infoBrochureType->parameters->brandQrTypes : std::nullopt;
    } else {
        qInfo().noquote() << "QR demand: the catalogue has no brochure type of order" << orderId;
    }
    if (brochure && brandQrTypesIds) {
        for (const Brochures::BrandQrType &type : brochure->brandQrTypes) {
            if (brandQrTypesIds->contains(type.id))
                brandQrTypes.append(type);
        }
    }

    using Row = Brochures::BrandQrType::QuantityRow;
    brandQrSubtypeMesa = Brochures::BrandQrType::subtypeForRow(brandQrTypes, Row::mesa);
    brandQrSubtypePuerta = Brochures::BrandQrType::subtypeForRow(brandQrTypes, Row::puerta);
    brandQrSubtypeTaco = Brochures::BrandQrType::subtypeForRow(brandQrTypes, Row::taco);
    brandQrSubtypeMeta = Brochures::BrandQrType::subtypeForRow(brandQrTypes, Row::meta);
    const auto offers = [this](qint64 typeId) {
        return std::any_of(brandQrTypes.cbegin(), brandQrTypes.cend(),
                           [typeId](const Brochures::BrandQrType &type) { return type.id == typeId; });
    };
    // A label whose support is not offered keeps its own text.
    const auto describe = [](QLabel *label, const std::optional<Brochures::BrandQrSubtype> &subtype) {
        label->setText(subtype ? subtype->description : QString());
    };
    if (offers(1)) {
        describe(brandQrQuantityTableLabel, brandQrSubtypeMesa);
        describe(brandQrQuantityDoorLabel, brandQrSubtypePuerta);
    }
    if (offers(2))
        describe(brandQrQuantityTacoLabel, brandQrSubtypeTaco);
    if (offers(3))
        describe(brandQrQuantityMetaLabel, brandQrSubtypeMeta);

    for (PickerView *picker : {brandQrTypePicker.data(), brandQrQuantityTablePicker.data(),
                               brandQrQuantityDoorPicker.data(), brandQrQuantityTacoPicker.data(),
                               brandQrQuantityMetaPicker.data()})
        picker->reloadAllComponents();
    for (CarouselView *carousel : {brandQrCarousel.data(), brandQrTacoCarousel.data(), brandQrMetaCarousel.data()}) {
        carousel->reloadData();
        qrCarousel.applyTo(carousel);
        carousel->layoutItems();
    }
}

void DemandBrandQrController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    resetForm();
}

void DemandBrandQrController::resetForm()
{
    titleLabel->setText(QStringLiteral("Selecciona las unidades que deséas imprimir nuevamente - ")
                        + QString::number(orderId) + QStringLiteral(" - ") + customerName);
    commentText->setPlainText(QString());
    const qint64 startingType = brandQrTypes.isEmpty() ? 0 : brandQrTypes.first().id;
    brandQrTypePicker->selectRow(0, 0);

    int start = 0;
    if (brandQrId) {
        const auto found = std::find_if(brandQrs.cbegin(), brandQrs.cend(),
                                        [this](const Brochures::BrandQr &qr) { return qr.id == *brandQrId; });
        if (found != brandQrs.cend())
            start = int(found - brandQrs.cbegin());
    }
    brandQrCarouselLabel->setText(start < brandQrs.size() ? brandQrs.at(start).name : QString());
    showQuantityControls(startingType, start, start, start);
}

void DemandBrandQrController::showQuantityControls(qint64 typeId, int mainIndex, int tacoIndex, int metaIndex)
{
    if (typeId < 1 || typeId > 3)
        return;
    brandQrQuantityTableStack->setVisible(typeId == 1);
    brandQrQuantityDoorStack->setVisible(typeId == 1);
    brandQrQuantityTacoStack->setVisible(typeId == 2);
    brandQrQuantityMetaStack->setVisible(typeId == 3);
    brandQrCarousel->setVisible(typeId == 1);
    brandQrTacoCarousel->setVisible(typeId == 2);
    brandQrMetaCarousel->setVisible(typeId == 3);
    if (typeId == 1)
        brandQrCarousel->scrollToItemAtIndex(mainIndex, true);
    else if (typeId == 2)
        brandQrTacoCarousel->scrollToItemAtIndex(tacoIndex, true);
    else
        brandQrMetaCarousel->scrollToItemAtIndex(metaIndex, true);
}

CarouselView *DemandBrandQrController::carouselForType(qint64 typeId) const
{
    if (typeId == 2)
        return brandQrTacoCarousel;
    if (typeId == 3)
        return brandQrMetaCarousel;
    return brandQrCarousel;
}

qint64 DemandBrandQrController::unitsForRow(const std::optional<Brochures::BrandQrSubtype> &subtype, int row,
                                            bool withZeroRow)
{
    if (!subtype)
        return 0;
    const int index = withZeroRow ? row - 1 : row;
    if (index < 0 || index >= subtype->values.size())
        return 0;
    return subtype->values.at(index);
}

void DemandBrandQrController::refuseDemand(const QString &reason)
{
    // The catalogue lacks what a demand needs: nothing can be sent, and the user is told
    // rather than left with a button that does nothing.
    qInfo().noquote() << "QR demand of order" << orderId << "not sent:" << reason;
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención."),
                               QStringLiteral("No se puede solicitar la reimpresión de QR de este pedido."),
                               QStringLiteral("Cancelar"));
}

void DemandBrandQrController::sendDemand()
{
    if (m_requestInFlight)
        return;
    if (!infoBrochureType) {
        refuseDemand(QStringLiteral("the catalogue has no brochure type of the order"));
        return;
    }
    const int typeRow = brandQrTypePicker->selectedRowInComponent(0);
    if (typeRow < 0 || typeRow >= brandQrTypes.size()) {
        refuseDemand(QStringLiteral("no QR type is allowed"));
        return;
    }
    const qint64 typeId = brandQrTypes.at(typeRow).id;
    const int qrIndex = carouselForType(typeId)->currentItemIndex();
    if (qrIndex < 0 || qrIndex >= brandQrs.size()) {
        refuseDemand(QStringLiteral("no brand QR is shown"));
        return;
    }
    const qint64 qrId = brandQrs.at(qrIndex).id;
    const qint64 tableUnits =
        typeId == 1 ? unitsForRow(brandQrSubtypeMesa, brandQrQuantityTablePicker->selectedRowInComponent(0), true) : 0;
    const qint64 doorUnits =
        typeId == 1 ? unitsForRow(brandQrSubtypePuerta, brandQrQuantityDoorPicker->selectedRowInComponent(0), true) : 0;
    const qint64 tacoUnits =
        typeId == 2 ? unitsForRow(brandQrSubtypeTaco, brandQrQuantityTacoPicker->selectedRowInComponent(0), false) : 0;
    const qint64 metaUnits =
        typeId == 3 ? unitsForRow(brandQrSubtypeMeta, brandQrQuantityMetaPicker->selectedRowInComponent(0), false) : 0;
    const QString comment = commentText->toPlainText();

    setVeilHidden(false);
    m_requestInFlight = true;
    QPointer<DemandBrandQrController> self(this);
    NetworkManager::shared().demandBrandQr(
        orderId, qrId, typeId, tableUnits, doorUnits, tacoUnits, metaUnits, comment,
        [self](const DemandBrandQrErrorResponse &answer) {
            if (self)
                self->demandAnswered(answer);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (self)
                self->demandFailed(error, messages);
        });
}

void DemandBrandQrController::demandAnswered(const DemandBrandQrErrorResponse &answer)
{
    m_requestInFlight = false;
    setVeilHidden(true);
    canDemandQr = answer.canDemandQr.value_or(false);
    orderStateId = answer.orderStateId;
    orderStateName = answer.orderStateName;
    // Back to the list whatever the answer says of further demands: the list shows it.
    QPointer<DemandBrandQrController> self(this);
    Alert alert;
    alert.message = answer.message;
    alert.actions.append(AlertAction{QStringLiteral("Continuar"), AlertActionStyle::Default,
                                     [self](const AlertResponse &) {
                                         if (self)
                                             self->performSegue(segueAllOrders, self);
                                     }});
    AlertPresenter::shared().present(this, alert);
}

void DemandBrandQrController::demandFailed(const NetworkError &error, const std::optional<QStringList> &messages)
{
    m_requestInFlight = false;
    // Hidden first in every case: "No" on the update alert must leave the form usable.
    setVeilHidden(true);
    const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false,
                                      QStringLiteral("Incidencia"));
        return;
    }
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención."),
                               messages.value_or(QStringList()).join(QLatin1Char('\n')), QStringLiteral("Cancelar"));
}

void DemandBrandQrController::setVeilHidden(bool hidden)
{
    if (!veloView)
        return;
    veloView->setHidden(hidden);
    if (!hidden)
        veloView->raise();
}

// --- pickers -----------------------------------------------------------------------

std::optional<Brochures::BrandQrSubtype> DemandBrandQrController::subtypeOfPicker(const PickerView *picker) const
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

int DemandBrandQrController::numberOfComponents(PickerView *)
{
    return 1;
}

int DemandBrandQrController::numberOfRowsInComponent(PickerView *picker, int)
{
    if (!picker)
        return 0;
    if (picker == brandQrTypePicker)
        return int(brandQrTypes.size());
    const bool withZeroRow = picker == brandQrQuantityTablePicker || picker == brandQrQuantityDoorPicker;
    const auto subtype = subtypeOfPicker(picker);
    if (!subtype)
        return 0;
    return int(subtype->values.size()) + (withZeroRow ? 1 : 0);
}

QString DemandBrandQrController::titleForRow(PickerView *picker, int row, int)
{
    if (picker && picker == brandQrTypePicker)
        return row >= 0 && row < brandQrTypes.size() ? brandQrTypes.at(row).name : QString();
    const bool withZeroRow = picker && (picker == brandQrQuantityTablePicker || picker == brandQrQuantityDoorPicker);
    const auto subtype = picker ? subtypeOfPicker(picker) : std::nullopt;
    if (!subtype)
        return QStringLiteral("Nothing to show");
    if (withZeroRow && row == 0)
        return QStringLiteral("0");
    const int index = withZeroRow ? row - 1 : row;
    return index >= 0 && index < subtype->values.size() ? QString::number(subtype->values.at(index)) : QString();
}

QWidget *DemandBrandQrController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

void DemandBrandQrController::didSelectRow(PickerView *picker, int row, int)
{
    if (!picker || picker != brandQrTypePicker || row < 0 || row >= brandQrTypes.size())
        return;
    showQuantityControls(brandQrTypes.at(row).id, brandQrCarousel->currentItemIndex(),
                         brandQrTacoCarousel->currentItemIndex(), brandQrMetaCarousel->currentItemIndex());
}

// --- carousels ---------------------------------------------------------------------

int DemandBrandQrController::numberOfItemsInCarousel(CarouselView *)
{
    return int(brandQrs.size());
}

QWidget *DemandBrandQrController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    return carouselItemView(carousel, index, reusing);
}

QWidget *DemandBrandQrController::carouselItemView(CarouselView *carousel, int index, QWidget *reusing)
{
    auto *view = qobject_cast<FittedPictureLabel *>(reusing);
    if (!view) {
        view = new FittedPictureLabel;
        view->resize(qMax(1, carousel->width() / 3), qMax(1, carousel->height()));
    }
    const qint64 pictureType = carousel == brandQrCarousel ? 1 : carousel == brandQrTacoCarousel ? 2 : 3;
    std::optional<HashedResource> image;
    if (index >= 0 && index < brandQrs.size()) {
        for (const Brochures::BrandQrTypeImage &entry : brandQrs.at(index).types) {
            if (entry.id == pictureType) {
                image = entry.image;
                break;
            }
        }
    }
    if (image) {
        ImageLoading::setImage(view, ImageResource{image->cacheKey, image->downloadURL});
    } else {
        // Forget any picture the reused view was still waiting for.
        ImageLoading::setImage(view, ImageResource{});
        view->clear();
    }
    return view;
}

qreal DemandBrandQrController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return qrCarousel.option(option, defaultValue);
}

void DemandBrandQrController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    showCurrentQrName(carousel);
}

void DemandBrandQrController::showCurrentQrName(CarouselView *carousel)
{
    const int index = carousel ? carousel->currentItemIndex() : -1;
    if (index < 0 || index >= brandQrs.size())
        return;
    const qint64 id = brandQrs.at(index).id;
    const auto found = std::find_if(brandQrs.cbegin(), brandQrs.cend(),
                                    [id](const Brochures::BrandQr &qr) { return qr.id == id; });
    brandQrCarouselLabel->setText(found->name);
}
