/*
 * Hands the screen's veil widget to VeilView.
 */
#include "orders/list/OrdersScreenViews.h"

#include "app/kit/VeilView.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

void OrdersScreenViews::showVeil(bool shown) const
{
    // `veloView` becomes null once its widget is destroyed.
    VeilView::setShown(veloView, shown);
}
