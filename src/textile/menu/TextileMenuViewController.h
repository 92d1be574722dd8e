#pragma once

#include "app/launch/FormKeyboardViewController.h"

#include <QList>
#include <QPointer>

class QPushButton;

// The frame of a textile order: a row of section buttons (the reset, the customer form,
// the garments and the cart) and the one section screen embedded below them. A new
// screen is made on every switch; the order itself lives in the shared textile editing
// state, which only the reset replaces.
class TextileMenuViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TextileMenuViewController(QWidget *parent = nullptr);
    ~TextileMenuViewController() override;

    // The roles of the menu buttons, by their position in ascending tag order.
    enum ButtonPosition { resetPosition = 0, configurationPosition, productListPosition, sendPosition, buttonCount };
    enum class Section { configuration, productList, send };

    QPointer<QWidget> containerView;
    QPointer<QPushButton> closeButton;

    // Sorted by ascending tag (stable) on every assignment.
    void setMenuButtons(QList<QPushButton *> buttons);
    const QList<QPointer<QPushButton>> &menuButtons() const { return m_menuButtons; }
    QPushButton *menuButton(int position) const;

    ViewController *activeViewController() const { return m_activeViewController; }
    void setActiveViewController(ViewController *screen);

    virtual void buttonPushedAction(QPushButton *sender);
    virtual void showSection(Section section);
    void closeSceneAction();

    static QString storyboardIdentifier(Section section);
    // The textile screens are portrait only; a desktop window does not turn, so this is
    // what the screen reports, not what the window does.
    bool shouldAutorotate() const { return false; }

protected:
    void viewDidLoad() override;

private:
    void buildView();
    void askReset();
    void confirmReset();

    QList<QPointer<QPushButton>> m_menuButtons;
    QPointer<ViewController> m_activeViewController;
};
