/*
 * Registers the selling-sheet editor, its pages and the module editor as scenes of the main
 * storyboard. Each class supplies the identifier it is registered under, so a change of that
 * identifier needs no edit here.
 */
#include "sellingsheet/SellingSheetScenes.h"

#include "sellingsheet/editor/DataViewController.h"
#include "sellingsheet/editor/ModifySingleModuleViewController.h"
#include "sellingsheet/editor/ModulesManagementController.h"
#include "sellingsheet/editor/OrderSheetFatherController.h"
#include "sellingsheet/editor/StyleSelectorOrderSheet.h"

#include "platform/ui/Storyboard.h"

// The selling-sheet editor, its three pages and the module editor.
void registerSellingSheetEditorScenes()
{
    // Every scene below goes under this one name. StyleSelectorOrderSheet uses the same
    // Storyboard::mainName() for its preview segue.
    const QString storyboard = Storyboard::mainName();
    Storyboard::registerScene<OrderSheetFatherController>(storyboard, OrderSheetFatherController::storyboardIdentifier());
    Storyboard::registerScene<StyleSelectorOrderSheet>(storyboard, StyleSelectorOrderSheet::storyboardIdentifier());
    Storyboard::registerScene<DataViewController>(storyboard, DataViewController::storyboardIdentifier());
    Storyboard::registerScene<ModulesManagementController>(storyboard, ModulesManagementController::storyboardIdentifier());
    Storyboard::registerScene<ModifySingleModuleViewController>(storyboard,
                                                                ModifySingleModuleViewController::storyboardIdentifier());
}
