/*
 * Lets the user put pennants into a brochure order: whether they go along, with or without prices,
 * in which style, and which product stands at each of eight places. The catalogue's pennant styles
 * are filtered once on load, then sorted on each appearance into one list that carousel, miniature
 * strip and zoom index alike. The products come from the brands and formats chosen in the shared
 * BrochureIntermediateData and feed the eight pickers. Choices are written straight into that
 * shared order. On appearance the lists must be built first, because restoring the selections
 * looks rows and styles up in them.
 */
#include "brochure/content/pennants/BrochureOrderPennantViewController.h"

#include "app/kit/DimmingEffect.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/SharedStyle.h"
#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Registration in the constructor, performSegue and the check in prepareForSegue share this
// constant; if they differed, the preview would open without its picture.
const QString zoomSegueIdentifier = QStringLiteral("zoomSegueIdentifier");
constexpr qint64 pennantStyleType = 101;
// buildView makes this many pickers and then binds product01Picker to product08Picker by index, so
// a smaller number would make those at() calls run past the list.
constexpr int placeCount = 8;

// The widgets a stack arranges, in their order.
QList<QWidget *> arrangedSubviews(QWidget *stack)
{
    // Only direct widgets of the layout are returned. Spacers and nested layouts yield no widget
    // and are skipped, and a null stack or one without a layout gives an empty list.
    QList<QWidget *> views;
    if (!stack || !stack->layout())
        return views;
    for (int index = 0; index < stack->layout()->count(); ++index)
        if (QWidget *view = stack->layout()->itemAt(index)->widget())
            views.append(view);
    return views;
}

// Disabling a widget in Qt also disables its children, so dimming a container is enough to block
// what lies inside it. The alpha is kept as a dynamic property too, where it can be read back from
// the widget.
void setDimmed(QWidget *view, bool interactive, qreal alpha)
{
    view->setEnabled(interactive);
    view->setProperty("alpha", alpha);
    DimmingEffect::setAlpha(view, alpha);
}
}

// One product row of a place's picker: its picture with the brand and format beside it,
// as high as the row the picker gives it, so neither the pictures nor the names of two
// rows run into each other.
PennantProductRowView::PennantProductRowView(const PennantProductEntry &entry, QWidget *parent) : QWidget(parent)
{
    // Two columns: the picture spans both text rows on the left, the brand stands above the
    // product name on the right.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    auto *image = new FittedPictureLabel(this);
    image->setObjectName(QStringLiteral("productImage"));
    // The grid's margins take 2 pixels above and 2 below, so a square of rowHeight - 6 fits into
    // the row with 2 pixels to spare.
    image->setFixedSize(rowHeight - 6, rowHeight - 6);
    // Its own size, taken whether or not the picture has arrived yet.
    QSizePolicy keep(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A hidden widget normally gives up its place in a layout; retaining it keeps the names of
    // different rows aligned in the same column.
    keep.setRetainSizeWhenHidden(true);
    image->setSizePolicy(keep);
    if (entry.productImage)
        ContentViews::loadImage(image, *entry.productImage);
    else
        image->clear();
    grid->addWidget(image, 0, 0, 2, 1);
    QFont font = SharedStyle::pickerRowFont();
    font.setPixelSize(13);
    const QList<QPair<QString, QString>> lines{{QStringLiteral("brandNameLabel"), entry.brandName},
                                               {QStringLiteral("productNameLabel"), entry.productName}};
    for (int line = 0; line < lines.size(); ++line) {
        auto *label = new QLabel(lines.at(line).second, this);
        label->setObjectName(lines.at(line).first);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: white;"));
        // The label may be cut at the row's end, so the tooltip carries the full name.
        label->setToolTip(label->text());
        // The brand sits at the bottom of the upper row and the product at the top of the lower
        // one, so the two lines meet in the middle beside the picture.
        label->setAlignment(Qt::AlignLeft | (line == 0 ? Qt::AlignBottom : Qt::AlignTop));
        // A long name is cut at the row's end rather than pushing the picture out.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(label, line, 1);
    }
    grid->setColumnStretch(1, 1);
}

// The width follows the layout, but the height is fixed at rowHeight, whatever the fonts or the
// picture would ask for.
QSize PennantProductRowView::sizeHint() const
{
    return {QWidget::sizeHint().width(), rowHeight};
}

BrochureOrderPennantViewController::BrochureOrderPennantViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("BrochureOrderPennantViewController"));
    buildView();
    registerSegue(zoomSegueIdentifier, SegueKind::Present, [] { return new BrochureImagePreviewViewController; });
}

void BrochureOrderPennantViewController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);

    auto *left = new QVBoxLayout;
    infoPennantLabel = new QLabel(this);
    infoPennantLabel->setObjectName(QStringLiteral("infoPennantLabel"));
    infoPennantLabel->setWordWrap(true);
    left->addWidget(infoPennantLabel);

    auto *switches = ContentViews::makeGroup(this);
    auto *switchesLayout = new QVBoxLayout(switches);
    withPennantSwitch = new QCheckBox(QStringLiteral("Incluir banderines"), switches);
    withPennantSwitch->setObjectName(QStringLiteral("withPennantSwitch"));
    // The clicked signal comes from the user's click and not from setChecked, so restoring the
    // switch in restoreSelectionsFromOrder doesn't run the action and write back into the order.
    connect(withPennantSwitch, &QCheckBox::clicked, this, [this] { actionwithPennantClick(withPennantSwitch); });
    switchesLayout->addWidget(withPennantSwitch);
    withoutPriceStack = new QWidget(switches);
    withoutPriceStack->setObjectName(QStringLiteral("withoutPriceStack"));
    auto *withoutPriceLayout = new QHBoxLayout(withoutPriceStack);
    withoutPriceLayout->setContentsMargins(0, 0, 0, 0);
    withoutPricePennantSwitch = new QCheckBox(QStringLiteral("Banderines sin precios"), withoutPriceStack);
    withoutPricePennantSwitch->setObjectName(QStringLiteral("withoutPricePennantSwitch"));
    connect(withoutPricePennantSwitch, &QCheckBox::clicked, this,
            [this] { actionWithoutPriceClick(withoutPricePennantSwitch); });
    withoutPriceLayout->addWidget(withoutPricePennantSwitch);
    switchesLayout->addWidget(withoutPriceStack);
    left->addWidget(switches);

    styleOptionStack = new QWidget(this);
    styleOptionStack->setObjectName(QStringLiteral("styleOptionStack"));
    auto *styleLayout = new QVBoxLayout(styleOptionStack);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    detailedCarousel = new CarouselView(styleOptionStack);
    detailedCarousel->setObjectName(QStringLiteral("detailedCarousel"));
    detailedCarousel->setMinimumHeight(200);
    styleLayout->addWidget(detailedCarousel, 1);
    // The buttons and the counter get a container widget of their own because arrangedSubviews
    // skips nested layouts; added as a bare layout they would not be dimmed with the rest of the
    // style area.
    auto *controls = new QWidget(styleOptionStack);
    auto *controlsLayout = new QHBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    flipStyleButton = new QPushButton(QStringLiteral("Girar"), controls);
    flipStyleButton->setObjectName(QStringLiteral("flipStyleButton"));
    connect(flipStyleButton, &QPushButton::clicked, this, [this] { flipStyleButtonAction(); });
    selectedAndTotalNumberOfStylesLabel = new QLabel(controls);
    selectedAndTotalNumberOfStylesLabel->setObjectName(QStringLiteral("selectedAndTotalNumberOfStylesLabel"));
    selectedAndTotalNumberOfStylesLabel->setAlignment(Qt::AlignCenter);
    zoomStyleButton = new QPushButton(QStringLiteral("Ampliar"), controls);
    zoomStyleButton->setObjectName(QStringLiteral("zoomStyleButton"));
    connect(zoomStyleButton, &QPushButton::clicked, this, [this] { zoomStyleButtonAction(); });
    controlsLayout->addWidget(flipStyleButton);
    controlsLayout->addWidget(selectedAndTotalNumberOfStylesLabel, 1);
    controlsLayout->addWidget(zoomStyleButton);
    styleLayout->addWidget(controls);
    miniatureCollection = new CollectionView(styleOptionStack);
    miniatureCollection->setObjectName(QStringLiteral("miniatureCollection"));
    miniatureCollection->setFixedHeight(90);
    miniatureCollection->collectionViewLayout()->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    miniatureCollection->collectionViewLayout()->itemSize = QSizeF(80, 80);
    // cellForItemAt casts the dequeued cell to ImageStyleCell, so this class and this identifier
    // must stay in step with it.
    miniatureCollection->registerCell<ImageStyleCell>(QStringLiteral("imageMiniatureCell"));
    miniatureCollection->dataSource = this;
    miniatureCollection->delegate = this;
    styleLayout->addWidget(miniatureCollection);
    left->addWidget(styleOptionStack, 1);
    layout->addLayout(left, 3);

    productSelectorStackView = new QWidget(this);
    productSelectorStackView->setObjectName(QStringLiteral("productSelectorStackView"));
    auto *grid = new QGridLayout(productSelectorStackView);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int place = 1; place <= placeCount; ++place) {
        // One box holds the title and the picker of a place, so setPennantOptionsEnabled dims and
        // disables both through a single widget.
        auto *box = new QWidget(productSelectorStackView);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto *title = new QLabel(QStringLiteral("Posición %1").arg(place), box);
        title->setAlignment(Qt::AlignCenter);
        auto *picker = new PickerView(box);
        picker->setObjectName(QStringLiteral("product%1Picker").arg(place, 2, 10, QLatin1Char('0')));
        picker->setMinimumHeight(110);
        // The tag is the place number, counted from 1. restoreProductPicker matches it against the
        // saved positions and didSelectRow turns it into an index, so it must stay equal to the
        // picker's rank in productPickers.
        ViewTags::setTag(picker, place);
        picker->dataSource = this;
        picker->delegate = this;
        boxLayout->addWidget(title);
        boxLayout->addWidget(picker, 1);
        // Places fill the grid row by row in two columns: place 1 goes to row 0, column 0, place 2
        // to row 0, column 1, place 3 to row 1, column 0 and place 8 to row 3, column 1.
        grid->addWidget(box, (place - 1) / 2, (place - 1) % 2);
        productPickers.append(picker);
    }
    product01Picker = productPickers.at(0);
    product02Picker = productPickers.at(1);
    product03Picker = productPickers.at(2);
    product04Picker = productPickers.at(3);
    product05Picker = productPickers.at(4);
    product06Picker = productPickers.at(5);
    product07Picker = productPickers.at(6);
    product08Picker = productPickers.at(7);
    // Eight places of three rows each are taller than the window: they scroll, and every
    // place shows its rows whole.
    auto *placesScroll = new QScrollArea(this);
    placesScroll->setObjectName(QStringLiteral("placesScroll"));
    placesScroll->setWidgetResizable(true);
    placesScroll->setFrameShape(QFrame::NoFrame);
    placesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the stack here and becomes responsible for its size; with
    // widgetResizable set, the stack follows the width of the viewport.
    placesScroll->setWidget(productSelectorStackView);
    // As wide as the style beside it: the scroll bar takes a finger's width and the
    // brands' names keep theirs.
    layout->addWidget(placesScroll, 3);

    connect(detailedCarousel, &CarouselView::resized, this, [this] {
        // The menu settles the section's size after showing it: the items follow.
        initialSize = styleImageSize();
        // itemSize derives from initialSize, so the line above has to refresh it first; otherwise
        // the items would be resized to the previous carousel's measure.
        detailedCarousel->resizeItems(itemSize());
    });
}

void BrochureOrderPennantViewController::resizeEvent(QResizeEvent *event)
{
    FormKeyboardViewController::resizeEvent(event);
}

// --- life cycle --------------------------------------------------------------------

void BrochureOrderPennantViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    const AppSingleton &session = AppSingleton::shared();
    if (session.applicationInformation) {
        validations = session.applicationInformation->validations;
        infoPennantLabel->setText(validations->pennantHeltext);
    }
    const auto &catalogue = session.applicationInformation;
    // orderType is found only when the current section is a brochure section whose type is in the
    // catalogue. Otherwise it stays unset, loadProductsPerBrandsSelected accepts no brand and the
    // pickers remain empty.
    if (session.actualSection && session.actualSection->kind() == SectionIdentifier::Case::Brochure && catalogue &&
        catalogue->brochures) {
        if (const auto kind = session.actualSection->brochureType()) {
            for (const auto &type : catalogue->brochures->types) {
                if (type.id == *kind) {
                    orderType = type;
                    break;
                }
            }
        }
    }
    ContentViews::pennantsCarousel().applyTo(detailedCarousel);
    // The carousel has no items yet: brochureStyles is filled in viewWillAppear, and until then
    // numberOfCarouselItems answers 0.
    detailedCarousel->dataSource = this;
    detailedCarousel->delegate = this;
    QList<Brochures::Style> styles;
    if (catalogue && catalogue->brochures) {
        for (const auto &style : catalogue->brochures->styles)
            if (style.typeId == pennantStyleType)
                styles.append(style);
    }
    // Kept in catalogue order; viewWillAppear sorts a copy by position into brochureStyles, the
    // list whose indices the carousel and the strip use.
    unorderedStyles = styles;
}

void BrochureOrderPennantViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    const QList<Brochures::Style> styles = sortedByPosition(unorderedStyles.value_or(QList<Brochures::Style>()));
    brochureStyles = styles;
    QList<CoverState> covers;
    // One entry per style in the same order as brochureStyles, since both lists are read with the
    // carousel's index. Each style starts on its cover, so sides turned on an earlier visit are
    // forgotten.
    for (const auto &style : styles)
        covers.append(CoverState{style.id, true});
    isCoverStileList = covers;
    // Needs brochureStyles, whose first picture gives the proportions, and must come before
    // reloadData, because new items take their size from itemSize, which reads initialSize.
    initialSize = styleImageSize();
    detailedCarousel->reloadData();
    miniatureCollection->reloadData();
    // The three steps build on each other: the chosen products, then those shown on pennants, and
    // finally the restore, which looks up picker rows in that last list.
    loadProductsPerBrandsSelected();
    loadShowInPennantProducts();
    actualOrder = BrochureIntermediateData::shared();
    restoreSelectionsFromOrder();
}

void BrochureOrderPennantViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
}

// --- products ----------------------------------------------------------------------

void BrochureOrderPennantViewController::loadProductsPerBrandsSelected()
{
    const auto order = BrochureIntermediateData::shared();
    QList<PennantProductEntry> entries;
    for (const Product &brand : order->selectedProducts()) {
        // Brands of another applicationFather belong to a different kind of order and are left
        // out; without an orderType the whole list ends up empty.
        if (!orderType || brand.applicationFather != orderType->applicationFather)
            continue;
        // A brand without an entry in selectedBrands gives an empty default here, so none of its
        // formats pass the check below.
        const auto chosen = order->selectedBrands.value(brand.id);
        for (const auto &format : brand.productList) {
            if (!chosen.contains(format.id))
                continue;
            PennantProductEntry entry;
            entry.productIdentifier = format.id;
            entry.productImage = format.image;
            entry.showInPennant = format.showInPennant;
            entry.brandIdentifier = brand.id;
            entry.productName = format.icon;
            entry.brandName = brand.name;
            entry.positionBrand = brand.position;
            entry.positionProduct = format.position;
            entries.append(entry);
        }
    }
    productsPerBrandsSelected = entries;
    serializeTemporalBrochure();
}

void BrochureOrderPennantViewController::loadShowInPennantProducts()
{
    // An unset list means nothing was loaded, which differs from an empty one; the unset state is
    // passed on, and the picker callbacks treat it as no rows.
    if (!productsPerBrandsSelected) {
        showInPennantProducts.reset();
        return;
    }
    QList<PennantProductEntry> entries;
    for (const auto &entry : std::as_const(*productsPerBrandsSelected))
        if (entry.showInPennant)
            entries.append(entry);
    // Only the brand's position is compared. The sort is stable, so formats of one brand, and
    // brands sharing a position, keep the order in which they were loaded. The resulting index is
    // the picker row.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.positionBrand < b.positionBrand; });
    showInPennantProducts = entries;
}

bool BrochureOrderPennantViewController::isWithoutPriceLocked() const
{
    // The choice is locked when the beer goes without prices and the order type doesn't demand
    // them. With withoutPriceBeer true and requiredPriceBeer false the result is true; with both
    // true it is false. Missing parameters count as not demanded.
    const auto order = BrochureIntermediateData::shared();
    const bool required = orderType && orderType->parameters && orderType->parameters->requiredPriceBeer;
    return !required && order->withoutPriceBeer;
}

void BrochureOrderPennantViewController::restoreSelectionsFromOrder()
{
    const auto order = BrochureIntermediateData::shared();
    withPennantSwitch->setChecked(order->withPennant);
    // A locked choice is written into the order as well as shown, since the user can't click the
    // disabled checkbox; this overrides an earlier false.
    if (isWithoutPriceLocked())
        order->withoutPricePennant = true;
    withoutPricePennantSwitch->setChecked(order->withoutPricePennant);

    // The first style is the fallback when the order holds none or holds one that is not in the
    // list.
    int index = 0;
    if (const auto held = order->selectedStylePennant(); held && brochureStyles) {
        for (int position = 0; position < brochureStyles->size(); ++position) {
            if (brochureStyles->at(position).id == *held) {
                index = position;
                break;
            }
        }
    }
    detailedCarousel->scrollToItemAtIndex(index, false);

    // The rows have to be reloaded before restoreProductPicker selects one, as the product list
    // may have changed since the last visit.
    for (const auto &picker : std::as_const(productPickers))
        picker->reloadAllComponents();
    if (showInPennantProducts && !showInPennantProducts->isEmpty()) {
        // The saved entries are copied before the order's list is cleared, and each picker then
        // appends its own again. Going through productPickers in order leaves place n at index n -
        // 1, which didSelectRow depends on. With no products to show, the order's entries are left
        // untouched.
        const QList<SaveBrochuresOrder::Menu::ProductPennant> saved = order->productPennant;
        order->productPennant.clear();
        for (const auto &picker : std::as_const(productPickers))
            restoreProductPicker(saved, picker);
    }
    // Comes last because currentItemDidChange switches the carousel's scrolling on, while this
    // sets it according to the switch.
    setPennantOptionsEnabled(withPennantSwitch->isChecked());
}

// Finds the picker's row from the saved entries, or picks a default, then appends exactly one
// entry to the order and shows that row. It appends rather than replaces, so the caller must have
// cleared the list.
void BrochureOrderPennantViewController::restoreProductPicker(const QList<SaveBrochuresOrder::Menu::ProductPennant> &saved,
                                                              PickerView *picker)
{
    if (!picker || !showInPennantProducts || showInPennantProducts->isEmpty())
        return;
    const QList<PennantProductEntry> &list = *showInPennantProducts;
    const int place = ViewTags::tag(picker);
    int row = -1;
    for (const auto &entry : saved) {
        if (entry.position == place) {
            for (int index = 0; index < list.size(); ++index) {
                if (entry.product && list.at(index).productIdentifier == *entry.product) {
                    row = index;
                    break;
                }
            }
            // The first entry saved for this place decides. If its product is no longer in the
            // list, row stays -1 and the default below applies.
            break;
        }
    }
    // By default place n gets the nth product, and places beyond the end get the last one. With
    // three products, places 1, 2 and 3 take rows 0, 1 and 2, and place 5 takes min(3, 5) - 1 = 2.
    // The list is not empty here, so the row is never negative.
    if (row < 0)
        row = int(qMin<qsizetype>(list.size(), place)) - 1;
    SaveBrochuresOrder::Menu::ProductPennant entry;
    entry.product = list.at(row).productIdentifier;
    entry.position = place;
    BrochureIntermediateData::shared()->productPennant.append(entry);
    picker->selectRow(row, 0);
}

// Applies the state of the pennant switch to the controls that depend on it, without changing the
// order. The values chosen earlier therefore reappear when pennants are switched on again.
void BrochureOrderPennantViewController::setPennantOptionsEnabled(bool enabled)
{
    const qreal alpha = enabled ? 1.0 : 0.5;
    const bool locked = isWithoutPriceLocked();
    for (QWidget *view : arrangedSubviews(withoutPriceStack)) {
        // The lock wins over the switch: the checkbox stays disabled at half strength even when
        // pennants are included.
        if (locked)
            setDimmed(view, false, 0.5);
        else
            setDimmed(view, enabled, alpha);
    }
    for (QWidget *view : arrangedSubviews(styleOptionStack))
        setDimmed(view, enabled, alpha);
    detailedCarousel->setScrollEnabled(enabled);
    for (QWidget *view : arrangedSubviews(productSelectorStackView))
        setDimmed(view, enabled, alpha);
}

void BrochureOrderPennantViewController::actionwithPennantClick(QObject *)
{
    const bool on = withPennantSwitch->isChecked();
    BrochureIntermediateData::shared()->withPennant = on;
    setPennantOptionsEnabled(on);
}

void BrochureOrderPennantViewController::actionWithoutPriceClick(QObject *)
{
    BrochureIntermediateData::shared()->withoutPricePennant = withoutPricePennantSwitch->isChecked();
}

bool BrochureOrderPennantViewController::isProductPicker(const PickerView *picker) const
{
    return std::any_of(productPickers.cbegin(), productPickers.cend(),
                       [picker](const QPointer<PickerView> &candidate) { return candidate == picker; });
}

// The eight pickers share one list, so the same product may be chosen for several places.
int BrochureOrderPennantViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    if (!isProductPicker(picker) || !showInPennantProducts)
        return 0;
    return int(showInPennantProducts->size());
}

QWidget *BrochureOrderPennantViewController::viewForRow(PickerView *picker, int row, int, QWidget *)
{
    // The row is checked against the current list, as a picker may ask with a row from before a
    // reload.
    if (!isProductPicker(picker) || !showInPennantProducts || row < 0 || row >= showInPennantProducts->size())
        return nullptr;
    const PennantProductEntry &entry = showInPennantProducts->at(row);
    return new PennantProductRowView(entry);
}

void BrochureOrderPennantViewController::didSelectRow(PickerView *picker, int row, int)
{
    if (!isProductPicker(picker) || !showInPennantProducts || row < 0 || row >= showInPennantProducts->size())
        return;
    const int place = ViewTags::tag(picker);
    auto order = BrochureIntermediateData::shared();
    // The order has entries only after restoreProductPicker has appended them, so a place without
    // one is ignored instead of being added out of order.
    if (place < 1 || place > order->productPennant.size())
        return;
    // A reference into the order, so the two assignments change the order itself. Place 3 is
    // written at index 2.
    auto &entry = order->productPennant[place - 1];
    entry.product = showInPennantProducts->at(row).productIdentifier;
    entry.position = place;
}

// --- the style carousel ------------------------------------------------------------

void BrochureOrderPennantViewController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    if (carousel == detailedCarousel)
        currentItemDidChange();
}

qreal BrochureOrderPennantViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return ContentViews::pennantsCarousel().option(option, defaultValue);
}

void BrochureOrderPennantViewController::flipCurrentStyle()
{
    const int index = detailedCarousel->currentItemIndex();
    if (index < 0 || !isCoverStileList || index >= isCoverStileList->size())
        return;
    (*isCoverStileList)[index].isCover = !(*isCoverStileList)[index].isCover;
    // Reloading the item calls makeCarouselItemView again, which reads the flag just turned and
    // loads the other picture.
    detailedCarousel->reloadItemAtIndex(index, false);
}

void BrochureOrderPennantViewController::currentItemDidChange()
{
    detailedCarousel->setScrollEnabled(true);
    const int index = detailedCarousel->currentItemIndex();
    if (index < 0 || !brochureStyles || index >= brochureStyles->size())
        return;
    // The index counts from 0 and the label from 1: the first of five styles reads "1/5".
    selectedAndTotalNumberOfStylesLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(brochureStyles->size()));
    // A style that becomes current starts on its cover again, even if it was turned the last time
    // it was shown.
    if (isCoverStileList && index < isCoverStileList->size())
        (*isCoverStileList)[index].isCover = true;
    detailedCarousel->reloadItemAtIndex(index, false);
}

void BrochureOrderPennantViewController::storeCurrentStyle(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    const int index = detailedCarousel->currentItemIndex();
    if (index < 0 || !brochureStyles || index >= brochureStyles->size())
        return;
    // The first style is stored like any other: with a single pennant style nothing
    // could be chosen otherwise.
    const qint64 identifier = brochureStyles->at(index).id;
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (!catalogue || !catalogue->brochures)
        return;
    // The style list is a copy taken when the view loaded, so the identifier is checked against
    // the present catalogue; if it is gone, the order keeps the style it had.
    for (const auto &style : catalogue->brochures->styles) {
        if (style.id == identifier) {
            BrochureIntermediateData::shared()->selectedStylePennantIdentifier = identifier;
            return;
        }
    }
}

// Gives the largest size with the proportions of the first style's cover that fits into the
// carousel. Without styles, a cached picture or a laid-out carousel it falls back to the
// carousel's own size, at least 1 by 1.
QSize BrochureOrderPennantViewController::styleImageSize()
{
    qreal width = detailedCarousel->width();
    qreal height = detailedCarousel->height();
    if (brochureStyles && !brochureStyles->isEmpty() && width > 0 && height > 0) {
        if (const auto image = ContentViews::cachedImage(brochureStyles->first().firstImage);
            image && image->width() > 0 && image->height() > 0) {
            const qreal r = qreal(image->width()) / image->height();
            const qreal bounds = width / height;
            // In a carousel of 600 by 400 the bounds are 1.5. A picture of 300 by 400 has r = 0.75
            // and gives 300 by 400; one of 800 by 400 has r = 2 and gives 600 by 300.
            if (r < bounds)
                width = height * r;
            else if (bounds < r)
                height = width / r;
        }
    }
    return QSize(qMax(1, qRound(width)), qMax(1, qRound(height)));
}

QSize BrochureOrderPennantViewController::itemSize() const
{
    QSize size = initialSize.value_or(QSize(1, 1));
    const QWidget *top = window();
    // In a window wider than tall the items shrink by 1.8, so 540 by 360 becomes 300 by 200. The
    // final expandedTo keeps either side from rounding down to 0.
    if (top && top->width() > top->height())
        size = QSize(qRound(size.width() / 1.8), qRound(size.height() / 1.8));
    return size.expandedTo(QSize(1, 1));
}

int BrochureOrderPennantViewController::numberOfCarouselItems(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return 0;
    return brochureStyles ? int(brochureStyles->size()) : 0;
}

QWidget *BrochureOrderPennantViewController::makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing)
{
    QWidget *item = reusing;
    // A recycled item already holds its picture label and keeps its size; only a new one is built
    // and sized here. Later changes of size reach the items through resizeItems.
    if (!item) {
        item = new QWidget;
        item->resize(itemSize());
        auto *layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FittedPictureLabel(item));
    }
    if (carousel != detailedCarousel || !brochureStyles || index < 0 || index >= brochureStyles->size())
        return item;
    const Brochures::Style &style = brochureStyles->at(index);
    // A style without a flag counts as showing its cover; prepareForSegue uses the same rule, so
    // the zoom opens the side seen in the carousel.
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    if (auto *image = item->findChild<FittedPictureLabel *>())
        ContentViews::loadImage(image, cover ? style.firstImage : style.secondImage);
    return item;
}

// --- strip and zoom ----------------------------------------------------------------

int BrochureOrderPennantViewController::numberOfItemsInSection(CollectionView *, int)
{
    return brochureStyles ? int(brochureStyles->size()) : 0;
}

CollectionViewCell *BrochureOrderPennantViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = static_cast<ImageStyleCell *>(view->dequeueReusableCell(QStringLiteral("imageMiniatureCell"), indexPath));
    if (cell && brochureStyles && indexPath.row < brochureStyles->size())
        ContentViews::loadImage(cell->styleImageCellButton, brochureStyles->at(indexPath.row).thumbImage);
    return cell;
}

void BrochureOrderPennantViewController::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    // Strip and carousel share the order of brochureStyles, so the row is also the carousel's
    // index. The strip changes nothing else itself; the counter and the cover follow from the
    // carousel's change of item.
    detailedCarousel->scrollToItemAtIndex(indexPath.row, true);
}

void BrochureOrderPennantViewController::zoomStyleButtonAction()
{
    performSegue(zoomSegueIdentifier, this);
}

void BrochureOrderPennantViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    // The cast gives null for a destination of another class, so other segues leave after the base
    // class has had its turn.
    auto *preview = qobject_cast<BrochureImagePreviewViewController *>(segue.destination);
    if (segue.identifier != zoomSegueIdentifier || !preview)
        return;
    const int index = detailedCarousel->currentItemIndex();
    if (index < 0 || !brochureStyles || index >= brochureStyles->size())
        return;
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    // The picture is handed over while the segue is being prepared; without a valid current style
    // the preview gets none from here.
    preview->imageToShow = cover ? brochureStyles->at(index).firstImage : brochureStyles->at(index).secondImage;
}
