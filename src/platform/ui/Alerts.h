#pragma once

#include "platform/ui/Alert.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/UrlOpener.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// The server's "update needed" answer: its message and the link to the new version.
struct UpdateNeeded {
    QString errorMessage;
    QUrl updateLink;
};

// What the alerts need of a failed request: the error's description and, when the
// server asked for a new version of the app, that answer. The server-access layer
// turns its own error into this.
struct RequestErrorInfo {
    QString localizedDescription;
    std::optional<UpdateNeeded> updateNeeded;
};

// The alerts every screen shows in the same way, with their fixed texts. Each takes
// the presenter (and, where a link may open, the opener) so a test can read them.
namespace Alerts {
inline const QString acceptTitle = QStringLiteral("Aceptar");
inline const QString updateTitle = QStringLiteral("Atención");
inline const QString updateCancelTitle = QStringLiteral("No");
inline const QString updateActionTitle = QStringLiteral("Actualizar");

bool isServerResponseError(const RequestErrorInfo &error);

// An update-needed error always shows "Atención" with the server's message, "No" and
// "Actualizar" (which shows the veil, opens the link when it is a web link, and hides
// the veil when the opening has finished). Any other error, when `showAlert` is true,
// shows `title` with the first server message (or the error's description) and
// "Aceptar", then hides the veil; when `showAlert` is false it shows nothing.
// `opener` null means the shared one at the time of the tap.
void showRequestErrorAlert(AlertPresenter &presenter, QWidget *screen, QWidget *veil, const RequestErrorInfo &error,
                           const std::optional<QStringList> &messages, bool showAlert, const QString &title,
                           UrlOpener *opener = nullptr);

// The one-button alert: `title` (absent: none shown), `message` and only `buttonTitle`,
// a cancel button that closes it and then runs `onClosed` when given.
void showOneButtonAlert(AlertPresenter &presenter, QWidget *screen, const std::optional<QString> &title,
                        const QString &message, const QString &buttonTitle = acceptTitle,
                        std::function<void()> onClosed = {});

// Only a cancel button; `onCancel` runs when it is tapped.
void showAlertWithCancel(AlertPresenter &presenter, QWidget *screen, const QString &title, const QString &message,
                         const QString &cancelTitle, std::function<void()> onCancel);

// A cancel button that only closes, and `otherTitle` as the destructive button that
// runs `onOther` (the yes/no questions: "No" and "Sí").
void showAlertWithOtherButton(AlertPresenter &presenter, QWidget *screen, const QString &title,
                              const QString &message, const QString &cancelTitle, const QString &otherTitle,
                              std::function<void()> onOther);

// The cancel action first, then the default one (the retry offers).
void showConfirmationAlert(AlertPresenter &presenter, QWidget *screen, const QString &title, const QString &message,
                           const QString &defaultTitle, const QString &cancelTitle,
                           std::function<void(const AlertResponse &)> onDefault,
                           std::function<void(const AlertResponse &)> onCancel);

// One empty text field (capitalised by sentences, tagged when `tag` is given, edits
// filtered by `shouldChange` when given); accept hands over the typed text (empty when
// nothing was typed), cancel runs `onCancel` when given, else only closes.
void showTextInputAlert(AlertPresenter &presenter, QWidget *screen, const std::optional<QString> &title,
                        const std::optional<QString> &message, const QString &acceptTitle,
                        std::function<void(const QString &)> onAccept, const QString &cancelTitle,
                        std::function<void(const AlertResponse &)> onCancel = {},
                        std::function<bool(const QString &)> shouldChange = {}, std::optional<int> tag = {});

// Moves the focus from `field` to the text input tagged one more inside `screen`;
// when there is none (or it takes no text, or no focus) `field` loses the focus and
// the answer is false.
bool focusNextTextField(QWidget *screen, QWidget *field);
}
