#include "activation/send/ActivationsSendViewController.h"

#include "platform/ui/Storyboard.h"

ActivationsSendViewController::ActivationsSendViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
}

void registerActivationSendScenes()
{
    Storyboard::registerScene<ActivationsSendViewController>(ActivationsSendViewController::storyboardName(),
                                                             ActivationsSendViewController::storyboardIdentifier());
}
