// The brands-and-products section: its views, what it builds when it loads, its
// appearance and the filter bar. The table, the summary and the new-brand form are in
// the files beside this one.

#include "brochure/content/products/BrochureProductListViewController.h"

#include "app/kit/CellPictures.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The parent owns the row and the row owns its layout, but the row is not yet placed: the caller
// still adds it to a layout. Callers may cast that layout to QHBoxLayout, since it is made as one
// here.
QWidget *makeListRow(QWidget *parent, const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The row must already have a layout, as makeListRow gives it. Only the value label is returned,
// for the number to be set later; the caption stays fixed.
QLabel *makeCount(QWidget *row, const QString &caption, const QString &name)
{
    row->layout()->addWidget(new QLabel(caption, row));
    auto *value = new QLabel(row);
    value->setObjectName(name);
    row->layout()->addWidget(value);
    return value;
}

// A dark veil over the whole screen that takes every click, with what it says, if anything.
class ScreenVeil : public QWidget {
public:
    // Qt must not fill the widget before paintEvent, or the half-transparent colour would lie over
    // a plain background instead of over the screen beneath.
    explicit ScreenVeil(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An alpha of 170 out of 255 covers about two thirds, so the screen stays faintly visible.
        painter.fillRect(rect(), QColor(0, 0, 0, 170));
    }
    // A plain widget ignores mouse events, which then pass on to its parent. Accepting press and
    // release ends them here; widgets placed on the veil still get their own clicks first.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

QString integerText(qint64 value)
{
    return AppFormatter::shared().integerFormatter.string(double(value));
}

// The brochure kind of the open section, as the catalogue describes it.
const Brochures::Type *brochureTypeOfOpenSection()
{
    const AppSingleton &session = AppSingleton::shared();
    const std::optional<BrochureType> kind =
        session.actualSection ? session.actualSection->brochureType() : std::nullopt;
    if (!kind || !session.applicationInformation || !session.applicationInformation->brochures)
        return nullptr;
    // The result points into the session's own list, so it holds only while that catalogue stays
    // in place. Callers use it at once and do not keep it.
    for (const Brochures::Type &type : session.applicationInformation->brochures->types) {
        if (type.id == *kind)
            return &type;
    }
    return nullptr;
}

// The brand list built ahead of the step, and the application it lists the brands of.
struct PreparedBrandList {
    // This value means something only once list is filled, which is why isFor looks at list first.
    ApplicationFather applicationFather{};
    std::optional<ProductListRules::BrandList> list;

    bool isFor(ApplicationFather father, const QList<Product> &catalogueBrands) const
    {
        // A prepared list serves only if it exists, was built for the same application and still
        // belongs to the given catalogue. Dropping the last test would let a list outlive a
        // catalogue that had been replaced.
        return list && applicationFather == father && list->isOver(catalogueBrands);
    }
};

// Not owned here: the prepared list lives while whoever asked for it holds it.
std::weak_ptr<PreparedBrandList> &preparedBrandLists()
{
    // One weak pointer serves the whole program. When the last holder lets go the list is freed
    // and lock() gives null, so callers have to be ready to build again.
    static std::weak_ptr<PreparedBrandList> prepared;
    return prepared;
}

}

SelectionProgressView::SelectionProgressView(QWidget *parent) : QProgressBar(parent)
{
    // QProgressBar counts in whole numbers, so a fraction from 0 to 1 is spread over 1000 steps to
    // let the bar move smoothly.
    setRange(0, 1000);
    setValue(0);
    setTextVisible(false);
    setFixedHeight(8);
}

// Values outside 0 to 1 are cut to the nearest end, so more brands than the maximum just fill the
// bar: 1.3 becomes 1.0 and step 1000, while 0.4567 becomes step 457.
void SelectionProgressView::setProgress(float progress)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    setValue(qRound(m_progress * 1000));
}

void SelectionProgressView::setProgressTintColor(const QColor &colour)
{
    m_tint = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, colour);
    setPalette(colours);
    // The style sheet draws the chunk itself, so the palette's highlight alone would not colour
    // it. The whole sheet is set again because the colour is written into its text; name() gives
    // it as #RRGGBB, without transparency.
    setStyleSheet(QStringLiteral("QProgressBar { background: #444444; border: none; border-radius: 4px; }"
                                 "QProgressBar::chunk { background: %1; border-radius: 4px; }")
                      .arg(colour.name()));
}

BrochureProductListViewController::BrochureProductListViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(sceneIdentifier);
}

BrochureProductListViewController::~BrochureProductListViewController()
{
    // The table and the pickers ask this screen while they go; they go first.
    if (brandsTableView) {
        // The child widgets are deleted by the QWidget base, after this class's own part is gone.
        // A call back through these pointers at that moment would reach an object half taken down.
        // The checks cover a screen whose loadView never ran.
        brandsTableView->dataSource = nullptr;
        brandsTableView->delegate = nullptr;
    }
    if (priorityBrandsFilter)
        priorityBrandsFilter->delegate = nullptr;
    // The step's pictures were kept for scrolling back through it: they go with it.
    CellPictures::giveBack();
}

// Builds the views from top to bottom with fixed texts only; what depends on the catalogue or the
// order is filled in by viewDidLoad. The two veils and the new-brand form stay out of the outer
// layout, because they lie over the rest.
void BrochureProductListViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);

    informationLabel = new QLabel(
        QStringLiteral("Elige las marcas de la carta y, de cada una, los formatos que aparecerán."), this);
    informationLabel->setObjectName(QStringLiteral("informationLabel"));
    informationLabel->setWordWrap(true);
    outer->addWidget(informationLabel);

    auto *counts = makeListRow(this, QStringLiteral("countsRow"));
    auto *minimumRow = makeListRow(counts, QStringLiteral("minimumRow"));
    minimumProductsSelectedLabel = makeCount(minimumRow, QStringLiteral("Mínimo de marcas:"),
                                             QStringLiteral("minimumProductsSelectedLabel"));
    auto *maximumRow = makeListRow(counts, QStringLiteral("maximumRow"));
    maximumBrandsSelectedLabel = makeCount(maximumRow, QStringLiteral("Máximo de marcas:"),
                                           QStringLiteral("maximumBrandsSelectedLabel"));
    auto *currentRow = makeListRow(counts, QStringLiteral("currentRow"));
    currentProductsSelectedLabel = makeCount(currentRow, QStringLiteral("Marcas elegidas:"),
                                             QStringLiteral("currentProductsSelectedLabel"));
    counts->layout()->addWidget(minimumRow);
    counts->layout()->addWidget(maximumRow);
    counts->layout()->addWidget(currentRow);
    progressBar = new SelectionProgressView(counts);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // The stretch of 1 gives the bar the width the three counts leave over.
    static_cast<QHBoxLayout *>(counts->layout())->addWidget(progressBar, 1);
    outer->addWidget(counts);
    // A chalkboard states its allowed counts as a sentence in setOfBrandsChoicesLabel, so
    // viewDidLoad hides the minimum and maximum rows for it.
    elementsToHideOnChalkboard = {minimumRow, maximumRow};

    setOfBrandsChoicesLabel = new QLabel(this);
    setOfBrandsChoicesLabel->setObjectName(QStringLiteral("setOfBrandsChoicesLabel"));
    setOfBrandsChoicesLabel->setWordWrap(true);
    outer->addWidget(setOfBrandsChoicesLabel);

    priorityBrandsStack2 = makeListRow(this, QStringLiteral("priorityBrandsStack2"));
    priorityBrandsStack2->layout()->addWidget(
        new QLabel(QStringLiteral("Este cliente tiene marcas preferentes: la lista se abre con ellas."),
                   priorityBrandsStack2));
    outer->addWidget(priorityBrandsStack2);

    priorityBrandsFilter = new PriorityBrandSelectorView(this);
    priorityBrandsFilter->setObjectName(QStringLiteral("priorityBrandsFilter"));
    // These two are parts of the filter view, kept under their own names so that viewDidLoad can
    // hide the filter buttons or the property choice without hiding the search field.
    priorityBrandsStack1 = priorityBrandsFilter->filterButtonsStack;
    propertyStack = priorityBrandsFilter->propertyStack;
    outer->addWidget(priorityBrandsFilter);
    noBrandFoundLabel = new QLabel(this);
    noBrandFoundLabel->setObjectName(QStringLiteral("noBrandFoundLabel"));
    noBrandFoundLabel->setWordWrap(true);
    noBrandFoundLabel->hide();
    outer->addWidget(noBrandFoundLabel);
    // textEdited comes from the user's typing and not from setText, so text put in by code does
    // not start a search.
    connect(priorityBrandsFilter->searchBrandTextField, &QLineEdit::textEdited, this,
            [this] { searchTextFieldEditingChanged(); });
    // The return key searches as the search button does.
    connect(priorityBrandsFilter->searchBrandTextField, &QLineEdit::returnPressed, this, [this] {
        if (priorityBrandsFilter)
            priorityBrandsFilter->searchBrandNameBtn();
    });

    newBrandStack = makeListRow(this, QStringLiteral("newBrandStack"));
    addNewBrandButton = new QPushButton(QStringLiteral("+ Añadir una marca que no está en la lista"), newBrandStack);
    addNewBrandButton->setObjectName(QStringLiteral("addNewBrandButton"));
    newBrandStack->layout()->addWidget(addNewBrandButton);
    static_cast<QHBoxLayout *>(newBrandStack->layout())->addStretch(1);
    outer->addWidget(newBrandStack);
    connect(addNewBrandButton, &QPushButton::clicked, this, [this] { addNewBrandBtn(); });

    brandsTableView = new TableView(this);
    brandsTableView->setObjectName(QStringLiteral("brandsTableView"));
    // Both kinds of cell are registered before the table has a data source, since cellForRowAt and
    // viewForHeaderInSection dequeue them by these identifiers. Headers are plain cells under an
    // identifier of their own.
    brandsTableView->registerCell<BrandSelectorCell>(BrandSelectorCell::reuseIdentifier());
    brandsTableView->registerCell<TableViewCell>(headerIdentifier);
    outer->addWidget(brandsTableView, 1);

    veloWithoutBeerView = new ScreenVeil(this);
    veloWithoutBeerView->setObjectName(QStringLiteral("veloWithoutBeerView"));
    auto *withoutBeerLayout = new QVBoxLayout(veloWithoutBeerView);
    auto *withoutBeerLabel =
        new QLabel(QStringLiteral("El tipo de pizarra elegido no lleva cervezas."), veloWithoutBeerView);
    withoutBeerLabel->setAlignment(Qt::AlignCenter);
    withoutBeerLayout->addWidget(withoutBeerLabel);
    veloWithoutBeerView->hide();
    veloActivityIndicator = new QWidget(veloWithoutBeerView);
    veloActivityIndicator->hide();

    // This veil is left showing, so the screen takes no clicks until viewDidLoad hides it. Later
    // it serves as the backdrop of the new-brand form.
    veloView = new ScreenVeil(this);
    veloView->setObjectName(QStringLiteral("veloView"));
    // The form has to exist before the next lines hide and place it, and it is built after the
    // veils it must lie over.
    buildNewBrandForm();
    formAddNewBrandView->hide();
    layoutOverlays();
}

// No layout manages the overlays, so they follow the screen's size only because they are placed
// again here.
void BrochureProductListViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
    layoutOverlays();
}

// Sizes and stacks the overlays. Each raise() puts a widget on top, so the order matters: the beer
// veil, then the form's veil, then the form. Raising the form earlier would leave it under its own
// veil, out of reach of clicks.
void BrochureProductListViewController::layoutOverlays()
{
    for (QWidget *veil : {veloWithoutBeerView.data(), veloView.data()}) {
        if (veil) {
            veil->setGeometry(rect());
            veil->raise();
        }
    }
    if (formAddNewBrandView) {
        // The form keeps a margin of 12 on each side and grows to at most 960 by 600. A 1280 by
        // 720 screen gives 960 by 600 at (160, 60); one of 800 by 500 gives 776 by 476 at (12,
        // 12).
        const QSize size(qMin(width() - 24, 960), qMin(height() - 24, 600));
        formAddNewBrandView->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        formAddNewBrandView->raise();
    }
}

// Each step needs the earlier ones: the order and the session give the brochure kind, the kind
// gives limits and brand list, and the list with the customer's priorities decides the opening
// filter. The table gets its data source last, when there is something to answer with.
void BrochureProductListViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    for (QWidget *bordered : std::initializer_list<QWidget *>{brandDescriptionTextView, brandTastePicker, brandSubTipologyPicker,
                                                             brandAgePicker, brandTypologyPicker, brandSegmentPicker}) {
        if (!bordered)
            continue;
        ViewBorder::setBorderWidth(bordered, 0.5);
        if (qobject_cast<PickerView *>(bordered))
            bordered->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #8E8E93; background: #2A2A2A; }"
                                                   "QLabel { color: white; }"));
    }
    veloView->hide();
    actualOrder = BrochureIntermediateData::shared();
    const AppSingleton &session = AppSingleton::shared();
    if (session.applicationInformation)
        brochure = session.applicationInformation->brochures;

    const std::optional<BrochureType> kind =
        session.actualSection ? session.actualSection->brochureType() : std::nullopt;
    if (kind && brochure) {
        for (const Brochures::Type &type : brochure->types) {
            if (type.id == *kind) {
                // The kind is kept as a copy, so the rest of the screen does not depend on a
                // pointer into the session's list. It can only be set when brochure is, which
                // later code relies on when it reads brochure unchecked.
                informationBrochureType = type;
                break;
            }
        }
    }
    if (informationBrochureType) {
        if (kind == BrochureType::chalkboard) {
            for (const QPointer<QWidget> &view : elementsToHideOnChalkboard) {
                if (view)
                    view->hide();
            }
            std::optional<Brochures::BlackBoardFormat> format;
            if (actualOrder->selectedFormatIdentifier) {
                for (const auto &entry : brochure->blackboardFormats) {
                    if (entry.id == *actualOrder->selectedFormatIdentifier) {
                        format = entry;
                        break;
                    }
                }
            }
            // The allowed counts come from the chosen format. With none chosen, or one the
            // catalogue does not list, the user is told to choose it in the configuration and the
            // section goes on loading.
            if (format) {
                numberOfFormatsToSelect = format->numberOfSelectableBrands;
            } else {
                Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                           QStringLiteral("Debes elegir un formato para la pizarra en configuración."));
            }
            if (actualOrder->selectedFormatTypeIdentifier) {
                for (const auto &formatType : brochure->blackboardFormatTypes) {
                    if (formatType.id == *actualOrder->selectedFormatTypeIdentifier) {
                        // The veil shows exactly when the chosen format type has no beer: withBeer
                        // true hides it, false brings it up over the table.
                        veloWithoutBeerView->setHidden(formatType.withBeer);
                        break;
                    }
                }
            }
        } else {
            setOfBrandsChoicesLabel->hide();
        }

        // Both limits are stored as well as shown, because updateSelectionSummary measures the
        // count against them each time the choice changes.
        minimumNumberOfProducts = actualOrder->lowerSelectionLimit(0);
        minimumProductsSelectedLabel->setText(integerText(*minimumNumberOfProducts));
        maximumNumberOfBrands = actualOrder->upperSelectionLimit(1000);
        maximumBrandsSelectedLabel->setText(integerText(*maximumNumberOfBrands));

        const Brochures::Type::Parameters parameters = informationBrochureType->parameters.value_or(Brochures::Type::Parameters{});
        // The help is appended to the text loadView wrote, so running this twice on the same label
        // would repeat the sentences.
        informationLabel->setText(informationLabel->text()
                                  + ProductListRules::helpSentences(parameters, *maximumNumberOfBrands));
        newBrandStack->setVisible(parameters.showProductSecondary);

        unfilteredBrandsList = preparedOrBuiltBrandList(informationBrochureType->applicationFather);
    } else {
        // Without its brochure kind in the catalogue the section has nothing to offer.
        unfilteredBrandsList = ProductListRules::BrandList();
        setOfBrandsChoicesLabel->hide();
        newBrandStack->hide();
    }
    // The table starts with the unfiltered list. The row factors are indexed by section, so they
    // are reset whenever brandsList is replaced.
    brandsList = unfilteredBrandsList;
    resetRowHeightsProportions();

    const std::optional<Customer> &customer = actualOrder->customerInformation;
    // Without a customer, or without priorities, these become empty lists, so the two sets below
    // hold a value from here on, even if an empty one.
    const QList<qint64> priorityBrands = customer ? customer->priorityBrandIdentifiers.value_or(QList<qint64>()) : QList<qint64>();
    const QList<qint64> priorityProducts =
        customer ? customer->priorityProductIdentifiers.value_or(QList<qint64>()) : QList<qint64>();
    userPriorityBrands = QSet<qint64>(priorityBrands.begin(), priorityBrands.end());
    userPriorityProducts = QSet<qint64>(priorityProducts.begin(), priorityProducts.end());

    bool hasListedPriorityBrands = false;
    // Without priority brands there is nothing to look for among the rows.
    for (qsizetype row = 0; !userPriorityBrands->isEmpty() && row < brandsList->size() && !hasListedPriorityBrands; ++row)
        hasListedPriorityBrands = userPriorityBrands->contains(brandsList->id(row));
    if (!hasListedPriorityBrands) {
        priorityBrandsStack1->hide();
        priorityBrandsStack2->hide();
    }

    priorityBrandsFilter->delegate = this;
    priorityBrandsFilter->propertyPicker->dataSource = priorityBrandsFilter;
    priorityBrandsFilter->propertyPicker->delegate = priorityBrandsFilter;
    priorityBrandsFilter->propertyPicker->reloadAllComponents();
    // The section opens on the priority brands only if the filter still stands at all brands. The
    // priority sets are filled earlier because applyFilters reads them.
    if (hasListedPriorityBrands && priorityBrandsFilter->appliedFilter() == PriorityBrandSelectorView::Filter::all)
        priorityBrandsFilter->priorityProductsAction();

    // The catalogue holds the properties of several applications; these lists keep the ones of the
    // brochure's own. Without a brochure kind they stay unset, and readers use value_or with an
    // empty list.
    if (informationBrochureType) {
        const ApplicationFather father = informationBrochureType->applicationFather;
        brandPropertyList = ProductListRules::forApplication(brochure->brandProperties, father);
        brandTasteList = ProductListRules::sortedForApplication(brochure->brandTastes, father);
        brandTypologyList = ProductListRules::sortedForApplication(brochure->brandTypologies, father);
        brandSubTypologyList = ProductListRules::sortedForApplication(brochure->brandSubTypologies, father);
        brandAgeList = ProductListRules::sortedForApplication(brochure->brandAges, father);
        brandSegmentList = ProductListRules::sortedForApplication(brochure->brandSegments, father);
        productTypeList = ProductListRules::forApplication(brochure->productTypes, father);
    }
    // With fewer than two properties there is nothing to choose between, so the choice is hidden.
    propertyStack->setHidden(brandPropertyList.value_or(QList<Brochures::BrandProperty>()).size() < 2);
    // The form's pickers get their rows when the form first opens: most openings never
    // show it, and filling five pickers was a good part of the opening.
    for (PickerView *picker : {brandTypologyPicker.data(), brandSubTipologyPicker.data(), brandTastePicker.data(),
                               brandAgePicker.data(), brandSegmentPicker.data()}) {
        picker->dataSource = this;
        picker->delegate = this;
    }

    brandsTableView->dataSource = this;
    brandsTableView->delegate = this;
}

// The order is fetched again and the header recounted, since the choice may have changed while
// another screen was in front. The factors are reset before the reload so that heightForRowAt
// fills them afresh.
void BrochureProductListViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    actualOrder = BrochureIntermediateData::shared();
    updateSelectionSummary();
    resetRowHeightsProportions();
    reloadBrandsTable();
    // Set after the reload, because reloadBrandsTable clears it.
    m_reloadedOnAppearance = true;
}

void BrochureProductListViewController::viewDidAppear()
{
    FormKeyboardViewController::viewDidAppear();
    // Filling the table twice in one opening doubled its cost with a big catalogue: the
    // reload of viewWillAppear already shows what there is, unless something changed since.
    if (!m_reloadedOnAppearance)
        reloadBrandsTable();
    m_reloadedOnAppearance = false;
}

void BrochureProductListViewController::resetRowHeightsProportions()
{
    // One neutral pair per section: three brands give three pairs of {1.0, 1.0}, and no list gives
    // none. heightForRowAt stores factors only for sections inside this list, so its size has to
    // match brandsList.
    brandRowHeightsProportions = QList<std::pair<double, double>>(brandsList ? brandsList->size() : 0, {1.0, 1.0});
}

void BrochureProductListViewController::reloadBrandsTable()
{
    // Clearing the flag here means that a reload between viewWillAppear and viewDidAppear makes
    // the latter fill the table once more.
    m_reloadedOnAppearance = false;
    if (brandsTableView)
        brandsTableView->reloadData();
}

ProductListRules::BrandList BrochureProductListViewController::buildBrandList(ApplicationFather applicationFather) const
{
    const auto &information = AppSingleton::shared().applicationInformation;
    return information ? ProductListRules::buildBrandList(information->products, applicationFather)
                       : ProductListRules::BrandList();
}

// Builds the brand list before the step opens. The caller has to hold the returned pointer, whose
// type tells it nothing, for as long as the list should last; dropping it frees the list. The
// result is null while there is no open brochure kind or no catalogue.
std::shared_ptr<void> BrochureProductListViewController::prepareBrandList()
{
    const Brochures::Type *type = brochureTypeOfOpenSection();
    const auto &information = AppSingleton::shared().applicationInformation;
    if (!type || !information)
        return nullptr;
    std::shared_ptr<PreparedBrandList> prepared = preparedBrandLists().lock();
    if (!prepared) {
        prepared = std::make_shared<PreparedBrandList>();
        // Only a weak reference is kept, so the pointer returned below is the sole owner until
        // another caller asks.
        preparedBrandLists() = prepared;
    }
    // Asked again over the same catalogue (the menu shown again), the list stays the one built.
    if (!prepared->isFor(type->applicationFather, information->products)) {
        prepared->applicationFather = type->applicationFather;
        // The list is replaced inside the shared object, so those who already hold it get the new
        // one too.
        prepared->list = ProductListRules::buildBrandList(information->products, type->applicationFather);
    }
    return prepared;
}

// Takes the prepared list if it fits and builds one otherwise. It does not start a shared one
// itself: with nobody holding a prepared list, the built one goes just to this screen.
ProductListRules::BrandList
BrochureProductListViewController::preparedOrBuiltBrandList(ApplicationFather applicationFather) const
{
    const auto &information = AppSingleton::shared().applicationInformation;
    if (!information)
        return ProductListRules::BrandList();
    const std::shared_ptr<PreparedBrandList> prepared = preparedBrandLists().lock();
    if (prepared && prepared->isFor(applicationFather, information->products))
        return *prepared->list;
    ProductListRules::BrandList built = buildBrandList(applicationFather);
    // Somebody holds a prepared list, but for another application or catalogue. Storing the fresh
    // one there spares the next opening the same work.
    if (prepared) {
        prepared->applicationFather = applicationFather;
        prepared->list = built;
    }
    return built;
}

void BrochureProductListViewController::searchTextFieldEditingChanged()
{
    // The search goes through the filter's delegate, which viewDidLoad sets to this screen; typing
    // before that does nothing.
    if (priorityBrandsFilter && priorityBrandsFilter->delegate)
        priorityBrandsFilter->delegate->applyFilters();
}

// Filters from the unfiltered list each time, not from the rows on show, so deleting a letter
// brings brands back. Generations tell whether two lists are the same without comparing their
// brands.
void BrochureProductListViewController::applyFilters()
{
    ProductListRules::FilterState state;
    state.filter = priorityBrandsFilter->appliedFilter();
    const QString typed = priorityBrandsFilter->searchBrandTextField->text();
    // An empty field leaves searchText unset, which stands for no search.
    if (!typed.isEmpty())
        state.searchText = typed;
    const int row = priorityBrandsFilter->propertyPicker->selectedRowInComponent(0);
    const QList<Brochures::BrandProperty> properties = brandPropertyList.value_or(QList<Brochures::BrandProperty>());
    // Row 0 of the picker stands for no property, so the list is read one place lower: row 3 takes
    // properties.at(2). A row past the end of the list also counts as no property.
    if (row > 0 && row - 1 < properties.size())
        state.propertyId = properties.at(row - 1).id;
    const ProductListRules::BrandList unfiltered = unfilteredBrandsList.value_or(ProductListRules::BrandList());
    // Nothing is done if the request, the source list and the list on show are all those of the
    // last run. The third test matters when brandsList was replaced by other means: the same
    // request must then filter again.
    if (m_appliedFilter && m_appliedFilter->state == state && m_appliedFilter->from == unfiltered.generation()
        && brandsList && brandsList->generation() == m_appliedFilter->made)
        return;
    ProductListRules::BrandList filtered = ProductListRules::filteredBrands(
        unfiltered, state, userPriorityBrands.value_or(QSet<qint64>()), userPriorityProducts.value_or(QSet<qint64>()));
    // Recorded before the early return below, so that case is remembered too, and before the list
    // is moved from, while its generation can still be read.
    m_appliedFilter = AppliedFilter{state, unfiltered.generation(), filtered.generation()};
    // The rows the table shows already (a filter that lets every brand through, asked
    // again): nothing to fill anew.
    if (brandsList && brandsList->generation() == filtered.generation()) {
        showWhetherTheSearchFoundBrands(state);
        return;
    }
    // The new list comes first, then factors of its size, then the reload, which asks for both.
    // Reloading earlier would pair the new brands with the old rows' factors.
    brandsList = std::move(filtered);
    resetRowHeightsProportions();
    reloadBrandsTable();
    // Another list begins at its first row, not where the previous one was left.
    brandsTableView->verticalScrollBar()->setValue(0);
    showWhetherTheSearchFoundBrands(state);
}

// Gives an empty text when nothing was typed, so a list left empty by the filter or the property
// alone brings up no message. Under the priority filter the text also points to the full list,
// where the brand may still be.
QString BrochureProductListViewController::noBrandFoundText(const ProductListRules::FilterState &state)
{
    if (!state.searchText || state.searchText->isEmpty())
        return {};
    if (state.filter == PriorityBrandSelectorView::Filter::priority)
        return QStringLiteral("Ninguna marca preferente contiene “%1”. Busque en “Todas las marcas”.").arg(*state.searchText);
    return QStringLiteral("Ninguna marca contiene “%1”.").arg(*state.searchText);
}

void BrochureProductListViewController::showWhetherTheSearchFoundBrands(const ProductListRules::FilterState &state)
{
    // The message needs both an empty list and a typed search. In any other case the text is empty
    // and the label hides, which also clears the message of an earlier search.
    const QString text = brandsList && brandsList->size() == 0 ? noBrandFoundText(state) : QString();
    noBrandFoundLabel->setText(text);
    noBrandFoundLabel->setHidden(text.isEmpty());
}

// The first opening fills the five pickers and later ones find them filled. Name and description
// start empty at each opening.
void BrochureProductListViewController::addNewBrandBtn()
{
    if (!m_newBrandPickersFilled) {
        for (PickerView *picker : {brandTypologyPicker.data(), brandSubTipologyPicker.data(), brandTastePicker.data(),
                                   brandAgePicker.data(), brandSegmentPicker.data()})
            picker->reloadAllComponents();
        m_newBrandPickersFilled = true;
    }
    brandNameTextField->clear();
    brandDescriptionTextView->clear();
    veloView->show();
    formAddNewBrandView->show();
    // The form and its veil may have been raised in another order since, so showing them is
    // followed by sizing and stacking them again.
    layoutOverlays();
}

// Closing only hides the form; what was typed stays until addNewBrandBtn clears it at the next
// opening.
void BrochureProductListViewController::closeFormNewBrandBtn()
{
    veloView->hide();
    formAddNewBrandView->hide();
}

std::optional<bool> BrochureProductListViewController::isProductFormatSelected(qint64 productIdentifier,
                                                                               qint64 brandIdentifier) const
{
    // The answer has three states: without an order it is unset, which is not the same as false;
    // otherwise the order's own answer is passed on.
    return actualOrder ? actualOrder->isProductFormatSelected(productIdentifier, brandIdentifier) : std::nullopt;
}
