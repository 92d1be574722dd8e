/*
 * Lets the user pick an order sheet on a ring of cards and shows the brands printed on it.
 * Carousel index 0 is the card for no sheet, so the sheet at sorted position n sits at index n +
 * 1. While the ring moves, the count and the brands are cleared; once it settles,
 * applyCurrentOrderSheet writes the choice to the shared BrochureIntermediateData and fills the
 * brand grid. Card and grid sizes depend on the window's shape, so resizes of the window, the
 * carousel and the grid lead to new measures and a reload.
 */
#include "brochure/content/ordersheet/BrochureOrderSheetViewController.h"

#include "app/kit/HexColor.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "brochure/content/ordersheet/BrandLogoCell.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"
#include "platform/images/ImageDownloader.h"

#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The order sheets on a ring, wrapping round, closer together than the ring's default.
const SharedStyle::CarouselArrangement productCarousel = SharedStyle::halfRing(true, 0.7, -0.001);

// Points into the session's own catalogue, so use it at once and do not store it: it dangles if
// that catalogue is replaced. Null when there is no catalogue or it has no brochures.
const Brochures *sessionBrochures()
{
    const auto &information = AppSingleton::shared().applicationInformation;
    return information && information->brochures ? &*information->brochures : nullptr;
}

}

EmptyView::EmptyView(QWidget *parent) : QWidget(parent)
{
    mainLabel();
}

// Makes the label on the first call, so the other methods go through this getter instead of
// reading m_mainLabel, which may still be null.
QLabel *EmptyView::mainLabel()
{
    if (!m_mainLabel) {
        m_mainLabel = new QLabel(QStringLiteral("SIN COMANDERO"), this);
        m_mainLabel->setObjectName(QStringLiteral("mainLabel"));
        m_mainLabel->setGeometry(textArea());
        m_mainLabel->setFont(SharedStyle::appFont(24));
        m_mainLabel->setAlignment(Qt::AlignCenter);
        m_mainLabel->setWordWrap(true);
        QPalette colours = m_mainLabel->palette();
        colours.setColor(QPalette::WindowText, Qt::white);
        m_mainLabel->setPalette(colours);
    }
    return m_mainLabel;
}

void EmptyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mainLabel()->setGeometry(textArea());
}

void EmptyView::setCardWidth(int width)
{
    // A negative width becomes 0, which textArea takes as no card width and answers with the whole
    // view, less the frame room.
    m_cardWidth = qMax(0, width);
    mainLabel()->setGeometry(textArea());
}

QRect EmptyView::textArea() const
{
    // Clear of the card's rounded frame, so that the words wrap inside it.
    constexpr int frameRoom = 12;
    QRect card = rect();
    // A view 1000 wide with a card width of 185 gives a centred area of 185, and 161 after 12 is
    // taken from each side. A card as wide as the view or wider changes nothing.
    if (m_cardWidth > 0 && m_cardWidth < card.width()) {
        card.setWidth(m_cardWidth);
        card.moveCenter(rect().center());
    }
    return card.adjusted(frameRoom, frameRoom, -frameRoom, -frameRoom);
}

BrochureOrderSheetViewController::BrochureOrderSheetViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(sceneIdentifier);
}

// The child views are destroyed by the QWidget base after this body has run. Their pointers back
// to this object are cleared here, so they cannot call a data source or delegate that is already
// gone.
BrochureOrderSheetViewController::~BrochureOrderSheetViewController()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    if (carousel) {
        carousel->dataSource = nullptr;
        carousel->delegate = nullptr;
    }
    if (brandLogosCollection) {
        brandLogosCollection->dataSource = nullptr;
        brandLogosCollection->delegate = nullptr;
    }
}

void BrochureOrderSheetViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    auto *carouselArea = new QWidget(this);
    carouselArea->setObjectName(QStringLiteral("carouselArea"));
    auto *carouselGrid = new QGridLayout(carouselArea);
    carouselGrid->setContentsMargins(0, 0, 0, 0);
    selectedOrderSheetFrame = new RoundedUIView(carouselArea);
    selectedOrderSheetFrame->setObjectName(QStringLiteral("selectedOrderSheetFrame"));
    ViewBorder::setBorderColor(selectedOrderSheetFrame, SharedStyle::highlightGreen());
    carousel = new CarouselView(carouselArea);
    carousel->setObjectName(QStringLiteral("carousel"));
    // Both go into the same grid position. The frame is added first, so it lies behind the
    // carousel, and centring lets it keep its fixed size around the middle card.
    carouselGrid->addWidget(selectedOrderSheetFrame, 0, 0, Qt::AlignCenter);
    carouselGrid->addWidget(carousel, 0, 0);
    column->addWidget(carouselArea);

    numberOrderBrochuresToSend = new QLabel(this);
    numberOrderBrochuresToSend->setObjectName(QStringLiteral("numberOrderBrochuresToSend"));
    numberOrderBrochuresToSend->setAlignment(Qt::AlignCenter);
    numberOrderBrochuresToSend->hide();
    column->addWidget(numberOrderBrochuresToSend);

    m_brandsArea = new QWidget(this);
    m_brandsArea->setObjectName(QStringLiteral("brandsArea"));
    auto *brandsGrid = new QGridLayout(m_brandsArea);
    brandsGrid->setContentsMargins(0, 0, 0, 0);
    brandLogosCollection = new CollectionView(m_brandsArea);
    brandLogosCollection->setObjectName(QStringLiteral("brandLogosCollection"));
    brandLogosCollection->registerCell<BrandLogoCell>(BrandLogoCell::reuseIdentifier());
    // sizeForItem splits the whole width in five and the height in two, which leaves no room for
    // gaps.
    if (CollectionViewFlowLayout *layout = brandLogosCollection->collectionViewLayout()) {
        layout->minimumInteritemSpacing = 0;
        layout->minimumLineSpacing = 0;
    }
    // Lets eventFilter recompute the item size whenever the grid itself changes size.
    brandLogosCollection->installEventFilter(this);
    noBrandAvailableLabel = new QLabel(QStringLiteral("Este comandero no lleva marcas."), m_brandsArea);
    noBrandAvailableLabel->setObjectName(QStringLiteral("noBrandAvailableLabel"));
    noBrandAvailableLabel->setAlignment(Qt::AlignCenter);
    brandsGrid->addWidget(brandLogosCollection, 0, 0);
    brandsGrid->addWidget(noBrandAvailableLabel, 0, 0);
    column->addWidget(m_brandsArea);
    column->addStretch(1);
    // Uses the fields' initial heights; the first resizeEvent then picks those for the window's
    // shape.
    applyHeights();

    // The cards take their size from the carousel's; a carousel laid out anew gets new cards.
    connect(carousel, &CarouselView::resized, this, [this] {
        if (!carousel)
            return;
        carousel->reloadData();
        // The reload replaced the cards, so the one in the middle has to be brought to the front
        // again.
        if (QWidget *current = carousel->itemViewAtIndex(carousel->currentItemIndex()))
            current->raise();
    });
}

void BrochureOrderSheetViewController::viewDidLoad()
{
    // Arrangement, data source and delegate are all in place before the first reload asks for
    // cards. The widgets come from loadView, which has to run earlier.
    productCarousel.applyTo(carousel);
    carousel->dataSource = this;
    carousel->delegate = this;
    brandLogosCollection->dataSource = this;
    brandLogosCollection->delegate = this;
    carousel->reloadData();
}

void BrochureOrderSheetViewController::viewWillAppear()
{
    // The desktop has no device to turn: the window's shape stands for it.
    if (QWidget *root = window(); root && root != this) {
        // Remembered so that viewWillDisappear and the destructor can take the filter off the same
        // window, even if this screen has moved to another one since.
        m_observedWindow = root;
        root->installEventFilter(this);
    }
    // Records the starting shape, so that eventFilter reacts to a change and not to the first
    // resize.
    m_lastLandscape = isLandscape();
    scrollToSelectedOrderSheet();
}

void BrochureOrderSheetViewController::viewWillDisappear()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = nullptr;
}

// Watches two objects for resizes: the window, to notice a turn, and the brand grid, to size its
// cells. The event is then passed to the base class, whose answer is returned, so the watched
// widget is not cut off from it here.
bool BrochureOrderSheetViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_observedWindow) {
            const bool landscape = isLandscape();
            // Only a change of shape counts: going from 1000 by 700 to 900 by 700 does nothing,
            // going on to 600 by 700 lays the screen out anew.
            if (m_lastLandscape != landscape) {
                m_lastLandscape = landscape;
                deviceOrientationDidChange();
            }
        } else if (watched == brandLogosCollection) {
            if (CollectionViewFlowLayout *layout = brandLogosCollection->collectionViewLayout())
                layout->itemSize = sizeForItem();
            brandLogosCollection->reloadData();
        }
    }
    return ViewController::eventFilter(watched, event);
}

void BrochureOrderSheetViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    updateLayoutForOrientation();
}

bool BrochureOrderSheetViewController::isLandscape() const
{
    // window() answers this widget itself when it has no parent window, so the result is not null.
    // A square window counts as portrait.
    const QWidget *root = window();
    return root->width() > root->height();
}

void BrochureOrderSheetViewController::updateLayoutForOrientation()
{
    if (isLandscape()) {
        heightBrandsConstraint = 170;
        heightCarouselConstraint = 380;
    } else {
        heightBrandsConstraint = 260;
        heightCarouselConstraint = 480;
    }
    applyHeights();
}

void BrochureOrderSheetViewController::applyHeights()
{
    if (carousel)
        carousel->parentWidget()->setFixedHeight(heightCarouselConstraint);
    if (m_brandsArea)
        m_brandsArea->setFixedHeight(heightBrandsConstraint);
    // The frame is 16 larger than the card each way but no higher than the carousel. A landscape
    // screen 1010 wide has cards of 186 by 380, so the frame is 202 by 380, not 396 high.
    if (selectedOrderSheetFrame)
        selectedOrderSheetFrame->setFixedSize((cardSize() + QSize(16, 16)).boundedTo(QSize(QWIDGETSIZE_MAX, heightCarouselConstraint)));
}

void BrochureOrderSheetViewController::deviceOrientationDidChange()
{
    // The heights come first, because the cards made by the reload take their size from cardSize.
    updateLayoutForOrientation();
    carousel->reloadData();
    if (QWidget *current = carousel->itemViewAtIndex(carousel->currentItemIndex()))
        current->raise();
}

// Sorts a fresh copy on each call. The carousel's count, its cards and the lookups by index all go
// through here, which keeps their order the same.
QList<Brochures::OrderSheet> BrochureOrderSheetViewController::sortedOrderSheets()
{
    const Brochures *brochures = sessionBrochures();
    return brochures ? sortedByPosition(brochures->orderSheets) : QList<Brochures::OrderSheet>();
}

void BrochureOrderSheetViewController::setAvailableBrands(const std::optional<QList<AvailableBrand>> &brands)
{
    m_availableBrands = brands;
    // An unset list and an empty one both show the label that there are no brands.
    noBrandAvailableLabel->setHidden(brands && !brands->isEmpty());
    if (CollectionViewFlowLayout *layout = brandLogosCollection->collectionViewLayout())
        layout->itemSize = sizeForItem();
    brandLogosCollection->reloadData();
}

void BrochureOrderSheetViewController::scrollToSelectedOrderSheet()
{
    // Stays 0, the card for no sheet, when nothing is chosen or the chosen id is not in the
    // catalogue. With sorted ids 7, 4, 9 and 4 chosen, the match is at position 1 and the target
    // is 2.
    int target = 0;
    if (const std::optional<qint64> chosen = BrochureIntermediateData::shared()->selectedOrderSheet()) {
        const QList<Brochures::OrderSheet> sheets = sortedOrderSheets();
        for (qsizetype position = 0; position < sheets.size(); ++position) {
            if (sheets.at(position).id == *chosen) {
                target = int(position) + 1;
                break;
            }
        }
    }
    carousel->scrollToItemAtIndex(target, false);
}

// Turns the card in the middle into the order's choice. The card for no sheet clears the stored id
// and ends there, leaving the count and the brands as carouselCurrentItemIndexDidChange left them.
void BrochureOrderSheetViewController::applyCurrentOrderSheet()
{
    auto order = BrochureIntermediateData::shared();
    const int index = carousel->currentItemIndex();
    if (index <= 0) {
        order->selectedOrderSheetIdentifier.reset();
        return;
    }
    const QList<Brochures::OrderSheet> sheets = sortedOrderSheets();
    // An index past the last sheet leaves the stored choice as it was.
    if (index - 1 >= sheets.size())
        return;
    const Brochures::OrderSheet sheet = sheets.at(index - 1);
    const Brochures *brochures = sessionBrochures();
    const bool known = brochures && std::any_of(brochures->orderSheets.begin(), brochures->orderSheets.end(),
                                                [&sheet](const auto &entry) { return entry.id == sheet.id; });
    // The id is stored only if the session's catalogue lists it; otherwise the choice is cleared.
    order->selectedOrderSheetIdentifier = known ? std::optional<qint64>(sheet.id) : std::nullopt;
    showNumberToSend(true);

    const auto &information = AppSingleton::shared().applicationInformation;
    QList<Product> printed;
    if (information) {
        // Goes through the products rather than the sheet's ids, so an id without a product is
        // left out.
        for (const Product &brand : information->products) {
            if (sheet.brands.contains(brand.id))
                printed.append(brand);
        }
    }
    QList<AvailableBrand> brands;
    // isSelected tells whether the order holds the brand: for a sheet with brands 3 and 8 and an
    // order with 8 alone, 3 gets false and 8 true. cellForItemAt picks the frame's colour from it.
    for (const Product &brand : sortedByPosition(printed))
        brands.append(AvailableBrand{order->selectedBrands.contains(brand.id), brand});
    setAvailableBrands(brands);
}

void BrochureOrderSheetViewController::showNumberToSend(bool show)
{
    if (!show) {
        numberOrderBrochuresToSend->hide();
        return;
    }
    const auto &section = AppSingleton::shared().actualSection;
    const std::optional<BrochureType> kind = section ? section->brochureType() : std::nullopt;
    // These early returns leave the label as it is; it was hidden when the current card changed,
    // so no old count stays up.
    if (!kind)
        return;
    const Brochures *brochures = sessionBrochures();
    const std::optional<Brochures::Type::Parameters> parameters = brochures ? brochures->parameters(*kind) : std::nullopt;
    // A kind the catalogue does not describe sends nothing that can be told.
    if (!parameters)
        return;
    numberOrderBrochuresToSend->setText(QStringLiteral("Se enviarán ") + QString::number(parameters->numberOfOrderSheetsToSend)
                                        + QStringLiteral(" unidades"));
    numberOrderBrochuresToSend->show();
}

// In landscape a card takes 0.37 of half the screen's width and the 380 that
// updateLayoutForOrientation gives the carousel. In portrait it takes 0.37 of the carousel's width
// and its full height: a carousel 776 wide gives 287, the fraction being cut off.
QSize BrochureOrderSheetViewController::cardSize() const
{
    if (!carousel)
        return {};
    if (isLandscape())
        return QSize(int(0.37 * 0.5 * width()), 380);
    return QSize(int(0.37 * carousel->width()), carousel->height());
}

int BrochureOrderSheetViewController::numberOfItemsInCarousel(CarouselView *)
{
    // One more than the sheets, for the card at index 0, so the ring has an item even without a
    // catalogue.
    return int(sortedOrderSheets().size()) + 1;
}

// Builds a new view on every call and ignores the one offered for reuse. The view has no parent
// when returned, and an index past the sheets gives null.
QWidget *BrochureOrderSheetViewController::viewForItemAt(CarouselView *view, int index, QWidget *)
{
    if (index == 0) {
        // As large as the carousel: the ring spaces its items by this first one's width,
        // which sets the sheets far enough apart that the one in front hides no other.
        auto *empty = new EmptyView;
        empty->setGeometry(QRect(QPoint(0, 0), view->size()));
        empty->setCardWidth(cardSize().width());
        return empty;
    }
    const QList<Brochures::OrderSheet> sheets = sortedOrderSheets();
    if (index - 1 >= sheets.size())
        return nullptr;
    const Brochures::OrderSheet &sheet = sheets.at(index - 1);
    auto *card = new NamedImageView;
    // Opaque, so a neighbour it overlaps does not show through.
    card->setBackgroundColor(QColor(0x2A, 0x2A, 0x2A));
    card->setCornerRadius(12);
    auto *picture = new AspectFitImageView(card);
    picture->setObjectName(QStringLiteral("cardImage"));
    // The card's picture is drawn whole inside it.
    if (card->cardImage) {
        card->layout()->replaceWidget(card->cardImage, picture);
        // deleteLater must act on the old label, so cardImage is pointed at the new picture only
        // afterwards; the other way round the new picture would be deleted.
        card->cardImage->deleteLater();
    }
    card->cardImage = picture;
    ImageLoading::setImage(picture, ImageResource{sheet.image.cacheKey, sheet.image.downloadURL});
    card->cardLabel->setText(sheet.name + QStringLiteral(" (") + sheet.reference + QStringLiteral(")"));
    card->resize(cardSize());
    return card;
}

qreal BrochureOrderSheetViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return productCarousel.option(option, defaultValue);
}

void BrochureOrderSheetViewController::carouselCurrentItemIndexDidChange(CarouselView *view)
{
    // Neighbours may overlap the card in the middle; it stays in front.
    if (QWidget *current = view->itemViewAtIndex(view->currentItemIndex()))
        current->raise();
    // The count and the brands belong to the sheet that just left the middle. They are emptied
    // here and filled again by applyCurrentOrderSheet when the scrolling ends.
    numberOrderBrochuresToSend->hide();
    setAvailableBrands(QList<AvailableBrand>());
}

void BrochureOrderSheetViewController::carouselDidEndScrollingAnimation(CarouselView *)
{
    // The choice is written only once the ring has settled, so sheets that merely pass the middle
    // are not stored.
    applyCurrentOrderSheet();
}

int BrochureOrderSheetViewController::numberOfItemsInSection(CollectionView *, int)
{
    return m_availableBrands ? int(m_availableBrands->size()) : 0;
}

CollectionViewCell *BrochureOrderSheetViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<BrandLogoCell *>(view->dequeueReusableCell(BrandLogoCell::reuseIdentifier(), indexPath));
    // A cell past the end of the list is returned as it was dequeued, without a logo or frame
    // colour being set.
    if (!cell || !m_availableBrands || indexPath.item() >= m_availableBrands->size())
        return cell;
    const AvailableBrand &entry = m_availableBrands->at(indexPath.item());
    // Both conditions are needed: the brand must be marked as having a logo, and the image must be
    // present before it is dereferenced.
    if (entry.brand.withLogo && entry.brand.image)
        cell->configure(*entry.brand.image);
    else
        cell->clearImage();
    // Set for every brand shown, as a reused cell may still carry the other colour.
    ViewBorder::setBorderColor(cell->borderView, entry.isSelected ? SharedStyle::highlightGreen()
                                                                  : colorWithHexString(QStringLiteral("#FF4A4A")).value());
    cell->borderView->update();
    return cell;
}

QSizeF BrochureOrderSheetViewController::sizeForItem() const
{
    if (!brandLogosCollection)
        return {};
    // Five columns and two rows. A grid of 777 by 170 gives cells of 155 by 85; rounding down
    // keeps five cells at 775, within the width, where rounding up would push the fifth out of the
    // row.
    return QSizeF(std::floor(brandLogosCollection->width() / 5.0), std::floor(brandLogosCollection->height() * 0.5));
}
