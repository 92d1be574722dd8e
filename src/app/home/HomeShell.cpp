/*
 * Swaps the root screen of a window, either through an installed switcher or directly on the
 * AppWindow found from the given widget. The two switchers are separate: showScreen without its
 * own switcher goes straight to the window and does not pass through the root switcher.
 */
#include "app/home/HomeShell.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <QDebug>

namespace HomeShell {

namespace {
RootSwitcher &rootSwitcher()
{
    static RootSwitcher switcher;
    return switcher;
}

ScreenSwitcher &screenSwitcher()
{
    static ScreenSwitcher switcher;
    return switcher;
}
}

void setRootViewController(QWidget *from, ViewController *root)
{
    if (!root)
        return;
    // An installed switcher takes over completely, including what becomes of root.
    if (const auto &switcher = rootSwitcher()) {
        switcher(from, root);
        return;
    }
    AppWindow *window = AppWindow::of(from);
    if (!window) {
        qInfo().noquote() << QStringLiteral("No window to show the new root screen in");
        // With no window to take the screen, it is deleted here, so callers must not use root
        // after this call.
        delete root;
        return;
    }
    window->setRootViewController(root);
}

void setRootSwitcher(RootSwitcher switcher)
{
    rootSwitcher() = std::move(switcher);
}

void showScreen(QWidget *from, const QString &storyboard, const QString &identifier)
{
    if (const auto &switcher = screenSwitcher()) {
        switcher(from, storyboard, identifier);
        return;
    }
    AppWindow *window = AppWindow::of(from);
    ViewController *screen = Storyboard(storyboard).instantiateViewController(identifier);
    if (!screen)
        return;
    // The scene has already been built by now and nobody else owns it.
    if (!window) {
        delete screen;
        return;
    }
    window->setRootViewController(screen);
}

void setScreenSwitcher(ScreenSwitcher switcher)
{
    screenSwitcher() = std::move(switcher);
}

}
