/*
 * Shows one serving format as a picture with a label, a priority mark and a selection frame. The
 * owner sets the identifiers, the delegate and the priority products, then calls the update
 * methods, which read them. A tap asks the delegate for the opposite state, and the frame follows
 * what the delegate then reports rather than the tap itself.
 */
#include "brochure/flow/tiles/SelectableHighlightableElement.h"

#include "app/kit/CellPictures.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/SharedImages.h"
#include "brochure/flow/tiles/TileAppearance.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

SelectableHighlightableElement::SelectableHighlightableElement(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    selectedFrameView = TileAppearance::makeSelectionFrame(this);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    // The format's picture is wider than the tile: it is shown whole, scaled to fit,
    // never cropped to the tile's middle.
    imageView = new FittedPictureLabel(content);
    imageView->setFixedHeight(baseImageHeight);
    elementPicosImage = new QLabel(content);
    const QPixmap mark = SharedImages::named(QStringLiteral("picos"));
    elementPicosImage->setPixmap(mark.isNull() ? mark : mark.scaledToHeight(20, Qt::SmoothTransformation));
    elementPicosImage->hide();
    elementLabel = new QLabel(content);
    elementLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(imageView);
    column->addWidget(elementPicosImage, 0, Qt::AlignCenter);
    column->addWidget(elementLabel);

    selectButton = TileAppearance::stackUnderTapTarget(this, grid, selectedFrameView, content);
    connect(selectButton, &QPushButton::clicked, this, [this] { toggleSelection(); });
    TileAppearance::setLabelMarked(elementLabel, false);
}

// The set must be assigned beforehand; without one the tile counts as not having priority.
void SelectableHighlightableElement::updatePriorityMark(qint64 productIdentifier)
{
    const bool priority = userPriorityProducts && userPriorityProducts->contains(productIdentifier);
    TileAppearance::setLabelMarked(elementLabel, priority);
    elementPicosImage->setVisible(priority);
}

void SelectableHighlightableElement::loadImage(const std::optional<HashedResource> &resource)
{
    // These tiles scroll by a dozen a row in the brand list: their pictures are read and
    // decoded off the main thread.
    CellPictures::setImage(imageView, resource ? ImageResource{resource->cacheKey, resource->downloadURL}
                                               : ImageResource{});
}

void SelectableHighlightableElement::setImageHeightMultiplier(double multiplier)
{
    // A multiplier that is no number would make the picture vanish or explode the row.
    if (!std::isfinite(multiplier) || multiplier < 0)
        return;
    m_imageHeightMultiplier = multiplier;
    // The height is always taken from the base height, not the current one, so repeated calls do
    // not add up. A multiplier of 0.5 halves the base, and 0 is accepted and leaves the picture no
    // height.
    imageView->setFixedHeight(int(std::lround(baseImageHeight * multiplier)));
}

// A tile lacking identifiers, a delegate or an answer is shown as unselected, which clears the
// frame left by an earlier format.
void SelectableHighlightableElement::refreshSelection()
{
    std::optional<bool> answer;
    if (identifiers && delegate)
        answer = delegate->isProductFormatSelected(identifiers->productIdentifier, identifiers->brandIdentifier);
    showSelected(answer.value_or(false));
}

void SelectableHighlightableElement::toggleSelection()
{
    if (!identifiers || !delegate)
        return;
    // The copy stays valid if the delegate's work configures the cell again, which rewrites or
    // clears the identifiers.
    const Identifiers ids = *identifiers;
    if (!delegate->selectProduct(!isSelected, ids.productIdentifier, ids.brandIdentifier))
        return;
    // Without an answer the frame stays as it was, unlike in refreshSelection.
    if (const auto selected = delegate->isProductFormatSelected(ids.productIdentifier, ids.brandIdentifier))
        showSelected(*selected);
}

// The flag and the frame change together here, because the next tap requests the opposite of the
// flag.
void SelectableHighlightableElement::showSelected(bool selected)
{
    isSelected = selected;
    selectedFrameView->setVisible(selected);
}
