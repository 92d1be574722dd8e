#include "orders/OrdersScenes.h"

#include "orders/aftersales/DemandBrandQrController.h"

#include "platform/ui/Storyboard.h"

// The QR re-print demand of a sent order, opened from its row of the orders screen.
void registerDemandQrScenes()
{
    Storyboard::registerScene<DemandBrandQrController>(Storyboard::mainName(),
                                                       DemandBrandQrController::storyboardIdentifier());
}
