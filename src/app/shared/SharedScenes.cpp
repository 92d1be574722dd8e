#include "app/shared/CustomerSearchViewController.h"
#include "app/shared/SuggestonMailboxViewController.h"
#include "app/shared/TutorialesController.h"

// The shared screens other screens open by storyboard name and identifier.
void registerSharedScenes()
{
    registerCustomerSearchScene();
    registerTutorialesScene();
    registerSuggestonMailboxScene();
}
