#include "sellingsheet/SellingSheetScenes.h"

#include "sellingsheet/list/SellingSheetOrderListManagerViewController.h"

#include "platform/ui/Storyboard.h"

// The selling-sheet list, where the home screen's selling-sheet button leads.
void registerSellingSheetListScenes()
{
    Storyboard::registerScene<SellingSheetOrderListManagerViewController>(
        Storyboard::mainName(), SellingSheetOrderListManagerViewController::storyboardIdentifier());
}
