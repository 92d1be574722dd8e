/*
 * Ties the two pennant controllers to the brochure storyboard, each under the identifier derived
 * from its section. A section and the controller type beside it must stay paired, since asking for
 * that identifier creates that type.
 */
#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/pennants/BrochureOrderPennantViewController.h"
#include "brochure/content/pennants/PennantBrandViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The pennant sections of a brochure order ("Banderines" and "Banderín de marca").
void registerBrochurePennantScenes()
{
    Storyboard::registerScene<BrochureOrderPennantViewController>(BrochureScenes::storyboardName,
                                                                  storyboardIdentifier(BrochureSection::orderPennant));
    Storyboard::registerScene<PennantBrandViewController>(BrochureScenes::storyboardName,
                                                          storyboardIdentifier(BrochureSection::pennantBrand));
}
