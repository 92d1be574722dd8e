#pragma once

#include "app/launch/FormKeyboardViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QPushButton;

// The frame of an order section (a brochure, a textile order): a row of section buttons
// with the close button at its far end, and below it the one section screen on show. The
// buttons keep their roles by their order of tags; exactly one of them, the section on
// screen, is selected. What a button opens, and what leaving a section keeps, is the
// menu's own.
class SectionMenuViewController : public BaseViewController {
    Q_OBJECT
public:
    ~SectionMenuViewController() override;

    QPointer<QWidget> containerView;
    QPointer<QPushButton> closeButton;

    // Sorted by ascending tag (stable) on every assignment.
    void setMenuButtons(QList<QPushButton *> buttons);
    const QList<QPointer<QPushButton>> &menuButtons() const { return m_menuButtons; }
    // The button of a role (null when the list is shorter).
    QPushButton *menuButton(int position) const;

    ViewController *activeViewController() const { return m_activeViewController; }
    // Embeds `screen` in place of the section on show, which goes.
    void setActiveViewController(ViewController *screen);

    void closeSceneAction();

protected:
    // One button a caption, in the order of their roles; the first role's button starts
    // selected.
    SectionMenuViewController(const QStringList &captions, int selectedPosition, QWidget *parent);

    // The column that holds the button of a role, for what shows under it; hiding it
    // takes the button out of the row.
    QWidget *buttonColumn(int position) const;

    // A menu button was pressed (its selection is still as it was).
    virtual void menuButtonPressed(QPushButton *sender) = 0;
    // The section on show is about to be replaced by another (or by none).
    virtual void sectionWillBeReplaced(ViewController *leaving);

    // Moves the selection to `sender` and answers the button selected before; answers
    // null, changing nothing, when `sender` is the section on show or nothing is selected.
    QPushButton *selectPressedButton(QPushButton *sender);
    // Puts the selection back on `previous` (a press that opens no section).
    void restoreSelection(QPushButton *sender, QPushButton *previous);
    // Asks whether to clear the whole order; `confirmed` runs on "Sí", while the menu is.
    void askToReset(std::function<void()> confirmed);

private:
    QList<QPointer<QPushButton>> m_menuButtons;
    QList<QPointer<QWidget>> m_buttonColumns;
    QPointer<ViewController> m_activeViewController;
};
