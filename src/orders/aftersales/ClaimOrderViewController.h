#pragma once

#include "app/launch/FormKeyboardViewController.h"

#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class RoundedUIButton;
class RoundedUITextView;

// A claim about one sent brochure order: a free comment sent with the order's number.
// After the server has taken it, its message shows and "Continuar" goes back to the
// orders list.
class ClaimOrderViewController : public FormKeyboardViewController {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("ClaimOrderViewController"); }
    static QString allOrdersSegue() { return QStringLiteral("allOrdersSegueIdentifier"); }

    explicit ClaimOrderViewController(QWidget *parent = nullptr);

    QPointer<QLabel> titleLabel;
    QPointer<RoundedUITextView> commentText;
    QPointer<RoundedUIButton> sendClaimButton;
    QPointer<QPushButton> backButton;
    QPointer<QWidget> veloView;
    qint64 orderId = 0;
    QString customerName;

    virtual void sendClaim();

protected:
    void viewWillAppear() override;

private:
    void showVeil(bool shown);

    // A claim is on its way: a second tap sends nothing until it answers.
    bool m_requestInFlight = false;
};
