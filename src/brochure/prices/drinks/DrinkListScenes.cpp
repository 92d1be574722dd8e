/*
 * Registers the drinks screen with the storyboard under its scene identifier; this has to run
 * before that scene is asked for by name.
 */
#include "brochure/prices/BrochurePricesScenes.h"

#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/drinks/BrochureDrinkListViewController.h"
#include "platform/ui/Storyboard.h"

// The other drinks of a brochure order, under "Brochures".
void registerBrochureDrinkScenes()
{
    Storyboard::registerScene<BrochureDrinkListViewController>(BrochureScenes::storyboardName,
                                                               BrochureDrinkListViewController::sceneIdentifier);
}
