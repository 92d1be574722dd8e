/*
 * Keeps a list of screens as pages of one stacked widget and shows the last of them under a bar
 * with its title and a back button. A push appends to the list, while both kinds of pop end in
 * setViewControllers with a shortened list. A change adopts new screens, updates the list, begins
 * the transitions, switches page and bar, then ends the transitions; dropped screens are released
 * last. Loading ahead and the transition calls happen only while the controller itself has
 * appeared.
 */
#include "platform/ui/NavigationController.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController *rootViewController, QWidget *parent)
    : ViewController(parent)
    , m_pages(new QStackedWidget(this))
    , m_bar(new QWidget(this))
    , m_backButton(new QToolButton(m_bar))
    , m_titleLabel(new QLabel(m_bar))
{
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_backButton->setObjectName(QStringLiteral("navigationBackButton"));
    m_backButton->setText(QStringLiteral("Volver"));
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);

    // The title spans the whole bar, centred, with room for the back button kept free
    // on both sides: it stays over the bar's middle whether the button shows or not.
    auto *barLayout = new QGridLayout(m_bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    // The same margin goes on both sides, so the centred text cannot run under the button: a
    // button 60 wide gives 68 left and 68 right.
    const int besideTitle = m_backButton->sizeHint().width() + 8;
    m_titleLabel->setContentsMargins(besideTitle, 0, besideTitle, 0);
    barLayout->addWidget(m_titleLabel, 0, 0);
    barLayout->addWidget(m_backButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Over the title, which would otherwise take the button's clicks.
    m_backButton->raise();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_pages, 1);

    connect(m_backButton, &QToolButton::clicked, this, [this] { popViewController(); });
    if (rootViewController)
        pushViewController(rootViewController);
    // A push already updates the bar; this call covers a controller made without a root, whose
    // back button would otherwise stay visible over an empty stack.
    updateBar();
}

bool NavigationController::isLive() const
{
    return isAppeared();
}

void NavigationController::adopt(ViewController *screen)
{
    screen->setParentViewController(this);
    m_pages->addWidget(screen);
    connect(screen, &ViewController::titleChanged, this, &NavigationController::updateBar, Qt::UniqueConnection);
    connect(screen, &ViewController::navigationItemChanged, this, &NavigationController::updateBar,
            Qt::UniqueConnection);
}

// Undoes what adopt() set up. The signals are cut first, so a screen waiting for its deletion can
// no longer update the bar.
void NavigationController::release(ViewController *screen)
{
    disconnect(screen, &ViewController::titleChanged, this, &NavigationController::updateBar);
    disconnect(screen, &ViewController::navigationItemChanged, this, &NavigationController::updateBar);
    m_pages->removeWidget(screen);
    screen->setParentViewController(nullptr);
    // Taking a page out of a QStackedWidget leaves its parent unchanged, so the screen is detached
    // by hand; otherwise it would still be a child of the page area.
    screen->setParent(nullptr);
    // A popped screen may be the one whose button asked for the pop.
    screen->deleteLater();
}

void NavigationController::pushViewController(ViewController *screen)
{
    // A refused screen is not adopted, so its parent stays as it was and it remains the caller's
    // to delete.
    if (!screen || viewControllers().contains(screen)) {
        qWarning().noquote() << "Refused to push a screen that is missing or already on the stack";
        return;
    }
    // Read before the append below, after which topViewController() would answer the new screen.
    ViewController *leaving = topViewController();
    const bool live = isLive();
    if (live)
        screen->loadViewIfNeeded();
    adopt(screen);
    m_stack.append(screen);
    // The transitions begin while the old page is still current and end only after the switch,
    // with the leaving screen ahead of the coming one in both halves.
    if (live) {
        if (leaving)
            leaving->beginAppearanceTransition(false);
        screen->beginAppearanceTransition(true);
    }
    m_pages->setCurrentWidget(screen);
    updateBar();
    if (live) {
        if (leaving)
            leaving->endAppearanceTransition();
        screen->endAppearanceTransition();
    }
}

bool NavigationController::popViewController()
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2)
        return false;
    // With A, B and C on the stack this picks B, at index 1; popToViewController then keeps the
    // first two screens and C is released.
    return popToViewController(stack.at(stack.size() - 2));
}

bool NavigationController::popToViewController(ViewController *screen)
{
    const QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(screen);
    if (index < 0)
        return false;
    // Already on top: nothing changes, yet the answer is true because the screen is on the stack.
    if (index == stack.size() - 1)
        return true;
    setViewControllers(stack.mid(0, index + 1));
    return true;
}

void NavigationController::setViewControllers(const QList<ViewController *> &screens)
{
    const QList<ViewController *> old = viewControllers();
    ViewController *leaving = topViewController();
    ViewController *coming = screens.isEmpty() ? nullptr : screens.last();
    // Only a change of the top screen counts as a transition. Going from A, B to A, C, B adds C
    // but leaves B showing, so no hooks run.
    const bool live = isLive() && leaving != coming;

    if (live && coming)
        coming->loadViewIfNeeded();
    // Screens already on the stack keep their page and connections; only new ones are adopted.
    // Null entries are skipped here and in the list built below.
    for (ViewController *screen : screens) {
        if (screen && !old.contains(screen))
            adopt(screen);
    }
    m_stack.clear();
    for (ViewController *screen : screens) {
        if (screen)
            m_stack.append(screen);
    }
    if (live) {
        if (leaving)
            leaving->beginAppearanceTransition(false);
        if (coming)
            coming->beginAppearanceTransition(true);
    }
    if (coming)
        m_pages->setCurrentWidget(coming);
    updateBar();
    if (live) {
        if (leaving)
            leaving->endAppearanceTransition();
        if (coming)
            coming->endAppearanceTransition();
    }
    // Released only now, so that the leaving screen is still a child of this controller while its
    // transition begins and ends.
    for (ViewController *screen : old) {
        if (!screens.contains(screen))
            release(screen);
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> result;
    // The list holds QPointers, which turn null when a screen is deleted elsewhere. Skipping those
    // here keeps the top, the root and the count behind the back button limited to living screens,
    // so other methods read the stack through this one.
    for (const auto &screen : m_stack) {
        if (screen)
            result.append(screen);
    }
    return result;
}

ViewController *NavigationController::topViewController() const
{
    const QList<ViewController *> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::rootViewController() const
{
    const QList<ViewController *> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.first();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    updateBar();
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    // Covered screens are left out, in step with the single page the stacked widget shows.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

void NavigationController::updateBar()
{
    m_bar->setVisible(!m_barHidden);
    ViewController *top = topViewController();
    m_titleLabel->setText(top ? top->title() : QString());
    // The button needs a screen to go back to, and the top screen can still veto it through
    // hidesBackButton().
    m_backButton->setVisible(viewControllers().size() > 1 && !(top && top->hidesBackButton()));
}
