#include "app/AppScenes.h"

#include "app/shared/CustomerSearchViewController.h"
#include "app/shared/SuggestonMailboxViewController.h"
#include "app/shared/TutorialesController.h"
#include "platform/ui/Storyboard.h"

// The shared screens other screens open by storyboard name and identifier, under "Main".
void registerSharedScenes()
{
    Storyboard::registerScene<CustomerSearchViewController>(Storyboard::mainName(),
                                                            CustomerSearchViewController::storyboardIdentifier());
    Storyboard::registerScene<TutorialesController>(Storyboard::mainName(), TutorialesController::storyboardIdentifier());
    Storyboard::registerScene<SuggestonMailboxViewController>(Storyboard::mainName(),
                                                              SuggestonMailboxViewController::storyboardIdentifier());
}
