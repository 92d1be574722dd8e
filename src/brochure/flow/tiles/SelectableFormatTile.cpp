/*
 * Builds a card with a picture and two text lines under one tap target, and paints it from
 * isSelected. Nothing here watches the fields, so updateAppearance must be called after the
 * selection or a picture changes.
 */
#include "brochure/flow/tiles/SelectableFormatTile.h"

#include "brochure/flow/tiles/TileAppearance.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SelectableFormatTile::SelectableFormatTile(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    selectedFrameView = TileAppearance::makeSelectionFrame(this);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    imageView = new QLabel(content);
    imageView->setAlignment(Qt::AlignCenter);
    imageView->setMinimumSize(80, 80);
    elementFirstLabel = new QLabel(content);
    elementFirstLabel->setAlignment(Qt::AlignCenter);
    elementSecondLabel = new QLabel(content);
    elementSecondLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(imageView);
    column->addWidget(elementFirstLabel);
    column->addWidget(elementSecondLabel);

    selectButton = TileAppearance::stackUnderTapTarget(this, grid, selectedFrameView, content);
    // The virtual call is made at the click, not during construction, so it reaches the subclass's
    // override.
    connect(selectButton, &QPushButton::clicked, this, [this] { selectElementAction(); });

    // The labels start unmarked to match isSelected; the pictures wait for the first
    // updateAppearance, as they are not known yet.
    TileAppearance::setLabelMarked(elementFirstLabel, false);
    TileAppearance::setLabelMarked(elementSecondLabel, false);
}

void SelectableFormatTile::updateAppearance()
{
    if (selectedFrameView)
        selectedFrameView->setVisible(isSelected);
    TileAppearance::showResource(imageView, isSelected ? imageSelected : imageUnselected);
    TileAppearance::setLabelMarked(elementFirstLabel, isSelected);
    TileAppearance::setLabelMarked(elementSecondLabel, isSelected);
}
