#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/kit/EditFilters.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/TableColumns.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/assistant/BrochurePriceAssistantViewController.h"
#include "brochure/prices/pricesetter/PriceSetterBlackboard.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "brochure/prices/pricesetter/PriceSetterHighlight.h"
#include "brochure/prices/pricesetter/PriceSetterPriceGuidance.h"
#include "brochure/prices/pricesetter/PriceSetterPriceTable.h"
#include "brochure/prices/profit/BrochureProfitAccountViewController.h"
#include "brochure/prices/volume/VolumeEditorViewController.h"
#include "session/AppSingleton.h"
#include "storage/PDFCacheManager.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QPushButton *makeHeaderButton(QWidget *parent, const QString &name, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setLayoutDirection(Qt::RightToLeft); // the sort image after the title
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QWidget *makeRow(QWidget *parent, const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

}

// --- Raw values ---------------------------------------------------------------------------

std::optional<BrochurePriceSetterViewController::FeatureType>
BrochurePriceSetterViewController::featureTypeFromRawValue(const QString &raw)
{
    for (FeatureType type : {FeatureType::empty, FeatureType::brand, FeatureType::product}) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QString BrochurePriceSetterViewController::rawValue(FeatureType type)
{
    switch (type) {
    case FeatureType::empty:
        return QStringLiteral("empty");
    case FeatureType::brand:
        return QStringLiteral("brand");
    case FeatureType::product:
        return QStringLiteral("product");
    }
    return {};
}

std::optional<BrochurePriceSetterViewController::SegueIdentifier>
BrochurePriceSetterViewController::segueIdentifierFromRawValue(const QString &raw)
{
    for (SegueIdentifier identifier : {SegueIdentifier::showPriceAssistant, SegueIdentifier::showProfitAccount,
                                       SegueIdentifier::changeVolume, SegueIdentifier::preview}) {
        if (rawValue(identifier) == raw)
            return identifier;
    }
    return std::nullopt;
}

QString BrochurePriceSetterViewController::rawValue(SegueIdentifier identifier)
{
    switch (identifier) {
    case SegueIdentifier::showPriceAssistant:
        return QStringLiteral("ShowPriceAssistantSegueIdentifier");
    case SegueIdentifier::showProfitAccount:
        return QStringLiteral("showProfitAccountSegueIdentifier");
    case SegueIdentifier::changeVolume:
        return QStringLiteral("changeVolumeIdentifier");
    case SegueIdentifier::preview:
        return QStringLiteral("previewSegueIdentifier");
    }
    return {};
}

// --- Construction and layout --------------------------------------------------------------

BrochurePriceSetterViewController::BrochurePriceSetterViewController(QWidget *parent)
    : FormKeyboardViewController(parent), prices(new PriceSetterPriceTable(settings, this)),
      highlight(new PriceSetterHighlight(settings, *prices, this)),
      blackboard(new PriceSetterBlackboard(settings, *prices, *highlight, this)),
      guidance(new PriceSetterPriceGuidance(this))
{
    setObjectName(QStringLiteral("BrochurePriceSetterViewController"));
    blackboard->isLandscape = [this] { return width() >= height(); };
    registerSegue(rawValue(SegueIdentifier::showPriceAssistant), SegueKind::Present,
                  [] { return new BrochurePriceAssistantViewController; });
    registerSegue(rawValue(SegueIdentifier::showProfitAccount), SegueKind::Present,
                  [] { return new BrochureProfitAccountViewController; });
    // The profit account's close button comes back here through a segue, so that it
    // keeps the net prices typed in it.
    registerUnwindAction(BrochureProfitAccountViewController::closeSegueIdentifier, [](const StoryboardSegue &) {});
    registerSegue(rawValue(SegueIdentifier::changeVolume), SegueKind::Present,
                  [] { return new VolumeEditorViewController; });
    registerSegue(rawValue(SegueIdentifier::preview), SegueKind::Present, [] { return new WebPreviewViewController; });

    connect(prices, &PriceSetterPriceTable::rowsCounted, blackboard, &PriceSetterBlackboard::priceRowsCounted);
    connect(prices, &PriceSetterPriceTable::volumeEditRequested, this,
            [this] { performSegue(rawValue(SegueIdentifier::changeVolume), this); });
    connect(prices, &PriceSetterPriceTable::highlightedProductRemoved, highlight, &PriceSetterHighlight::showNoHighlight);
    connect(prices, &PriceSetterPriceTable::productRemoved, this, [this] {
        highlight->reloadAfterRowChange();
        blackboard->updateBlackboardProgress();
    });
    connect(prices, &PriceSetterPriceTable::priceGuidanceRequested, guidance,
            &PriceSetterPriceGuidance::startPriceRecommendation);
    connect(highlight, &PriceSetterHighlight::sectionHidden, this, [this] { centreProfitButton(); });
    connect(guidance, &PriceSetterPriceGuidance::recommendationsArrived, this,
            [this] { performSegue(rawValue(SegueIdentifier::showPriceAssistant), this); });
}

BrochurePriceSetterViewController::~BrochurePriceSetterViewController() = default;

void BrochurePriceSetterViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);

    // The without-prices switch and the price file.
    auto *topRow = makeRow(this, QStringLiteral("topRow"));
    withoutPriceStackView = new QWidget(topRow);
    withoutPriceStackView->setObjectName(QStringLiteral("withoutPriceStackView"));
    auto *withoutPriceLayout = new QVBoxLayout(withoutPriceStackView);
    withoutPriceLayout->setContentsMargins(0, 0, 0, 0);
    auto *switchRow = makeRow(withoutPriceStackView, QStringLiteral("withoutPriceSwitchRow"));
    withoutPriceSwitch = new QCheckBox(switchRow);
    withoutPriceSwitch->setObjectName(QStringLiteral("withoutPriceSwitch"));
    withoutPriceLabel = makeLabel(switchRow, QStringLiteral("withoutPriceLabel"));
    switchRow->layout()->addWidget(withoutPriceSwitch);
    switchRow->layout()->addWidget(withoutPriceLabel);
    static_cast<QHBoxLayout *>(switchRow->layout())->addStretch(1);
    withoutPriceInfoLabel = makeLabel(withoutPriceStackView, QStringLiteral("withoutPriceInfoLabel"));
    withoutPriceLayout->addWidget(switchRow);
    withoutPriceLayout->addWidget(withoutPriceInfoLabel);
    topRow->layout()->addWidget(withoutPriceStackView);
    static_cast<QHBoxLayout *>(topRow->layout())->addStretch(1);
    groupPriceRecomended = makeRow(topRow, QStringLiteral("groupPriceRecomended"));
    priceFileButton = new QPushButton(QStringLiteral("Ver tarifa de precios"), groupPriceRecomended);
    priceFileButton->setObjectName(QStringLiteral("priceFileButton"));
    groupPriceRecomended->layout()->addWidget(priceFileButton);
    topRow->layout()->addWidget(groupPriceRecomended);
    outer->addWidget(topRow);
    connect(withoutPriceSwitch, &QCheckBox::clicked, this, [this] { withoutPriceFunction(); });
    connect(priceFileButton, &QPushButton::clicked, this, [this] { showPriceRecomendedBtn(); });

    // The progress of a blackboard against its format's limits.
    progressBarStackView = new QWidget(this);
    progressBarStackView->setObjectName(QStringLiteral("progressBarStackView"));
    auto *progressLayout = new QHBoxLayout(progressBarStackView);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressBarInfoLabel = makeLabel(progressBarStackView, QStringLiteral("progressBarInfoLabel"),
                                     QStringLiteral("Porcentaje mínimo de cerveza"));
    progressBarMinLabel = makeLabel(progressBarStackView, QStringLiteral("progressBarMinLabel"));
    blackboardProgressBar = new QProgressBar(progressBarStackView);
    blackboardProgressBar->setObjectName(QStringLiteral("blackboardProgressBar"));
    blackboardProgressBar->setRange(0, 1000);
    blackboardProgressBar->setTextVisible(false);
    progressBarCurrentLabel = makeLabel(progressBarStackView, QStringLiteral("progressBarCurrentLabel"));
    progressBarMaxLabel = makeLabel(progressBarStackView, QStringLiteral("progressBarMaxLabel"));
    progressLayout->addWidget(progressBarInfoLabel);
    progressLayout->addWidget(progressBarMinLabel);
    progressLayout->addWidget(blackboardProgressBar, 1);
    progressLayout->addWidget(progressBarCurrentLabel);
    progressLayout->addWidget(progressBarMaxLabel);
    outer->addWidget(progressBarStackView);

    // The price table with its sortable headers.
    auto *beerPart = new QWidget(this);
    beerPart->setObjectName(QStringLiteral("beerPart"));
    auto *beerLayout = new QVBoxLayout(beerPart);
    beerLayout->setContentsMargins(0, 0, 0, 0);
    orderByBrandButton = makeHeaderButton(beerPart, QStringLiteral("orderByBrandButton"), QStringLiteral("Marca"));
    orderByFormatButton = makeHeaderButton(beerPart, QStringLiteral("orderByFormatButton"), QStringLiteral("Formato"));
    orderByPrimaryPVPButton = makeHeaderButton(beerPart, QStringLiteral("orderByPrimaryPVPButton"), QStringLiteral("PVP Rec"));
    orderBySecondaryPVPButton = makeHeaderButton(beerPart, QStringLiteral("orderBySecondaryPVPButton"), QString());
    for (QPushButton *button : {orderByBrandButton.data(), orderByFormatButton.data(), orderByPrimaryPVPButton.data(),
                                orderBySecondaryPVPButton.data()}) {
        PriceSetterSortImages::show(button, PriceSetterSortImages::both);
        // The title and its sort image whole, however narrow the column.
        button->setMinimumWidth(button->sizeHint().width());
    }

    priceTable = new TableView(beerPart);
    priceTable->setObjectName(QStringLiteral("priceTable"));
    priceTable->registerCell<PriceSetterTableViewCell>(PriceSetterTableViewCell::reuseIdentifier());
    priceTable->registerCell(PriceSetterPlaceholders::withoutProducts, &PriceSetterPlaceholders::makeWithoutProducts);
    // The headings stand over the rows' brand, format and price columns.
    QWidget *header = PriceSetterTableViewCell::columns().makeHeadingRow(
        priceTable,
        {nullptr, orderByBrandButton, orderByFormatButton, nullptr, nullptr, orderByPrimaryPVPButton,
         orderBySecondaryPVPButton},
        beerPart);
    header->setObjectName(QStringLiteral("priceTableHeader"));
    beerLayout->addWidget(header);
    beerLayout->addWidget(priceTable, 1);

    buildHighlightSection(beerPart, beerLayout);

    profitStackView = makeRow(beerPart, QStringLiteral("profitStackView"));
    static_cast<QHBoxLayout *>(profitStackView->layout())->addStretch(1);
    profitAccountButton = new QPushButton(QStringLiteral("Cuenta de explotación"), profitStackView);
    profitAccountButton->setObjectName(QStringLiteral("profitAccountButton"));
    profitStackView->layout()->addWidget(profitAccountButton);
    connect(profitAccountButton, &QPushButton::clicked, this,
            [this] { performSegue(rawValue(SegueIdentifier::showProfitAccount), this); });
    beerLayout->addWidget(profitStackView);
    outer->addWidget(beerPart, 3);

    // Covers the beer part of a blackboard that carries no beer.
    veloWithoutBeerView = new QWidget(beerPart);
    veloWithoutBeerView->setObjectName(QStringLiteral("veloWithoutBeerView"));
    veloWithoutBeerView->setAutoFillBackground(true);
    QPalette veil = veloWithoutBeerView->palette();
    veil.setColor(QPalette::Window, QColor(0, 0, 0, 170));
    veloWithoutBeerView->setPalette(veil);
    beerPart->installEventFilter(this);

    buildBlackboardSection(this, outer);
    buildBlackboardForm();

    prices->attach({this, priceTable, orderByBrandButton, orderByFormatButton, orderByPrimaryPVPButton,
                    orderBySecondaryPVPButton, withoutPriceSwitch});
    highlight->attach({this, productsHighlightableCarousel, selectorFrameView, firstArrowView, secondArrowView,
                       firstLineView, secondLineView, roundedRelView, informationCarouselLabel,
                       brandAndProductHighlightedLabel, withoutHighlightedProductsLabel, firstLabelInformation});
    blackboard->attach({this, blackboardProductStackView, blackboardProductTable, blackboardProductCountLabel,
                        headerProductBlackboadBtn, headerFormatBlackboadBtn, headerPriceBlackboadBtn,
                        addNewBlackboardProductButton, veloView, formAddNewBlackboardProductView, newProductTextField,
                        newFormatTextField, newPriceTextField, createNewBlackboardProductButton,
                        closeFormNewBlackboardButton, progressBarCurrentLabel, blackboardProgressBar,
                        productsHighlightableCarousel, &blackboardProductHeight, &blackBoardBottomPadding,
                        &topSpacingNewBlackboard});
}

void BrochurePriceSetterViewController::buildHighlightSection(QWidget *parent, QVBoxLayout *layout)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("highlightSection"));
    auto *sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 8, 0, 0);
    informationCarouselLabel = makeLabel(section, QStringLiteral("informationCarouselLabel"));
    informationCarouselLabel->setAlignment(Qt::AlignCenter);
    withoutHighlightedProductsLabel = makeLabel(section, QStringLiteral("withoutHighlightedProductsLabel"),
                                                QStringLiteral("No hay productos que se puedan destacar"));
    withoutHighlightedProductsLabel->setAlignment(Qt::AlignCenter);
    withoutHighlightedProductsLabel->hide();
    auto *infoRow = makeRow(section, QStringLiteral("highlightInfoRow"));
    roundedRelView = new QWidget(infoRow);
    roundedRelView->setObjectName(QStringLiteral("roundedRelView"));
    roundedRelView->setFixedSize(12, 12);
    firstLabelInformation = makeLabel(infoRow, QStringLiteral("firstLabelInformation"),
                                      QStringLiteral("Destacar un producto ocupa el lugar de otras marcas"));
    infoRow->layout()->addWidget(roundedRelView);
    infoRow->layout()->addWidget(firstLabelInformation);
    static_cast<QHBoxLayout *>(infoRow->layout())->addStretch(1);

    auto *carouselRow = makeRow(section, QStringLiteral("carouselRow"));
    firstLineView = new QWidget(carouselRow);
    firstLineView->setObjectName(QStringLiteral("firstLineView"));
    firstArrowView = makeLabel(carouselRow, QStringLiteral("firstArrowView"), QStringLiteral("◀"));
    productsHighlightableCarousel = new CarouselView(carouselRow);
    productsHighlightableCarousel->setObjectName(QStringLiteral("productsHighlightableCarousel"));
    productsHighlightableCarousel->setMinimumHeight(110);
    selectorFrameView = new QWidget(productsHighlightableCarousel);
    selectorFrameView->setObjectName(QStringLiteral("selectorFrameView"));
    selectorFrameView->setAttribute(Qt::WA_TransparentForMouseEvents);
    secondArrowView = makeLabel(carouselRow, QStringLiteral("secondArrowView"), QStringLiteral("▶"));
    secondLineView = new QWidget(carouselRow);
    secondLineView->setObjectName(QStringLiteral("secondLineView"));
    carouselRow->layout()->addWidget(firstLineView);
    carouselRow->layout()->addWidget(firstArrowView);
    static_cast<QHBoxLayout *>(carouselRow->layout())->addWidget(productsHighlightableCarousel, 1);
    carouselRow->layout()->addWidget(secondArrowView);
    carouselRow->layout()->addWidget(secondLineView);
    connect(productsHighlightableCarousel, &CarouselView::resized, this, [this] {
        productsHighlightableCarousel->resizeItems(
            QSize(productsHighlightableCarousel->width() / 6, productsHighlightableCarousel->height()));
    });

    brandAndProductHighlightedLabel = makeLabel(section, QStringLiteral("brandAndProductHighlightedLabel"));
    brandAndProductHighlightedLabel->setAlignment(Qt::AlignCenter);
    sectionLayout->addWidget(informationCarouselLabel);
    sectionLayout->addWidget(withoutHighlightedProductsLabel);
    sectionLayout->addWidget(infoRow);
    sectionLayout->addWidget(carouselRow);
    sectionLayout->addWidget(brandAndProductHighlightedLabel);
    layout->addWidget(section);
}

void BrochurePriceSetterViewController::buildBlackboardSection(QWidget *parent, QVBoxLayout *layout)
{
    blackboardProductStackView = new QWidget(parent);
    blackboardProductStackView->setObjectName(QStringLiteral("blackboardProductStackView"));
    auto *stack = new QVBoxLayout(blackboardProductStackView);
    stack->setContentsMargins(0, 8, 0, 0);
    auto *title = makeRow(blackboardProductStackView, QStringLiteral("blackboardTitleRow"));
    title->layout()->addWidget(makeLabel(title, QStringLiteral("blackboardTitleLabel"),
                                         QStringLiteral("Otros productos de la pizarra")));
    blackboardProductCountLabel = makeLabel(title, QStringLiteral("blackboardProductCountLabel"));
    title->layout()->addWidget(blackboardProductCountLabel);
    static_cast<QHBoxLayout *>(title->layout())->addStretch(1);
    addNewBlackboardProductButton = new QPushButton(QStringLiteral("Añadir producto"), title);
    addNewBlackboardProductButton->setObjectName(QStringLiteral("addNewBlackboardProductButton"));
    title->layout()->addWidget(addNewBlackboardProductButton);
    stack->addWidget(title);

    auto *header = makeRow(blackboardProductStackView, QStringLiteral("blackboardHeader"));
    headerProductBlackboadBtn = makeHeaderButton(header, QStringLiteral("headerProductBlackboadBtn"),
                                                 QStringLiteral("Producto"));
    headerFormatBlackboadBtn = makeHeaderButton(header, QStringLiteral("headerFormatBlackboadBtn"),
                                                QStringLiteral("Formato"));
    headerPriceBlackboadBtn = makeHeaderButton(header, QStringLiteral("headerPriceBlackboadBtn"),
                                               QStringLiteral("Precio"));
    for (QPushButton *button :
         {headerProductBlackboadBtn.data(), headerFormatBlackboadBtn.data(), headerPriceBlackboadBtn.data()}) {
        header->layout()->addWidget(button);
        PriceSetterSortImages::show(button, PriceSetterSortImages::both);
    }
    static_cast<QHBoxLayout *>(header->layout())->addStretch(1);
    stack->addWidget(header);

    blackboardProductTable = new TableView(blackboardProductStackView);
    blackboardProductTable->setObjectName(QStringLiteral("blackboardProductTable"));
    blackboardProductTable->registerCell<BlackboardProductTableViewCell>(
        BlackboardProductTableViewCell::reuseIdentifier());
    blackboardProductTable->registerCell(PriceSetterPlaceholders::withoutBlackboardProducts,
                                         &PriceSetterPlaceholders::makeWithoutBlackboardProducts);
    stack->addWidget(blackboardProductTable);
    layout->addWidget(blackboardProductStackView, 2);
}

void BrochurePriceSetterViewController::buildBlackboardForm()
{
    veloView = new QWidget(this);
    veloView->setObjectName(QStringLiteral("veloView"));
    veloView->setAutoFillBackground(true);
    QPalette veil = veloView->palette();
    veil.setColor(QPalette::Window, QColor(0, 0, 0, 150));
    veloView->setPalette(veil);
    veloView->hide();

    formAddNewBlackboardProductView = new QWidget(this);
    formAddNewBlackboardProductView->setObjectName(QStringLiteral("formAddNewBlackboardProductView"));
    SharedStyle::panel(formAddNewBlackboardProductView);
    auto *form = new QVBoxLayout(formAddNewBlackboardProductView);
    newProductLabel = makeLabel(formAddNewBlackboardProductView, QStringLiteral("newProductLabel"),
                                QStringLiteral("Producto*"));
    newProductTextField = new RoundedUITextField(formAddNewBlackboardProductView);
    newProductTextField->setObjectName(QStringLiteral("newProductTextField"));
    newFormatLabel = makeLabel(formAddNewBlackboardProductView, QStringLiteral("newFormatLabel"),
                               QStringLiteral("Formato"));
    newFormatTextField = new RoundedUITextField(formAddNewBlackboardProductView);
    newFormatTextField->setObjectName(QStringLiteral("newFormatTextField"));
    auto *priceLabel = makeLabel(formAddNewBlackboardProductView, QStringLiteral("newPriceLabel"),
                                 QStringLiteral("Precio"));
    newPriceTextField = new RoundedUITextField(formAddNewBlackboardProductView);
    newPriceTextField->setObjectName(QStringLiteral("newPriceTextField"));
    newPriceTextField->setShouldChangeText(EditFilters::numericCheck(&EditFilters::parseDoubleWithFormatter));
    for (QWidget *widget : {static_cast<QWidget *>(newProductLabel.data()), static_cast<QWidget *>(newProductTextField.data()),
                            static_cast<QWidget *>(newFormatLabel.data()), static_cast<QWidget *>(newFormatTextField.data()),
                            static_cast<QWidget *>(priceLabel), static_cast<QWidget *>(newPriceTextField.data())})
        form->addWidget(widget);
    auto *buttons = makeRow(formAddNewBlackboardProductView, QStringLiteral("blackboardFormButtons"));
    closeFormNewBlackboardButton = new QPushButton(QStringLiteral("Cancelar"), buttons);
    closeFormNewBlackboardButton->setObjectName(QStringLiteral("closeFormNewBlackboardButton"));
    createNewBlackboardProductButton = new QPushButton(QStringLiteral("Guardar"), buttons);
    SharedStyle::primaryButton(createNewBlackboardProductButton);
    createNewBlackboardProductButton->setObjectName(QStringLiteral("createNewBlackboardProductButton"));
    buttons->layout()->addWidget(closeFormNewBlackboardButton);
    buttons->layout()->addWidget(createNewBlackboardProductButton);
    form->addWidget(buttons);
    formAddNewBlackboardProductView->hide();
}


void BrochurePriceSetterViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
    blackboard->placeForm();
}

bool BrochurePriceSetterViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (veloWithoutBeerView && watched == veloWithoutBeerView->parentWidget() && event->type() == QEvent::Resize) {
        veloWithoutBeerView->setGeometry(veloWithoutBeerView->parentWidget()->rect());
        veloWithoutBeerView->raise();
    }
    return FormKeyboardViewController::eventFilter(watched, event);
}

void BrochurePriceSetterViewController::centreProfitButton()
{
    tableAndBottomCarouselElementsSpacingActive = false;
    if (settings.isBlackboardProductListEnabled() || profitButtonCentred)
        return;
    profitButtonCentred = true;
    if (auto *row = qobject_cast<QHBoxLayout *>(profitStackView->layout()))
        row->addStretch(1);
}

// --- Loading ------------------------------------------------------------------------------------

namespace {
std::optional<BrochureType> openBrochureType()
{
    const auto &section = AppSingleton::shared().actualSection;
    if (!section || section->kind() != SectionIdentifier::Case::Brochure)
        return std::nullopt;
    return section->brochureType();
}
}

void BrochurePriceSetterViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    const auto &information = AppSingleton::shared().applicationInformation;
    settings = PriceSetterSettings::load(information ? &*information : nullptr, openBrochureType(),
                                         *BrochureIntermediateData::shared());

    groupPriceRecomended->setVisible(settings.archivePrice.has_value());

    blackboardProductStackView->hide();
    progressBarStackView->hide();
    veloWithoutBeerView->setHidden(!settings.blackboardFormatTypeModel || settings.blackboardFormatTypeModel->withBeer);
    if (settings.blackboardFormatTypeModel && settings.blackboardFormatModel) {
        const bool withList = settings.blackboardFormatTypeModel->withProductList;
        progressBarStackView->setHidden(!withList);
        blackboardProductStackView->setHidden(!withList);
        const qint64 nameLength = settings.validations ? settings.validations->blackboardProductNameLength : 0;
        const qint64 formatLength = settings.validations ? settings.validations->blackboardFormatNameLength : 0;
        newProductLabel->setText(newProductLabel->text() + QStringLiteral(". Max: ") + QString::number(nameLength));
        newFormatLabel->setText(newFormatLabel->text() + QStringLiteral(". Max: ") + QString::number(formatLength));
        const Brochures::BlackBoardFormat &format = *settings.blackboardFormatModel;
        progressBarInfoLabel->setText(progressBarInfoLabel->text() + QLatin1Char(' ')
                                      + QString::number(format.percentageFormatBeerMin) + QLatin1Char('%'));
        progressBarMinLabel->setText(QString::number(format.numberProductMin));
        progressBarMaxLabel->setText(QString::number(format.numberProductMax));
    }
    withoutPriceTopProgressActive = !progressBarStackView->isHidden();
}

void BrochurePriceSetterViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    actualOrder = BrochureIntermediateData::shared();
    highlight->selectedBrands = actualOrder->selectedProducts();

    const auto kind = openBrochureType();
    prices->showRows(kind ? settings.secondPriceTypeFor(actualOrder->selectedSecondPriceType()) : std::nullopt);
    serializeTemporalBrochure();
    highlight->configureHighlightCarousel(true);
    // A board without lines of its own is asked now that the carousel shows or hides:
    // its height and the room under it follow the carousel as it is on screen.
    if (!settings.isBlackboardProductListEnabled())
        blackboardProductTable->reloadData();
    priceTable->reloadData();

    if (kind) {
        const bool required =
            settings.orderType && settings.orderType->parameters && settings.orderType->parameters->requiredPriceBeer;
        if (required) {
            withoutPriceSwitch->setChecked(false);
            actualOrder->withoutPriceBeer = false;
            withoutPriceStackView->hide();
        } else {
            const QString name = displayName(*kind);
            withoutPriceLabel->setText(name + QStringLiteral(" sin precios"));
            withoutPriceInfoLabel->setText(QStringLiteral("Marca esta opción para que la ") + name
                                           + QStringLiteral(" no lleve precios"));
            withoutPriceSwitch->setChecked(actualOrder->withoutPriceBeer);
            withoutPriceStackView->show();
        }
        prices->applyWithoutPriceState();
    }

    if (settings.isBlackboardProductListEnabled())
        blackboard->showLines(actualOrder->blackboardProducts);
    blackboard->applyBlackboardHeights();
}

// --- Without prices, the price file, saving, segues -------------------------------------------

void BrochurePriceSetterViewController::withoutPriceFunction()
{
    BrochureIntermediateData::shared()->withoutPriceBeer = withoutPriceSwitch->isChecked();
    prices->applyWithoutPriceState();
}

void BrochurePriceSetterViewController::showPriceRecomendedBtn()
{
    previewURL = settings.archivePrice ? cachedDocumentURL(settings.archivePrice->downloadURL.toString()) : std::nullopt;
    performSegue(rawValue(SegueIdentifier::preview), this);
}

std::optional<QUrl> BrochurePriceSetterViewController::cachedDocumentURL(const QString &address)
{
    return PDFCacheManager::shared().cachedFileURL(address);
}

void BrochurePriceSetterViewController::saveSelectionsToOrder()
{
    auto order = BrochureIntermediateData::shared();
    if (settings.isBlackboardProductListEnabled())
        order->blackboardProducts = blackboard->blackboardProducts.value_or(QList<PriceSetterBlackboard::Line>());
    if (withoutPriceSwitch)
        order->withoutPriceBeer = withoutPriceSwitch->isChecked();
}

void BrochurePriceSetterViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidBeginEditing(field);
    prices->textFieldDidBeginEditing(field);
}

void BrochurePriceSetterViewController::textFieldDidEndEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidEndEditing(field);
    prices->textFieldDidEndEditing(field);
}

void BrochurePriceSetterViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    const auto identifier = segueIdentifierFromRawValue(segue.identifier);
    if (!identifier)
        return;
    switch (*identifier) {
    case SegueIdentifier::changeVolume:
        if (auto *editor = qobject_cast<VolumeEditorViewController *>(segue.destination)) {
            editor->product = prices->productToEdit;
            QPointer<PriceSetterPriceTable> table(prices);
            editor->changeVolumeHandler = [table](std::optional<qint64> volume, const ProductRow &row) {
                return table && table->updateVolume(volume, row);
            };
        }
        break;
    case SegueIdentifier::preview:
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
            preview->setPreviewUrl(previewURL);
        break;
    case SegueIdentifier::showPriceAssistant:
        if (auto *assistant = qobject_cast<BrochurePriceAssistantViewController *>(segue.destination))
            assistant->data = guidance->priceRecommendations;
        break;
    case SegueIdentifier::showProfitAccount:
        break;
    }
}
