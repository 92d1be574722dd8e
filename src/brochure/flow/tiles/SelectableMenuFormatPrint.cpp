/*
 * Makes a print-format card act as a radio button: the delegate has to accept the choice first,
 * and then this card and its siblings in the delegate's row take their new look.
 */
#include "brochure/flow/tiles/SelectableMenuFormatPrint.h"

#include "brochure/flow/tiles/TileAppearance.h"

void SelectableMenuFormatPrint::selectMenuFormatPrint()
{
    if (!delegate || !identifier)
        return;
    if (!delegate->selectMenuFormatPrint(*identifier))
        return;
    isSelected = true;
    updateAppearance();
    for (SelectableMenuFormatPrint *sibling :
         TileAppearance::tilesOf<SelectableMenuFormatPrint>(delegate->menuFormatPrintRow())) {
        if (sibling == this || !sibling->identifier)
            continue;
        // An empty answer leaves the sibling's selection and look untouched.
        if (const auto selected = delegate->isMenuFormatPrintSelected(*sibling->identifier)) {
            sibling->isSelected = *selected;
            sibling->updateAppearance();
        }
    }
}
