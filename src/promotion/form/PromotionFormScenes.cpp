#include "promotion/PromotionScenes.h"

#include "promotion/form/PromotionViewController.h"
#include "platform/ui/Storyboard.h"

// The promotion form, under its storyboard name and identifier.
void registerPromotionFormScenes()
{
    Storyboard::registerScene<PromotionViewController>(Storyboard::mainName(),
                                                       PromotionViewController::storyboardIdentifier());
}
