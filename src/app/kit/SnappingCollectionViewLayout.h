#pragma once

#include "app/kit/CollectionView.h"

#include <optional>

// A flow layout that lets a scroll come to rest with an item's leading edge at the
// leading edge of the visible area (paging carousels of cards).
class SnappingCollectionViewLayout : public CollectionViewFlowLayout {
public:
    QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed,
                                                        const QPointF &velocity) const override;
    // The row of the item at the leading edge of the visible area; nothing when no item
    // is there or the layout serves no collection view.
    virtual std::optional<int> currentIndex() const;
};
