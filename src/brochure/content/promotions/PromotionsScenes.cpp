#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/promotions/BrochurePromotionViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The promotions section of a brochure order ("Promociones"), under "Brochures".
void registerBrochurePromotionScenes()
{
    Storyboard::registerScene<BrochurePromotionViewController>(BrochureScenes::storyboardName,
                                                               storyboardIdentifier(BrochureSection::promotion));
}
