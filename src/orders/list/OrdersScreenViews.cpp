#include "orders/list/OrdersScreenViews.h"

#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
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

void OrdersScreenViews::showSimpleAlert(const QString &title, const QString &message,
                                        std::function<void()> onClosed) const
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    alert.actions.append(AlertAction{Alerts::acceptTitle, AlertActionStyle::Cancel,
                                     [onClosed = std::move(onClosed)](const AlertResponse &) {
                                         if (onClosed)
                                             onClosed();
                                     }});
    AlertPresenter::shared().present(screen, alert);
}
