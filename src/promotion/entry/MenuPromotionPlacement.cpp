/*
 * Edits the caller's list directly: a confirmed promotion takes its old entry's place or goes to
 * the end.
 */
#include "promotion/entry/MenuPromotionPlacement.h"

#include <algorithm>

namespace MenuPromotionPlacement {

qint64 nextIdentifier(const QList<MenuPromotion> &promotions)
{
    // Starting at 0 keeps the result negative: an empty list or 5, 8 gives -1, while 5, -1, -3
    // gives -4.
    qint64 smallest = 0;
    for (const MenuPromotion &promotion : promotions)
        smallest = std::min(smallest, promotion.id);
    return smallest - 1;
}

qsizetype place(QList<MenuPromotion> &promotions, MenuPromotion promotion, bool changing)
{
    if (changing) {
        for (qsizetype index = 0; index < promotions.size(); ++index) {
            if (promotions.at(index).id == promotion.id) {
                promotions[index] = std::move(promotion);
                return index;
            }
        }
    } else {
        promotion.id = nextIdentifier(promotions);
    }
    promotions.append(std::move(promotion));
    return promotions.size() - 1;
}

}
