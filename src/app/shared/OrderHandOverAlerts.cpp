#include "app/shared/OrderHandOverAlerts.h"

#include "app/shared/EditFilters.h"
#include "app/shared/RequestErrors.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

void OrderHandOverAlerts::showMessage(const QString &title, const QString &message)
{
    Alerts::showOneButtonAlert(AlertPresenter::shared(), m_screen, title, message);
}

void OrderHandOverAlerts::askQuestion(const QString &title, const QString &message, const QString &cancelTitle,
                                      const QString &otherTitle, std::function<void()> onOther)
{
    Alerts::showAlertWithOtherButton(AlertPresenter::shared(), m_screen, title, message, cancelTitle, otherTitle,
                                     std::move(onOther));
}

void OrderHandOverAlerts::askDraftName(std::function<void(const QString &name)> onName)
{
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), m_screen, QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
        QStringLiteral("Guardar"), std::move(onName), QStringLiteral("Cancelar"), {},
        [alphanumeric = EditFilters::alphanumericCheck()](const QString &text) {
            return alphanumeric(text) && text.toUtf8().size() <= OrderDiskManager::maximumNameLength;
        });
}

void OrderHandOverAlerts::showRequestFailure(const NetworkError &error, const std::optional<QStringList> &messages,
                                             const QString &title)
{
    Alerts::showRequestErrorAlert(AlertPresenter::shared(), m_screen, failureVeil(), requestErrorInfo(error), messages,
                                  true, title);
}
