#include "orders/list/AllOrdersManagementViewController.h"
#include "platform/ui/Storyboard.h"

// The orders screen, opened by the home screen's "Pedidos" button and by a tapped
// notification about a synchronised order.
void registerOrdersScenes()
{
    Storyboard::registerScene<AllOrdersManagementViewController>(AllOrdersManagementViewController::storyboardName(),
                                                                 AllOrdersManagementViewController::storyboardIdentifier());
    Storyboard::registerPreparation(AllOrdersManagementViewController::storyboardName(),
                                    AllOrdersManagementViewController::storyboardIdentifier(),
                                    [] {
                                        AllOrdersManagementViewController::prepareLook();
                                        return std::shared_ptr<void>();
                                    });
}
