/*
 * Turns the requests of an order's hand-over into alerts on one screen, and opens the placed
 * order's page through the shared URL opener. Most requests go to a ready-made helper in Alerts; a
 * question that must also report its refusal talks to the presenter directly. Answers come back
 * later through the callbacks passed in, which are moved into the alert's own handlers.
 */
#include "app/shared/OrderHandOverAlerts.h"

#include "app/kit/EditFilters.h"
#include "app/shared/RequestErrors.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"

void OrderHandOverAlerts::showAlert(const OrderAlert &alert)
{
    Alerts::showOneButtonAlert(AlertPresenter::shared(), m_screen, alert.title, alert.message, alert.button,
                               alert.then);
}

void OrderHandOverAlerts::askQuestion(const QString &title, const QString &message, const QString &cancelTitle,
                                      const QString &otherTitle, std::function<void()> onOther,
                                      std::function<void()> onCancel)
{
    // The helper used here takes no refusal handler, so it serves only when the caller gave none.
    if (!onCancel) {
        Alerts::showAlertWithOtherButton(AlertPresenter::shared(), m_screen, title, message, cancelTitle, otherTitle,
                                         std::move(onOther));
        return;
    }
    AlertPresenter::shared().showAlert(m_screen, title, message, cancelTitle, otherTitle, {},
                                       [onOther = std::move(onOther), onCancel = std::move(onCancel)](const AlertTap &tap) {
                                           // Only the button in the destructive position, which
                                           // carries otherTitle, counts as acceptance; every other
                                           // tap is reported as a cancel. onCancel is called
                                           // without a check because an empty one has already
                                           // returned above, while onOther may be empty.
                                           if (tap.buttonIndex == AlertPresenter::destructiveButtonIndex) {
                                               if (onOther)
                                                   onOther();
                                           } else {
                                               onCancel();
                                           }
                                       });
}

void OrderHandOverAlerts::offerAction(const QString &title, const QString &message, const QString &actionTitle,
                                      const QString &cancelTitle, std::function<void()> onAction)
{
    Alerts::showConfirmationAlert(AlertPresenter::shared(), m_screen, title, message, actionTitle, cancelTitle,
                                  [onAction = std::move(onAction)](const AlertResponse &) {
                                      // The response carries nothing needed here, and a caller may
                                      // pass an empty action.
                                      if (onAction)
                                          onAction();
                                  },
                                  {});
}

void OrderHandOverAlerts::askDraftName(std::function<void(const QString &name)> onName)
{
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), m_screen, QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
        QStringLiteral("Guardar"), std::move(onName), QStringLiteral("Cancelar"), {},
        [alphanumeric = EditFilters::alphanumericCheck()](const QString &text) {
            // Both conditions must hold for a name to pass. The length is counted in UTF-8 bytes,
            // not in characters, so a letter such as ñ would count as two.
            return alphanumeric(text) && text.toUtf8().size() <= OrderDiskManager::maximumNameLength;
        });
}

void OrderHandOverAlerts::showRequestFailure(const NetworkError &error, const std::optional<QStringList> &messages,
                                             const QString &title)
{
    // The veil is asked for at each failure, so a deriving screen can return a different one over
    // time, or null for none. requestErrorInfo first reduces the error to what the alert needs.
    Alerts::showRequestErrorAlert(AlertPresenter::shared(), m_screen, failureVeil(), requestErrorInfo(error), messages,
                                  true, title);
}

void OrderHandOverAlerts::openPlacedOrder(const QUrl &orderURL)
{
    openWebLink(UrlOpener::shared(), orderURL);
}
