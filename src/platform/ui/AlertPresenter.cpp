/*
 * Turns a title, a message and up to three kinds of button into an Alert value whose handlers all
 * lead to one tap callback, then passes it to the virtual present(). It also keeps the
 * process-wide presenter, made on first use and replaceable at run time.
 */
#include "platform/ui/AlertPresenter.h"

#include "platform/ui/WidgetAlertPresenter.h"

namespace {
std::shared_ptr<AlertPresenter> &sharedPresenter()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}
}

void AlertPresenter::showAlert(QWidget *screen, const QString &title, const QString &message,
                               const QString &cancelTitle, const std::optional<QString> &destructiveTitle,
                               const QStringList &otherTitles, TapHandler tap)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    // The index is fixed here because response.actionIndex is only a position: with a cancel
    // button, no destructive one and one other, that other sits at position 1 but reports 2.
    auto actionFor = [tap](int buttonIndex) {
        return [tap, buttonIndex](const AlertResponse &response) {
            if (tap)
                tap(AlertTap{buttonIndex, response.actionTitle, response.texts});
        };
    };
    // Only a null title drops the button; an empty, non-null one still adds it.
    if (!cancelTitle.isNull())
        alert.actions.append(AlertAction{cancelTitle, AlertActionStyle::Cancel, actionFor(cancelButtonIndex)});
    if (destructiveTitle)
        alert.actions.append(
            AlertAction{*destructiveTitle, AlertActionStyle::Destructive, actionFor(destructiveButtonIndex)});
    for (int i = 0; i < otherTitles.size(); ++i)
        alert.actions.append(
            AlertAction{otherTitles.at(i), AlertActionStyle::Default, actionFor(firstOtherButtonIndex + i)});
    present(screen, alert);
}

AlertPresenter &AlertPresenter::shared()
{
    auto &presenter = sharedPresenter();
    if (!presenter)
        presenter = std::make_shared<WidgetAlertPresenter>();
    return *presenter;
}

void AlertPresenter::installShared(std::shared_ptr<AlertPresenter> presenter)
{
    sharedPresenter() = std::move(presenter);
}
