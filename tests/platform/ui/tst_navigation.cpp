/*
 * Drives the navigation layer under Qt Test through one real AppWindow: stacks, presented screens,
 * segues, unwinds, embedded children and the storyboard's scene registry. The recording screens
 * append "name.hook" entries to one shared list, so comparing that list shows which hooks ran and
 * in what order. A test usually installs a root, clears the entries its appearance left, performs
 * one transition and compares the rest. Where a screen should be destroyed, a QPointer watches it
 * while pending deletions are delivered by hand.
 */
#include "RecordingScreen.h"

#include "platform/ui/Alerts.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/WidgetAlertPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// deleteLater() only posts an event, and a test body does not return to the event loop between two
// lines. The null receiver delivers the pending deletions of all objects at once, so a QPointer
// can be checked on the next line.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A screen that tells something as it appears again, as the orders list does when it
// comes back offline ("Sólo se muestran pedidos guardados localmente.").
class TellingScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    // A member, because the alert call takes it by reference and the alert stays up after
    // viewWillAppear() has returned.
    WidgetAlertPresenter alerts;
    // Off at first so that the screen's first appearance puts up no alert. The test switches it on
    // once another screen covers this one.
    bool tellOnAppearing = false;

protected:
    // The base call comes first so that the hook is still logged. The alert then goes up in the
    // middle of the transition, while the covering screen is still leaving.
    void viewWillAppear() override
    {
        RecordingScreen::viewWillAppear();
        if (tellOnAppearing)
            Alerts::showOneButtonAlert(alerts, this, QStringLiteral("Atención"),
                                       QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    }
};
}

// Qt Test runs the private slots as test functions, calling init() before and cleanup() after each
// of them, and once per row where a matching _data() slot supplies rows.
class TestNavigation : public QObject {
    Q_OBJECT

private:
    // Screens hold its address. It is declared before the window so that it is destroyed after it,
    // and hooks that run as the window goes still have a list to write to.
    QStringList log;
    std::unique_ptr<AppWindow> window;

    // The screen comes back without a parent or owner. The caller must hand it to a stack, a
    // window, a parent or a presentation, or else delete it.
    RecordingScreen *screen(const QString &name) { return new RecordingScreen(name, &log); }
    // The window is already shown, so the root appears during this call. On return the log holds
    // its viewDidLoad, viewWillAppear and viewDidAppear, which is why many tests clear the log
    // next.
    NavigationController *showStack(ViewController *root)
    {
        auto *navigation = new NavigationController(root);
        window->setRootViewController(navigation);
        return navigation;
    }

private slots:
    // The window is shown before it has a root, so that installing one makes it appear at once.
    // Scenes are registered statically and outlive the window; without the reset, one test would
    // find the scenes of another.
    void init()
    {
        log.clear();
        window = std::make_unique<AppWindow>();
        window->show();
        Storyboard::removeAllScenes();
    }
    // The window goes first, because destroying it can post further deletions. Flushing afterwards
    // keeps them from running in the middle of the next test.
    void cleanup()
    {
        window.reset();
        flushDeletions();
    }

    // The second size is narrower and taller than the first, so a fixed size, or a minimum width
    // above 800, would fail. The window is not shown, which keeps the window manager from
    // adjusting either size.
    void windowIsTabletShapedAndResizable()
    {
        AppWindow fresh;
        QCOMPARE(fresh.size(), QSize(1024, 768));
        fresh.resize(800, 1100);
        QCOMPARE(fresh.size(), QSize(800, 1100));
    }

    // The list names only A: the stack around it adds no entries of its own.
    void rootAppearsWhenInstalled()
    {
        showStack(screen("A"));
        QCOMPARE(log, QStringList({"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
    }

    void pushAndPopRunHooksInOrder()
    {
        NavigationController *navigation = showStack(screen("A"));
        log.clear();
        QPointer<RecordingScreen> b = screen("B");
        navigation->pushViewController(b);
        // The new screen loads before anything else happens. Then come both "will" hooks and both
        // "did" hooks, the leaving screen ahead of the arriving one in each pair.
        QCOMPARE(log, QStringList({"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                                   "B.viewDidAppear"}));
        QCOMPARE(navigation->topViewController(), b.data());
        QCOMPARE(b->navigationController(), navigation);
        QCOMPARE(navigation->titleLabel()->text(), QStringLiteral("B"));

        log.clear();
        QVERIFY(navigation->popViewController());
        QCOMPARE(log, QStringList({"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
        // Popping takes B off the stack at once but leaves its deletion pending, so the pointer is
        // checked only after the flush.
        flushDeletions();
        QVERIFY(b.isNull());
        // The root cannot be popped: the call returns a false result and the stack keeps its one
        // screen.
        QVERIFY(!navigation->popViewController());
        QCOMPARE(navigation->viewControllers().size(), 1);
    }

    void backButtonPops()
    {
        NavigationController *navigation = showStack(screen("A"));
        // isHidden() reads the button's own state. isVisible() would also depend on whether its
        // ancestors are shown.
        QVERIFY(navigation->backButton()->isHidden());
        navigation->pushViewController(screen("B"));
        QVERIFY(!navigation->backButton()->isHidden());
        QTest::mouseClick(navigation->backButton(), Qt::LeftButton);
        QCOMPARE(navigation->viewControllers().size(), 1);
    }

    void theTitleStaysCentredWithOrWithoutTheBackButton()
    {
        NavigationController *navigation = showStack(screen("A"));
        QWidget *bar = navigation->titleLabel()->parentWidget();
        // Pending events run first so that the layout has settled before positions are read. The
        // label's geometry is in its parent's coordinates, so it compares directly with the bar's
        // own rectangle. One pixel is allowed for integer rounding; a 60-pixel button that merely
        // pushed the title into the remaining width would move its centre by 30 and fail.
        const auto centreOffset = [&] {
            QCoreApplication::processEvents();
            const QRect title = navigation->titleLabel()->geometry();
            return title.center().x() - bar->rect().center().x();
        };
        QVERIFY(qAbs(centreOffset()) <= 1);
        navigation->pushViewController(screen("B"));
        QVERIFY(qAbs(centreOffset()) <= 1);
        QVERIFY(navigation->popViewController());
        QVERIFY(qAbs(centreOffset()) <= 1);
    }

    void popToRootTouchesOnlyTheVisibleScreens()
    {
        NavigationController *navigation = showStack(screen("A"));
        navigation->pushViewController(screen("B"));
        // B lies between the root and the top. It is already off screen when the stack unwinds, so
        // it logs nothing, yet it must be deleted along with C.
        QPointer<ViewController> b = navigation->topViewController();
        navigation->pushViewController(screen("C"));
        log.clear();
        QVERIFY(navigation->popToViewController(navigation->rootViewController()));
        QCOMPARE(log, QStringList({"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}));
        flushDeletions();
        QVERIFY(b.isNull());
    }

    void stackOutsideAWindowLoadsLazily()
    {
        auto *a = screen("A");
        // Until a window takes the stack, the unique_ptr owns it, so a failed check above the
        // release() below does not leak it.
        auto navigation = std::make_unique<NavigationController>(a);
        navigation->pushViewController(screen("B"));
        QVERIFY(log.isEmpty());
        QVERIFY(!a->isViewLoaded());
        // Entering the window loads only the top screen. A stays unloaded beneath it, and the log
        // has no entry for it.
        window->setRootViewController(navigation.release());
        QCOMPARE(log, QStringList({"B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear"}));
    }

    void replacingTheRootDeletesTheOldOne()
    {
        QPointer<NavigationController> first = showStack(screen("A"));
        log.clear();
        window->setRootViewController(screen("L"));
        // Replacing the root follows the same interleaving as a push: L loads, A starts to leave,
        // L starts to appear, then each finishes.
        QCOMPARE(log, QStringList({"L.viewDidLoad", "A.viewWillDisappear", "L.viewWillAppear", "A.viewDidDisappear",
                                   "L.viewDidAppear"}));
        flushDeletions();
        QVERIFY(first.isNull());
    }

    void pageSheetLeavesThePresenterAlone()
    {
        NavigationController *navigation = showStack(screen("A"));
        ViewController *a = navigation->topViewController();
        log.clear();
        // No style is set, so this covers the default presentation. The presenter stays visible
        // behind the sheet, which is why the log has no entry for A.
        QPointer<RecordingScreen> m = screen("M");
        bool presented = false;
        a->present(m, [&] { presented = true; });
        // The completion has already run when present() returns, with no event loop in between.
        // Dismissal below is expected to behave the same way.
        QVERIFY(presented);
        QCOMPARE(log, QStringList({"M.viewDidLoad", "M.viewWillAppear", "M.viewDidAppear"}));
        QCOMPARE(a->presentedViewController(), m.data());
        // A asked for the presentation, but the stack that contains it is the one recorded as
        // presenting. Asking A for its presented screen still finds M.
        QCOMPARE(m->presentingViewController(), navigation);
        QCOMPARE(AppWindow::of(m), window.get());

        log.clear();
        bool dismissed = false;
        m->dismiss([&] { dismissed = true; });
        QVERIFY(dismissed);
        QCOMPARE(log, QStringList({"M.viewWillDisappear", "M.viewDidDisappear"}));
        // The link to the presented screen is cleared at once, while the object itself lives until
        // the deferred deletion runs.
        QVERIFY(!a->presentedViewController());
        flushDeletions();
        QVERIFY(m.isNull());
    }

    void fullScreenHidesAndRestoresThePresenter()
    {
        NavigationController *navigation = showStack(screen("A"));
        log.clear();
        auto *m = screen("M");
        m->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        navigation->topViewController()->present(m);
        QCOMPARE(log, QStringList({"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear", "A.viewDidDisappear",
                                   "M.viewDidAppear"}));
        log.clear();
        // Called on the presenter this time, where the page sheet test calls it on the presented
        // screen; both close the presentation. A's hooks run again because full screen had hidden
        // it.
        navigation->dismiss();
        QCOMPARE(log, QStringList({"M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear", "A.viewDidAppear"}));
    }

    // A presented screen keeps the keyboard from the one it covers: it holds the focus
    // as it opens, Tab goes round its own controls and never to the presenter's, a key
    // never presses the presenter's button, and dismissing it gives the focus back.
    void presentedScreenOwnsTheKeyboard_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("page sheet") << false;
        QTest::newRow("full screen") << true;
    }
    void presentedScreenOwnsTheKeyboard()
    {
        QFETCH(bool, fullScreen);
        NavigationController *navigation = showStack(screen("A"));
        ViewController *a = navigation->topViewController();
        auto *erase = new QPushButton(QStringLiteral("Borrar"), a);
        // A child added to a widget that is already visible stays hidden until it is shown, and a
        // hidden button cannot take the focus.
        erase->show();
        int erased = 0;
        connect(erase, &QPushButton::clicked, erase, [&] { ++erased; });
        window->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the focus checks
        // below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        erase->setFocus();
        QVERIFY(erase->hasFocus());

        auto *m = screen("M");
        auto *layout = new QVBoxLayout(m);
        QList<QPushButton *> own;
        for (const QString &title : {QStringLiteral("Guardar"), QStringLiteral("Cerrar")}) {
            own.append(new QPushButton(title, m));
            layout->addWidget(own.last());
        }
        if (fullScreen)
            m->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        a->present(m);
        // Keys go to the native window rather than to a chosen widget, so Qt routes them to
        // whatever holds the focus and handles Tab itself.
        QWindow *keys = window->windowHandle();
        // The layer around M counts too, since it can hold the focus before any control of M does.
        const auto focusInM = [&] { return m->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == m->parentWidget(); };
        QVERIFY(focusInM());
        // Space on the layer that holds the focus presses nothing, here or behind.
        QTest::keyClick(keys, Qt::Key_Space);
        QCOMPARE(erased, 0);
        QList<QWidget *> visited;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(keys, Qt::Key_Tab);
            QVERIFY2(focusInM(), qPrintable(QStringLiteral("Tab %1").arg(i + 1)));
            visited.append(QApplication::focusWidget());
        }
        // With two buttons, the first four Tabs give Guardar, Cerrar, Guardar, Cerrar: the round
        // wraps without leaving M. The fifth is only checked for staying inside.
        QCOMPARE(visited.mid(0, 4), (QList<QWidget *>{own.at(0), own.at(1), own.at(0), own.at(1)}));
        QTest::keyClick(keys, Qt::Key_Backtab);
        QVERIFY(focusInM());
        // Even a direct request for the focus by the covered button must not take it out of M, or
        // the Space that follows would raise the count.
        erase->setFocus();
        QVERIFY(focusInM());
        QTest::keyClick(keys, Qt::Key_Space);
        QCOMPARE(erased, 0);

        m->dismiss();
        QCOMPARE(QApplication::focusWidget(), erase);
    }

    // An alert the screen underneath puts up as the screen over it goes (its
    // viewWillAppear runs before the layer leaves) is in front of it, not under the screen
    // it is about: seen, and the one that answers the keys.
    void alertOfTheScreenComingBackIsInFront_data()
    {
        QTest::addColumn<bool>("inStack");
        QTest::addColumn<bool>("underAnother");
        QTest::newRow("over the root") << false << false;
        QTest::newRow("over the top of a navigation stack") << true << false;
        QTest::newRow("over a presented screen") << false << true;
    }
    void alertOfTheScreenComingBackIsInFront()
    {
        QFETCH(bool, inStack);
        QFETCH(bool, underAnother);
        auto *root = new TellingScreen(QStringLiteral("A"), &log);
        if (inStack)
            showStack(root);
        else
            window->setRootViewController(root);
        // The screen that will be uncovered and put up the alert: the root itself, or a second
        // screen presented over it in the last row.
        TellingScreen *teller = root;
        if (underAnother) {
            teller = new TellingScreen(QStringLiteral("B"), &log);
            teller->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
            root->present(teller);
        }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A section opened over it (as "Editar" opens one over the orders list): it covers
        // the screen, which therefore appears again when it goes.
        auto *section = screen("M");
        section->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        teller->present(section);
        // Set only after the section covers the screen, so that the alert comes from the
        // reappearance that dismiss() causes on the next line.
        teller->tellOnAppearing = true;
        section->dismiss();

        QPointer<QDialog> alert = window->findChild<QDialog *>(QStringLiteral("alertDialog"));
        QVERIFY(alert);
        QTRY_VERIFY_WITH_TIMEOUT(alert->isVisible(), 2000);
        // childAt() returns the topmost visible child at a point, so it reveals the stacking
        // order. Had the alert ended up underneath, the covering screen or one of its children
        // would be found here.
        QWidget *atCentre = window->childAt(window->rect().center());
        QVERIFY2(atCentre && (atCentre == alert || alert->isAncestorOf(atCentre)),
                 qPrintable(QStringLiteral("in front: %1").arg(atCentre ? atCentre->metaObject()->className() : "nothing")));
        QVERIFY(alert->isAncestorOf(QApplication::focusWidget()));
        // Return is sent to the window, not to the alert, so the alert closes only if it really
        // holds the keyboard.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!alert, 2000);
    }

    void presentingTwiceIsRefused()
    {
        NavigationController *navigation = showStack(screen("A"));
        auto *first = screen("M");
        navigation->present(first);
        // A refused presentation takes no ownership, so the test keeps the second screen and frees
        // it. Its completion must not run either.
        auto second = std::unique_ptr<RecordingScreen>(screen("N"));
        bool completed = false;
        navigation->present(second.get(), [&] { completed = true; });
        QVERIFY(!completed);
        QCOMPARE(navigation->presentedViewController(), first);
    }

    void dismissingTakesScreensAboveAlong()
    {
        showStack(screen("A"));
        ViewController *a = window->rootViewController();
        QPointer<RecordingScreen> m = screen("M");
        QPointer<RecordingScreen> n = screen("N");
        a->present(m);
        m->present(n);
        // M presents N, so dismissing from the bottom has to remove both, although nobody
        // dismisses N itself.
        a->dismiss();
        flushDeletions();
        QVERIFY(m.isNull());
        QVERIFY(n.isNull());
    }

    void showSeguePushesAfterPrepare()
    {
        NavigationController *navigation = showStack(screen("A"));
        auto *a = qobject_cast<RecordingScreen *>(navigation->topViewController());
        // The factory runs when the segue is performed, so the destination is a new screen that
        // the test then finds on top of the stack.
        a->registerSegue("showDetail", SegueKind::Show, [this] { return screen("D"); });
        a->valueForDestination = "pedido 7";
        log.clear();
        QVERIFY(a->performSegue("showDetail", a));
        auto *d = qobject_cast<RecordingScreen *>(navigation->topViewController());
        QVERIFY(d);
        QCOMPARE(a->preparedIdentifier, QStringLiteral("showDetail"));
        QCOMPARE(a->preparedDestination, d);
        // Preparation happens before the destination loads its view, so a value passed there is
        // already available in its viewDidLoad. "pedido 7" travels from A to D this way.
        QVERIFY(!a->destinationLoadedWhenPrepared);
        QCOMPARE(d->receivedValue, QStringLiteral("pedido 7"));
        QCOMPARE(log.first(), QStringLiteral("A.prepareForSegue"));
    }

    void segueFromStoryboardAndPresentKind()
    {
        Storyboard::registerScene("Main", "DetailIdentifier", [this] { return screen("D"); });
        auto *a = screen("A");
        window->setRootViewController(a);
        a->registerSegue("showModal", SegueKind::Present, "Main", "DetailIdentifier");
        // This scene is not registered. The failure is expected from performSegue(), which returns
        // false just as it does for an unknown segue name.
        a->registerSegue("showBroken", SegueKind::Show, "Main", "MissingIdentifier");
        QVERIFY(a->performSegue("showModal"));
        QCOMPARE(qobject_cast<RecordingScreen *>(a->presentedViewController())->name(), QStringLiteral("D"));
        QVERIFY(!a->performSegue("showBroken"));
        QVERIFY(!a->performSegue("noSuchSegue"));
    }

    void unwindReturnsToTheScreenWithTheAction()
    {
        NavigationController *navigation = showStack(screen("A"));
        auto *a = navigation->topViewController();
        QStringList unwound;
        // B registers no action, so the search from C passes over it and stops at A. Both C and B
        // then leave the stack.
        a->registerUnwindAction("unwindSegue", [&](const StoryboardSegue &segue) {
            unwound.append(qobject_cast<RecordingScreen *>(segue.source)->name());
        });
        navigation->pushViewController(screen("B"));
        auto *c = screen("C");
        navigation->pushViewController(c);
        QVERIFY(c->performSegue("unwindSegue"));
        QCOMPARE(c->preparedDestination, a);
        QCOMPARE(unwound, QStringList({"C"}));
        QCOMPARE(navigation->viewControllers(), QList<ViewController *>({a}));
    }

    void unwindCrossesAPresentation()
    {
        NavigationController *navigation = showStack(screen("A"));
        auto *a = navigation->topViewController();
        bool unwound = false;
        a->registerUnwindAction("unwindSegue", [&](const StoryboardSegue &) { unwound = true; });
        auto *d = screen("D");
        // D sits inside a stack of its own, so the search has to climb out of that stack and
        // across the presentation. The whole presented stack goes, not D alone.
        auto *presentedStack = new NavigationController(d);
        a->present(presentedStack);
        QVERIFY(d->performSegue("unwindSegue"));
        QVERIFY(unwound);
        QVERIFY(!navigation->presentedViewController());
    }

    void unwindReachesAScreenEmbeddedInThePresenter()
    {
        // A menu shows its section embedded; the section opens a screen, which the menu
        // (the outermost screen) presents. Its way back is registered by the section.
        auto *menu = screen("Menu");
        auto *container = new QWidget(menu);
        showStack(menu);
        auto *section = screen("Section");
        menu->addChildViewController(section, container);
        QStringList unwound;
        section->registerUnwindAction("closeSegue", [&](const StoryboardSegue &segue) {
            unwound.append(qobject_cast<RecordingScreen *>(segue.source)->name() + QStringLiteral("→")
                           + qobject_cast<RecordingScreen *>(segue.destination)->name());
        });
        auto *account = screen("Account");
        section->present(account);
        QCOMPARE(menu->presentedViewController(), account);
        // The deletion is deferred, so account can still be read after the unwind, up to the
        // flush; from then on only this pointer may be tested.
        QPointer<ViewController> gone(account);
        log.clear();
        QVERIFY(account->performSegue("closeSegue"));
        QCOMPARE(account->preparedIdentifier, QStringLiteral("closeSegue"));
        QCOMPARE(account->preparedDestination, section);
        QCOMPARE(unwound, QStringList{"Account→Section"});
        QVERIFY(!menu->presentedViewController());
        // Prepared first, then the action, then the screen goes.
        QCOMPARE(log.first(), QStringLiteral("Account.prepareForSegue"));
        QVERIFY(log.contains("Account.viewDidDisappear"));
        flushDeletions();
        QVERIFY(!gone);
    }

    void unwindSearchesNearestFirstAndNeverTheSource()
    {
        // Root → stack [A, B]; B holds two embedded children, the source S and its sibling T,
        // and T holds U. Every one of them can unwind by "back".
        NavigationController *navigation = showStack(screen("A"));
        auto *a = navigation->topViewController();
        auto *b = screen("B");
        navigation->pushViewController(b);
        auto *s = screen("S");
        auto *t = screen("T");
        auto *u = screen("U");
        b->addChildViewController(s, new QWidget(b));
        b->addChildViewController(t, new QWidget(b));
        t->addChildViewController(u, new QWidget(t));
        QStringList reached;
        for (ViewController *candidate : QList<ViewController *>{a, b, s, t, u}) {
            const QString name = qobject_cast<RecordingScreen *>(candidate)->name();
            // The name is captured by value because it is gone after each turn of the loop, while
            // the list is shared by reference so that all the actions report to one place.
            candidate->registerUnwindAction("back", [&reached, name](const StoryboardSegue &) { reached.append(name); });
        }
        // The sibling's own embedded screen comes before the sibling, which comes before
        // the container; the source is never its own destination.
        const auto unwindOnce = [&] {
            reached.clear();
            return s->performSegue("back") ? reached : QStringList{"(not found)"};
        };
        QCOMPARE(unwindOnce(), QStringList{"U"});
        // Removing the nearest candidate and unwinding again from S exposes the next one: U, then
        // T, then B. S has a "back" action too, yet it is not reached.
        u->removeFromParentViewController();
        QCOMPARE(unwindOnce(), QStringList{"T"});
        t->removeFromParentViewController();
        QCOMPARE(unwindOnce(), QStringList{"B"});
        // S is embedded in B, so arriving at B pops nothing and the search does not go on to A.
        QCOMPARE(navigation->topViewController(), b);
        b->registerUnwindAction("back", {});
        // Both were detached from their parents above, so nothing else deletes them. S is still
        // embedded and stays with B.
        delete u;
        delete t;
    }

    void embeddedChildFollowsItsParent()
    {
        auto *parent = screen("P");
        auto *container = new QWidget(parent);
        NavigationController *navigation = showStack(parent);
        log.clear();
        auto *child = screen("C");
        parent->addChildViewController(child, container);
        // The parent is already on screen, so the child loads and appears as soon as it is added.
        QCOMPARE(log, QStringList({"C.viewDidLoad", "C.viewWillAppear", "C.viewDidAppear"}));
        QCOMPARE(child->parentWidget(), container);
        QCOMPARE(parent->childViewControllers(), QList<ViewController *>({child}));
        QCOMPARE(child->navigationController(), navigation);

        log.clear();
        navigation->pushViewController(screen("N"));
        // Within each phase the parent's hook runs before the child's, and both finish before N
        // reports that it has appeared.
        QCOMPARE(log, QStringList({"N.viewDidLoad", "P.viewWillDisappear", "C.viewWillDisappear", "N.viewWillAppear",
                                   "P.viewDidDisappear", "C.viewDidDisappear", "N.viewDidAppear"}));
        // Removal detaches the child from its parent controller and from the container widget, so
        // the test owns it again and must delete it.
        child->removeFromParentViewController();
        QVERIFY(parent->childViewControllers().isEmpty());
        QVERIFY(!child->parentWidget());
        delete child;
    }

    void sceneFactoryByIdentifier()
    {
        Storyboard::registerScene("Main", "LoginNavigationControllerIdentifier",
                                  [] { return new NavigationController(new ViewController); });
        // The template form needs no factory: the type to create is given as the argument.
        Storyboard::registerScene<ViewController>("Brochures", "BrochureMenuViewController");

        std::unique_ptr<ViewController> login(
            Storyboard("Main").instantiateViewController("LoginNavigationControllerIdentifier"));
        QVERIFY(qobject_cast<NavigationController *>(login.get()));
        std::unique_ptr<ViewController> menu(Storyboard("Brochures").instantiateViewController("BrochureMenuViewController"));
        QVERIFY(menu);
        // A lookup needs both the storyboard name and the identifier to match, and the typed form
        // also needs the right class. Each of these three misses one of them and gets null.
        QVERIFY(!Storyboard("Main").instantiateViewController("NoSuchIdentifier"));
        QVERIFY(!Storyboard("Other").instantiateViewController("LoginNavigationControllerIdentifier"));
        QVERIFY(!Storyboard("Brochures").instantiate<NavigationController>("BrochureMenuViewController"));
        std::unique_ptr<NavigationController> typed(
            Storyboard("Main").instantiate<NavigationController>("LoginNavigationControllerIdentifier"));
        QVERIFY(typed);
        QVERIFY(Storyboard::hasScene("Main", "LoginNavigationControllerIdentifier"));
    }

    void hidingTheWindowMakesScreensDisappear()
    {
        showStack(screen("A"));
        log.clear();
        window->hide();
        QCOMPARE(log, QStringList({"A.viewWillDisappear", "A.viewDidDisappear"}));
        log.clear();
        window->show();
        // There is no viewDidLoad this time, because the view stays loaded while the window is
        // hidden.
        QCOMPARE(log, QStringList({"A.viewWillAppear", "A.viewDidAppear"}));
    }
};

// Creates the QApplication that widgets need, then runs the tests. The generated .moc must be
// included below because the Q_OBJECT class is defined in a .cpp file; without it the class's
// meta-object would be missing at link time.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
