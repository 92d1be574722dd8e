#pragma once

// The check a selling sheet passes before it is stored as a draft: Spanish sentences,
// each ending in a line break, in a fixed order; the empty text when the sheet may be
// stored.

#include "model/orders/SellingSheetOrder.h"

#include <QString>

#include <optional>

// The catalogue's limits on the sheet's texts, in characters as the user sees them.
struct SellingSheetTextLimits {
    qint64 titleLength = 0;
    qint64 subtitleLength = 0;
};

// The limits of the session's catalogue; nothing without a catalogue or without its
// selling-sheet part.
std::optional<SellingSheetTextLimits> sessionSellingSheetTextLimits();

// The sheet's problems, checked against `limits`. Without limits the two length checks
// are left out: no catalogue cannot mean that every title is too long.
QString validationErrors(const SellingSheetOrder &order, const std::optional<SellingSheetTextLimits> &limits);
// The same against the session's catalogue.
QString validationErrors(const SellingSheetOrder &order);
