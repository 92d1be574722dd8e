/*
 * Maps two view controller classes to identifiers in the brochure storyboard, so it must run
 * before either scene is requested.
 */
#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/BrochureStyleSelectorViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The style step (behind "Papel" and "Digital") and the picture preview it zooms into.
void registerBrochureStyleScenes()
{
    Storyboard::registerScene<BrochureStyleSelectorViewController>(BrochureScenes::storyboardName,
                                                                   storyboardIdentifier(BrochureSection::style));
    // The preview goes under a literal identifier, not one derived from a BrochureSection, so a
    // request for it must match this string.
    Storyboard::registerScene<BrochureImagePreviewViewController>(BrochureScenes::storyboardName,
                                                                  QStringLiteral("BrochureImagePreviewViewController"));
}
