/*
 * Shows a form with one comment field and sends its text to the server as a claim about the order
 * in orderId. Whoever opens the screen has to set orderId and customerName before it appears,
 * since the title is built from them at that moment. sendClaim raises the veil and a flag that
 * holds back a second request; both are taken back in either answer. Success leads to the orders
 * list through the alert's button, while failure stays on the form with the comment kept.
 */
#include "orders/aftersales/ClaimOrderViewController.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClaimOrderViewController::ClaimOrderViewController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    // The whole form hangs under one content widget, which is also what the veil is installed
    // with.
    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(48, 32, 48, 32);
    titleLabel = new QLabel(content);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setWordWrap(true);
    SharedStyle::heading(titleLabel);
    backButton = new QPushButton(QStringLiteral("Volver"), content);
    SharedStyle::backButton(backButton);
    backButton->setObjectName(QStringLiteral("backButton"));
    auto *top = new QHBoxLayout;
    top->addWidget(titleLabel, 1);
    top->addWidget(backButton, 0, Qt::AlignTop);
    page->addLayout(top);
    commentText = new RoundedUITextView(content);
    commentText->setObjectName(QStringLiteral("commentText"));
    commentText->setPlaceholderText(QStringLiteral("Describa el problema del pedido"));
    page->addWidget(commentText, 1);
    sendClaimButton = new RoundedUIButton(QStringLiteral("Enviar reclamación"), content);
    SharedStyle::primaryButton(sendClaimButton);
    sendClaimButton->setObjectName(QStringLiteral("sendClaimButton"));
    page->addWidget(sendClaimButton, 0, Qt::AlignHCenter);
    veloView = VeilView::install(this, content);
    // Goes through a lambda because sendClaim is virtual and takes no arguments, while clicked
    // carries a checked state.
    connect(sendClaimButton, &QPushButton::clicked, this, [this] { sendClaim(); });
    // Leaving without a claim goes back the same way as after one.
    connect(backButton, &QPushButton::clicked, this, [this] { performSegue(allOrdersSegue(), this); });
}

// Runs at each appearance and not only once, so the form starts anew: title from the present
// order, comment empty.
void ClaimOrderViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // For order 512 of "Centro" the title ends in "512 - Centro". With an empty name the dash
    // still stands at the end.
    titleLabel->setText(QStringLiteral("Nueva reclamación sobre el pedido ") + QString::number(orderId)
                        + QStringLiteral(" - ") + customerName);
    commentText->setPlainText(QString());
}

void ClaimOrderViewController::showVeil(bool shown)
{
    VeilView::setShown(veloView, shown);
}

// Order of steps: a running request ends the call, an empty comment is refused with an alert, and
// only then do the veil and the flag go up. The two early exits therefore have nothing to undo.
void ClaimOrderViewController::sendClaim()
{
    if (m_requestInFlight)
        return;
    // Not trimmed: a comment of blanks is a comment.
    const QString comment = commentText->toPlainText();
    if (comment.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atencion"),
                                   QStringLiteral("Has de informar de un comentario."), QStringLiteral("Ok"));
        return;
    }
    showVeil(true);
    // Set before the request is made, so the flag is already up whenever the answer arrives. Both
    // callbacks clear it; a path that forgot to would leave the button dead for as long as this
    // screen object lives.
    m_requestInFlight = true;
    QPointer<ClaimOrderViewController> self(this);
    NetworkManager::shared().claimOrder(
        orderId, comment,
        [self](const MessageResponse &answer) {
            if (!self)
                return;
            self->m_requestInFlight = false;
            self->showVeil(false);
            // Only success empties the field. After a failure the text stays, so the person can
            // send it again without typing it anew.
            self->commentText->setPlainText(QString());
            // Built by hand because its only button has to leave the screen. The segue waits for
            // the tap, so the server's message can be read first.
            Alert alert;
            alert.message = answer.msg;
            alert.actions.append(AlertAction{QStringLiteral("Continuar"), AlertActionStyle::Default,
                                             [self](const AlertResponse &) {
                                                 if (self)
                                                     self->performSegue(allOrdersSegue(), self);
                                             }});
            AlertPresenter::shared().present(self, alert);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            // Cleared before any alert is shown, so that the form accepts a new attempt once the
            // alert is closed.
            self->m_requestInFlight = false;
            // Hidden first in every case: "No" on the update alert must leave the form usable.
            self->showVeil(false);
            const RequestErrorInfo info = requestErrorInfo(error);
            if (Alerts::isServerResponseError(info)) {
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            // Every other failure ends here. Several messages are shown one per line; without
            // messages the alert has only its title.
            Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Atención."),
                                       messages.value_or(QStringList()).join(QLatin1Char('\n')),
                                       QStringLiteral("Cancelar"));
        });
}
