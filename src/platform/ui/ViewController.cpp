#include "platform/ui/ViewController.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QDebug>
#include <QLayout>
#include <QVBoxLayout>

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
}

ViewController::~ViewController() = default;

void ViewController::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit navigationItemChanged();
}

void ViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void ViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    loadView();
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parentViewController; p; p = p->m_parentViewController) {
        if (auto *navigation = qobject_cast<NavigationController *>(p))
            return navigation;
    }
    return nullptr;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> result;
    for (const auto &child : m_children) {
        if (child)
            result.append(child);
    }
    return result;
}

void ViewController::addChildViewController(ViewController *child, QWidget *container)
{
    if (!child || child == this || child->m_parentViewController == this)
        return;
    child->removeFromParentViewController();
    QWidget *host = container ? container : this;
    if (!host->layout()) {
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    host->layout()->addWidget(child);
    child->m_parentViewController = this;
    m_children.append(child);
    if (m_appearance == Appearance::Appeared) {
        child->beginAppearanceTransition(true);
        child->endAppearanceTransition();
    }
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parentViewController;
    if (!parent || qobject_cast<NavigationController *>(parent))
        return;
    if (m_appearance == Appearance::Appeared) {
        beginAppearanceTransition(false);
        endAppearanceTransition();
    }
    parent->m_children.removeAll(QPointer<ViewController>(this));
    m_parentViewController = nullptr;
    setParent(nullptr);
}

ViewController *ViewController::outermostViewController()
{
    ViewController *outer = this;
    while (outer->m_parentViewController)
        outer = outer->m_parentViewController;
    return outer;
}

ViewController *ViewController::presentingViewController() const
{
    auto *self = const_cast<ViewController *>(this);
    return self->outermostViewController()->m_presenting;
}

ViewController *ViewController::presentedViewController() const
{
    auto *self = const_cast<ViewController *>(this);
    return self->outermostViewController()->m_presented;
}

void ViewController::present(ViewController *screen, Completion completion)
{
    if (!screen)
        return;
    // The outermost container presents, so every screen of a stack sees the same
    // presented screen, as UIKit's presentation context does.
    ViewController *presenter = outermostViewController();
    if (presenter->m_presented) {
        qWarning().noquote() << "Refused to present" << screen->metaObject()->className() << "on"
                             << presenter->metaObject()->className() << "which is already presenting";
        return;
    }
    screen->loadViewIfNeeded();
    presenter->m_presented = screen;
    screen->m_presenting = presenter;

    const bool coversPresenter = screen->m_modalStyle == ModalPresentationStyle::FullScreen
                                 && presenter->m_appearance == Appearance::Appeared;
    screen->m_coversPresenter = coversPresenter;
    if (coversPresenter)
        presenter->beginAppearanceTransition(false);
    screen->beginAppearanceTransition(true);
    if (AppWindow *window = AppWindow::of(presenter)) {
        window->addPresentationLayer(screen);
    } else {
        // Outside a window (a screen shown on its own), the presented screen gets a
        // window of its own.
        screen->setParent(nullptr);
        screen->resize(AppWindow::defaultSize);
        screen->show();
    }
    if (coversPresenter)
        presenter->endAppearanceTransition();
    screen->endAppearanceTransition();
    if (completion)
        completion();
}

void ViewController::dismiss(Completion completion)
{
    ViewController *outer = outermostViewController();
    if (outer->m_presented) {
        outer->dismissPresented(std::move(completion));
    } else if (ViewController *presenter = outer->m_presenting) {
        presenter->dismissPresented(std::move(completion));
    } else if (completion) {
        completion();
    }
}

void ViewController::dismissPresented(Completion completion)
{
    ViewController *screen = m_presented;
    if (!screen) {
        if (completion)
            completion();
        return;
    }
    // Whatever the presented screen presents goes with it.
    if (screen->m_presented)
        screen->dismissPresented({});

    const bool wasCovered = screen->m_coversPresenter;
    screen->beginAppearanceTransition(false);
    if (wasCovered)
        beginAppearanceTransition(true);
    if (AppWindow *window = AppWindow::of(screen))
        window->removePresentationLayer(screen);
    else
        screen->hide();
    screen->endAppearanceTransition();
    if (wasCovered)
        endAppearanceTransition();

    m_presented = nullptr;
    screen->m_presenting = nullptr;
    screen->deleteLater();
    if (completion)
        completion();
}

void ViewController::registerSegue(const QString &identifier, SegueKind kind, DestinationFactory makeDestination)
{
    m_segues.insert(identifier, Segue{kind, std::move(makeDestination)});
}

void ViewController::registerSegue(const QString &identifier, SegueKind kind, const QString &storyboard,
                                   const QString &sceneIdentifier)
{
    registerSegue(identifier, kind, [storyboard, sceneIdentifier] {
        return Storyboard(storyboard).instantiateViewController(sceneIdentifier);
    });
}

bool ViewController::performSegue(const QString &identifier, QObject *sender)
{
    const auto found = m_segues.constFind(identifier);
    if (found == m_segues.constEnd())
        return performUnwind(identifier, sender);

    const Segue segue = *found;
    ViewController *destination = segue.makeDestination ? segue.makeDestination() : nullptr;
    if (!destination) {
        qWarning().noquote() << "Segue" << identifier << "has no destination";
        return false;
    }
    prepareForSegue(StoryboardSegue{identifier, this, destination}, sender);
    NavigationController *navigation = navigationController();
    if (auto *selfNavigation = qobject_cast<NavigationController *>(this))
        navigation = selfNavigation;
    if (segue.kind == SegueKind::Show && navigation)
        navigation->pushViewController(destination);
    else
        present(destination);
    return true;
}

void ViewController::registerUnwindAction(const QString &identifier, UnwindAction action)
{
    m_unwindActions.insert(identifier, std::move(action));
}

namespace {
// The screens a stop of an unwind search holds, nearest first: a stack's screens under
// the one the search comes up from (the whole stack, top down, when searched from
// outside), another screen's embedded children but the one the search comes from.
QList<ViewController *> unwindCandidates(const ViewController *stop, const ViewController *cameFrom)
{
    QList<ViewController *> candidates;
    if (auto *navigation = qobject_cast<const NavigationController *>(stop)) {
        const QList<ViewController *> stack = navigation->viewControllers();
        qsizetype below = cameFrom ? stack.indexOf(const_cast<ViewController *>(cameFrom)) : -1;
        if (below < 0)
            below = stack.size();
        for (qsizetype i = below - 1; i >= 0; --i)
            candidates.append(stack.at(i));
        return candidates;
    }
    for (ViewController *child : stop->childViewControllers()) {
        if (child != cameFrom)
            candidates.append(child);
    }
    return candidates;
}

// A stop's part of the search: what it holds, each with what that holds in turn, then
// the stop itself.
ViewController *unwindTargetWithin(ViewController *stop, const QString &identifier, const ViewController *cameFrom)
{
    for (ViewController *candidate : unwindCandidates(stop, cameFrom)) {
        if (ViewController *found = unwindTargetWithin(candidate, identifier, nullptr))
            return found;
    }
    return stop->canPerformUnwind(identifier) ? stop : nullptr;
}
}

ViewController *ViewController::findUnwindTarget(const QString &identifier)
{
    // As UIKit looks for the destination: up from the source, one stop at a time (the
    // screen it is embedded in or stacked on, else the screen that presented it), and
    // at every stop through the screens that stop holds (its embedded children, its
    // stack) before the stop itself. So a screen embedded in a menu is found when the
    // menu presented the source, and the source itself is never its own destination.
    ViewController *from = this;
    while (from) {
        ViewController *parent = from->m_parentViewController;
        ViewController *stop = parent ? parent : from->m_presenting.data();
        if (!stop)
            return nullptr;
        if (ViewController *found = unwindTargetWithin(stop, identifier, parent ? from : nullptr))
            return found;
        from = stop;
    }
    return nullptr;
}

bool ViewController::performUnwind(const QString &identifier, QObject *sender)
{
    ViewController *target = findUnwindTarget(identifier);
    if (!target) {
        qWarning().noquote() << "No segue or unwind action named" << identifier << "from"
                             << metaObject()->className();
        return false;
    }
    const StoryboardSegue segue{identifier, this, target};
    prepareForSegue(segue, sender);
    const UnwindAction action = target->m_unwindActions.value(identifier);
    QPointer<ViewController> guard(target);
    if (action)
        action(segue);
    if (guard)
        guard->unwindTo(guard);
    return true;
}

void ViewController::unwindTo(ViewController *target)
{
    ViewController *outer = target->outermostViewController();
    if (outer->m_presented)
        outer->dismissPresented({});
    ViewController *child = target;
    for (ViewController *parent = target->m_parentViewController; parent;
         child = parent, parent = parent->m_parentViewController) {
        if (auto *navigation = qobject_cast<NavigationController *>(parent))
            navigation->popToViewController(child);
    }
}

void ViewController::prepareForSegue(const StoryboardSegue &, QObject *)
{
}

QList<ViewController *> ViewController::childrenForAppearance() const
{
    return childViewControllers();
}

void ViewController::beginAppearanceTransition(bool appearing)
{
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        viewWillAppear();
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear();
    }
    for (ViewController *child : childrenForAppearance())
        child->beginAppearanceTransition(appearing);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear();
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear();
    } else {
        return;
    }
    for (ViewController *child : childrenForAppearance())
        child->endAppearanceTransition();
}
