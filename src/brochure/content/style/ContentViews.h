#pragma once

#include "app/kit/FittedPictureLabel.h"
#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "app/kit/SharedStyle.h"
#include "model/catalogue/HashedResource.h"

#include <QLabel>
#include <QPointer>

class QAbstractButton;

// Small pieces the style step and the pennant screens share.
namespace ContentViews {

// Loads a catalogue picture through the image cache (no placeholder); an empty resource
// clears the view and drops a picture still on its way.
void loadImage(QLabel *view, const HashedResource &resource);
void loadImage(QAbstractButton *button, const HashedResource &resource);
// The key a view last asked the image cache for (tests read it).
QString requestedImageKey(const QObject *view);
// The picture the cache already holds for `resource`, without downloading.
std::optional<QImage> cachedImage(const HashedResource &resource);

// The carousels of these screens: three styles on half a ring, wrapping round, further
// apart than the ring's default; the pennants' drawn with less depth than the style step's.
SharedStyle::CarouselArrangement stylesCarousel();
SharedStyle::CarouselArrangement pennantsCarousel();

// A picker row label (the app's picker look) showing `text`.
QLabel *pickerRowLabel(const QString &text);

// A dark card to hold a group of controls.
QWidget *makeGroup(QWidget *parent);
}

// The thumbnail of one style in a strip.
class ImageStyleCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit ImageStyleCell(QWidget *parent = nullptr);
    QPointer<QLabel> styleImageCellButton;
    QPointer<QLabel> capImageView;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
