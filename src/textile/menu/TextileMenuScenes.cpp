#include "textile/TextileScenes.h"
#include "textile/menu/TextileMenuViewController.h"
#include "platform/ui/Storyboard.h"

// The textile section menu, presented by the home screen's "showTextileSegue".
void registerTextileMenuScenes()
{
    Storyboard::registerScene<TextileMenuViewController>(Storyboard::mainName(), TextileScenes::menuIdentifier);
}
