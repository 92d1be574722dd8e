/*
 * Registers the order-sheet controller with the storyboard under its own scene identifier, so the
 * function has to run before that scene is looked up by name.
 */
#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/ordersheet/BrochureOrderSheetViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The order-sheet screen of a brochure order, under "Brochures".
void registerBrochureOrderSheetScenes()
{
    Storyboard::registerScene<BrochureOrderSheetViewController>(BrochureScenes::storyboardName,
                                                                BrochureOrderSheetViewController::sceneIdentifier);
}
