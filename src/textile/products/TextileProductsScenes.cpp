#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/products/TextileProductsViewController.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "platform/ui/Storyboard.h"

void registerTextileProductsScenes()
{
    Storyboard::registerScene<TextileProductsViewController>(TextileScenes::storyboardName,
                                                             TextileScenes::productListIdentifier);
}

// A saved textile order opened from the orders list becomes the order in progress: a
// fresh editing state holding it, so nothing of the order left behind mixes in.
void installTextileOrderEditing()
{
    AllOrdersManagementViewController::setTextileOrderLoader([](const SaveTextileOrder &order) {
        TextileIntermediateData::replaceSharedWithFresh()->loadOrder(order);
    });
}
