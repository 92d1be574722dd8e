/*
 * Shows the catalogue's sheet styles as a carousel of pictures, and writes the one on screen into
 * the sheet being edited when the page is left. The styles are read from the session on each use,
 * and a position in the sorted list is the index that ties cells, label, arrows and preview
 * together. A move becomes a scroll bar value, set at once or by an animation; while the items do
 * not have the carousel's size it waits in m_pendingIndex for fitItemsToCarousel. The edited sheet
 * is shared through StyleSingleton, read on appearing and written on disappearing.
 */
#include "sellingsheet/editor/StyleSelectorOrderSheet.h"

#include "sellingsheet/editing/StyleSingleton.h"

#include "app/preview/ThemeView.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SnappingCollectionViewLayout.h"
#include "session/AppSingleton.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/Storyboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int scrollDurationMs = 250;

QPushButton *arrowButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setFixedSize(56, 56);
    // A hidden arrow keeps its room, so the carousel keeps its size on the first and last style.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    QFont font = button->font();
    font.setPixelSize(32);
    button->setFont(font);
    return button;
}
}

ImageCell::ImageCell(QWidget *parent) : CollectionViewCell(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imageView = new QPushButton(this);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setFlat(true);
    imageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(imageView);
}

// The index is kept in the button's "tag" property, where previewStyle reads it back. Without an
// index the button keeps the tag it had.
void ImageCell::configure(const HashedResource &image, std::optional<int> index)
{
    ImageLoading::setImage(imageView.data(), ImageResource{image.cacheKey, image.downloadURL});
    if (index)
        imageView->setProperty("tag", *index);
}

void ImageCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    // Scale to fill: the picture takes the whole cell.
    imageView->setIconSize(event->size());
}

StyleSelectorOrderSheet::StyleSelectorOrderSheet(QWidget *parent) : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 8);

    auto *top = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Cerrar sin guardar"));
    auto *heading = new QLabel(QStringLiteral("Estilo de la hoja"), this);
    heading->setAlignment(Qt::AlignCenter);
    SharedStyle::heading(heading);
    // The title centred, the way out at the top right as on every screen.
    top->addSpacing(closeButton->sizeHint().width());
    top->addWidget(heading, 1);
    top->addWidget(closeButton);
    page->addLayout(top);

    auto *carouselRow = new QHBoxLayout;
    leftButton = arrowButton(this, "leftButton", QStringLiteral("‹"));
    carouselRow->addWidget(leftButton);
    // The carousel sits at the top of its own frame: its resting item is found at the
    // height of its centre.
    auto *frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    collectionImage = new CollectionView(frame);
    collectionImage->setObjectName(QStringLiteral("collectionImage"));
    auto snapping = std::make_unique<SnappingCollectionViewLayout>();
    snapping->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    // With no gaps and items as wide as the carousel, neighbouring items start exactly one
    // carousel width apart, so a resting item fills the view alone.
    snapping->minimumLineSpacing = 0;
    snapping->minimumInteritemSpacing = 0;
    collectionImage->setCollectionViewLayout(std::move(snapping));
    collectionImage->registerCell<ImageCell>(ImageCell::reuseIdentifier());
    // The bars are hidden but still in use: scrollToStyle moves the carousel by setting the
    // horizontal bar's value.
    collectionImage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionImage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionImage->dataSource = this;
    // Lets eventFilter see the carousel's own resize, which sets the item size.
    collectionImage->installEventFilter(this);
    frameLayout->addWidget(collectionImage);
    carouselRow->addWidget(frame, 1);
    rightButton = arrowButton(this, "rightButton", QStringLiteral("›"));
    carouselRow->addWidget(rightButton);
    page->addLayout(carouselRow, 1);

    imagenCount = new QLabel(this);
    imagenCount->setObjectName(QStringLiteral("imagenCount"));
    imagenCount->setAlignment(Qt::AlignCenter);
    page->addWidget(imagenCount);

    connect(rightButton, &QPushButton::clicked, this, &StyleSelectorOrderSheet::rightButtonAction);
    connect(leftButton, &QPushButton::clicked, this, &StyleSelectorOrderSheet::leftButtonAction);
    connect(closeButton, &QPushButton::clicked, this, &StyleSelectorOrderSheet::dismissButtonOrderList);
    // A swipe that comes to rest, as a scroll the page started, brings the label along.
    connect(collectionImage->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_scroll)
            updatePageControls();
    });
    // previewStyle performs this segue, and prepareForSegue gives the picture to its destination.
    registerSegue(previewSegue(), SegueKind::Present, Storyboard::mainName(), QStringLiteral("ThemeView"));
}

// Empty without a catalogue or without its selling-sheet part, so the range checks of the callers
// then reject every index.
QList<SellingSheet::Style> StyleSelectorOrderSheet::sortedStyles()
{
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (!catalogue || !catalogue->sellingSheet)
        return {};
    return catalogue->sellingSheet->sortedStyles();
}

// Same order and length as sortedStyles, so one index serves both lists.
QList<HashedResource> StyleSelectorOrderSheet::styleImages()
{
    QList<HashedResource> images;
    for (const SellingSheet::Style &style : sortedStyles())
        images.append(style.image);
    return images;
}

// The cast relies on the constructor having installed exactly this layout type; changing the
// layout there means changing this too.
SnappingCollectionViewLayout *StyleSelectorOrderSheet::layout() const
{
    return static_cast<SnappingCollectionViewLayout *>(collectionImage->collectionViewLayout());
}

// Makes the items as large as the carousel, then returns to the style that was shown or aimed at.
// It does nothing while the carousel has no size or the items already fit, so it can be called
// after any resize.
void StyleSelectorOrderSheet::fitItemsToCarousel()
{
    const QSizeF size = collectionImage->boundsSize();
    if (size.isEmpty() || layout()->itemSize == size)
        return;
    // A scroll under way was made for the old size: it goes straight to its style instead.
    std::optional<int> current = m_pendingIndex ? m_pendingIndex : currentIndex();
    // A waiting request comes first, then the target of the running scroll, then the resting
    // style. Partway from style 1 to 2 the current index can still be 1, while m_scrollTarget is
    // already 2.
    if (m_scroll) {
        if (!m_pendingIndex)
            current = m_scrollTarget;
        m_scroll->stop();
    }
    // Cleared before scrollToStyle, which sets it again if the style still has no usable position.
    m_pendingIndex.reset();
    // Has to precede scrollToStyle, which only parks the index while the item size differs from
    // the carousel's.
    layout()->itemSize = size;
    collectionImage->reloadData();
    if (current)
        scrollToStyle(*current, false);
}

void StyleSelectorOrderSheet::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    fitItemsToCarousel();
}

// A filter sees the event before its target does, so the fitting is queued and runs after the
// carousel has handled its resize. Qt drops the queued call if this page is deleted first.
bool StyleSelectorOrderSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The items are as large as the carousel: they follow its size, once it has one.
    if (watched == collectionImage && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { fitItemsToCarousel(); }, Qt::QueuedConnection);
    return ViewController::eventFilter(watched, event);
}

std::optional<int> StyleSelectorOrderSheet::currentIndex() const
{
    return layout()->currentIndex();
}

int StyleSelectorOrderSheet::numberOfItemsInSection(CollectionView *, int)
{
    return int(sortedStyles().size());
}

CollectionViewCell *StyleSelectorOrderSheet::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<ImageCell *>(view->dequeueReusableCell(ImageCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    const QList<HashedResource> images = styleImages();
    if (indexPath.item() < images.size())
        cell->configure(images.at(indexPath.item()), indexPath.item());
    // Cells are reused, so this property marks a cell whose click is already connected; otherwise
    // each reuse would add a connection and one click would ask for several previews. The tag is
    // read at the click, so the single connection also serves later indexes.
    if (!cell->property("previewWired").toBool()) {
        cell->setProperty("previewWired", true);
        connect(cell->imageView, &QPushButton::clicked, this, [this, cell] { doPreviewCell(cell->imageView); });
    }
    return cell;
}

// Index 1 of 5 gives "2/5" with both arrows, index 4 hides the right one, and a single style hides
// both. With no current index everything stays as it was.
void StyleSelectorOrderSheet::updatePageControls()
{
    const std::optional<int> index = currentIndex();
    if (!index)
        return;
    const int count = int(sortedStyles().size());
    leftButton->setVisible(*index != 0);
    rightButton->setVisible(*index != count - 1);
    imagenCount->setText(QStringLiteral("%1/%2").arg(*index + 1).arg(count));
}

// Finds the item's frame in the layout and turns it into a scroll bar value. In a carousel 600
// wide, item 2 spans 1200 to 1800; its centre 1500 less 300 gives 1200.
void StyleSelectorOrderSheet::scrollToStyle(int index, bool animated)
{
    // The rectangle covers the whole content, so items far off screen are found as well.
    const auto attributes = layout()->layoutAttributesForElementsInRect(
        QRectF(QPointF(0, 0), layout()->collectionViewContentSize()));
    std::optional<QRectF> frame;
    for (const CollectionViewLayoutAttributes &item : attributes) {
        if (item.indexPath.item() == index)
            frame = item.frame;
    }
    // An index without an item, an empty carousel and items of another size all give no position
    // to scroll to.
    if (!frame || collectionImage->boundsSize().isEmpty() || layout()->itemSize != collectionImage->boundsSize()) {
        // Not laid out yet: the carousel goes there once it has its size.
        m_pendingIndex = index;
        return;
    }
    // Centred across: with items as wide as the carousel, its leading edge rests at the start.
    const qreal target = frame->center().x() - collectionImage->boundsSize().width() / 2;
    QScrollBar *bar = collectionImage->horizontalScrollBar();
    // A stopped animation sends no finished signal, so an earlier scroll can neither pull the bar
    // away nor touch the label later.
    if (m_scroll)
        m_scroll->stop();
    if (!animated) {
        bar->setValue(qRound(target));
        // The bar's signal is not enough here: it stays silent when the value does not change, and
        // an animation just stopped keeps m_scroll set until its deferred deletion.
        updatePageControls();
        return;
    }
    auto *scroll = new QVariantAnimation(this);
    scroll->setDuration(scrollDurationMs);
    scroll->setStartValue(bar->value());
    scroll->setEndValue(qRound(target));
    connect(scroll, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &value) { bar->setValue(value.toInt()); });
    connect(scroll, &QVariantAnimation::finished, this, [this] { updatePageControls(); });
    // Set before the start, so that the bar's handler finds a scroll under way from the first
    // step.
    m_scroll = scroll;
    m_scrollTarget = index;
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

// Counts from currentIndex(), not from the target of a scroll under way. On the last style nothing
// moves. The animation has only begun when the controls are updated here; they are updated again
// when it finishes.
void StyleSelectorOrderSheet::showNextStyle()
{
    const std::optional<int> index = currentIndex();
    if (!index)
        return;
    if (*index + 1 < sortedStyles().size())
        scrollToStyle(*index + 1, true);
    updatePageControls();
}

void StyleSelectorOrderSheet::showPreviousStyle()
{
    const std::optional<int> index = currentIndex();
    if (!index)
        return;
    if (*index > 0)
        scrollToStyle(*index - 1, true);
    updatePageControls();
}

void StyleSelectorOrderSheet::previewStyle(QPushButton *sender)
{
    if (!sender)
        return;
    const int index = sender->property("tag").toInt();
    const QList<HashedResource> images = styleImages();
    // The images are read anew, so an index stored when the cell was filled may lie outside the
    // present list.
    if (index < 0 || index >= images.size())
        return;
    // Set before the segue is performed, because prepareForSegue reads it from here.
    imageToPreview = images.at(index);
    performSegue(previewSegue(), sender);
}

void StyleSelectorOrderSheet::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier != previewSegue())
        return;
    if (auto *preview = qobject_cast<ThemeView *>(segue.destination))
        preview->setImageToShow(imageToPreview);
}

void StyleSelectorOrderSheet::rightButtonAction()
{
    showNextStyle();
}

void StyleSelectorOrderSheet::leftButtonAction()
{
    showPreviousStyle();
}

void StyleSelectorOrderSheet::doPreviewCell(QPushButton *sender)
{
    previewStyle(sender);
}

void StyleSelectorOrderSheet::dismissButtonOrderList()
{
    // Cleared first, so that leaving this page records nothing.
    StyleSingleton::shared().editingOrder.reset();
    dismiss();
}

// Sizes the items, reloads the cells and then looks for the sheet's style. The reload is explicit
// because fitItemsToCarousel reloads only when the size has changed. Without a sheet, or with a
// style that is not in the catalogue, the carousel stays where it is.
void StyleSelectorOrderSheet::viewWillAppear()
{
    ViewController::viewWillAppear();
    fitItemsToCarousel();
    collectionImage->reloadData();
    updatePageControls();
    const auto &sheet = StyleSingleton::shared().editingOrder;
    if (!sheet)
        return;
    const QList<SellingSheet::Style> styles = sortedStyles();
    for (int index = 0; index < styles.size(); ++index) {
        if (styles.at(index).id == sheet->styleIdentifier) {
            // If the carousel has no size yet this only parks the index, and fitItemsToCarousel
            // later goes there without animation.
            scrollToStyle(index, true);
            updatePageControls();
            return;
        }
    }
}

void StyleSelectorOrderSheet::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    // A scroll still under way counts as arrived: its style is the one on screen.
    if (m_scroll) {
        const int end = m_scroll->endValue().toInt();
        m_scroll->stop();
        collectionImage->horizontalScrollBar()->setValue(end);
    }
    auto &sheet = StyleSingleton::shared().editingOrder;
    // A parked index goes before the resting one: a page left before it was laid out keeps the
    // style it was due to show.
    const std::optional<int> index = m_pendingIndex ? m_pendingIndex : currentIndex();
    const QList<SellingSheet::Style> styles = sortedStyles();
    // With no sheet, which is the case after closing, or no valid index, nothing is written.
    if (sheet && index && *index < styles.size())
        sheet->styleIdentifier = styles.at(*index).id;
}
