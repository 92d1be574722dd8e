#include "brochure/flow/BrochureFlowScenes.h"

#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "platform/ui/Storyboard.h"

// The menu of a brochure order (opened by the home screen's "showBrochureSegue" and by
// the orders list) and its send section, under their class names in "Brochures".
void registerBrochureMenuScenes()
{
    Storyboard::registerScene<BrochureMenuViewController>(BrochureScenes::storyboardName,
                                                          BrochureScenes::menuIdentifier);
    Storyboard::registerScene<BrochureSendViewController>(BrochureScenes::storyboardName,
                                                          storyboardIdentifier(BrochureSection::send));
}
