/*
 * Registers the configuration screen under its storyboard name and identifier, the pair by which
 * it is looked up.
 */
#include "textile/TextileScenes.h"
#include "textile/configuration/TextileConfigurationViewController.h"
#include "platform/ui/Storyboard.h"

void registerTextileConfigurationScenes()
{
    Storyboard::registerScene<TextileConfigurationViewController>(TextileScenes::storyboardName,
                                                                  TextileScenes::configurationIdentifier);
}
