#include "app/shared/CustomerSearchViewController.h"
#include "app/shared/SuggestonMailboxViewController.h"
#include "app/shared/TutorialesController.h"
#include "platform/ui/Storyboard.h"

// The shared screens other screens open by storyboard name and identifier, under "Main".
void registerSharedScenes()
{
    Storyboard::registerScene<CustomerSearchViewController>(QStringLiteral("Main"),
                                                            CustomerSearchViewController::storyboardIdentifier());
    Storyboard::registerScene<TutorialesController>(QStringLiteral("Main"), TutorialesController::storyboardIdentifier());
    Storyboard::registerScene<SuggestonMailboxViewController>(QStringLiteral("Main"),
                                                              SuggestonMailboxViewController::storyboardIdentifier());
}
