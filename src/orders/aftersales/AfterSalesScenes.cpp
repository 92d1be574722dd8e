#include "orders/OrdersScenes.h"

#include "orders/aftersales/ClaimOrderViewController.h"

#include "platform/ui/Storyboard.h"

// The claim about a sent order, opened from its row of the orders screen.
void registerAfterSalesScenes()
{
    Storyboard::registerScene<ClaimOrderViewController>(Storyboard::mainName(),
                                                        ClaimOrderViewController::storyboardIdentifier());
}
