/*
 * Gives the shared picture preview the object name of its scene.
 */
#include "promotion/picker/PromotionImagePreviewViewController.h"

PromotionImagePreviewViewController::PromotionImagePreviewViewController(QWidget *parent)
    : ImagePreviewViewController(parent)
{
    setObjectName(storyboardIdentifier());
}
