/*
 * Marks an orientation card chosen once its form accepts it, then has the other cards repainted.
 */
#include "brochure/flow/tiles/SelectableFormat.h"

void SelectableFormat::selectBlackboardFormat()
{
    if (!delegate || !identifier)
        return;
    if (!delegate->selectBlackboardFormat(*identifier))
        return;
    isSelected = true;
    updateAppearance();
    delegate->deselectOtherBlackboardFormats(this);
}
