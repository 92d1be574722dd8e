#pragma once

#include "platform/images/ImageResource.h"

#include <QString>

class QLabel;

// Pictures of cells that scroll by: a full catalogue's thumbnails lie in the image cache
// on disk, and reading and decoding the dozen of a row on the main thread as it scrolls
// in stalls the scroll. So a picture shown before comes from a small store of ready
// pixmaps at once; any other is read and decoded from the cache on a worker, or
// downloaded when the cache lacks it, and set when it is ready. A label that asks for
// another picture (or none) meanwhile keeps the newer request: a late answer never
// replaces it. Main thread only.
//
// The store holds what about two screens of the app show (budgetBytes): the pictures in
// view are their labels' own besides, so it serves the rows scrolled back to. Pictures
// read for the store are not kept in the image cache's memory as well. A fitted picture
// label (FittedPictureLabel) gets its picture no larger than it can draw it: one window
// of pixels then holds about two screens of thumbnails.
namespace CellPictures {
void setImage(QLabel *label, const ImageResource &resource);
// The key the label last asked for, empty when none.
QString requestedKey(const QLabel *label);
// Pictures being read or downloaded for labels.
int pending();
// Drops the ready pixmaps (a test starts from pictures on disk only).
void clearReady();
// What a screen showing cell pictures calls when it closes: the ready pixmaps go, reads
// still under way reach their labels without joining the store, and once the event loop
// turns (the screen's cells gone as well) the freed pages go back to the system.
void giveBack();
// The store: how many pixmaps it holds, their bytes, and how many it may hold.
int readyCount();
qint64 readyBytes();
qint64 budgetBytes();
}
