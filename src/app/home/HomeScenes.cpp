#include "app/AppScenes.h"

#include "app/home/HomeShell.h"
#include "app/home/ProfileInformationViewController.h"
#include "app/home/WelcomeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

// The scenes of the home area in the main storyboard: the navigation stack that opens
// on the home screen, and the profile screen.
void registerHomeScenes()
{
    Storyboard::registerScene(Storyboard::mainName(), HomeShell::mainNavigationIdentifier, [] {
        auto *home = new WelcomeViewController;
        home->setTitle(QStringLiteral("Inicio"));
        return new NavigationController(home);
    });
    Storyboard::registerScene<ProfileInformationViewController>(Storyboard::mainName(),
                                                                HomeShell::profileIdentifier);
}
