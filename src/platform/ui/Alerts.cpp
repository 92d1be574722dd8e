/*
 * Builds the app's stock alerts and hands them to the given presenter. Alerts that only need to
 * know which button was tapped go through showAlert and compare the tap's index; those needing an
 * absent title, a text field or the whole response fill an Alert themselves and call present.
 * Presenting does not block, so callbacks are captured by value and run after these functions have
 * returned. The focus helper stands apart and finds the next input by its view tag.
 */
#include "platform/ui/Alerts.h"

#include "platform/ui/ViewTags.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

// True only for the update-needed answer; an error that carries nothing but a description gives
// false.
bool Alerts::isServerResponseError(const RequestErrorInfo &error)
{
    return error.updateNeeded.has_value();
}

void Alerts::showRequestErrorAlert(AlertPresenter &presenter, QWidget *screen, QWidget *veil,
                                   const RequestErrorInfo &error, const std::optional<QStringList> &messages,
                                   bool showAlert, const QString &title, UrlOpener *opener)
{
    if (error.updateNeeded) {
        const QUrl link = error.updateNeeded->updateLink;
        // The veil can be destroyed while the alert is open or the link is opening; the QPointer
        // then turns null and both steps skip it.
        QPointer<QWidget> guardedVeil(veil);
        const bool hadVeil = veil != nullptr;
        // Kept as a plain pointer until the tap, so an opener passed in must outlive the alert.
        UrlOpener *linkOpener = opener;
        presenter.showAlert(screen, updateTitle, error.updateNeeded->errorMessage, updateCancelTitle,
                            updateActionTitle, {}, [guardedVeil, hadVeil, link, linkOpener](const AlertTap &tap) {
                                // The update button fills the destructive slot and reports index
                                // 1; the cancel button reports 0 and stops here.
                                if (tap.buttonIndex != AlertPresenter::destructiveButtonIndex)
                                    return;
                                if (hadVeil && guardedVeil)
                                    guardedVeil->show();
                                // The callback ignores its bool, so the veil is hidden whatever
                                // value it brings.
                                openWebLink(linkOpener ? *linkOpener : UrlOpener::shared(), link, [guardedVeil, hadVeil](bool) {
                                    if (hadVeil && guardedVeil)
                                        guardedVeil->hide();
                                });
                            });
        return;
    }
    // Leaves before the veil is touched, so one already showing stays up.
    if (!showAlert)
        return;
    // Messages "A" and "B" show "A"; an absent or empty list falls back to the description. A
    // first message that is itself empty is still used.
    const QString message = messages && !messages->isEmpty() ? messages->first() : error.localizedDescription;
    presenter.showAlert(screen, title, message, acceptTitle);
    // Runs as soon as the alert is handed over, without waiting for it to be closed.
    if (veil)
        veil->hide();
}

void Alerts::showOneButtonAlert(AlertPresenter &presenter, QWidget *screen, const std::optional<QString> &title,
                                const QString &message, const QString &buttonTitle, std::function<void()> onClosed)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    AlertAction button{buttonTitle, AlertActionStyle::Cancel, {}};
    // Wrapped only when there is something to call: calling an empty std::function throws, while
    // an action without a handler just closes.
    if (onClosed)
        button.handler = [onClosed = std::move(onClosed)](const AlertResponse &) { onClosed(); };
    alert.actions.append(button);
    presenter.present(screen, alert);
}

void Alerts::showAlertWithCancel(AlertPresenter &presenter, QWidget *screen, const QString &title,
                                 const QString &message, const QString &cancelTitle, std::function<void()> onCancel)
{
    // Cancel is the only button, so a null cancelTitle would leave the alert with none.
    presenter.showAlert(screen, title, message, cancelTitle, std::nullopt, {}, [onCancel](const AlertTap &tap) {
        if (tap.buttonIndex == AlertPresenter::cancelButtonIndex && onCancel)
            onCancel();
    });
}

void Alerts::showAlertWithOtherButton(AlertPresenter &presenter, QWidget *screen, const QString &title,
                                      const QString &message, const QString &cancelTitle, const QString &otherTitle,
                                      std::function<void()> onOther)
{
    // otherTitle goes in as the destructive title, so its tap reports index 1, not the 2 of a
    // first other button.
    presenter.showAlert(screen, title, message, cancelTitle, otherTitle, {}, [onOther](const AlertTap &tap) {
        if (tap.buttonIndex == AlertPresenter::destructiveButtonIndex && onOther)
            onOther();
    });
}

void Alerts::showConfirmationAlert(AlertPresenter &presenter, QWidget *screen, const QString &title,
                                   const QString &message, const QString &defaultTitle, const QString &cancelTitle,
                                   std::function<void(const AlertResponse &)> onDefault,
                                   std::function<void(const AlertResponse &)> onCancel)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    // Both handlers go in unwrapped and receive the full response; an empty one only closes. Here
    // actionIndex 0 is cancel and 1 the default.
    alert.actions.append(AlertAction{cancelTitle, AlertActionStyle::Cancel, std::move(onCancel)});
    alert.actions.append(AlertAction{defaultTitle, AlertActionStyle::Default, std::move(onDefault)});
    presenter.present(screen, alert);
}

void Alerts::showTextInputAlert(AlertPresenter &presenter, QWidget *screen, const std::optional<QString> &title,
                                const std::optional<QString> &message, const QString &acceptTitle,
                                std::function<void(const QString &)> onAccept, const QString &cancelTitle,
                                std::function<void(const AlertResponse &)> onCancel,
                                std::function<bool(const QString &)> shouldChange, std::optional<int> tag)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    AlertTextField field;
    field.tag = tag;
    field.capitalizeSentences = true;
    field.shouldChange = std::move(shouldChange);
    alert.textFields.append(field);
    // Accept comes first here, so it has actionIndex 0 and cancel 1. value(0) gives an empty
    // string if the response holds no texts, where at(0) would need an entry.
    alert.actions.append(AlertAction{acceptTitle, AlertActionStyle::Default, [onAccept](const AlertResponse &response) {
                                         if (onAccept)
                                             onAccept(response.texts.value(0));
                                     }});
    alert.actions.append(AlertAction{cancelTitle, AlertActionStyle::Cancel, std::move(onCancel)});
    presenter.present(screen, alert);
}

bool Alerts::focusNextTextField(QWidget *screen, QWidget *field)
{
    // From a field tagged 3 this looks for 4, so tags must run without gaps for the focus to
    // travel the whole form.
    QWidget *next = ViewTags::viewWithTag(screen, ViewTags::tag(field) + 1);
    const bool takesText = qobject_cast<QLineEdit *>(next) || qobject_cast<QTextEdit *>(next)
                           || qobject_cast<QPlainTextEdit *>(next);
    // setFocus has no effect on a disabled widget, so without the check the answer could be true
    // with the focus unmoved. The casts give null for a missing widget, which also ends up below.
    if (next && next != field && takesText && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (field)
        field->clearFocus();
    return false;
}
