#pragma once

#include "app/shared/SectionMenuViewController.h"

class QPushButton;

// The frame of a textile order: a row of section buttons (the reset, the customer form,
// the garments and the cart) and the one section screen embedded below them. A new
// screen is made on every switch; the order itself lives in the shared textile editing
// state, which only the reset replaces.
class TextileMenuViewController : public SectionMenuViewController {
    Q_OBJECT
public:
    explicit TextileMenuViewController(QWidget *parent = nullptr);
    ~TextileMenuViewController() override;

    // The roles of the menu buttons, by their position in ascending tag order.
    enum ButtonPosition { resetPosition = 0, configurationPosition, productListPosition, sendPosition, buttonCount };
    enum class Section { configuration, productList, send };

    virtual void buttonPushedAction(QPushButton *sender);
    virtual void showSection(Section section);

    static QString storyboardIdentifier(Section section);
    // The textile screens are portrait only; a desktop window does not turn, so this is
    // what the screen reports, not what the window does.
    bool shouldAutorotate() const { return false; }

protected:
    void viewDidLoad() override;
    void menuButtonPressed(QPushButton *sender) override { buttonPushedAction(sender); }

private:
    void confirmReset();
};
