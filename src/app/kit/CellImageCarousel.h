#pragma once

#include "app/kit/CollectionView.h"

#include <QLabel>
#include <QPointer>

// A collection cell that shows one picture, filling the cell. The poster promotion grid
// registers it as "collectionViewCell", the textile cart strip as "ImageCollectionViewCell";
// the cell has no behaviour of its own, its users set the picture (and the picture's tag).
class CellImageCarousel : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CellImageCarousel(QWidget *parent = nullptr);
    QPointer<QLabel> imageView;
};
