#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/products/BrochureProductListViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/Storyboard.h"

// The brands-and-products screen of a brochure order, under "Brochures", and its list of
// brands, which it can build before it opens.
void registerBrochureProductListScenes()
{
    Storyboard::registerScene<BrochureProductListViewController>(BrochureScenes::storyboardName,
                                                                 BrochureProductListViewController::sceneIdentifier);
    Storyboard::registerPreparation(BrochureScenes::storyboardName,
                                    BrochureProductListViewController::sceneIdentifier,
                                    [] { return BrochureProductListViewController::prepareBrandList(); });
}
