#pragma once

#include "model/catalogue/HashedResource.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;

// Shows one catalogue image on its own, as the image of a large button, with the
// status bar hidden and in portrait. The presenting screen sets imageToShow.
class ThemeView : public ViewController {
    Q_OBJECT
public:
    // Sets a button's image from a catalogue resource: its cache key names it, its
    // download address is where it comes from when it is not cached.
    using ImageSetter = std::function<void(QAbstractButton *button, const HashedResource &resource)>;

    explicit ThemeView(QWidget *parent = nullptr);

    QPushButton *showingImageButton() const { return m_showingImageButton; }
    virtual std::optional<HashedResource> imageToShow() const { return m_imageToShow; }
    virtual void setImageToShow(const std::optional<HashedResource> &resource) { m_imageToShow = resource; }

    // Closes the scene (the close button's action).
    virtual void doDismissController();

    QPushButton *closeButton() const { return m_closeButton; }

    // What the viewer asks of a turning tablet with a status bar; the desktop window has
    // neither, so nothing calls these.
    bool prefersStatusBarHidden() const { return true; }
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }
    Qt::ScreenOrientation preferredInterfaceOrientationForPresentation() const { return Qt::PortraitOrientation; }

    // The image cache the viewer sets its button through (empty: a plain download
    // without cache, the same fetch a browser makes: no app headers, web links only).
    static void setImageSetter(ImageSetter setter);
    static void downloadButtonImage(QAbstractButton *button, const HashedResource &resource);

protected:
    void loadView() override;
    void viewWillAppear() override;

private:
    QPushButton *m_showingImageButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    std::optional<HashedResource> m_imageToShow;
};
