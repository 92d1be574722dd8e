/*
 * Makes the launch and login screens available to the storyboards by identifier. The login is
 * registered twice: inside a navigation stack whose bar is hidden, and as a bare screen for a
 * caller that has its own stack. registerLaunchScenes must run before any of these identifiers is
 * looked up.
 */
#include "app/launch/LaunchScenes.h"

#include "app/launch/LaunchViewController.h"
#include "app/launch/LoginViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

NavigationController *makeLoginNavigationController()
{
    auto *navigation = new NavigationController(new LoginViewController);
    navigation->setObjectName(QStringLiteral("LoginNavigationController"));
    navigation->setNavigationBarHidden(true);
    return navigation;
}

void registerLaunchScenes()
{
    Storyboard::registerScene<LaunchViewController>(QStringLiteral("LaunchScreen"),
                                                    QStringLiteral("LaunchViewControllerIdentifier"));
    Storyboard::registerScene(Storyboard::mainName(), QStringLiteral("LoginNavigationControllerIdentifier"),
                              [] { return makeLoginNavigationController(); });
    Storyboard::registerScene<LoginViewController>(Storyboard::mainName(), QStringLiteral("LoginViewController"));
}
