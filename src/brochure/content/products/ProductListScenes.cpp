#include "brochure/content/products/BrochureProductListViewController.h"
#include "platform/ui/Storyboard.h"

// The brands-and-products screen of a brochure order, under "Brochures".
void registerBrochureProductListScenes()
{
    Storyboard::registerScene<BrochureProductListViewController>(BrochureProductListViewController::storyboardName,
                                                                 BrochureProductListViewController::sceneIdentifier);
}
