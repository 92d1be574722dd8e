#pragma once

#include "model/catalogue/HashedResource.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

class QPushButton;

// One promotion picture on a screen of its own; the order form sets imageToShow before it
// shows it. Tapping the picture or "Cerrar" closes it.
class PromotionImagePreviewViewController : public ViewController {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("Main"); }
    static QString storyboardIdentifier() { return QStringLiteral("PromotionImagePreviewViewController"); }

    explicit PromotionImagePreviewViewController(QWidget *parent = nullptr);

    QPointer<QPushButton> imageButton;
    QPointer<QPushButton> closeButton;
    std::optional<HashedResource> imageToShow;

    void dismissAction();
    // The status bar is hidden while the preview shows (the desktop has none).
    bool prefersStatusBarHidden() const { return true; }

protected:
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent *event) override;
};
