/*
 * Adjusts a scroll's proposed resting offset so that the nearest item's leading edge meets the
 * visible leading edge, and reports which row sits at that edge. Both methods work along
 * scrollDirection and read the collection view's offset, insets and bounds afresh, so nothing is
 * stored between calls.
 */
#include "app/kit/SnappingCollectionViewLayout.h"

#include <cmath>
#include <limits>

QPointF SnappingCollectionViewLayout::targetContentOffsetForProposedContentOffset(const QPointF &proposed,
                                                                                  const QPointF &velocity) const
{
    const CollectionView *view = collectionView();
    if (!view)
        return CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed, velocity);
    const bool horizontal = scrollDirection == ScrollDirection::horizontal;
    const QMarginsF inset = view->contentInset;
    const QSizeF bounds = view->boundsSize();
    const QRectF searchRect = horizontal ? QRectF(QPointF(proposed.x(), 0), bounds)
                                         : QRectF(QPointF(0, proposed.y()), bounds);
    // Content insets move the visible leading edge, so distances count from there. A proposed x of
    // 290 with a left inset of 10 gives 300; an item at 320 is then 20 away and the scroll rests
    // at 310.
    const qreal reference = horizontal ? proposed.x() + inset.left() : proposed.y() + inset.top();

    std::optional<qreal> adjustment;
    for (const CollectionViewLayoutAttributes &attributes : layoutAttributesForElementsInRect(searchRect)) {
        const qreal candidate = (horizontal ? attributes.frame.x() : attributes.frame.y()) - reference;
        // Compared in single precision; the first of equal distances wins.
        if (!adjustment || std::fabs(float(candidate)) < std::fabs(float(*adjustment)))
            adjustment = candidate;
    }
    if (!adjustment)
        return proposed;
    return horizontal ? QPointF(proposed.x() + *adjustment, proposed.y())
                      : QPointF(proposed.x(), proposed.y() + *adjustment);
}

std::optional<int> SnappingCollectionViewLayout::currentIndex() const
{
    const CollectionView *view = collectionView();
    if (!view)
        return std::nullopt;
    const QPointF offset = view->contentOffset();
    const QPointF centre = view->center();
    // The section inset carries the probe past the margin before the first item, which an
    // unscrolled view would otherwise hit.
    const QPointF probe = scrollDirection == ScrollDirection::horizontal
                              ? QPointF(sectionInset.left() + offset.x(), sectionInset.top() + centre.y())
                              : QPointF(centre.x() + sectionInset.left(), sectionInset.top() + offset.y());
    const std::optional<IndexPath> path = view->indexPathForItemAtPoint(probe);
    if (!path)
        return std::nullopt;
    return path->row;
}
