#pragma once

#include "app/shared/ImagePreviewViewController.h"

// One catalogue picture on a screen of its own (a style's front or back, a brand QR
// image, a pennant): the screen that opens it sets imageToShow first. Tapping the
// picture or "Cerrar" closes it.
class BrochureImagePreviewViewController : public ImagePreviewViewController {
    Q_OBJECT
public:
    explicit BrochureImagePreviewViewController(QWidget *parent = nullptr);
};
