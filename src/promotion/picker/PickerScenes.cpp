#include "promotion/PromotionScenes.h"

#include "platform/ui/Storyboard.h"
#include "promotion/picker/PromotionImagePreviewViewController.h"
#include "promotion/picker/PromotionStyleSelectorViewController.h"

// The poster promotion picker and the picture preview the order form opens.
void registerPromotionPickerScenes()
{
    Storyboard::registerScene<PromotionStyleSelectorViewController>(
        Storyboard::mainName(), PromotionStyleSelectorViewController::storyboardIdentifier());
    Storyboard::registerScene<PromotionImagePreviewViewController>(
        Storyboard::mainName(), PromotionImagePreviewViewController::storyboardIdentifier());
}
