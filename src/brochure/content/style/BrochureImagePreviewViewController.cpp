#include "brochure/content/style/BrochureImagePreviewViewController.h"

BrochureImagePreviewViewController::BrochureImagePreviewViewController(QWidget *parent)
    : ImagePreviewViewController(parent)
{
    setObjectName(QStringLiteral("BrochureImagePreviewViewController"));
    // A sheet over the step: the step stays loaded behind it and is not shown anew (and
    // reset from the order) when the preview closes.
    setModalPresentationStyle(ModalPresentationStyle::PageSheet);
}
