#pragma once

#include "handover/OrderHandOver.h"

#include <QPointer>
#include <QWidget>

// What every send screen shows of its order's hand-over in the same way, through the
// shared alert presenter: the one-button messages, the questions, the "Guardar como"
// prompt, the request-failure alert and the placed order's page in the browser. The
// screen that derives shows the rest (its veil, the placed order, the preview).
class OrderHandOverAlerts : public OrderHandOverDisplay {
public:
    void showAlert(const OrderAlert &alert) override;
    void askQuestion(const QString &title, const QString &message, const QString &cancelTitle,
                     const QString &otherTitle, std::function<void()> onOther,
                     std::function<void()> onCancel = {}) override;
    void offerAction(const QString &title, const QString &message, const QString &actionTitle,
                     const QString &cancelTitle, std::function<void()> onAction) override;
    // The name becomes a file name: only letters a-z and A-Z, digits and blanks, no
    // longer than the order store takes.
    void askDraftName(std::function<void(const QString &name)> onName) override;
    void showRequestFailure(const NetworkError &error, const std::optional<QStringList> &messages,
                            const QString &title) override;
    void openPlacedOrder(const QUrl &orderURL) override;

protected:
    explicit OrderHandOverAlerts(QWidget *screen) : m_screen(screen) {}
    // The veil that the request-failure alert hides (and shows while an update link
    // opens); none by default.
    virtual QWidget *failureVeil() const { return nullptr; }

private:
    QPointer<QWidget> m_screen;
};
