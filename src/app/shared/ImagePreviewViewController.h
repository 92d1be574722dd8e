#pragma once

#include "model/catalogue/HashedResource.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

class QPushButton;

// One catalogue picture on a screen of its own: the screen that opens it sets imageToShow
// first. Tapping the picture or "Cerrar" closes it. Each road keeps its own scene (a
// subclass) so that it opens under its own name.
class ImagePreviewViewController : public ViewController {
    Q_OBJECT
public:
    explicit ImagePreviewViewController(QWidget *parent = nullptr);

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
