/*
 * Ties the configuration screen's class to the brochure storyboard's name and the screen's own
 * identifier, so the call has to come before that screen is asked for.
 */
#include "brochure/flow/BrochureFlowScenes.h"

#include "brochure/flow/configuration/BrochureConfigurationViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The configuration screen of a brochure order, under "Brochures".
void registerBrochureConfigurationScenes()
{
    Storyboard::registerScene<BrochureConfigurationViewController>(BrochureScenes::storyboardName,
                                                                   BrochureConfigurationViewController::sceneIdentifier);
}
