/*
 * Registers the sending screen under its storyboard name and identifier, for lookup by those.
 */
#include "textile/TextileScenes.h"
#include "textile/send/TextileSendingViewController.h"
#include "platform/ui/Storyboard.h"

void registerTextileSendScenes()
{
    Storyboard::registerScene<TextileSendingViewController>(TextileScenes::storyboardName, TextileScenes::sendIdentifier);
}
