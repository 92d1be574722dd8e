#include "promotion/PromotionScenes.h"

#include "platform/ui/Storyboard.h"
#include "promotion/picker/PromotionImagePreviewViewController.h"
#include "promotion/picker/PromotionStyleSelectorViewController.h"

// The poster promotion picker and the picture preview the order form opens.
void registerPromotionPickerScenes()
{
    Storyboard::registerScene<PromotionStyleSelectorViewController>(
        PromotionStyleSelectorViewController::storyboardName(), PromotionStyleSelectorViewController::storyboardIdentifier());
    Storyboard::registerScene<PromotionImagePreviewViewController>(
        PromotionImagePreviewViewController::storyboardName(), PromotionImagePreviewViewController::storyboardIdentifier());
}
