#pragma once

#include "app/kit/CollectionView.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/SharedViews.h"
#include "model/catalogue/HashedResource.h"

#include <QLabel>
#include <QPointer>

// A picture drawn whole inside the label, centred, keeping its proportions; unlike the
// shared fitted picture it asks its layout for the room of a plain label.
class AspectFitImageView : public FittedPictureLabel {
public:
    explicit AspectFitImageView(QWidget *parent = nullptr) : FittedPictureLabel(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMinimumSize(1, 1);
    }
    QSize sizeHint() const override { return QLabel::sizeHint(); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint(); }
};

// One brand logo of the order sheet's grid, in a rounded frame whose colour tells whether
// the order contains the brand.
class BrandLogoCell : public CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("BrandLogoCell"); }

    explicit BrandLogoCell(QWidget *parent = nullptr);

    QPointer<QLabel> imageCell;
    QPointer<RoundedUIView> borderView;

    // Loads the logo through the image cache, drawn whole inside the cell.
    void configure(const HashedResource &image);
    // No picture (a brand without a logo).
    void clearImage();
    void prepareForReuse() override { clearImage(); }
};
