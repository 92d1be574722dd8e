/*
 * Shows one picture as the icon of a flat button that fills the screen under a close button; a
 * click on either ends in dismissAction. The picture is requested when the screen is about to
 * appear, so imageToShow must be set by then. Each resize fits the icon to the button again.
 */
#include "app/shared/ImagePreviewViewController.h"

#include "app/kit/SharedStyle.h"
#include "platform/images/ImageDownloader.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

ImagePreviewViewController::ImagePreviewViewController(QWidget *parent) : ViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { dismissAction(); });
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    imageButton = new QPushButton(this);
    imageButton->setObjectName(QStringLiteral("imageButton"));
    imageButton->setFlat(true);
    imageButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(imageButton, &QPushButton::clicked, this, [this] { dismissAction(); });
    layout->addWidget(imageButton, 1);
}

void ImagePreviewViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // Without a picture to show nothing is requested and the button keeps the icon it has.
    if (imageToShow)
        ImageLoading::setImage(imageButton.data(), ImageResource{imageToShow->cacheKey, imageToShow->downloadURL});
}

// The icon is kept 8 smaller than the button in each direction: a 400 by 300 button gets an icon
// area of 392 by 292.
void ImagePreviewViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The icon scales inside the button with its proportions: the whole picture shows.
    if (imageButton)
        imageButton->setIconSize(imageButton->size() - QSize(8, 8));
}

void ImagePreviewViewController::dismissAction()
{
    dismiss();
}
