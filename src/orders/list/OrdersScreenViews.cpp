#include "orders/list/OrdersScreenViews.h"

#include "platform/ui/ViewController.h"

#include <QWidget>

void OrdersScreenViews::setVeilHidden(bool hidden) const
{
    if (!veloView)
        return;
    veloView->setHidden(hidden);
    if (!hidden)
        veloView->raise();
}
