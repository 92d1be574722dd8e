#pragma once

#include "orders/list/SavedOrderRow.h"

#include <QList>

class OrderDiskManager;

// The rows of the order files on the device: brochure drafts, brochure outbox, textile
// drafts, textile outbox, each folder in the store's order, then all of them newest
// first. A file that does not read or decode is left out without a word; the others
// are listed as usual.
QList<SavedOrderRow> listLocalOrderRows(const OrderDiskManager &disk);
