#include "orders/OrdersScenes.h"

#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/LocalOrderRows.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderDiskManager.h"

#include <utility>

// The orders screen, opened by the home screen's "Pedidos" button and by a tapped
// notification about a synchronised order.
void registerOrdersScenes()
{
    Storyboard::registerScene<AllOrdersManagementViewController>(Storyboard::mainName(),
                                                                 AllOrdersManagementViewController::storyboardIdentifier());
    Storyboard::registerPreparation(Storyboard::mainName(),
                                    AllOrdersManagementViewController::storyboardIdentifier(),
                                    [] {
                                        // The fonts, once measured, stay measured.
                                        static bool looked = false;
                                        if (!std::exchange(looked, true))
                                            AllOrdersManagementViewController::prepareLook();
                                        return std::shared_ptr<void>(
                                            LocalOrderRowsRead::startAhead(OrderDiskManager::shared()));
                                    });
}
