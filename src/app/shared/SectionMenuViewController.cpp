/*
 * Lays out a bar of section buttons and a close button above a container that holds one section's
 * screen at a time. A click is passed to menuButtonPressed with the checked states as they were
 * before it; selectPressedButton then moves the selection and restoreSelection can take it back.
 * setActiveViewController swaps the screen in the container and deletes the one that leaves.
 * Buttons and columns are held by guarded pointers, so a destroyed one reads as null.
 */
#include "app/shared/SectionMenuViewController.h"

#include "app/kit/SectionButton.h"
#include "app/kit/SharedStyle.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SectionMenuViewController::SectionMenuViewController(const QStringList &captions, int selectedPosition,
                                                     QWidget *parent)
    : BaseViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    // One row of section buttons, each with its column for what shows under it.
    auto *barHost = new QWidget(this);
    barHost->setObjectName(QStringLiteral("sectionBar"));
    barHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(SharedStyle::sectionBarSpacing);
    layout->addWidget(barHost);

    QList<QPushButton *> buttons;
    for (int position = 0; position < captions.size(); ++position) {
        auto *column = new QWidget(barHost);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(SharedStyle::sectionCaptionSpacing);
        auto *button = new SectionButton(captions.at(position), column);
        button->setObjectName(QStringLiteral("menuButton%1").arg(position));
        // Tags leave room between buttons; only their order gives the role.
        ViewTags::setTag(button, (position + 1) * 10);
        // A checkable button has already toggled itself when clicked arrives. With button 0
        // selected and button 1 clicked, both are checked for a moment; undoing the toggle leaves
        // only button 0 checked, so selectPressedButton can still find it as the previous one.
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The selection is the menu's own business, not the click's.
            button->setChecked(!button->isChecked());
            menuButtonPressed(button);
        });
        columnLayout->addWidget(button);
        // The stretch keeps the button at the top of its column when something is added below it.
        columnLayout->addStretch(1);
        bar->addWidget(column, 0, Qt::AlignTop);
        buttons.append(button);
        m_buttonColumns.append(column);
    }
    bar->addStretch(1);
    closeButton = new SectionButton(QStringLiteral("Cerrar"), barHost);
    closeButton->setCheckable(false);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { closeSceneAction(); });
    bar->addWidget(closeButton, 0, Qt::AlignTop);

    containerView = new QWidget(this);
    containerView->setObjectName(QStringLiteral("containerView"));
    auto *containerLayout = new QVBoxLayout(containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(containerView, 1);

    setMenuButtons(buttons);
    // A position out of range, such as -1, starts the menu with no section checked.
    if (selectedPosition >= 0 && selectedPosition < buttons.size())
        buttons.at(selectedPosition)->setChecked(true);
}

SectionMenuViewController::~SectionMenuViewController() = default;

// Gives null for a position out of range as well as for a column that has been destroyed.
QWidget *SectionMenuViewController::buttonColumn(int position) const
{
    return position >= 0 && position < m_buttonColumns.size() ? m_buttonColumns.at(position).data() : nullptr;
}

// A button's position is its rank by tag, not the tag itself: tags 10, 20 and 30 become positions
// 0, 1 and 2. The sort is stable, so buttons with equal tags keep the order they were given in.
void SectionMenuViewController::setMenuButtons(QList<QPushButton *> buttons)
{
    std::stable_sort(buttons.begin(), buttons.end(), [](const QPushButton *left, const QPushButton *right) {
        return ViewTags::tag(left) < ViewTags::tag(right);
    });
    m_menuButtons.clear();
    for (QPushButton *button : buttons)
        m_menuButtons.append(button);
}

QPushButton *SectionMenuViewController::menuButton(int position) const
{
    return position >= 0 && position < m_menuButtons.size() ? m_menuButtons.at(position).data() : nullptr;
}

void SectionMenuViewController::closeSceneAction()
{
    dismiss();
}

// Returns the button that was selected before, which the caller needs for restoreSelection. Null
// means nothing was changed: there was no sender, no button was checked, or the sender was already
// the selected one.
QPushButton *SectionMenuViewController::selectPressedButton(QPushButton *sender)
{
    if (!sender)
        return nullptr;
    QPushButton *previous = nullptr;
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button && button->isChecked()) {
            previous = button;
            break;
        }
    }
    if (!previous || previous == sender)
        return nullptr;
    // All buttons are cleared before the sender is checked, so one selection remains even if
    // several were checked.
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button)
            button->setChecked(false);
    }
    sender->setChecked(true);
    return previous;
}

// Undoes selectPressedButton when given the same sender and the button it returned; either may be
// null.
void SectionMenuViewController::restoreSelection(QPushButton *sender, QPushButton *previous)
{
    if (sender)
        sender->setChecked(false);
    if (previous)
        previous->setChecked(true);
}

void SectionMenuViewController::askToReset(std::function<void()> confirmed)
{
    // The answer comes later, when this screen may be gone. The guarded pointer is null by then,
    // and confirmed, which may rely on the screen, is not run.
    QPointer<SectionMenuViewController> self(this);
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"), QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?"),
        QStringLiteral("No"), QStringLiteral("Sí"), {}, [self, confirmed = std::move(confirmed)](const AlertTap &tap) {
            if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                confirmed();
        });
}

// Does nothing here; a subclass can override it to act on the old screen while it is still in
// place.
void SectionMenuViewController::sectionWillBeReplaced(ViewController *)
{
}

// Null empties the container. The new screen must not be the one already active, because the old
// one is always scheduled for deletion here.
void SectionMenuViewController::setActiveViewController(ViewController *screen)
{
    ViewController *old = m_activeViewController;
    if (old)
        sectionWillBeReplaced(old);
    // Set before the old screen is taken out, so code that runs while it leaves already sees the
    // new one as active.
    m_activeViewController = screen;
    if (old) {
        // The leaving screen disappears first (a form writes its fields back then).
        old->removeFromParentViewController();
        old->hide();
        // Deletion waits for the event loop, since the switch may have been started from within
        // the old screen's own code.
        old->deleteLater();
    }
    if (!screen)
        return;
    addChildViewController(screen, containerView);
    // Loading now lets the new screen read what the old one has just saved.
    screen->loadViewIfNeeded();
    screen->setGeometry(containerView->rect());
    screen->show();
}
