#include "orders/list/OrdersScreenViews.h"

#include "app/shared/VeilView.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

void OrdersScreenViews::showVeil(bool shown) const
{
    VeilView::setShown(veloView, shown);
}
