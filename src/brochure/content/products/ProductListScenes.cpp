#include "brochure/content/BrochureContentScenes.h"

#include "brochure/content/products/BrochureProductListViewController.h"
#include "platform/ui/Storyboard.h"

// The brands-and-products screen of a brochure order, under "Brochures", and its list of
// brands, which it can build before it opens.
void registerBrochureProductListScenes()
{
    Storyboard::registerScene<BrochureProductListViewController>(BrochureProductListViewController::storyboardName,
                                                                 BrochureProductListViewController::sceneIdentifier);
    Storyboard::registerPreparation(BrochureProductListViewController::storyboardName,
                                    BrochureProductListViewController::sceneIdentifier,
                                    [] { return BrochureProductListViewController::prepareBrandList(); });
}
