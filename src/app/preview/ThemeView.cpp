/*
 * Shows one picture on a large flat button, with a close button that dismisses the screen. Each
 * time the view is about to appear, the resource set beforehand goes with the button to a setter
 * shared by the whole program, or to downloadButtonImage() when none is installed. A downloaded
 * picture that decodes becomes the button's icon, and the button keeps its icon size equal to its
 * own size.
 */
#include "app/preview/ThemeView.h"

#include "app/kit/SharedStyle.h"
#include "platform/http/HttpSession.h"
#include "platform/ui/UrlOpener.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the one setter that all viewers share, made on first use. It starts empty, which
// viewWillAppear() takes to mean that the plain download is wanted.
ThemeView::ImageSetter &imageSetter()
{
    static ThemeView::ImageSetter setter;
    return setter;
}

// Scales the button's icon to the button, keeping the picture's proportions.
class ImageButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        // The icon is fitted inside this size with its proportions kept: a 1000 x 500 picture on a
        // 400 x 400 button is drawn 400 x 200.
        setIconSize(size());
    }
};

}

ThemeView::ThemeView(QWidget *parent)
    : ViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
}

void ThemeView::setImageSetter(ImageSetter setter)
{
    // Takes effect at the next appearance of a viewer; passing an empty setter brings the plain
    // download back.
    imageSetter() = std::move(setter);
}

void ThemeView::downloadButtonImage(QAbstractButton *button, const HashedResource &resource)
{
    if (!button || !UrlOpener::isWebLink(resource.downloadURL)) {
        qInfo().noquote() << "Image not loaded: not an http or https address";
        return;
    }
    // The session lives with the button: a closed viewer drops its download.
    // A picture, as large as a published file may be.
    http::SessionConfiguration configuration;
    configuration.maximumBodySize = http::maximumFileBodySize;
    auto *session = new http::Session(configuration, button);
    http::HttpRequest request;
    request.url = resource.downloadURL;
    request.acceptableStatusCodes = {200};
    // A guarded pointer, so the completion can tell that the button has been destroyed.
    QPointer<QAbstractButton> target(button);
    session->send(request, [target, session](const http::RawResponse &response) {
        // Each session serves one download and is released first, so the early returns below do
        // not leave it behind. The deletion is deferred because the session may still be at work
        // while its completion runs.
        session->deleteLater();
        if (!target || response.error)
            return;
        const QImage image = QImage::fromData(response.body.value_or(QByteArray()));
        // Bytes that do not decode, an empty body included, leave the icon as it was.
        if (!image.isNull())
            target->setIcon(QIcon(QPixmap::fromImage(image)));
    });
}

void ThemeView::loadView()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(m_closeButton);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { doDismissController(); });
    // The way out at the top right, as on every screen.
    bar->addStretch();
    bar->addWidget(m_closeButton);
    layout->addLayout(bar);
    m_showingImageButton = new ImageButton(this);
    m_showingImageButton->setObjectName(QStringLiteral("showingImageButton"));
    m_showingImageButton->setFlat(true);
    m_showingImageButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_showingImageButton, 1);
}

void ThemeView::viewWillAppear()
{
    if (!m_imageToShow)
        return;
    if (const ImageSetter &setter = imageSetter())
        setter(m_showingImageButton, *m_imageToShow);
    else
        downloadButtonImage(m_showingImageButton, *m_imageToShow);
}

void ThemeView::doDismissController()
{
    dismiss();
}
