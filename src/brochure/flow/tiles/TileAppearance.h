#pragma once

#include "model/catalogue/HashedResource.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;

// What every selectable tile shares: one colour marks a chosen element (or a priority
// product), unmarked labels are white, and pictures come through the image cache.
namespace TileAppearance {

QColor markedColour();
QColor unmarkedColour();
// Colours a label's text; a missing label is skipped.
void setLabelMarked(QLabel *label, bool marked);
// The label's text colour as set above.
QColor labelColour(const QLabel *label);
// Loads the resource into the label through the image cache; without one the label is
// left without a picture.
void showResource(QLabel *imageView, const std::optional<HashedResource> &resource);

// The frame drawn around a chosen tile (hidden until it is chosen): a 2-pixel border in
// the marked green, painted by itself. A style sheet on each of a brand row's dozen
// tiles made Qt build a style of its own for every one as the list opened.
QFrame *makeSelectionFrame(QWidget *tile);
// Stacks the selection frame, the tile's content and a button that draws nothing over
// both in the grid's one cell, and returns that button: the whole card is the tap target.
QPushButton *stackUnderTapTarget(QWidget *tile, QGridLayout *grid, QWidget *frame, QWidget *content);

// The widgets arranged in a row (a widget whose layout holds the tiles), in order.
QList<QWidget *> arrangedSubviews(const QWidget *row);
// Removes and deletes every arranged widget of the row.
void removeArrangedSubviews(QWidget *row);
// Appends a widget as the row's last arranged one.
void addArrangedSubview(QWidget *row, QWidget *view);

template <class Tile>
QList<Tile *> tilesOf(const QWidget *row)
{
    QList<Tile *> tiles;
    for (QWidget *view : arrangedSubviews(row)) {
        if (Tile *tile = qobject_cast<Tile *>(view))
            tiles.append(tile);
    }
    return tiles;
}

}
