#include "activation/ActivationScenes.h"

#include "activation/send/ActivationsSendViewController.h"
#include "platform/ui/Storyboard.h"

// The activation form, under its storyboard name and identifier.
void registerActivationSendScenes()
{
    Storyboard::registerScene<ActivationsSendViewController>(Storyboard::mainName(),
                                                             ActivationsSendViewController::storyboardIdentifier());
}
