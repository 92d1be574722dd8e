/*
 * Builds the cell around one label that a margin-free layout stretches to the cell's edges,
 * scaling its pixmap without keeping proportions.
 */
#include "app/kit/CellImageCarousel.h"

#include <QPalette>
#include <QVBoxLayout>

CellImageCarousel::CellImageCarousel(QWidget *parent) : CollectionViewCell(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imageView = new QLabel(this);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setAlignment(Qt::AlignCenter);
    imageView->setScaledContents(true);
    layout->addWidget(imageView);
}
