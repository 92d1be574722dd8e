/*
 * Shows one picture inside a rounded frame. Both widgets share a single grid position, the picture
 * added last so that it lies over the frame, and the frame's colour is left to the cell's user.
 */
#include "brochure/content/ordersheet/BrandLogoCell.h"

#include "platform/images/ImageDownloader.h"

#include <QGridLayout>

BrandLogoCell::BrandLogoCell(QWidget *parent) : CollectionViewCell(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    borderView = new RoundedUIView(this);
    borderView->setObjectName(QStringLiteral("borderView"));
    ViewBorder::setBorderWidth(borderView, 2.0);
    imageCell = new AspectFitImageView(this);
    imageCell->setObjectName(QStringLiteral("imageCell"));
    imageCell->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(borderView, 0, 0);
    grid->addWidget(imageCell, 0, 0);
}

void BrandLogoCell::configure(const HashedResource &image)
{
    // Cleared first, so a reused cell does not keep the previous logo while the new one loads.
    imageCell->clear();
    ImageLoading::setImage(imageCell, ImageResource{image.cacheKey, image.downloadURL});
}

void BrandLogoCell::clearImage()
{
    imageCell->clear();
    // Also drops an answer still on its way for the picture the cell showed before.
    ImageLoading::setImage(imageCell, ImageResource{});
}
