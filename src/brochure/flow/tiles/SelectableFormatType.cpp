/*
 * Selects a format-type card once its form accepts it, then repaints the siblings in its row from
 * the form's answers.
 */
#include "brochure/flow/tiles/SelectableFormatType.h"

#include "brochure/flow/tiles/TileAppearance.h"

#include <QPointer>

void SelectableFormatType::selectBlackboardFormatType()
{
    if (!delegate || !identifier)
        return;
    SelectFormatTypeDelegate *form = delegate;
    if (!form->selectBlackboardFormatType(*identifier))
        return;
    isSelected = true;
    updateAppearance();
    for (SelectableFormatType *sibling : TileAppearance::tilesOf<SelectableFormatType>(form->blackboardFormatTypeRow())) {
        // A sibling without an identifier cannot be asked about and keeps its look, as does one
        // without an answer.
        if (sibling == this || !sibling->identifier)
            continue;
        if (const auto selected = form->isBlackboardFormatTypeSelected(*sibling->identifier)) {
            sibling->isSelected = *selected;
            sibling->updateAppearance();
        }
    }
}
