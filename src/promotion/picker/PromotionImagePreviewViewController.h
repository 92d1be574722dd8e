#pragma once

#include "app/shared/ImagePreviewViewController.h"
#include "platform/ui/Storyboard.h"

// One promotion picture on a screen of its own; the order form sets imageToShow before it
// shows it. Tapping the picture or "Cerrar" closes it.
class PromotionImagePreviewViewController : public ImagePreviewViewController {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("PromotionImagePreviewViewController"); }

    explicit PromotionImagePreviewViewController(QWidget *parent = nullptr);
};
