#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/shared/EditFilters.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/SharedImages.h"
#include "app/shared/SharedStyle.h"
#include "app/shared/TableColumns.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/assistant/BrochurePriceAssistantViewController.h"
#include "brochure/prices/profit/BrochureProfitAccountViewController.h"
#include "brochure/prices/volume/VolumeEditorViewController.h"
#include "core/AppSingleton.h"
#include "core/ApplicationKinds.h"
#include "core/NetworkManager.h"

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
    : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("BrochurePriceSetterViewController"));
    isLandscape = [this] { return width() >= height(); };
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
                                orderBySecondaryPVPButton.data()})
        setSortImage(button, QStringLiteral("sort_both"));
    connect(orderByBrandButton, &QPushButton::clicked, this, [this] { orderTableRowsByProduct(); });
    connect(orderByFormatButton, &QPushButton::clicked, this, [this] { orderTableRowsByFormatAction(); });
    connect(orderByPrimaryPVPButton, &QPushButton::clicked, this, [this] { orderTableRowsByPVP(); });
    connect(orderBySecondaryPVPButton, &QPushButton::clicked, this, [this] { orderTableRowsBySecondaryPVP(); });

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
    connect(addNewBlackboardProductButton, &QPushButton::clicked, this, [this] { addNewBlackboardProductBtn(); });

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
        setSortImage(button, QStringLiteral("sort_both"));
    }
    static_cast<QHBoxLayout *>(header->layout())->addStretch(1);
    stack->addWidget(header);
    connect(headerProductBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByProductBlackboard(); });
    connect(headerFormatBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByFormatBlackboard(); });
    connect(headerPriceBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByPriceBlackboard(); });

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
    connect(closeFormNewBlackboardButton, &QPushButton::clicked, this, [this] { closeFormNewBrandBtn(); });
    connect(createNewBlackboardProductButton, &QPushButton::clicked, this, [this] { createNewBlackboardProductBtn(); });
}

void BrochurePriceSetterViewController::placeBlackboardForm()
{
    if (!veloView || !formAddNewBlackboardProductView)
        return;
    veloView->setGeometry(rect());
    const int formWidth = qMin(width() - 40, 480);
    const QSize hint = formAddNewBlackboardProductView->sizeHint();
    // The form's top follows the spacing the orientation chose, kept inside the screen.
    const int top = qBound(0, int(topSpacingNewBlackboard), qMax(0, height() - hint.height()));
    formAddNewBlackboardProductView->setGeometry((width() - formWidth) / 2, top, formWidth, hint.height());
    veloView->raise();
    formAddNewBlackboardProductView->raise();
}

void BrochurePriceSetterViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
    placeBlackboardForm();
}

bool BrochurePriceSetterViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (veloWithoutBeerView && watched == veloWithoutBeerView->parentWidget() && event->type() == QEvent::Resize) {
        veloWithoutBeerView->setGeometry(veloWithoutBeerView->parentWidget()->rect());
        veloWithoutBeerView->raise();
    }
    return FormKeyboardViewController::eventFilter(watched, event);
}

void BrochurePriceSetterViewController::setSortImage(QPushButton *button, const QString &name)
{
    if (!button)
        return;
    button->setProperty("imageName", name);
    button->setIcon(QIcon(SharedImages::named(name)));
}

// --- Catalogue -------------------------------------------------------------------------------

const ApplicationInformation *BrochurePriceSetterViewController::catalogue() const
{
    const auto &information = AppSingleton::shared().applicationInformation;
    return information ? &*information : nullptr;
}

std::optional<BrochureType> BrochurePriceSetterViewController::openBrochureType() const
{
    const auto &section = AppSingleton::shared().actualSection;
    if (!section || section->kind() != SectionIdentifier::Case::Brochure)
        return std::nullopt;
    return section->brochureType();
}

// --- Loading ------------------------------------------------------------------------------------

void BrochurePriceSetterViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    const ApplicationInformation *information = catalogue();
    const Brochures *brochures = information && information->brochures ? &*information->brochures : nullptr;
    if (information)
        validations = information->validations;
    const auto kind = openBrochureType();
    if (kind && brochures) {
        for (const Brochures::Type &type : brochures->types) {
            if (type.id == *kind) {
                orderType = type;
                break;
            }
        }
    }
    const auto parameters = orderType ? orderType->parameters : std::nullopt;
    if (parameters)
        numberOfSelectionSpacesOnHighlight = parameters->highLightedNumber;
    if (orderType)
        isSecondaryPriceAllowed = orderType->isSecondBrochuresPriceAllowed;
    if (parameters && parameters->maxBrandSelection)
        maximumNumberOfProducts = *parameters->maxBrandSelection;
    else
        maximumNumberOfProducts = information ? qint64(information->products.size()) : 0;

    auto order = BrochureIntermediateData::shared();
    QSet<qint64> priority;
    if (order->customerInformation && order->customerInformation->priorityProductIdentifiers) {
        for (qint64 identifier : *order->customerInformation->priorityProductIdentifiers)
            priority.insert(identifier);
    }
    userPriorityProducts = priority;

    groupPriceRecomended->hide();
    const auto column = parameters ? parameters->dtColumnFilePriceRecomended : std::nullopt;
    if (column && validations && (*column == QLatin1String("archive_price") || *column == QLatin1String("archive_price_secondary"))) {
        archivePrice = *column == QLatin1String("archive_price") ? validations->archivePrice
                                                                : validations->archivePriceSecondary;
        groupPriceRecomended->setVisible(archivePrice.has_value());
    }

    blackboardProductStackView->hide();
    progressBarStackView->hide();
    veloWithoutBeerView->hide();
    if (kind == BrochureType::chalkboard && order->selectedFormatTypeIdentifier && brochures) {
        for (const auto &formatType : brochures->blackboardFormatTypes) {
            if (formatType.id == *order->selectedFormatTypeIdentifier) {
                blackboardFormatTypeModel = formatType;
                break;
            }
        }
        if (blackboardFormatTypeModel) {
            veloWithoutBeerView->setHidden(blackboardFormatTypeModel->withBeer);
            showMessage = blackboardFormatTypeModel->withBeer;
            if (order->selectedFormatIdentifier) {
                for (const auto &format : brochures->blackboardFormats) {
                    if (format.id == *order->selectedFormatIdentifier) {
                        blackboardFormatModel = format;
                        break;
                    }
                }
            }
        }
        if (blackboardFormatTypeModel && blackboardFormatModel) {
            const bool withList = blackboardFormatTypeModel->withProductList;
            progressBarStackView->setHidden(!withList);
            blackboardProductStackView->setHidden(!withList);
            const qint64 nameLength = validations ? validations->blackboardProductNameLength : 0;
            const qint64 formatLength = validations ? validations->blackboardFormatNameLength : 0;
            newProductLabel->setText(newProductLabel->text() + QStringLiteral(". Max: ") + QString::number(nameLength));
            newFormatLabel->setText(newFormatLabel->text() + QStringLiteral(". Max: ") + QString::number(formatLength));
            progressBarInfoLabel->setText(progressBarInfoLabel->text() + QLatin1Char(' ')
                                          + QString::number(blackboardFormatModel->percentageFormatBeerMin)
                                          + QLatin1Char('%'));
            progressBarMinLabel->setText(QString::number(blackboardFormatModel->numberProductMin));
            progressBarMaxLabel->setText(QString::number(blackboardFormatModel->numberProductMax));
        }
    }
    typeFeature = featureTypeForOrder();
    withoutPriceTopProgressActive = !progressBarStackView->isHidden();

    priceTable->dataSource = this;
    priceTable->delegate = this;
    blackboardProductTable->dataSource = this;
    blackboardProductTable->delegate = this;
}

BrochurePriceSetterViewController::FeatureType BrochurePriceSetterViewController::featureTypeForOrder() const
{
    if (blackboardFormatTypeModel && blackboardFormatModel && blackboardFormatTypeModel->withFeaturedBrand)
        return FeatureType::brand;
    const bool highlightable = orderType && orderType->parameters && orderType->parameters->isHighlightable;
    return highlightable ? FeatureType::product : FeatureType::empty;
}

bool BrochurePriceSetterViewController::isBlackboardProductListEnabled() const
{
    return blackboardFormatTypeModel && blackboardFormatModel && blackboardFormatTypeModel->withProductList;
}

QList<Product> BrochurePriceSetterViewController::brandsForRows() const
{
    QList<Product> brands;
    const auto order = BrochureIntermediateData::shared();
    for (const Product &brand : order->selectedProducts()) {
        if (orderType && brand.applicationFather == orderType->applicationFather)
            brands.append(brand);
    }
    return brands;
}

QList<BrochurePriceSetterViewController::ProductRow>
BrochurePriceSetterViewController::buildProductRows(const QList<Product> &brands) const
{
    return buildPriceSetterRows(*BrochureIntermediateData::shared(), brands, secondPriceType);
}

void BrochurePriceSetterViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    actualOrder = BrochureIntermediateData::shared();
    selectedBrands = actualOrder->selectedProducts();

    const auto kind = openBrochureType();
    const auto orderSecondPrice = actualOrder->selectedSecondPriceType();
    secondPriceType.reset();
    if (kind && orderType && orderType->isSecondBrochuresPriceAllowed && orderSecondPrice)
        secondPriceType = orderSecondPrice;
    orderBySecondaryPVPButton->setHidden(!orderSecondPrice);

    productsPerBrandsSelected = buildProductRows(brandsForRows());
    serializeTemporalBrochure();
    configureHighlightCarousel(true);
    // A board without lines of its own is asked now that the carousel shows or hides:
    // its height and the room under it follow the carousel as it is on screen.
    if (!isBlackboardProductListEnabled())
        blackboardProductTable->reloadData();

    switch (secondPriceType.value_or(PriceType::main)) {
    case PriceType::terrace:
        orderBySecondaryPVPButton->setText(QStringLiteral("Terraza Rec"));
        break;
    case PriceType::table:
        orderBySecondaryPVPButton->setText(QStringLiteral("Mesa Rec"));
        break;
    case PriceType::night:
        orderBySecondaryPVPButton->setText(QStringLiteral("Noche Rec"));
        break;
    case PriceType::main:
        orderBySecondaryPVPButton->hide();
        break;
    }
    priceTable->reloadData();

    if (kind) {
        const bool required = orderType && orderType->parameters && orderType->parameters->requiredPriceBeer;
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
        applyWithoutPriceState();
    }

    if (isBlackboardProductListEnabled()) {
        blackboardProducts = actualOrder->blackboardProducts;
        blackboardProductCountLabel->setText(QStringLiteral("(%1)").arg(blackboardProducts->size()));
        updateBlackboardProgress();
        blackboardProductTable->reloadData();
    }
    applyBlackboardHeights();
}

void BrochurePriceSetterViewController::applyBlackboardHeights()
{
    if (blackboardProductTable)
        blackboardProductTable->setFixedHeight(qMax(0, blackboardProductHeight));
    // The room kept under the blackboard's lines while the highlight carousel shows.
    if (blackboardProductStackView && blackboardProductStackView->layout()) {
        QMargins margins = blackboardProductStackView->layout()->contentsMargins();
        margins.setBottom(qMax(0, blackBoardBottomPadding));
        blackboardProductStackView->layout()->setContentsMargins(margins);
    }
}

void BrochurePriceSetterViewController::updateBlackboardProgress()
{
    if (!isBlackboardProductListEnabled())
        return;
    const qint64 lines = blackboardProducts ? blackboardProducts->size() : 0;
    blackboardProductCountLabel->setText(QStringLiteral("(%1)").arg(lines));
    const qint64 count = lines + (productsPerBrandsSelected ? productsPerBrandsSelected->size() : 0);
    progressBarCurrentLabel->setText(QString::number(count));
    const qint64 minimum = blackboardFormatModel->numberProductMin;
    const qint64 maximum = blackboardFormatModel->numberProductMax;
    // A format that allows no products at all has no fraction to show: the bar is empty
    // while the board is empty and full as soon as anything is on it.
    if (maximum == 0)
        blackboardProgress = count == 0 ? 0.0f : 1.0f;
    else
        blackboardProgress = float(count) / float(maximum);
    blackboardProgressBar->setValue(qBound(0, int(blackboardProgress * 1000.0f), 1000));
    const bool outside = count < minimum || count > maximum;
    blackboardProgressTint = outside ? QColor(Qt::red) : SharedStyle::highlightGreen();
    QPalette palette = blackboardProgressBar->palette();
    palette.setColor(QPalette::Highlight, blackboardProgressTint);
    blackboardProgressBar->setPalette(palette);
}

// --- Without prices, saving, segues -----------------------------------------------------------

void BrochurePriceSetterViewController::withoutPriceFunction()
{
    BrochureIntermediateData::shared()->withoutPriceBeer = withoutPriceSwitch->isChecked();
    applyWithoutPriceState();
}

void BrochurePriceSetterViewController::applyWithoutPriceState()
{
    const bool on = withoutPriceSwitch->isChecked();
    orderByPrimaryPVPButton->setHidden(on);
    orderBySecondaryPVPButton->setHidden(on || !secondPriceType);
    if (!productsPerBrandsSelected || productsPerBrandsSelected->isEmpty())
        return;
    for (TableViewCell *cell : priceTable->visibleCells()) {
        auto *row = qobject_cast<PriceSetterTableViewCell *>(cell);
        if (!row)
            continue;
        row->retailPrimaryPriceTextField->setHidden(on);
        const bool secondShown = secondPriceType && isSecondaryPriceAllowed.value_or(false);
        row->retailSecondaryPriceTextField->setHidden(on || !secondShown);
    }
}

void BrochurePriceSetterViewController::saveSelectionsToOrder()
{
    auto order = BrochureIntermediateData::shared();
    if (isBlackboardProductListEnabled())
        order->blackboardProducts = blackboardProducts.value_or(QList<SaveBrochuresOrder::Menu::BlackboardProduct>());
    if (withoutPriceSwitch)
        order->withoutPriceBeer = withoutPriceSwitch->isChecked();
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
            editor->product = productToEdit;
            QPointer<BrochurePriceSetterViewController> self(this);
            editor->changeVolumeHandler = [self](std::optional<qint64> volume, const ProductRow &row) {
                return self && self->updateVolume(volume, row);
            };
        }
        break;
    case SegueIdentifier::preview:
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
            preview->setPreviewUrl(previewURL);
        break;
    case SegueIdentifier::showPriceAssistant:
        if (auto *assistant = qobject_cast<BrochurePriceAssistantViewController *>(segue.destination))
            assistant->data = priceRecommendations;
        break;
    case SegueIdentifier::showProfitAccount:
        break;
    }
}
