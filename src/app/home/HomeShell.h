#pragma once

#include <QString>

#include <functional>

class QWidget;
class ViewController;

// What the home and profile screens need of the app around them: the swap of the
// window's root screen. The application delegate installs its own root swap (with its
// animation); without one the root of the screen's window is replaced directly.
namespace HomeShell {

using RootSwitcher = std::function<void(QWidget *from, ViewController *root)>;
// Installs `root` as the root screen of the window that shows `from` (the window takes it).
void setRootViewController(QWidget *from, ViewController *root);
void setRootSwitcher(RootSwitcher switcher);

// Puts the scene `identifier` of `storyboard` in place of everything the window shows.
void showScreen(QWidget *from, const QString &storyboard, const QString &identifier);
using ScreenSwitcher = std::function<void(QWidget *from, const QString &storyboard, const QString &identifier)>;
void setScreenSwitcher(ScreenSwitcher switcher);

// The storyboard and identifiers of the root screens the home screen leads to.
inline const QString mainNavigationIdentifier = QStringLiteral("MainNavigationControllerIdentifier");
inline const QString loginNavigationIdentifier = QStringLiteral("LoginNavigationControllerIdentifier");
inline const QString profileIdentifier = QStringLiteral("ProfileInformationViewControllerIdentifier");
inline const QString allOrdersIdentifier = QStringLiteral("AllOrdersControllerIdentifier");

}
