#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;
class QAbstractButton;
class ViewController;

// One transition between two screens, handed to the source's prepareForSegue before
// anything moves, so the source can fill the destination's fields. The destination's
// view is not loaded yet at that point (its viewDidLoad runs when it first appears).
struct StoryboardSegue {
    QString identifier;
    ViewController *source = nullptr;
    ViewController *destination = nullptr;
};

// How a named segue shows its destination: Show pushes onto the source's navigation
// stack (or presents when there is none), Present shows it modally.
enum class SegueKind { Show, Present };

// How a presented screen covers its presenter. PageSheet (the tablet default) leaves
// the presenter visible behind it, so the presenter gets no disappear/appear hooks;
// FullScreen hides the presenter, which then disappears and reappears on dismissal.
enum class ModalPresentationStyle { PageSheet, FullScreen };

// A screen in UIKit's shape: a widget with life-cycle hooks, named segues, unwind
// actions, modal presentation and embedded child screens. The hooks are called by the
// containers (window, navigation stack, presentation, parent screen); a subclass only
// overrides the ones it needs and never calls them itself.
class ViewController : public QWidget {
    Q_OBJECT
public:
    using DestinationFactory = std::function<ViewController *()>;
    using UnwindAction = std::function<void(const StoryboardSegue &)>;
    using Completion = std::function<void()>;

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

signals:
    void titleChanged(const QString &title);
    // Something the navigation bar shows of this screen changed (its back button).
    void navigationItemChanged();

public:
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // A screen the user must not leave by "back" (the home screen above the login)
    // hides the navigation bar's back button while it is on top.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // Runs loadView and viewDidLoad once, the first time the screen is needed.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // The stack this screen (or the screen it is embedded in) is on, or null.
    NavigationController *navigationController() const;
    ViewController *parentViewController() const { return m_parentViewController; }
    QList<ViewController *> childViewControllers() const;

    // Embeds `child` in `container` (a widget of this screen, whose layout receives it;
    // a vertical layout is made when it has none). The child follows this screen's
    // appearance. removeFromParentViewController undoes it and leaves the child parentless.
    void addChildViewController(ViewController *child, QWidget *container);
    void removeFromParentViewController();

    // Modal presentation. The presenter owns nothing afterwards: a dismissed screen is
    // deleted later. Presenting while already presenting is refused (logged), as UIKit does.
    void present(ViewController *screen, Completion completion = {});
    // On a presenter: dismisses what it presents (with everything presented above it).
    // On a presented screen (or a screen inside one): asks its presenter to dismiss it.
    void dismiss(Completion completion = {});
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return m_modalStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalStyle = style; }
    // The button that leaves this screen without doing anything ("Cerrar"), if it has
    // one: presented, Escape presses it, as Escape answers an alert with its cancel button.
    virtual QAbstractButton *sheetCancelButton() const { return nullptr; }

    // Named segues of this screen. performSegue answers false (and logs) when the
    // identifier is neither a registered segue nor an unwind action of a screen below.
    void registerSegue(const QString &identifier, SegueKind kind, DestinationFactory makeDestination);
    void registerSegue(const QString &identifier, SegueKind kind, const QString &storyboard,
                       const QString &sceneIdentifier);
    bool performSegue(const QString &identifier, QObject *sender = nullptr);

    // An unwind action: a screen above that performs the segue `identifier` comes back
    // to this one. The source's prepareForSegue runs first, then `action`, then every
    // screen above this one is popped or dismissed.
    void registerUnwindAction(const QString &identifier, UnwindAction action);
    bool canPerformUnwind(const QString &identifier) const { return m_unwindActions.contains(identifier); }

protected:
    // Builds the view when it is first needed; screens that build their widgets in the
    // constructor leave it alone.
    virtual void loadView() {}
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    virtual void prepareForSegue(const StoryboardSegue &segue, QObject *sender);
    // The screens whose appearance follows this one's; a container overrides it.
    virtual QList<ViewController *> childrenForAppearance() const;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    struct Segue {
        SegueKind kind = SegueKind::Show;
        DestinationFactory makeDestination;
    };

    // The appearance protocol the containers drive: begin (will-hook), end (did-hook).
    void beginAppearanceTransition(bool appearing);
    void endAppearanceTransition();
    void setParentViewController(ViewController *parent) { m_parentViewController = parent; }
    ViewController *outermostViewController();
    bool performUnwind(const QString &identifier, QObject *sender);
    ViewController *findUnwindTarget(const QString &identifier);
    void unwindTo(ViewController *target);
    void dismissPresented(Completion completion);

    friend class NavigationController;
    friend class AppWindow;

    QString m_title;
    bool m_hidesBackButton = false;
    bool m_viewLoaded = false;
    Appearance m_appearance = Appearance::Disappeared;
    QPointer<ViewController> m_parentViewController;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_presentationHost;
    ModalPresentationStyle m_modalStyle = ModalPresentationStyle::PageSheet;
    bool m_coversPresenter = false;
    QHash<QString, Segue> m_segues;
    QHash<QString, UnwindAction> m_unwindActions;
};
