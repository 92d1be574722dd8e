/*
 * Lets the person order QR prints again for a sent order: a QR type, a picture, the units and a
 * comment. The opener sets the order's fields first; viewDidLoad then finds the order's brochure
 * type in the catalogue and gives the matching QRs and types to a BrandQrSection, and resetForm
 * sets the starting choice at each appearance. The section owns the lists, and sendDemand reads
 * the choice back from it and from the widgets. A veil and an in-flight flag cover the request,
 * and both are taken back in demandAnswered and demandFailed.
 */
#include "orders/aftersales/DemandBrandQrController.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "model/catalogue/ByPosition.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


namespace {
// The QR pictures stand on a ring, the current one in front and its neighbours faded.
const SharedStyle::CarouselArrangement qrCarousel = SharedStyle::halfRing(false, 1.0, -0.01);

// Returns a reference into the shared catalogue, so it should be used at once or copied, as
// viewDidLoad does; it does not outlast a replaced catalogue.
const std::optional<Brochures> &catalogueBrochures()
{
    // Static because a reference is returned: an empty optional local to the call would be gone by
    // the time the caller looked at it.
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
    // The row is returned, while its label and picker are handed back through the two reference
    // parameters. The object names come from one stem: "brandQrQuantityTaco" gives the names
    // ending in Stack, Label and Picker.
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

// Sorts the catalogue's QRs before the view is built. Without a catalogue the list stays empty and
// the screen still opens; the demand is then refused at sending.
DemandBrandQrController::DemandBrandQrController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    // Every brand QR of the catalogue, by position; equal positions keep catalogue order.
    if (const auto &brochures = catalogueBrochures())
        unfilteredbrandQrs = sortedByPosition(brochures->brandQrs);
    buildView();
}

// Creates every widget first and only then hands them to the BrandQrSection. The order matters:
// the section gets its pointers from the members, which are null until the widgets exist.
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
    SharedStyle::backButton(backButton);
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
    // The text given here is only a starting label; the section receives the label widget below
    // together with its picker.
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
    // The three carousels are alike and stand in the same column. One of them is meant to show at
    // a time, so hiding the others gives it the whole space.
    auto makeCarousel = [this, content, pictures](const QString &name) {
        auto *carousel = new CarouselView(content);
        carousel->setObjectName(name);
        carousel->setMinimumHeight(200);
        // An item is a third of the carousel wide and as high as the carousel.
        connect(carousel, &CarouselView::resized, this, [carousel] {
            // A carousel of 600 by 200 gets items of 200 by 200. The lower bound of 1 keeps the
            // size valid while the widget has no extent yet. The third agrees with picturesAcross
            // below, and the two should change together.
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

    // The labels, pickers and rows are each listed as table, door, taco, methacrylate. The three
    // lists must keep one order, or a label would describe the picker of another support.
    BrandQrSection::Views views;
    views.typePicker = brandQrTypePicker;
    views.quantityLabels = {brandQrQuantityTableLabel, brandQrQuantityDoorLabel, brandQrQuantityTacoLabel,
                            brandQrQuantityMetaLabel};
    views.quantityPickers = {brandQrQuantityTablePicker, brandQrQuantityDoorPicker, brandQrQuantityTacoPicker,
                             brandQrQuantityMetaPicker};
    views.quantityRowViews = {QList<QPointer<QWidget>>{brandQrQuantityTableStack},
                              QList<QPointer<QWidget>>{brandQrQuantityDoorStack},
                              QList<QPointer<QWidget>>{brandQrQuantityTacoStack},
                              QList<QPointer<QWidget>>{brandQrQuantityMetaStack}};
    views.tableAndDoorCarousel = brandQrCarousel;
    views.tacoCarousel = brandQrTacoCarousel;
    views.methacrylateCarousel = brandQrMetaCarousel;
    views.carouselLabel = brandQrCarouselLabel;
    BrandQrSection::Look look;
    // Table and door pickers begin with a row for zero units, so one of the two can be ordered
    // without the other. sendDemand relies on the same choice when it turns a row back into units.
    look.zeroRowForTableAndDoor = true;
    look.picturesAcross = 3;
    // Both the drawing options given here and applyTo in viewDidLoad come from the same
    // arrangement, so the three carousels look alike.
    look.carouselOption = [](CarouselOption option, qreal defaultValue) {
        return qrCarousel.option(option, defaultValue);
    };
    look.otherPickerTitle = QStringLiteral("Nothing to show");
    qrSection = new BrandQrSection(views, std::move(look), this);
    // Only the type picker acts when chosen: each carousel stays where it is.
    connect(qrSection, &BrandQrSection::typeChosen, this, [this](qint64 typeId) {
        // The present index of each carousel is passed on, so the one that comes into view is
        // scrolled to where it already stands, and going from one type to another and back keeps
        // the picture.
        showQuantityControls(typeId, brandQrCarousel->currentItemIndex(), brandQrTacoCarousel->currentItemIndex(),
                             brandQrMetaCarousel->currentItemIndex());
    });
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

// Prepares what stays the same while the screen lives. It needs brochureType to be set already,
// and it must run before resetForm, which reads the lists offered here.
void DemandBrandQrController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    if (const auto &catalogue = AppSingleton::shared().applicationInformation)
        validations = catalogue->validations;
    // A copy, so the screen goes on with the same data if the shared catalogue is replaced
    // meanwhile.
    brochure = catalogueBrochures();

    // Cleared first, so that "no type" is the result when the order names none or the catalogue
    // does not know it. The search stops at the first match.
    infoBrochureType.reset();
    if (brochure && brochureType) {
        for (const Brochures::Type &type : brochure->types) {
            if (type.id == *brochureType) {
                infoBrochureType = type;
                break;
            }
        }
    }
    QList<Brochures::BrandQr> qrs;
    // Starts as an empty list and not as no list, because offeredTypes receives the optional and
    // the two are different values. Empty means that no brochure type was found; no list means
    // that the type was found but has no parameters.
    std::optional<QList<qint64>> typeIds = QList<qint64>();
    if (infoBrochureType) {
        qrs = BrandQrSection::brandQrsOf(unfilteredbrandQrs, infoBrochureType->applicationFather);
        typeIds = infoBrochureType->parameters ? infoBrochureType->parameters->brandQrTypes : std::nullopt;
    } else {
        // Only logged here. The screen opens with empty lists, and the person is told when trying
        // to send.
        qInfo().noquote() << "QR demand: the catalogue has no brochure type of order" << orderId;
    }
    // The lists are replaced before the pickers and carousels reload, since those reloads are to
    // show the new content.
    qrSection->offer(qrs, brochure ? BrandQrSection::offeredTypes(*brochure, typeIds) : QList<Brochures::BrandQrType>());
    qrSection->reloadPickers();
    qrSection->reloadCarousels();
    for (CarouselView *carousel : {brandQrCarousel.data(), brandQrTacoCarousel.data(), brandQrMetaCarousel.data()}) {
        qrCarousel.applyTo(carousel);
        carousel->layoutItems();
    }
}

// The form is reset at each appearance, so a comment typed earlier does not come back with the
// screen.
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
    const QList<Brochures::BrandQrType> &types = qrSection->brandQrTypes;
    // The first type offered is the starting one, in step with row 0 chosen in the picker below.
    // An empty list gives 0.
    const qint64 startingType = types.isEmpty() ? 0 : types.first().id;
    brandQrTypePicker->selectRow(0, 0);

    const QList<Brochures::BrandQr> &qrs = qrSection->brandQrs;
    // The order's own QR is shown first. If it is fourth in the list, start is 3; a QR that is not
    // found, or an order without one, starts at 0.
    const int start = brandQrId ? qMax(0, qrSection->indexOfQr(*brandQrId)) : 0;
    // The bounds check matters for an empty list: start is then 0, which is not below a size of 0,
    // and the label is emptied instead of reading a missing element.
    brandQrCarouselLabel->setText(start < qrs.size() ? qrs.at(start).name : QString());
    // One index serves all three carousels because they show the same list. Only the one of the
    // starting type is moved here.
    showQuantityControls(startingType, start, start, start);
}

// Shows the controls of one type and scrolls its carousel. The caller gives an index for each of
// the three carousels, and the type decides which is used: for the taco type with 2, 5 and 0, its
// carousel goes to 5.
void DemandBrandQrController::showQuantityControls(qint64 typeId, int mainIndex, int tacoIndex, int metaIndex)
{
    using Type = Brochures::BrandQrType;
    // An unknown type leaves the form as it is.
    CarouselView *carousel = qrSection->carouselForType(typeId);
    if (!carousel)
        return;
    qrSection->showType(typeId);
    // The last case needs no test of its own: a type without a carousel has already returned
    // above, so what is left is the methacrylate type.
    carousel->scrollToItemAtIndex(typeId == Type::tableAndDoorTypeId ? mainIndex
                                  : typeId == Type::tacoTypeId       ? tacoIndex
                                                                     : metaIndex,
                                  true);
}

// Differs from the section's method of the same name in that a type without a carousel gets the
// table and door one, so sendDemand can ask for the current item without a null check.
// showQuantityControls uses the section's method directly because it needs to notice an unknown
// type.
CarouselView *DemandBrandQrController::carouselForType(qint64 typeId) const
{
    CarouselView *carousel = qrSection->carouselForType(typeId);
    return carousel ? carousel : brandQrCarousel.data();
}

// The reason goes only to the log; the person sees the same text in every case. It is called
// before the veil and the flag are raised, so it has neither to take back.
void DemandBrandQrController::refuseDemand(const QString &reason)
{
    // The catalogue lacks what a demand needs: nothing can be sent, and the user is told
    // rather than left with a button that does nothing.
    qInfo().noquote() << "QR demand of order" << orderId << "not sent:" << reason;
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención."),
                               QStringLiteral("No se puede solicitar la reimpresión de QR de este pedido."),
                               QStringLiteral("Cancelar"));
}

// Checks in turn that no request is running, that the brochure type is known, that a QR type is
// chosen and that a picture is in front. Everything is read from the widgets before the veil goes
// up, so the request is built from one consistent state.
void DemandBrandQrController::sendDemand()
{
    if (m_requestInFlight)
        return;
    if (!infoBrochureType) {
        refuseDemand(QStringLiteral("the catalogue has no brochure type of the order"));
        return;
    }
    const std::optional<Brochures::BrandQrType> type = qrSection->chosenType();
    if (!type) {
        refuseDemand(QStringLiteral("no QR type is allowed"));
        return;
    }
    const qint64 typeId = type->id;
    const QList<Brochures::BrandQr> &qrs = qrSection->brandQrs;
    // The picture counts from the carousel of the chosen type; the other two may stand on
    // different pictures and are ignored.
    const int qrIndex = carouselForType(typeId)->currentItemIndex();
    // Guards the lookup below: an empty list makes any index invalid, 0 included.
    if (qrIndex < 0 || qrIndex >= qrs.size()) {
        refuseDemand(QStringLiteral("no brand QR is shown"));
        return;
    }
    const qint64 qrId = qrs.at(qrIndex).id;
    // Each support type has its own quantities; the others go as 0.
    using Row = BrandQrSection::QuantityRow;
    // Turns a picker's row into units, but only for the supports of the chosen type. With the taco
    // type chosen, the table, door and methacrylate units are 0 even if their hidden pickers still
    // stand on another row.
    const auto units = [this, typeId](Row row, PickerView *picker) -> qint64 {
        if (typeId != Brochures::BrandQrType::supportTypeId(row))
            return 0;
        // Has to agree with zeroRowForTableAndDoor in buildView. If only one of them changed, the
        // units would be read from a neighbouring row.
        const bool withZeroRow = row == Row::mesa || row == Row::puerta;
        return BrandQrSection::unitsForRow(qrSection->subtype(row), picker->selectedRowInComponent(0), withZeroRow);
    };
    const qint64 tableUnits = units(Row::mesa, brandQrQuantityTablePicker);
    const qint64 doorUnits = units(Row::puerta, brandQrQuantityDoorPicker);
    const qint64 tacoUnits = units(Row::taco, brandQrQuantityTacoPicker);
    const qint64 metaUnits = units(Row::meta, brandQrQuantityMetaPicker);
    // Sent as typed, even when empty: unlike a claim, a demand does not need a comment.
    const QString comment = commentText->toPlainText();

    showVeil(true);
    // Raised before the request and cleared first thing in both answer methods; until then a
    // further tap returns at the top of sendDemand.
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

// The server took the request. Flag and veil are taken back before the alert, and the screen is
// left only when "Continuar" is tapped.
void DemandBrandQrController::demandAnswered(const DemandBrandQrErrorResponse &answer)
{
    m_requestInFlight = false;
    showVeil(false);
    // A missing value counts as "no further demand", so the member is a definite yes or no
    // afterwards. The state's number and name are kept as they come.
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

// Keeps the person on the form with the choices and the comment in place, so the same demand can
// be tried again.
void DemandBrandQrController::demandFailed(const NetworkError &error, const std::optional<QStringList> &messages)
{
    m_requestInFlight = false;
    // Hidden first in every case: "No" on the update alert must leave the form usable.
    showVeil(false);
    const RequestErrorInfo info = requestErrorInfo(error);
    // An error answered by the server gets its own alert and ends here; the plain alert below is
    // for all other failures, with one message per line.
    if (Alerts::isServerResponseError(info)) {
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false,
                                      QStringLiteral("Incidencia"));
        return;
    }
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención."),
                               messages.value_or(QStringList()).join(QLatin1Char('\n')), QStringLiteral("Cancelar"));
}

void DemandBrandQrController::showVeil(bool shown)
{
    VeilView::setShown(veloView, shown);
}
