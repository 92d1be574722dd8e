#pragma once

#include "model/brochure/MenuPromotion.h"

#include <QList>

// Where a promotion the order form confirmed goes on a brochure menu.
namespace MenuPromotionPlacement {

// The identifier of a promotion newly added on the device: one below the smallest on the
// menu (and never 0 or above), so it never repeats one still there after deletions.
qint64 nextIdentifier(const QList<MenuPromotion> &promotions);

// A new promotion (`changing` false) is appended with nextIdentifier. A changed one
// replaces, in place, the entry with its identifier; when that entry has been removed in
// the meantime it is appended, keeping its identifier. Answers the index it now has.
qsizetype place(QList<MenuPromotion> &promotions, MenuPromotion promotion, bool changing);

}
