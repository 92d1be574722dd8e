/*
 * Registers the products view controller with the storyboard under the textile scene name and the
 * product list identifier.
 */
#include "textile/TextileScenes.h"
#include "textile/products/TextileProductsViewController.h"
#include "platform/ui/Storyboard.h"

void registerTextileProductsScenes()
{
    Storyboard::registerScene<TextileProductsViewController>(TextileScenes::storyboardName,
                                                             TextileScenes::productListIdentifier);
}
