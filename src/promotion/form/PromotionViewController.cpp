#include "promotion/form/PromotionViewController.h"

#include "platform/ui/Storyboard.h"

PromotionViewController::PromotionViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
}

void registerPromotionFormScenes()
{
    Storyboard::registerScene<PromotionViewController>(PromotionViewController::storyboardName(),
                                                       PromotionViewController::storyboardIdentifier());
}
