/*
 * Builds the screen on which a brochure order gets its brand pennant: a carousel to choose from, a
 * text group about the item shown and a strip of logos. Each appearance filters the catalogue's
 * pennants by the brands in the order, sorts them, makes a fresh flag per pennant for which
 * picture to show, and then moves the carousel to the stored choice. Item 0 of the carousel stands
 * for no pennant, so item n is entry n - 1 of both the offered list and the flag list, which must
 * keep the same length and order. A change of item refreshes texts and picture, while the order
 * receives the choice when the scrolling animation ends.
 */
#include "brochure/content/pennants/PennantBrandViewController.h"

#include "app/kit/DimmingEffect.h"
#include "app/kit/HexColor.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Shared by registration, triggering and preparation of the zoom; prepareForSegue ignores a segue
// with another identifier.
const QString brandZoomSegueIdentifier = QStringLiteral("zoomSegueIdentifier");
}

PennantLogoCell::PennantLogoCell(QWidget *parent) : CollectionViewCell(parent)
{
    // The frame is a widget of its own around the picture. Its inner margin of 3 pixels leaves
    // room for the 2 pixel border that setBorderColor draws, so the logo does not cover it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    borderView = new QWidget(this);
    borderView->setObjectName(QStringLiteral("borderView"));
    // A plain QWidget needs this attribute to paint the frame given by its style sheet.
    borderView->setAttribute(Qt::WA_StyledBackground);
    auto *inner = new QVBoxLayout(borderView);
    inner->setContentsMargins(3, 3, 3, 3);
    logoImage = new FittedPictureLabel(borderView);
    logoImage->setObjectName(QStringLiteral("logoImage"));
    inner->addWidget(logoImage);
    layout->addWidget(borderView);
}

void PennantLogoCell::configure(const HashedResource &image)
{
    ContentViews::loadImage(logoImage, image);
}

void PennantLogoCell::setBorderColor(const QColor &color)
{
    // The colour is also kept as a value, because borderColor() could not read it back from the
    // style sheet text.
    m_borderColor = color;
    // The selector names the object, so the border stays on the frame and is not inherited by the
    // picture inside; it must match the object name set in the constructor. HexRgb yields the form
    // #rrggbb and drops any alpha.
    borderView->setStyleSheet(QStringLiteral("#borderView { border: 2px solid %1; border-radius: 6px; }")
                                  .arg(color.name(QColor::HexRgb)));
}

PennantBrandViewController::PennantBrandViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PennantBrandViewController"));
    buildView();
    // The factory makes a new preview for the segue; prepareForSegue casts the destination to this
    // same type before handing it a picture.
    registerSegue(brandZoomSegueIdentifier, SegueKind::Present, [] { return new BrochureImagePreviewViewController; });
}

void PennantBrandViewController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);

    detailedCarousel = new CarouselView(this);
    detailedCarousel->setObjectName(QStringLiteral("detailedCarousel"));
    detailedCarousel->setMinimumHeight(270);
    layout->addWidget(detailedCarousel, 1);

    auto *controls = new QHBoxLayout;
    flipStyleButton = new QPushButton(QStringLiteral("Girar"), this);
    flipStyleButton->setObjectName(QStringLiteral("flipStyleButton"));
    connect(flipStyleButton, &QPushButton::clicked, this, [this] { flipStyleButtonAction(); });
    zoomStyleButton = new QPushButton(QStringLiteral("Ampliar"), this);
    zoomStyleButton->setObjectName(QStringLiteral("zoomStyleButton"));
    connect(zoomStyleButton, &QPushButton::clicked, this, [this] { zoomStyleButtonAction(); });
    controls->addWidget(flipStyleButton);
    controls->addStretch(1);
    controls->addWidget(zoomStyleButton);
    layout->addLayout(controls);

    infoPennantBrandStack = ContentViews::makeGroup(this);
    infoPennantBrandStack->setObjectName(QStringLiteral("infoPennantBrandStack"));
    auto *info = new QVBoxLayout(infoPennantBrandStack);
    selectedAndTotalNumberOfStylesLabel = new QLabel(infoPennantBrandStack);
    selectedAndTotalNumberOfStylesLabel->setObjectName(QStringLiteral("selectedAndTotalNumberOfStylesLabel"));
    infoPennantBrandLabel = new QLabel(infoPennantBrandStack);
    infoPennantBrandLabel->setObjectName(QStringLiteral("infoPennantBrandLabel"));
    helpTextPennantLabel = new QLabel(infoPennantBrandStack);
    helpTextPennantLabel->setObjectName(QStringLiteral("helpTextPennantLabel"));
    helpTextPennantLabel->setWordWrap(true);
    for (QLabel *label : {selectedAndTotalNumberOfStylesLabel.data(), infoPennantBrandLabel.data(), helpTextPennantLabel.data()}) {
        label->setAlignment(Qt::AlignCenter);
        info->addWidget(label);
    }
    layout->addWidget(infoPennantBrandStack);

    brandLogosCollection = new CollectionView(this);
    brandLogosCollection->setObjectName(QStringLiteral("brandLogosCollection"));
    brandLogosCollection->setFixedHeight(120);
    brandLogosCollection->collectionViewLayout()->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    brandLogosCollection->registerCell<PennantLogoCell>(QStringLiteral("BrandLogoCell"));
    // The strip's item size is not set here, since it depends on the width the layout gives it;
    // resizeEvent supplies it.
    brandLogosCollection->dataSource = this;
    brandLogosCollection->delegate = this;
    layout->addWidget(brandLogosCollection);
}

void PennantBrandViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The strip reads its item size when it lays out, from its frame at that moment.
    if (brandLogosCollection && brandLogosCollection->width() > 0) {
        // The size must be in the layout object before reloadData, which makes the strip lay out
        // again with it. The width check above skips resize events that arrive before the strip
        // has any width.
        brandLogosCollection->collectionViewLayout()->itemSize = QSizeF(brandLogoItemSize());
        brandLogosCollection->reloadData();
    }
}

void PennantBrandViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    ContentViews::pennantsCarousel().applyTo(detailedCarousel);
    detailedCarousel->dataSource = this;
    detailedCarousel->delegate = this;
    // Without a session catalogue or its brochure part, unorderedStyles stays unset. The screen
    // still works then: viewWillAppear takes it as an empty list and the carousel offers item 0
    // alone.
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (catalogue && catalogue->brochures)
        unorderedStyles = catalogue->brochures->pennantBrands;
}

void PennantBrandViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    const QList<Brochures::PennantBrand> all = unorderedStyles.value_or(QList<Brochures::PennantBrand>());
    // Two lists come from the same source: pennantStyles holds every brand pennant for the strip,
    // pennantStylesFilter only those the carousel may offer. Both are worked out again on each
    // appearance because the brands in the order may have changed in between.
    pennantStyles = sortedByPosition(all);
    QList<Brochures::PennantBrand> offered;
    for (const auto &pennant : all)
        if (isPennantBrandOfSelectedBrands(pennant))
            offered.append(pennant);
    offered = sortedByPosition(offered);
    pennantStylesFilter = offered;
    // Built from the offered list after sorting, so that flag and pennant share an index. Every
    // pennant starts with its imageThumb, and turns made during an earlier visit are forgotten.
    QList<CoverState> covers;
    for (const auto &pennant : std::as_const(offered))
        covers.append(CoverState{pennant.id, true});
    isCoverStileList = covers;
    // Both views read their lists through the data source methods, so the reload has to follow the
    // assignments above, and the selection is restored last, once the carousel knows its new item
    // count.
    detailedCarousel->reloadData();
    brandLogosCollection->reloadData();
    actualOrder = BrochureIntermediateData::shared();
    restoreSelectionsFromOrder();
}

bool PennantBrandViewController::isPennantBrandOfSelectedBrands(const Brochures::PennantBrand &pennant) const
{
    // One brand in common is enough: a pennant for brands 4 and 9 matches an order with products 9
    // and 12. An order without products matches no pennant.
    const QList<Product> chosen = BrochureIntermediateData::shared()->selectedProducts();
    return std::any_of(chosen.cbegin(), chosen.cend(),
                       [&pennant](const Product &brand) { return pennant.brands.contains(brand.id); });
}

void PennantBrandViewController::restoreSelectionsFromOrder()
{
    auto order = BrochureIntermediateData::shared();
    // Stays 0, the item for no pennant, unless the stored identifier is found among the offered
    // pennants.
    int item = 0;
    if (const auto held = order->selectedPennantBrand()) {
        const QList<Brochures::PennantBrand> offered = pennantStylesFilter.value_or(QList<Brochures::PennantBrand>());
        for (int index = 0; index < offered.size(); ++index) {
            if (offered.at(index).id == *held) {
                // Shifted by one for the leading item without pennant: with offered identifiers 7,
                // 3, 5 and 3 stored, the match at index 1 gives item 2.
                item = index + 1;
                break;
            }
        }
        // A brand pennant whose brands left the order is not shown, so it is not kept.
        if (item == 0)
            order->selectPennantBrand(std::nullopt);
    }
    detailedCarousel->scrollToItemAtIndex(item, false);
    // Without a change of item the information group still follows the item shown.
    currentItemDidChange();
}

void PennantBrandViewController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    if (carousel == detailedCarousel)
        currentItemDidChange();
}

qreal PennantBrandViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    // Answers from the same preset that viewDidLoad applies to the carousel, and falls back to the
    // carousel's own default for options the preset leaves alone.
    return ContentViews::pennantsCarousel().option(option, defaultValue);
}

// Fades the information group instead of hiding it: a fully transparent widget keeps its place in
// the layout, so the carousel and the strip do not jump when item 0 comes into view.
void PennantBrandViewController::setInfoOpacity(qreal opacity)
{
    m_infoOpacity = opacity;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(infoPennantBrandStack->graphicsEffect());
    if (!effect) {
        // Created on first use and found again through graphicsEffect() afterwards. The widget
        // owns its effect, so nothing here has to delete it.
        effect = new DimmingEffect(infoPennantBrandStack);
        infoPennantBrandStack->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void PennantBrandViewController::currentItemDidChange()
{
    detailedCarousel->setScrollEnabled(true);
    const int item = detailedCarousel->currentItemIndex();
    // A negative index means there is no current item to describe.
    if (item < 0)
        return;
    if (item == 0) {
        setInfoOpacity(0);
        return;
    }
    const QList<Brochures::PennantBrand> offered = pennantStylesFilter.value_or(QList<Brochures::PennantBrand>());
    // Guards against an item beyond the offered list; the texts then keep their previous contents.
    if (item - 1 >= offered.size())
        return;
    const Brochures::PennantBrand &pennant = offered.at(item - 1);
    setInfoOpacity(1);
    // The count leaves out the item without pennant, so the second of five offered pennants reads
    // 2/5.
    selectedAndTotalNumberOfStylesLabel->setText(QStringLiteral("%1/%2").arg(item).arg(offered.size()));
    infoPennantBrandLabel->setText(pennant.name);
    helpTextPennantLabel->setText(pennant.helpText);
    // A pennant that becomes current shows its imageThumb again, even if it was turned over
    // earlier. The flag has to change before the reload, because makeCarouselItemView reads it to
    // pick the picture.
    if (isCoverStileList && item - 1 < isCoverStileList->size())
        (*isCoverStileList)[item - 1].isCover = true;
    detailedCarousel->reloadItemAtIndex(item, false);
}

void PennantBrandViewController::flipCurrentStyle()
{
    const int item = detailedCarousel->currentItemIndex();
    // Item 0 has no reverse side and no flag, so turning it over does nothing.
    if (item < 1 || !isCoverStileList || item - 1 >= isCoverStileList->size())
        return;
    (*isCoverStileList)[item - 1].isCover = !(*isCoverStileList)[item - 1].isCover;
    detailedCarousel->reloadItemAtIndex(item, false);
}

int PennantBrandViewController::numberOfCarouselItems(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return 0;
    // Four offered pennants give five items; with the list unset, the item without pennant is
    // still there.
    return pennantStylesFilter ? int(pennantStylesFilter->size()) + 1 : 1;
}

QWidget *PennantBrandViewController::makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing)
{
    // A view handed back by the carousel is used again if it is of the right type; a null or
    // foreign one makes the cast fail and a new label is made, without a parent.
    auto *view = qobject_cast<FittedPictureLabel *>(reusing);
    if (!view) {
        view = new FittedPictureLabel;
        view->resize(260, 260);
    }
    if (carousel != detailedCarousel)
        return view;
    if (index == 0) {
        // Item 0 has no catalogue picture, so it shows a bundled one. The empty resource is passed
        // first; in the reverse order the load would act on a label that already held the bundled
        // picture.
        ContentViews::loadImage(view, HashedResource());
        view->setPixmap(SharedImages::named(QStringLiteral("without_pennant")));
        return view;
    }
    const QList<Brochures::PennantBrand> offered = pennantStylesFilter.value_or(QList<Brochures::PennantBrand>());
    if (index - 1 >= offered.size())
        return view;
    // A missing flag counts as the cover side, as it does in prepareForSegue.
    const bool cover =
        isCoverStileList && index - 1 < isCoverStileList->size() ? isCoverStileList->at(index - 1).isCover : true;
    const Brochures::PennantBrand &pennant = offered.at(index - 1);
    ContentViews::loadImage(view, cover ? pennant.imageThumb : pennant.imageSample);
    return view;
}

void PennantBrandViewController::storeCurrentPennantBrand(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    // Item 0 clears the stored identifier and a valid item replaces it; a negative or too large
    // index leaves the order as it was.
    const int item = detailedCarousel->currentItemIndex();
    auto order = BrochureIntermediateData::shared();
    if (item == 0) {
        order->selectedPennantBrandIdentifier.reset();
        return;
    }
    const QList<Brochures::PennantBrand> offered = pennantStylesFilter.value_or(QList<Brochures::PennantBrand>());
    if (item >= 1 && item - 1 < offered.size())
        order->selectPennantBrand(offered.at(item - 1).id);
}

QSize PennantBrandViewController::brandLogoItemSize() const
{
    const QSize frame = brandLogosCollection->size();
    // A fifth of the width by half the height, rounded down: a strip of 603 by 120 gives items of
    // 120 by 60. The lower bound of 1 keeps the size positive while the strip is still tiny or
    // empty.
    return QSize(qMax(1, int(std::floor(frame.width() / 5.0))), qMax(1, int(std::floor(frame.height() * 0.5))));
}

int PennantBrandViewController::numberOfItemsInSection(CollectionView *, int)
{
    // The strip has no item for "no pennant", so its rows index pennantStyles directly, without
    // the carousel's shift by one.
    return pennantStyles ? int(pennantStyles->size()) : 0;
}

CollectionViewCell *PennantBrandViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    // The cast relies on buildView having registered PennantLogoCell under this very name.
    auto *cell = static_cast<PennantLogoCell *>(view->dequeueReusableCell(QStringLiteral("BrandLogoCell"), indexPath));
    if (!cell || !pennantStyles || indexPath.row >= pennantStyles->size())
        return cell;
    const Brochures::PennantBrand &pennant = pennantStyles->at(indexPath.row);
    // Logo and border are both set each time, since a reused cell still carries those of another
    // pennant.
    cell->configure(pennant.imageBrand);
    cell->setBorderColor(isPennantBrandOfSelectedBrands(pennant) ? SharedStyle::highlightGreen()
                                                                 : colorWithHexString(QStringLiteral("#FF4A4A")).value_or(Qt::red));
    return cell;
}

void PennantBrandViewController::zoomStyleButtonAction()
{
    performSegue(brandZoomSegueIdentifier, this);
}

void PennantBrandViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    auto *preview = qobject_cast<BrochureImagePreviewViewController *>(segue.destination);
    if (segue.identifier != brandZoomSegueIdentifier || !preview)
        return;
    // Hands over the side currently shown, so a pennant turned over in the carousel is enlarged
    // turned over. On item 0 imageToShow is left untouched.
    const int item = detailedCarousel->currentItemIndex();
    const QList<Brochures::PennantBrand> offered = pennantStylesFilter.value_or(QList<Brochures::PennantBrand>());
    if (item < 1 || item - 1 >= offered.size())
        return;
    const bool cover = isCoverStileList && item - 1 < isCoverStileList->size() ? isCoverStileList->at(item - 1).isCover : true;
    preview->imageToShow = cover ? offered.at(item - 1).imageThumb : offered.at(item - 1).imageSample;
}
