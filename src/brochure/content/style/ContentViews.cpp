/*
 * Loads catalogue pictures into labels and buttons through the shared image loader, and builds a
 * few ready-styled widgets and carousel arrangements. Each load passes the loader a cache key with
 * its download URL, and the key can be read back from the view or used to look in the cache
 * directly. The thumbnail cell places its two pictures by hand whenever it is resized.
 */
#include "brochure/content/style/ContentViews.h"

#include "app/kit/SharedStyle.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace ContentViews {

namespace {
ImageResource cacheResource(const HashedResource &resource)
{
    return ImageResource{resource.cacheKey, resource.downloadURL};
}
}

void loadImage(QLabel *view, const HashedResource &resource)
{
    if (!view)
        return;
    // An empty key blanks the label at once, and the call below still runs, so the loader hears of
    // the change too.
    if (resource.cacheKey.isEmpty())
        view->clear();
    ImageLoading::setImage(view, cacheResource(resource));
}

void loadImage(QAbstractButton *button, const HashedResource &resource)
{
    if (button)
        ImageLoading::setImage(button, cacheResource(resource));
}

QString requestedImageKey(const QObject *view)
{
    return ImageLoading::requestedKey(view);
}

std::optional<QImage> cachedImage(const HashedResource &resource)
{
    // A miss comes back as nullopt, so a caller can tell it from a picture that is there.
    if (resource.cacheKey.isEmpty() || !ImageCache::shared().contains(resource.cacheKey))
        return std::nullopt;
    return ImageCache::shared().image(resource.cacheKey);
}

SharedStyle::CarouselArrangement stylesCarousel()
{
    return SharedStyle::halfRing(true, 9.0 / 5.0, -0.01);
}

SharedStyle::CarouselArrangement pennantsCarousel()
{
    return SharedStyle::halfRing(true, 9.0 / 5.0, -0.001);
}

QLabel *pickerRowLabel(const QString &text)
{
    QLabel *label = SharedStyle::pickerRowLabel();
    label->setText(text);
    return label;
}

QWidget *makeGroup(QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setAttribute(Qt::WA_StyledBackground);
    group->setObjectName(QStringLiteral("contentGroup"));
    // The id selector keeps the rule to the card; without it the background and rounded corners
    // would cascade to the controls inside.
    group->setStyleSheet(QStringLiteral("#contentGroup { background-color: rgba(255, 255, 255, 18); border-radius: 8px; }"));
    return group;
}
}

ImageStyleCell::ImageStyleCell(QWidget *parent) : CollectionViewCell(parent)
{
    styleImageCellButton = new FittedPictureLabel(this);
    styleImageCellButton->setObjectName(QStringLiteral("styleImageCellButton"));
    capImageView = new FittedPictureLabel(this);
    capImageView->setObjectName(QStringLiteral("capImageView"));
    capImageView->hide();
}

void ImageStyleCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    styleImageCellButton->setGeometry(rect());
    // The mark sits in the top right corner, a quarter of the cell's width.
    const int side = qMax(12, width() / 4);
    // A cell 120 wide gets a 30 by 30 mark at x = 90; one 40 wide would give 10, so the floor of
    // 12 applies.
    capImageView->setGeometry(width() - side, 0, side, side);
    // The thumbnail fills the whole cell, so the mark has to be above it to be seen.
    capImageView->raise();
}
