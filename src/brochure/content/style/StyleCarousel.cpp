/*
 * Keeps one ordered list of styles and serves it to both the big carousel and the thumbnail strip,
 * so an index means the same style in either view. The views have to be attached first; showing
 * styles then fills the list, the parallel list of cover states and the item size before both
 * views reload. After that the carousel's delegate calls drive the counter and the signals, while
 * choosing a thumbnail only scrolls the carousel. The style items are sized again whenever the
 * carousel or the strip changes size, but the thumbnail size is computed once and kept.
 */
#include "brochure/content/style/StyleCarousel.h"

#include "app/kit/SharedImages.h"
#include "brochure/content/style/ContentViews.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString miniatureCell = QStringLiteral("imageMiniatureCell");

// The mark's trailing edge lies 0.08 of the width inside the item's.
void placeMark(QLabel *mark, int itemWidth)
{
    // The inset is cut to whole pixels: for an item 400 wide and a mark of 36, x is 400 - 32 - 36
    // = 332.
    mark->move(itemWidth - int(0.08 * itemWidth) - mark->width(), 0);
}
}

StyleCarousel::StyleCarousel(QObject *parent) : QObject(parent) {}

// Both the carousel and the strip must exist here, as they are used without a null check.
void StyleCarousel::attach(const Views &views)
{
    m_views = views;
    CarouselView *carousel = m_views.detailedCarousel;
    carousel->dataSource = this;
    carousel->delegate = this;
    // The menu settles the step's size only after showing it: the items follow.
    connect(carousel, &CarouselView::resized, this, [this] { relayoutStyleItems(); });
    CollectionView *strip = m_views.miniatureCollection;
    strip->registerCell<ImageStyleCell>(miniatureCell);
    strip->dataSource = this;
    strip->delegate = this;
    // Resize events of the strip reach layoutStrip and relayoutStyleItems only through this
    // filter.
    strip->installEventFilter(this);
}

void StyleCarousel::showStyles(const QList<Brochures::Style> &styles, const QList<qint64> &brandIdentifiers)
{
    // Set before the sort, because the comparison asks suitsSelectedBrand, which reads this
    // member.
    selectedBrandIdentifiers = brandIdentifiers;
    QList<Brochures::Style> ordered = styles;
    // Suitability outranks position: with positions 1 (not suiting), 2 and 3 (both suiting) the
    // order becomes 2, 3, 1. Styles equal in both keep the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(), [this](const Brochures::Style &a, const Brochures::Style &b) {
        const bool aSuits = suitsSelectedBrand(a);
        const bool bSuits = suitsSelectedBrand(b);
        if (aSuits != bSuits)
            return aSuits;
        return a.position < b.position;
    });
    brochureStyles = ordered;
    // Built from the sorted list, since cover states are looked up by index and not by style
    // identifier.
    QList<CoverState> covers;
    for (const auto &style : ordered)
        covers.append(CoverState{style.id, true});
    isCoverStileList = covers;
    // Has to come after brochureStyles is set, as the first style's picture gives the proportions,
    // and before the reloads, as new item views take their size from it.
    initialSize = styleImageSize();
    m_views.detailedCarousel->reloadData();
    m_views.miniatureCollection->reloadData();
}

// Returns -1 without a carousel, without styles or when the carousel's index lies outside the
// list. An index of 0 or more therefore guarantees that brochureStyles is set and holds it, which
// the callers rely on when they dereference it.
int StyleCarousel::currentStyleIndex() const
{
    const int index = m_views.detailedCarousel ? m_views.detailedCarousel->currentItemIndex() : -1;
    if (!brochureStyles || index < 0 || index >= brochureStyles->size())
        return -1;
    return index;
}

std::optional<Brochures::Style> StyleCarousel::currentStyle() const
{
    const int index = currentStyleIndex();
    if (index < 0)
        return std::nullopt;
    return brochureStyles->at(index);
}

// False until showStyles has supplied the brands, and for a style with no preferred brands.
bool StyleCarousel::suitsSelectedBrand(const Brochures::Style &style) const
{
    if (!selectedBrandIdentifiers)
        return false;
    return std::any_of(style.preferredBrands.cbegin(), style.preferredBrands.cend(),
                       [this](qint64 brand) { return selectedBrandIdentifiers->contains(brand); });
}

bool StyleCarousel::anySuitsSelectedBrand() const
{
    return brochureStyles && std::any_of(brochureStyles->cbegin(), brochureStyles->cend(),
                                         [this](const Brochures::Style &style) { return suitsSelectedBrand(style); });
}

// A style without a cover state counts as showing its cover, the same rule viewForItemAt follows,
// so the picture returned matches the one on screen.
std::optional<HashedResource> StyleCarousel::shownImage() const
{
    const int index = currentStyleIndex();
    if (index < 0)
        return std::nullopt;
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    return cover ? brochureStyles->at(index).firstImage : brochureStyles->at(index).secondImage;
}

void StyleCarousel::flipCurrentStyle()
{
    const int index = currentStyleIndex();
    if (index < 0 || !isCoverStileList || index >= isCoverStileList->size())
        return;
    (*isCoverStileList)[index].isCover = !(*isCoverStileList)[index].isCover;
    // The reload makes viewForItemAt run again, which picks the picture from the state just
    // changed.
    m_views.detailedCarousel->reloadItemAtIndex(index, false);
}

void StyleCarousel::updateStyleCounter()
{
    // Done before the index check, so scrolling is enabled even when there is no current style.
    m_views.detailedCarousel->setScrollEnabled(true);
    const int index = currentStyleIndex();
    if (index < 0)
        return;
    // The index counts from 0 and the label from 1: index 2 of 7 styles reads "3/7".
    m_views.selectedAndTotalNumberOfStylesLabel->setText(
        QStringLiteral("%1/%2").arg(index + 1).arg(brochureStyles->size()));
    // A style that was turned over earlier shows its cover again when it becomes the current one.
    if (isCoverStileList && index < isCoverStileList->size())
        (*isCoverStileList)[index].isCover = true;
    m_views.detailedCarousel->reloadItemAtIndex(index, false);
}

// --- sizes ---------------------------------------------------------------------------

QSize StyleCarousel::styleImageSize() const
{
    // The box to fit into takes its width from the strip and its height from the carousel; a
    // missing view counts as 0.
    qreal width = m_views.miniatureCollection ? m_views.miniatureCollection->width() : 0;
    qreal height = m_views.detailedCarousel ? m_views.detailedCarousel->height() : 0;
    // Only the first style's cover is measured and its proportions serve every item. While that
    // picture is not cached, the whole box is used.
    if (brochureStyles && !brochureStyles->isEmpty() && width > 0 && height > 0) {
        if (const auto image = ContentViews::cachedImage(brochureStyles->first().firstImage);
            image && image->height() > 0 && image->width() > 0) {
            const qreal a = qreal(image->width()) / image->height();
            // In a box of 300 x 400 (r = 0.75), a picture of 1000 x 2000 (a = 0.5) is limited by
            // the height and gives 200 x 400; one of 2000 x 1000 (a = 2) is limited by the width
            // and gives 300 x 150.
            const qreal r = width / height;
            if (a < r)
                width = height * a;
            else if (a > r)
                height = width / a;
        }
    }
    return QSize(qMax(1, qRound(width)), qMax(1, qRound(height)));
}

QSize StyleCarousel::styleItemSize() const
{
    QSize size = initialSize.value_or(QSize(1, 1));
    const QWidget *top = m_views.screen ? m_views.screen->window() : nullptr;
    // The window's shape decides, not the screen widget's: in a landscape window 360 x 540 becomes
    // 200 x 300.
    if (top && top->width() > top->height())
        size = QSize(qRound(size.width() / 1.8), qRound(size.height() / 1.8));
    return size.expandedTo(QSize(1, 1));
}

// The first call fixes the result for good, so it should be made only once the strip has a real
// size; layoutStrip sees to that.
QSize StyleCarousel::thumbnailSize()
{
    if (m_thumbnailSize)
        return *m_thumbnailSize;
    const QSize bounds = m_views.miniatureCollection->size();
    const int height = qMax(1, bounds.height());
    // Fallback width while no thumbnail is cached: a strip 340 wide gives (340 - 40) / 5 = 60.
    int width = qMax(1, (bounds.width() - 40) / 5);
    if (brochureStyles && !brochureStyles->isEmpty()) {
        // With a cached thumbnail the width follows its proportions: a strip 80 high and a picture
        // of 300 x 400 give 60.
        if (const auto image = ContentViews::cachedImage(brochureStyles->first().thumbImage);
            image && image->height() > 0)
            width = qMax(1, int(height * qreal(image->width()) / image->height()));
    }
    m_thumbnailSize = QSize(width, height);
    return *m_thumbnailSize;
}

bool StyleCarousel::eventFilter(QObject *watched, QEvent *event)
{
    // The strip's own layout pass: its first real size gives the thumbnails theirs, and
    // the style items (as wide as the strip) follow every size.
    if (watched == m_views.miniatureCollection && event->type() == QEvent::Resize) {
        layoutStrip();
        relayoutStyleItems();
    }
    // The event is passed on, so the strip still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void StyleCarousel::layoutStrip()
{
    CollectionView *strip = m_views.miniatureCollection;
    if (!strip || strip->height() <= 0 || strip->width() <= 0)
        return;
    // Must be read before thumbnailSize() is called, because that call fills m_thumbnailSize. It
    // limits the reload to the first real layout.
    const bool first = !m_thumbnailSize;
    strip->collectionViewLayout()->itemSize = QSizeF(thumbnailSize());
    if (first)
        strip->reloadData();
}

// Resizes the item views that exist instead of rebuilding them, so their pictures stay as they
// are.
void StyleCarousel::relayoutStyleItems()
{
    CarouselView *carousel = m_views.detailedCarousel;
    if (!carousel || !m_views.miniatureCollection)
        return;
    initialSize = styleImageSize();
    const QSize item = styleItemSize();
    for (int index = 0; index < carousel->numberOfItems(); ++index) {
        // An index may have no view at the moment; such an item gets its size from styleItemSize
        // when its view is created.
        if (QWidget *view = carousel->itemViewAtIndex(index)) {
            view->resize(item);
            if (auto *mark = view->findChild<QLabel *>(QStringLiteral("preferredMark")))
                placeMark(mark, item.width());
        }
    }
    carousel->layoutItems();
}

// --- carousel ------------------------------------------------------------------------

int StyleCarousel::numberOfItemsInCarousel(CarouselView *)
{
    return brochureStyles ? int(brochureStyles->size()) : 0;
}

QWidget *StyleCarousel::viewForItemAt(CarouselView *, int index, QWidget *reusing)
{
    QWidget *item = reusing;
    // The parts are built once per view. The object names given here are how later calls find the
    // picture and the mark again.
    if (!item) {
        const QSize size = styleItemSize();
        item = new QWidget;
        item->resize(size);
        auto *picture = new FittedPictureLabel(item);
        picture->setObjectName(QStringLiteral("styleImage"));
        auto *layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picture);
        auto *mark = new QLabel(item);
        mark->setObjectName(QStringLiteral("preferredMark"));
        mark->setPixmap(SharedImages::named(QStringLiteral("preferente_big")));
        mark->setScaledContents(true);
        mark->setFixedSize(36, 36);
        placeMark(mark, size.width());
    }
    if (!brochureStyles || index < 0 || index >= brochureStyles->size())
        return item;
    const Brochures::Style &style = brochureStyles->at(index);
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    if (auto *picture = item->findChild<FittedPictureLabel *>(QStringLiteral("styleImage")))
        ContentViews::loadImage(picture, cover ? style.firstImage : style.secondImage);
    if (auto *mark = item->findChild<QLabel *>(QStringLiteral("preferredMark"))) {
        // The mark is in no layout, so it is placed by hand, from the view's actual width since a
        // reused view may have been resized.
        placeMark(mark, item->width());
        mark->setVisible(suitsSelectedBrand(style));
        mark->raise();
    }
    return item;
}

void StyleCarousel::carouselCurrentItemIndexDidChange(CarouselView *)
{
    updateStyleCounter();
}

qreal StyleCarousel::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return ContentViews::stylesCarousel().option(option, defaultValue);
}

void StyleCarousel::carouselDidScroll(CarouselView *)
{
    emit scrolling();
}

void StyleCarousel::carouselDidEndScrollingAnimation(CarouselView *)
{
    emit cameToRest();
}

// --- thumbnail strip -----------------------------------------------------------------

int StyleCarousel::numberOfItemsInSection(CollectionView *, int)
{
    return brochureStyles ? int(brochureStyles->size()) : 0;
}

CollectionViewCell *StyleCarousel::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    // The cast relies on attach having registered ImageStyleCell under this same identifier.
    auto *cell = static_cast<ImageStyleCell *>(view->dequeueReusableCell(miniatureCell, indexPath));
    if (!cell || !brochureStyles || indexPath.row >= brochureStyles->size())
        return cell;
    const Brochures::Style &style = brochureStyles->at(indexPath.row);
    ContentViews::loadImage(cell->styleImageCellButton, style.thumbImage);
    cell->capImageView->setPixmap(SharedImages::named(QStringLiteral("preferente_big")));
    cell->capImageView->setVisible(suitsSelectedBrand(style));
    return cell;
}

void StyleCarousel::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    // Only the carousel is moved; the counter follows when the carousel reports its new current
    // item.
    m_views.detailedCarousel->scrollToItemAtIndex(indexPath.row, true);
}
