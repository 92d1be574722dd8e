/*
 * Builds the screen on which a style, its cover logos, quantities, brand QR codes and attributes
 * are chosen, and moves those choices to and from the shared order. The constructor creates the
 * widgets and attaches them to helper objects that run one group each. On loading, the catalogue
 * is narrowed to the styles that fit the section and the order; on each appearance the helpers are
 * filled first and the order's choices restored after. Scrolling the styles hides the logo and
 * attribute blocks, and coming to rest brings them back and stores the style.
 */
#include "brochure/content/style/BrochureStyleSelectorViewController.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Used both to register the segue and to recognise it in prepareForSegue; with two different
// values the preview would open without a picture.
const QString styleZoomSegueIdentifier = QStringLiteral("zoomSegueIdentifier");
// Shown when the section is included but no style is left after the filters in viewDidLoad.
const QString noStyleVeilText =
    QStringLiteral("Revisa la pantalla de configuración.\nNo se ha seleccionado el formato de impresión.");
// The text the veil is built with; viewDidLoad replaces it only in the case of an empty style
// list.
const QString notIncludedVeilText =
    QStringLiteral("Esta carta no está incluida en el pedido.\nInclúyela en la pantalla de configuración.");

// An empty name leaves the object name unset, for labels that nothing needs to find.
QLabel *makeLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The height is fixed, so a picker keeps its size when the column around it is squeezed and the
// scroll area takes up the difference.
PickerView *makePicker(QWidget *parent, const QString &name, int height = 96)
{
    auto *picker = new PickerView(parent);
    picker->setObjectName(name);
    picker->setFixedHeight(height);
    return picker;
}
}

// The four helpers are created ahead of buildView because it attaches widgets to them. The QR
// section is the exception: it takes its widgets in its constructor, so buildBrandQrs creates it
// once they exist.
BrochureStyleSelectorViewController::BrochureStyleSelectorViewController(QWidget *parent)
    : FormKeyboardViewController(parent), styles(new StyleCarousel(this)), quantities(new StyleQuantities(this)), coverLogos(new CoverLogoPickers(this)),
      attributes(new StyleAttributeTable(this))
{
    setObjectName(QStringLiteral("BrochureStyleSelectorViewController"));
    // Without a catalogue the list is simply not filled here. The codes are sorted once, and
    // viewWillAppear later picks from them those of the brochure type's application.
    if (const auto &catalogue = AppSingleton::shared().applicationInformation; catalogue && catalogue->brochures)
        unfilteredBrandQrs = sortedByPosition(catalogue->brochures->brandQrs);
    buildView();
    registerSegue(styleZoomSegueIdentifier, SegueKind::Present, [] { return new BrochureImagePreviewViewController; });
}

BrochureStyleSelectorViewController::~BrochureStyleSelectorViewController()
{
    // The observer's callback holds a plain pointer to this object, so it must be withdrawn before
    // the object goes.
    removeObservers();
}

// --- the view ----------------------------------------------------------------------

void BrochureStyleSelectorViewController::buildView()
{
    // Two scrolling columns share the width 3 to 2, and a veil lies over both. The columns must be
    // built here before any life cycle method runs, since those use the widgets without checking
    // them.
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    // The style column scrolls as the choices do: with the cover logos of three brands it
    // is taller than the window, and its pickers and the brands under them stay whole.
    auto *styleScroll = new QScrollArea(this);
    styleScroll->setObjectName(QStringLiteral("styleScroll"));
    styleScroll->setWidgetResizable(true);
    styleScroll->setFrameShape(QFrame::NoFrame);
    styleScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the column, whatever parent it was created with.
    styleScroll->setWidget(buildStyleColumn());
    layout->addWidget(styleScroll, 3);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("choicesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildChoicesColumn());
    scrollView = scroll;
    layout->addWidget(scroll, 2);

    // The veil is a child of the screen but not part of its layout, which lets it cover both
    // columns. Its geometry therefore has to be set by hand in layoutVeilAndBanner.
    veilView = new QWidget(this);
    veilView->setObjectName(QStringLiteral("styleVeilView"));
    veilView->setAttribute(Qt::WA_StyledBackground);
    // The selector names the veil itself, so the dark background does not spread to the label
    // inside it.
    veilView->setStyleSheet(QStringLiteral("#styleVeilView { background-color: rgba(0, 0, 0, 200); }"));
    auto *veilLayout = new QVBoxLayout(veilView);
    veilLabel = makeLabel(notIncludedVeilText, veilView, QStringLiteral("veilLabel"));
    veilLabel->setAlignment(Qt::AlignCenter);
    veilLabel->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
    veilLayout->addWidget(veilLabel);
    veilView->hide();
}

// Stacks the banner, the large carousel with its buttons, the miniatures and the cover logo block.
// The carousel and logo helpers are attached as soon as their own widgets exist.
QWidget *BrochureStyleSelectorViewController::buildStyleColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    preferredBrandWarningBannerView = ContentViews::makeGroup(column);
    preferredBrandWarningBannerView->setObjectName(QStringLiteral("preferredBrandWarningBannerView"));
    auto *bannerLayout = new QHBoxLayout(preferredBrandWarningBannerView);
    auto *mark = new QLabel(preferredBrandWarningBannerView);
    mark->setPixmap(SharedImages::named(QStringLiteral("preferente_big")));
    mark->setScaledContents(true);
    mark->setFixedSize(32, 32);
    bannerLayout->addWidget(mark);
    bannerLayout->addWidget(makeLabel(QStringLiteral("Los estilos con esta marca se recomiendan para las marcas de "
                                                     "tu carta."),
                                      preferredBrandWarningBannerView),
                            1);
    bannerCloseButton = new QPushButton(QStringLiteral("Cerrar"), preferredBrandWarningBannerView);
    SharedStyle::backButton(bannerCloseButton);
    bannerCloseButton->setObjectName(QStringLiteral("bannerCloseButton"));
    connect(bannerCloseButton, &QPushButton::clicked, this, [this] { bannerCloseAction(); });
    bannerLayout->addWidget(bannerCloseButton);
    // Stays hidden until a notification asks for it and a style suits a selected brand.
    preferredBrandWarningBannerView->hide();
    layout->addWidget(preferredBrandWarningBannerView);

    detailedCarousel = new CarouselView(column);
    detailedCarousel->setObjectName(QStringLiteral("detailedCarousel"));
    // Small enough that the cover logos of three brands fit below it in the window.
    detailedCarousel->setMinimumHeight(120);
    // The stretch of 1 gives the carousel the spare height of the column, above its minimum of
    // 120.
    layout->addWidget(detailedCarousel, 1);

    auto *controls = new QHBoxLayout;
    flipStyleButton = new QPushButton(QStringLiteral("Girar"), column);
    flipStyleButton->setObjectName(QStringLiteral("flipStyleButton"));
    connect(flipStyleButton, &QPushButton::clicked, this, [this] { flipStyleButtonAction(); });
    selectedAndTotalNumberOfStylesLabel = makeLabel(QString(), column, QStringLiteral("selectedAndTotalNumberOfStylesLabel"));
    selectedAndTotalNumberOfStylesLabel->setAlignment(Qt::AlignCenter);
    zoomStyleButton = new QPushButton(QStringLiteral("Ampliar"), column);
    zoomStyleButton->setObjectName(QStringLiteral("zoomStyleButton"));
    connect(zoomStyleButton, &QPushButton::clicked, this, [this] { zoomStyleButtonAction(); });
    controls->addWidget(flipStyleButton);
    controls->addWidget(selectedAndTotalNumberOfStylesLabel, 1);
    controls->addWidget(zoomStyleButton);
    layout->addLayout(controls);

    miniatureCollection = new CollectionView(column);
    miniatureCollection->setObjectName(QStringLiteral("miniatureCollection"));
    miniatureCollection->setFixedHeight(96);
    miniatureCollection->collectionViewLayout()->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    layout->addWidget(miniatureCollection);
    // The carousel helper gets its three widgets here; viewWillAppear relies on this when it calls
    // showStyles.
    styles->attach({this, detailedCarousel, miniatureCollection, selectedAndTotalNumberOfStylesLabel});
    // While the carousel moves there is no settled style, so the blocks that depend on one are
    // hidden. They return in reloadBrandPickers when it stops.
    connect(styles, &StyleCarousel::scrolling, this, [this] { updateLogoAndAttributeVisibility(); });
    connect(styles, &StyleCarousel::cameToRest, this, [this] { reloadBrandPickers(); });

    logoSelectorBlock = new QWidget(column);
    logoSelectorBlock->setObjectName(QStringLiteral("logoSelectorBlock"));
    auto *logoLayout = new QVBoxLayout(logoSelectorBlock);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    auto *logoTitle = new QHBoxLayout;
    logoSelectorLabel = makeLabel(QStringLiteral("Logotipos de portada"), logoSelectorBlock,
                                  QStringLiteral("logoSelectorLabel"));
    logoSelectorRequiredLabel = makeLabel(QString(), logoSelectorBlock, QStringLiteral("logoSelectorRequiredLabel"));
    logoTitle->addWidget(logoSelectorLabel, 1);
    logoTitle->addWidget(logoSelectorRequiredLabel);
    logoLayout->addLayout(logoTitle);
    logoCountLabel = makeLabel(QString(), logoSelectorBlock, QStringLiteral("logoCountLabel"));
    logoCountLabel->setWordWrap(true);
    logoLayout->addWidget(logoCountLabel);
    auto *pickers = new QWidget(logoSelectorBlock);
    auto *pickersLayout = new QHBoxLayout(pickers);
    pickersLayout->setContentsMargins(0, 0, 0, 0);
    // The names become parts of object names, such as "firstBrandPicker" and "firstBrandLabel".
    // Exactly three are needed, because positions 0 to 2 are read after the loop.
    const QStringList names{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    // Pointers that clear themselves, so a picker or label deleted with the view is seen as null
    // and not as a stale address.
    QList<QPointer<PickerView>> logoPickers;
    QList<QPointer<QLabel>> logoLabels;
    for (const QString &name : names) {
        auto *box = new QWidget(pickers);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        PickerView *picker = makePicker(box, name + QStringLiteral("BrandPicker"), 110);
        QLabel *label = makeLabel(QStringLiteral("--"), box, name + QStringLiteral("BrandLabel"));
        // Right under its picker, whatever room the block leaves below.
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        boxLayout->addWidget(picker);
        boxLayout->addWidget(label);
        pickersLayout->addWidget(box);
        logoPickers.append(picker);
        logoLabels.append(label);
    }
    firstBrandPicker = logoPickers.at(0);
    secondBrandPicker = logoPickers.at(1);
    thirdBrandPicker = logoPickers.at(2);
    firstBrandLabel = logoLabels.at(0);
    secondBrandLabel = logoLabels.at(1);
    thirdBrandLabel = logoLabels.at(2);
    logoLayout->addWidget(pickers);
    // The three pickers are hidden and shown through their common container, while the title, the
    // required mark and the count are passed to the helper separately.
    logoSelectorHideableViews = QList<QPointer<QWidget>>{pickers};
    layout->addWidget(logoSelectorBlock);
    // The helper gets a function instead of a style, so it asks for the current one each time and
    // cannot hold on to one that has been scrolled away.
    coverLogos->attach({{firstBrandPicker, secondBrandPicker, thirdBrandPicker},
                        {firstBrandLabel, secondBrandLabel, thirdBrandLabel},
                        logoSelectorLabel,
                        logoSelectorRequiredLabel,
                        logoCountLabel,
                        *logoSelectorHideableViews},
                       [this] { return currentStyle(); });
    // Hidden until a style with a logo block comes to rest.
    logoSelectorLabel->hide();
    logoSelectorRequiredLabel->hide();
    logoCountLabel->hide();
    pickers->hide();
    return column;
}

QWidget *BrochureStyleSelectorViewController::buildChoicesColumn()
{
    // Created without a parent, because the scroll area in buildView adopts it.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("choicesColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(buildQuantities(column));
    layout->addWidget(buildBrandQrs(column));

    attributeTableStackView = ContentViews::makeGroup(column);
    attributeTableStackView->setObjectName(QStringLiteral("attributeTableStackView"));
    auto *rows = new QVBoxLayout(attributeTableStackView);
    attributeTableTitleLabel = makeLabel(QStringLiteral("Personaliza"), attributeTableStackView,
                                         QStringLiteral("attributeTableTitleLabel"));
    rows->addWidget(attributeTableTitleLabel);
    attributeTable = new TableView(attributeTableStackView);
    attributeTable->setObjectName(QStringLiteral("attributeTable"));
    // The attributes, like the cover logos, look up the current style through a function whenever
    // they need it.
    attributes->attach({this, attributeTableStackView, attributeTable}, [this] { return currentStyle(); });
    rows->addWidget(attributeTable);
    // Hidden at first; showAttributeTable is called once a style has been settled on.
    attributeTableStackView->hide();
    layout->addWidget(attributeTableStackView);
    layout->addStretch(1);
    return column;
}

// Builds the group for the number of brochures, with a second part for another price, and the
// group for holders. Each number has both a text field and a picker, and the helper is given the
// two side by side.
QWidget *BrochureStyleSelectorViewController::buildQuantities(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    // The fields carry tags far above the attribute rows so the attribute rules never
    // take them for a row.
    auto makeField = [this](QWidget *owner, const QString &name, int tag) {
        auto *field = new RoundedUITextField(owner);
        field->setObjectName(name);
        field->setMinimumHeight(SharedStyle::fingerSize);
        // The three fields use 1001, 1002 and 1003, so a tag also tells them apart from one
        // another.
        ViewTags::setTag(field, tag);
        // The callback is stored in the field it refers to, so it holds a guarded pointer that
        // goes null with the field.
        QPointer<RoundedUITextField> guard(field);
        field->setShouldChangeText([this, guard](const QString &newText) {
            if (!guard)
                return true;
            // The callback receives the complete new text, so the range replaced is all of the
            // present text. Going from "12" to "123" is checked as replacing the range {0, 2} with
            // "123".
            return quantities->validateNumericInput(guard, TextRange{0, guard->text().size()}, newText);
        });
        return field;
    };

    numberOfBrochuresStackView = ContentViews::makeGroup(box);
    numberOfBrochuresStackView->setObjectName(QStringLiteral("numberOfBrochuresStackView"));
    auto *numbers = new QVBoxLayout(numberOfBrochuresStackView);
    auto *first = new QWidget(numberOfBrochuresStackView);
    auto *firstLayout = new QGridLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    numberOfBrochuresLabel = makeLabel(QStringLiteral("Nº de cartas"), first, QStringLiteral("numberOfBrochuresLabel"));
    numberBrochuresTextField = makeField(first, QStringLiteral("numberBrochuresTextField"), 1001);
    selectorQuantity1Picker = makePicker(first, QStringLiteral("selectorQuantity1Picker"));
    auto *brochureLimits = makeLabel(QString(), first, QStringLiteral("minimumAndMaximumNumberOfBrochureLabel"));
    firstLayout->addWidget(numberOfBrochuresLabel, 0, 0);
    firstLayout->addWidget(numberBrochuresTextField, 1, 0);
    firstLayout->addWidget(selectorQuantity1Picker, 2, 0);
    firstLayout->addWidget(brochureLimits, 3, 0);
    numbers->addWidget(first);
    firstPriceHideableViews = QList<QPointer<QWidget>>{first};

    auto *second = new QWidget(numberOfBrochuresStackView);
    second->setObjectName(QStringLiteral("secondPriceValues"));
    auto *secondLayout = new QVBoxLayout(second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    numberOfBrochuresSecondLabel = makeLabel(QStringLiteral("Nº de cartas 2º PVP recomendado*"), second,
                                             QStringLiteral("numberOfBrochuresSecondLabel"));
    secondPriceNumberBrochuresTextField = makeField(second, QStringLiteral("secondPriceNumberBrochuresTextField"), 1002);
    selectorQuantity2Picker = makePicker(second, QStringLiteral("selectorQuantity2Picker"));
    secondLayout->addWidget(numberOfBrochuresSecondLabel);
    secondLayout->addWidget(secondPriceNumberBrochuresTextField);
    secondLayout->addWidget(selectorQuantity2Picker);
    numbers->addWidget(second);
    // The whole second part sits in one container, so hiding that hides its label, field and
    // picker together.
    secondPriceValuesHideableViews = QList<QPointer<QWidget>>{second};
    layout->addWidget(numberOfBrochuresStackView);

    unitsHolderStackView = ContentViews::makeGroup(box);
    unitsHolderStackView->setObjectName(QStringLiteral("unitsHolderStackView"));
    auto *holders = new QVBoxLayout(unitsHolderStackView);
    holders->addWidget(makeLabel(QStringLiteral("Nº de portacartas"), unitsHolderStackView));
    numberHolderTextField = makeField(unitsHolderStackView, QStringLiteral("numberHolderTextField"), 1003);
    selectorHolderPicker = makePicker(unitsHolderStackView, QStringLiteral("selectorHolderPicker"));
    auto *holderLimits = makeLabel(QString(), unitsHolderStackView, QStringLiteral("minimumAndMaximumNumberOfHolderLabel"));
    holders->addWidget(numberHolderTextField);
    holders->addWidget(selectorHolderPicker);
    holders->addWidget(holderLimits);
    layout->addWidget(unitsHolderStackView);

    minimumAndMaximumNumberOfBrochureLabel = QList<QPointer<QLabel>>{brochureLimits};
    minimumAndMaximumNumberOfHolderLabel = QList<QPointer<QLabel>>{holderLimits};
    // Filled in last, because the struct takes the widgets' pointers as they are at this moment;
    // one assigned later would reach the helper as null.
    StyleQuantities::Views views;
    views.numberOfBrochuresStackView = numberOfBrochuresStackView;
    views.unitsHolderStackView = unitsHolderStackView;
    views.secondPriceValuesHideableViews = *secondPriceValuesHideableViews;
    views.numberOfBrochuresLabel = numberOfBrochuresLabel;
    views.numberOfBrochuresSecondLabel = numberOfBrochuresSecondLabel;
    views.numberBrochuresTextField = numberBrochuresTextField;
    views.numberHolderTextField = numberHolderTextField;
    views.secondPriceNumberBrochuresTextField = secondPriceNumberBrochuresTextField;
    // The brochure limits come first and the holder limits second. The helper receives them by
    // position, so the order must be kept.
    views.limitLabels = {brochureLimits, holderLimits};
    views.selectorQuantity1Picker = selectorQuantity1Picker;
    views.selectorQuantity2Picker = selectorQuantity2Picker;
    views.selectorHolderPicker = selectorHolderPicker;
    quantities->attach(views);
    return box;
}

// Builds the type picker and, below it, the form with three carousels and four quantity rows, then
// creates the section that runs them. The form is a widget of its own so that viewDidLoad can hide
// it and leave the type picker visible.
QWidget *BrochureStyleSelectorViewController::buildBrandQrs(QWidget *parent)
{
    selectorBrandQrStackView = ContentViews::makeGroup(parent);
    selectorBrandQrStackView->setObjectName(QStringLiteral("selectorBrandQrStackView"));
    auto *layout = new QVBoxLayout(selectorBrandQrStackView);
    brandQrTypeLabel = makeLabel(QStringLiteral("Tipo de QR de marca"), selectorBrandQrStackView,
                                 QStringLiteral("brandQrTypeLabel"));
    layout->addWidget(brandQrTypeLabel);
    brandQrTypePicker = makePicker(selectorBrandQrStackView, QStringLiteral("brandQrTypePicker"));
    layout->addWidget(brandQrTypePicker);

    qrsFormStackView = new QWidget(selectorBrandQrStackView);
    qrsFormStackView->setObjectName(QStringLiteral("qrsFormStackView"));
    auto *form = new QVBoxLayout(qrsFormStackView);
    form->setContentsMargins(0, 0, 0, 0);
    // The three carousels differ only in name. They are all created here, and updateBrandQrSection
    // keeps the one for the chosen type on the same code as its neighbour.
    auto makeCarousel = [this](const QString &name) {
        auto *carousel = new CarouselView(qrsFormStackView);
        carousel->setObjectName(name);
        carousel->setFixedHeight(140);
        // A code's picture is a fifth of the carousel wide, as high as the carousel.
        connect(carousel, &CarouselView::resized, this, [carousel] {
            // At 500 by 140 an item becomes 100 by 140. The lower bound of 1 matters while the
            // carousel has no width yet, when the division gives 0.
            carousel->resizeItems(QSize(qMax(1, carousel->width() / 5), qMax(1, carousel->height())));
        });
        return carousel;
    };
    brandQrCarousel = makeCarousel(QStringLiteral("brandQrCarousel"));
    brandQrTacoCarousel = makeCarousel(QStringLiteral("brandQrTacoCarousel"));
    brandQrMetaCarousel = makeCarousel(QStringLiteral("brandQrMetaCarousel"));
    form->addWidget(brandQrCarousel);
    form->addWidget(brandQrTacoCarousel);
    form->addWidget(brandQrMetaCarousel);
    auto *qrRow = new QHBoxLayout;
    brandQrCarouselLabel = makeLabel(QString(), qrsFormStackView, QStringLiteral("brandQrCarouselLabel"));
    brandQrCarouselLabel->setAlignment(Qt::AlignCenter);
    zoomStyleQrButton = new QPushButton(QStringLiteral("Ampliar QR"), qrsFormStackView);
    zoomStyleQrButton->setObjectName(QStringLiteral("zoomStyleQrButton"));
    connect(zoomStyleQrButton, &QPushButton::clicked, this, [this] { zoomStyleQrButtonAction(); });
    qrRow->addWidget(brandQrCarouselLabel, 1);
    qrRow->addWidget(zoomStyleQrButton);
    form->addLayout(qrRow);

    // The label and picker are taken by reference, because this function assigns the members
    // themselves. The name gets a suffix for each, as in "brandQrQuantityTableLabel" and
    // "brandQrQuantityTablePicker".
    auto addQuantity = [this, form](QPointer<QLabel> &label, QPointer<PickerView> &picker, const QString &name) {
        label = makeLabel(QString(), qrsFormStackView, name + QStringLiteral("Label"));
        picker = makePicker(qrsFormStackView, name + QStringLiteral("Picker"), 80);
        form->addWidget(label);
        form->addWidget(picker);
    };
    addQuantity(brandQrQuantityTableLabel, brandQrQuantityTablePicker, QStringLiteral("brandQrQuantityTable"));
    addQuantity(brandQrQuantityDoorLabel, brandQrQuantityDoorPicker, QStringLiteral("brandQrQuantityDoor"));
    addQuantity(brandQrQuantityTacoLabel, brandQrQuantityTacoPicker, QStringLiteral("brandQrQuantityTaco"));
    addQuantity(brandQrQuantityMetaLabel, brandQrQuantityMetaPicker, QStringLiteral("brandQrQuantityMeta"));
    layout->addWidget(qrsFormStackView);

    BrandQrSection::Views views;
    views.typePicker = brandQrTypePicker;
    // Labels and pickers are listed in the same order: table, door, taco, meta. The loop below
    // joins them by index, so a change in one list needs the same change in the other.
    views.quantityLabels = {brandQrQuantityTableLabel, brandQrQuantityDoorLabel, brandQrQuantityTacoLabel,
                            brandQrQuantityMetaLabel};
    views.quantityPickers = {brandQrQuantityTablePicker, brandQrQuantityDoorPicker, brandQrQuantityTacoPicker,
                             brandQrQuantityMetaPicker};
    for (int row = 0; row < 4; ++row)
        views.quantityRowViews[row] = {views.quantityLabels[row].data(), views.quantityPickers[row].data()};
    // Tables and doors share one carousel, which is why there are four quantity rows but only
    // three carousels.
    views.tableAndDoorCarousel = brandQrCarousel;
    views.tacoCarousel = brandQrTacoCarousel;
    views.methacrylateCarousel = brandQrMetaCarousel;
    views.carouselLabel = brandQrCarouselLabel;
    BrandQrSection::Look look;
    look.carouselOption = [](CarouselOption option, qreal defaultValue) {
        return ContentViews::stylesCarousel().option(option, defaultValue);
    };
    // From here on qrSection can be used. It is created after the widgets above because it
    // receives them in its constructor, and this screen is its parent and so deletes it.
    qrSection = new BrandQrSection(views, std::move(look), this);
    // A type picked by the user takes the same path as a restored one, so both switch the carousel
    // and the rows alike.
    connect(qrSection, &BrandQrSection::typeChosen, this, [this](qint64 typeId) { updateBrandQrSection(typeId); });
    return selectorBrandQrStackView;
}

void BrochureStyleSelectorViewController::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, and the veil is then fitted to the new size.
    FormKeyboardViewController::resizeEvent(event);
    layoutVeilAndBanner();
}

void BrochureStyleSelectorViewController::showEvent(QShowEvent *event)
{
    FormKeyboardViewController::showEvent(event);
    // A resize may have come before the veil had its final state, so its geometry and stacking are
    // brought up to date on showing too.
    layoutVeilAndBanner();
}

// Stretches the veil over the whole screen and puts it above the columns. Calling it again at any
// time does no harm, and it can run before the veil exists.
void BrochureStyleSelectorViewController::layoutVeilAndBanner()
{
    if (veilView) {
        veilView->setGeometry(rect());
        // isHidden tells whether the veil itself was hidden, while isVisible would also be false
        // as long as the window is not on screen. The veil is thus raised even before the first
        // showing.
        if (!veilView->isHidden())
            veilView->raise();
    }
}

// --- life cycle --------------------------------------------------------------------

void BrochureStyleSelectorViewController::viewDidLoad()
{
    // Reads the session and the catalogue and settles what stays fixed for this screen: the
    // brochure type, which groups show, the list of fitting styles and the veil. The current
    // choices are left to viewWillAppear.
    FormKeyboardViewController::viewDidLoad();
    ContentViews::stylesCarousel().applyTo(detailedCarousel);
    ContentViews::stylesCarousel().applyTo(brandQrCarousel);
    ContentViews::stylesCarousel().applyTo(brandQrTacoCarousel);
    ContentViews::stylesCarousel().applyTo(brandQrMetaCarousel);

    const AppSingleton &session = AppSingleton::shared();
    if (session.applicationInformation)
        brochure = session.applicationInformation->brochures;
    if (brochure) {
        // The logo helper needs the catalogue's logos before the first reloadPickers, which comes
        // in viewWillAppear.
        coverLogos->catalogueLogos = brochure->logos;
        coverLogos->bottleandlogoTypes = brochure->bottleandlogoTypes;
    }
    // Outside a brochure section nothing more is set up; viewWillAppear makes the same check and
    // also stops.
    if (!session.actualSection || session.actualSection->kind() != SectionIdentifier::Case::Brochure)
        return;
    const std::optional<BrochureType> kind = session.actualSection->brochureType();
    // Leaving here keeps unorderedStyles empty, which viewWillAppear replaces with an empty list.
    if (!kind || !brochure)
        return;
    for (const auto &type : brochure->types) {
        if (type.id == *kind) {
            infoBrochureType = type;
            break;
        }
    }
    if (infoBrochureType)
        brochureTypeParameters = infoBrochureType->parameters;
    // The quantities get the parameters even when the type was not found in the catalogue; they
    // are then whatever brochureTypeParameters held before.
    quantities->brochureTypeParameters = brochureTypeParameters;
    // The name is added to the text already there, giving "Personaliza" followed by a space and
    // the type's name. A second run would add it again, so this depends on the method running
    // once.
    attributeTableTitleLabel->setText(attributeTableTitleLabel->text() + QStringLiteral(" ") +
                                      (infoBrochureType ? infoBrochureType->name : QString()));
    isSectionStyleDigital = session.isSectionDigital;
    // In the digital section the styles listed are those of the digital type, while kind keeps
    // naming the section's own type for the filters below.
    const qint64 wantedType = isSectionStyleDigital ? qint64(BrochureType::digital) : qint64(*kind);

    auto order = BrochureIntermediateData::shared();
    numberOfBrochuresStackView->setVisible(!isSectionStyleDigital);
    // Without parameters the holder group is hidden.
    unitsHolderStackView->setVisible(brochureTypeParameters && brochureTypeParameters->withMenuHolder);
    selectorBrandQrStackView->setVisible(isSectionStyleDigital);
    // Only the form under the type picker depends on the printed version; the type picker belongs
    // to the digital section as a whole.
    qrsFormStackView->setVisible(order->printDigitalBrochure);

    QList<Brochures::Style> styles;
    for (const auto &style : brochure->styles) {
        if (style.typeId != wantedType)
            continue;
        // A style without an application of its own fits any brochure type, as does every style
        // when the type was not found. Only a stated and different application rules a style out.
        if (style.applicationFather && infoBrochureType && *style.applicationFather != infoBrochureType->applicationFather)
            continue;
        styles.append(style);
    }
    // For a chalkboard the order's format must also exist in the catalogue. If none is chosen or
    // the id is unknown, the list is emptied rather than left unfiltered, which leads to the veil
    // asking for a format.
    if (*kind == BrochureType::chalkboard) {
        std::optional<qint64> formatType;
        for (const auto &type : brochure->blackboardFormatTypes) {
            if (order->selectedFormatTypeIdentifier && type.id == *order->selectedFormatTypeIdentifier) {
                formatType = type.id;
                break;
            }
        }
        if (formatType)
            styles.removeIf([&](const Brochures::Style &style) { return style.blackboardFormatTypeId != formatType; });
        else
            styles.clear();
    }
    // The same rule for the print format. Where both conditions hold, this filter works on what
    // the previous one left, so a style has to pass both.
    if (brochureTypeParameters && brochureTypeParameters->offersMenuFormatPrints()) {
        std::optional<qint64> print;
        for (const auto &format : brochure->menuFormatPrints) {
            if (order->selectedMenuFormatPrintIdentifier && format.id == *order->selectedMenuFormatPrintIdentifier) {
                print = format.id;
                break;
            }
        }
        if (print)
            styles.removeIf([&](const Brochures::Style &style) { return style.menuFormatPrintId != print; });
        else
            styles.clear();
    }
    // Kept as a member because viewWillAppear passes it to the carousel on each appearance,
    // together with the products chosen by then.
    unorderedStyles = styles;

    // The digital section looks only at its own inclusion. A paper brochure that is not included
    // still stays open when its parameters allow a digital PDF.
    bool veiled = false;
    if (isSectionStyleDigital)
        veiled = !order->includeDigitalBrochure;
    else if (!order->includePaperBrochure)
        veiled = !(brochureTypeParameters && brochureTypeParameters->allowDigitalPdf);
    // Checked only when no veil is due yet, so the message about a section that is not included
    // goes before the one about a missing format.
    if (!veiled && unorderedStyles->isEmpty()) {
        veilLabel->setText(noStyleVeilText);
        veiled = true;
    }
    // Visibility is set first, because layoutVeilAndBanner raises only a veil that is not hidden.
    veilView->setVisible(veiled);
    layoutVeilAndBanner();
    attributeTable->reloadData();
}

// Fills every control from the session and the order, then puts the stored choices on top. Filling
// has to come first, since a row or an item can only be selected once it exists.
void BrochureStyleSelectorViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    const AppSingleton &session = AppSingleton::shared();
    if (!session.actualSection || session.actualSection->kind() != SectionIdentifier::Case::Brochure)
        return;
    const auto order = BrochureIntermediateData::shared();
    // The ids of the order's products go to showStyles with the styles, so a change of products on
    // another step takes effect on the next appearance.
    QList<qint64> chosen;
    for (const Product &product : order->selectedProducts())
        chosen.append(product.id);
    styles->showStyles(unorderedStyles.value_or(QList<Brochures::Style>()), chosen);

    // Without parameters no type ids are passed on, and offeredTypes gets an empty optional
    // instead of an empty list.
    brandQrTypesIds = brochureTypeParameters ? brochureTypeParameters->brandQrTypes : std::nullopt;
    // The codes and types are offered before the two reloads below, which read them. A missing
    // brochure type gives no codes, and a missing catalogue gives no types.
    qrSection->offer(infoBrochureType ? BrandQrSection::brandQrsOf(unfilteredBrandQrs, infoBrochureType->applicationFather)
                                      : QList<Brochures::BrandQr>(),
                     brochure ? BrandQrSection::offeredTypes(*brochure, brandQrTypesIds)
                              : QList<Brochures::BrandQrType>());

    qrSection->reloadCarousels();
    qrSection->reloadPickers();
    quantities->reloadPickers();
    actualOrder = order;
    styles->updateStyleCounter();
    selectedBrands = order->selectedProducts();
    // Emptied first because this runs on each appearance; without it the ids would pile up.
    menuBrandSelectIds.clear();
    for (const Product &product : std::as_const(selectedBrands))
        menuBrandSelectIds.append(product.id);
    // The logo helper has its own copy of the ids, which must be current before its pickers are
    // reloaded.
    coverLogos->menuBrandSelectIds = menuBrandSelectIds;
    coverLogos->reloadPickers();
    // Everything it selects from is in place now: styles, codes, types, quantities and logos.
    restoreSelectionsFromOrder();
    if (const auto type = session.actualSection->brochureType())
        quantities->configureQuantityLabels(brochure, *type);
    // The logo block and the attributes of the style shown. A style the order does not
    // hold yet is settled on as after a scroll, so that its attributes can be answered.
    coverLogos->showLogoSelector();
    const auto current = currentStyle();
    const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
    // An order without a style also compares as different here, so a new order takes the first
    // style shown along with its default attributes. When the ids match, the table is shown and
    // the stored answers stay.
    if (current && held != current->id)
        updateForCurrentStyle();
    else
        attributes->showAttributeTable();

    // Appearing twice without a disappearance in between would otherwise register a second
    // observer and handle each notification twice.
    removeObservers();
    m_observers.append(NotificationCenter::shared().addObserver(
        AppNotification::ShowPreferredBrandsBanner, this, [this](const Notification &) {
            showPreferredBrandsBannerNotification();
        }));
}

// The banner request is listened to only while the screen is in view.
void BrochureStyleSelectorViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    removeObservers();
}

void BrochureStyleSelectorViewController::viewDidDisappear()
{
    FormKeyboardViewController::viewDidDisappear();
    // Normally the list is already empty by now, and the call then does nothing.
    removeObservers();
}

void BrochureStyleSelectorViewController::removeObservers()
{
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::shared().removeObserver(token);
    // The tokens are dropped after use, which is what lets this method be called from several
    // places in a row.
    m_observers.clear();
}

// Shows the controls for one QR type and moves its carousel to the code that was in view. With
// item 3 showing in the shared table and door carousel, choosing taco scrolls the taco carousel to
// 3.
void BrochureStyleSelectorViewController::updateBrandQrSection(std::optional<qint64> typeId)
{
    using Type = Brochures::BrandQrType;
    // No type becomes 0, which is passed to showType like any other id.
    const qint64 type = typeId.value_or(0);
    qrSection->showType(type);
    // The type's carousel comes to the code the other carousel shows.
    if (type == Type::methacrylateTypeId)
        brandQrMetaCarousel->scrollToItemAtIndex(brandQrCarousel->currentItemIndex(), true);
    else if (type == Type::tacoTypeId)
        brandQrTacoCarousel->scrollToItemAtIndex(brandQrCarousel->currentItemIndex(), true);
    else if (type == Type::tableAndDoorTypeId)
        brandQrCarousel->scrollToItemAtIndex(brandQrTacoCarousel->currentItemIndex(), true);
}

void BrochureStyleSelectorViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    // The base class keeps its keyboard handling, and the attributes then hear of the field as
    // well. They are told of every field, including the quantity ones, which is why those carry
    // tags of their own.
    FormKeyboardViewController::textFieldDidBeginEditing(field);
    attributes->fieldDidBeginEditing(field);
}

void BrochureStyleSelectorViewController::textFieldDidEndEditing(QLineEdit *field)
{
    // The same order as at the start of editing: the base class first, the attributes after it.
    FormKeyboardViewController::textFieldDidEndEditing(field);
    attributes->fieldDidEndEditing(field);
}

// --- turning over, zoom and banner ------------------------------------------------

void BrochureStyleSelectorViewController::flipStyleButtonAction()
{
    // Which side is shown is kept by the carousel helper, so the zoom, which asks it for the shown
    // image, follows the turned side.
    styles->flipCurrentStyle();
}

void BrochureStyleSelectorViewController::zoomStyleButtonAction()
{
    // Must be set before performSegue, because prepareForSegue reads it to decide between the
    // style and the QR code.
    zoomSelected = TypeZooms::zoomStyle;
    performSegue(styleZoomSegueIdentifier, this);
}

void BrochureStyleSelectorViewController::zoomStyleQrButtonAction()
{
    zoomSelected = TypeZooms::zoomStyleQr;
    performSegue(styleZoomSegueIdentifier, this);
}

// Hands the preview its picture before it opens. Other segues, and a destination of another class,
// go no further than the base class.
void BrochureStyleSelectorViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != styleZoomSegueIdentifier)
        return;
    auto *preview = qobject_cast<BrochureImagePreviewViewController *>(segue.destination);
    if (!preview)
        return;
    // If there is no shown image, the preview keeps its own initial state. The return keeps a
    // style zoom from going on to the QR code.
    if (zoomSelected == TypeZooms::zoomStyle) {
        if (const auto image = styles->shownImage())
            preview->imageToShow = *image;
        return;
    }
    const std::optional<Brochures::BrandQrType> type = qrSection->chosenType();
    // The code to enlarge is the one in the carousel of the chosen type, since the other carousels
    // may rest on other codes.
    CarouselView *carousel = type ? qrSection->carouselForType(type->id) : nullptr;
    if (!carousel)
        return;
    const int index = carousel->currentItemIndex();
    // A carousel without items may give an index that fits no code, and the preview then opens
    // without a picture from here.
    if (index < 0 || index >= qrSection->brandQrs.size())
        return;
    // The picture depends on the type as well as the code, so both are passed.
    if (const auto picture = BrandQrSection::pictureOf(qrSection->brandQrs.at(index), type->id))
        preview->imageToShow = *picture;
}

void BrochureStyleSelectorViewController::showPreferredBrandsBannerNotification()
{
    // The notification is only a request; whether the banner appears depends on the styles
    // offered.
    showPreferredBrandsBannerIfNeeded();
}

void BrochureStyleSelectorViewController::bannerCloseAction()
{
    preferredBrandWarningBannerView->hide();
    // Other parts of the program learn of the closing through this notification, so hiding the
    // banner by another route would leave them uninformed.
    NotificationCenter::shared().post(AppNotification::PreferredBrandsBannerClosed);
}

// --- restore and save --------------------------------------------------------------

void BrochureStyleSelectorViewController::restoreSelectionsFromOrder()
{
    // Called by viewWillAppear once the lists are filled. Each step searches for what the order
    // holds and falls back to a first entry or an unchanged control, so a choice that is no longer
    // offered causes no failure.
    const auto order = BrochureIntermediateData::shared();
    // 1. The style.
    const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
    int styleIndex = 0;
    // Both a held style and a list are required for the search. The list is bound by reference, so
    // the styles are not copied.
    if (const auto &offered = styles->brochureStyles; held && offered) {
        for (int index = 0; index < offered->size(); ++index) {
            if (offered->at(index).id == *held) {
                styleIndex = index;
                break;
            }
        }
    }
    // Scrolled without animation, so that the steps after it already work with the restored style
    // and not with one passing by.
    detailedCarousel->scrollToItemAtIndex(styleIndex, false);
    // The logo pickers offer the logos of the style now shown.
    coverLogos->reloadPickers();

    // 2. The cover logos.
    if (!isSectionStyleDigital)
        coverLogos->restoreFromOrder(*order);

    // 3. The brand QR code.
    const QList<Brochures::BrandQr> &qrs = qrSection->brandQrs;
    // The code is searched for in the offered list, because its position there is also its
    // position in each of the three carousels.
    const int qrIndex = order->selectedBrandQr() ? qrSection->indexOfQr(*order->selectedBrandQr()) : -1;
    if (qrIndex >= 0) {
        // All three carousels are placed, not just the one in view. updateBrandQrSection in step 4
        // copies the position from one to another and would otherwise carry over a wrong code.
        brandQrCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrTacoCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrMetaCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrCarouselLabel->setText(qrs.at(qrIndex).name);
    } else if (!qrs.isEmpty()) {
        brandQrCarouselLabel->setText(qrs.first().name);
    } else {
        brandQrCarouselLabel->clear();
    }

    // 4. The QR type.
    const QList<Brochures::BrandQrType> &types = qrSection->brandQrTypes;
    // With types 4, 7 and 9 on offer and 7 held, the row becomes 1. A held type that is not
    // offered leaves -1, and the first type is taken.
    int typeRow = -1;
    if (const auto type = order->selectedBrandQrType()) {
        for (int index = 0; index < types.size(); ++index) {
            if (types.at(index).id == *type) {
                typeRow = index;
                break;
            }
        }
    }
    if (typeRow >= 0) {
        brandQrTypePicker->selectRow(typeRow, 0);
        updateBrandQrSection(types.at(typeRow).id);
    } else if (!types.isEmpty()) {
        brandQrTypePicker->selectRow(0, 0);
        updateBrandQrSection(types.first().id);
    } else {
        // With no types at all the section is still updated, so that controls from an earlier type
        // do not remain.
        updateBrandQrSection(std::nullopt);
    }

    // 5. The QR quantities.
    using Row = BrandQrSection::QuantityRow;
    // The values come from the subtype behind the row. A row without a subtype or without a held
    // quantity is skipped, as is a quantity its list does not contain.
    auto restoreQuantity = [this](Row row, const std::optional<qint64> &quantity, PickerView *picker) {
        const std::optional<Brochures::BrandQrSubtype> &subtype = qrSection->subtype(row);
        if (!subtype || !quantity)
            return;
        const qsizetype index = subtype->values.indexOf(*quantity);
        if (index >= 0)
            picker->selectRow(int(index), 0);
    };
    restoreQuantity(Row::mesa, order->selectedQuantityQr, brandQrQuantityTablePicker);
    restoreQuantity(Row::puerta, order->selectedQuantityQrCircular, brandQrQuantityDoorPicker);
    restoreQuantity(Row::taco, order->selectedQuantityQrTaco, brandQrQuantityTacoPicker);
    restoreQuantity(Row::meta, order->selectedQuantityQrMeta, brandQrQuantityMetaPicker);

    // 6. The numbers.
    quantities->restoreFromOrder(*order);

    // 7. The attributes.
    if (!attributes->attributesForCurrentStyle().isEmpty() && order->valuesMenuStyleAttributes &&
        !order->valuesMenuStyleAttributes->isEmpty())
        attributes->reloadData();
}

// The counterpart of restoreSelectionsFromOrder. Attribute answers are not written here;
// updateForCurrentStyle puts their defaults into the order when a new style is settled on.
void BrochureStyleSelectorViewController::saveSelectionsToOrderImpl()
{
    const auto order = BrochureIntermediateData::shared();
    const auto style = currentStyle();
    const std::optional<qint64> styleIdentifier = style ? std::optional<qint64>(style->id) : std::nullopt;

    if (!isSectionStyleDigital) {
        order->selectStyle(styleIdentifier);
        // The identifier goes along so that the logos are stored for the same style that was just
        // selected.
        coverLogos->saveToOrder(*order, styleIdentifier);
        quantities->saveToOrder(*order);
        // The paper section has no QR controls in view, so the order's QR values are left
        // untouched.
        return;
    }

    order->selectStyleDigital(styleIdentifier);
    // A type picker or carousel without rows, or a type without the subtype its quantity
    // needs, stores nothing for that value rather than reading past a list.
    const std::optional<Brochures::BrandQrType> type = qrSection->chosenType();
    if (!type)
        return;
    order->selectBrandQrType(*type);
    using Row = BrandQrSection::QuantityRow;
    // The target is a reference to a field of the order, so assigning it stores the quantity at
    // once. If the chosen type matches only the taco row, the other three fields become 0 and the
    // taco field gets the value at its picker's row.
    auto quantity = [this, &type](Row row, const PickerView *picker, std::optional<qint64> &field) {
        if (type->id != Brochures::BrandQrType::supportTypeId(row)) {
            field = 0;
            return;
        }
        const std::optional<Brochures::BrandQrSubtype> &subtype = qrSection->subtype(row);
        if (!subtype)
            return;
        if (const auto value = StyleQuantities::valueAtSelectedRow(subtype->values, picker))
            field = *value;
    };
    quantity(Row::mesa, brandQrQuantityTablePicker, order->selectedQuantityQr);
    quantity(Row::puerta, brandQrQuantityDoorPicker, order->selectedQuantityQrCircular);
    quantity(Row::taco, brandQrQuantityTacoPicker, order->selectedQuantityQrTaco);
    quantity(Row::meta, brandQrQuantityMetaPicker, order->selectedQuantityQrMeta);

    CarouselView *carousel = qrSection->carouselForType(type->id);
    // The code is read from the chosen type's own carousel, the one the user sees. Without such a
    // carousel the first code is taken, provided the list has one.
    const int qrIndex = carousel ? carousel->currentItemIndex() : 0;
    if (qrIndex >= 0 && qrIndex < qrSection->brandQrs.size())
        order->selectBrandQr(qrSection->brandQrs.at(qrIndex));
}

// Runs while the style carousel scrolls. Only the view changes; the order keeps its style until
// the carousel comes to rest.
void BrochureStyleSelectorViewController::updateLogoAndAttributeVisibility()
{
    coverLogos->hideLogoSelector();
    attributes->hideAttributeTable();
}

// Runs when the style carousel comes to rest. The pickers are refilled first, so the logo block
// never reappears with the logos of the style before.
void BrochureStyleSelectorViewController::reloadBrandPickers()
{
    coverLogos->reloadPickers();
    if (coverLogos->bottleAndLogoTypeForCurrentStyle()) {
        QPointer<CoverLogoPickers> logos(coverLogos);
        // Queued on the logo helper, so it runs in a later turn of the event loop, after the
        // attributes and the order have been updated below. A style without a logo type queues
        // nothing, and its block stays hidden.
        QMetaObject::invokeMethod(
            coverLogos,
            [logos] {
                if (logos)
                    logos->showLogoSelector();
            },
            Qt::QueuedConnection);
    }
    updateForCurrentStyle();
}

// Settles on the style in view: attributes first, then the order. It serves both a finished scroll
// and the first appearance with a style that the order does not hold.
void BrochureStyleSelectorViewController::updateForCurrentStyle()
{
    const auto style = currentStyle();
    const auto order = BrochureIntermediateData::shared();
    if (!attributes->attributesForCurrentStyle().isEmpty()) {
        // The section's own style decides: the digital style in the digital section.
        const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
        // Defaults are put in when the order's style is another one or missing. Were the order
        // updated first, the ids would always agree and answers for the former style would be
        // kept.
        if (!held || !style || *held != style->id)
            order->valuesMenuStyleAttributes = attributes->defaultAttributeValues();
        // Comes after the defaults, so the table opens with values that belong to this style.
        attributes->showAttributeTable();
    }
    // With no style in view the order keeps the one it has.
    if (!style)
        return;
    if (isSectionStyleDigital)
        order->selectStyleDigital(style->id);
    else
        order->selectStyle(style->id);
}

void BrochureStyleSelectorViewController::showPreferredBrandsBannerIfNeeded()
{
    // Only shows the banner; bannerCloseAction is what takes it away again.
    if (styles->anySuitsSelectedBrand())
        preferredBrandWarningBannerView->show();
}
