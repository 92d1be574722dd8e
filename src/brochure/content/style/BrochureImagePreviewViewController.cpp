#include "brochure/content/style/BrochureImagePreviewViewController.h"

#include "app/shared/SharedStyle.h"
#include "brochure/content/style/ContentViews.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

BrochureImagePreviewViewController::BrochureImagePreviewViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("BrochureImagePreviewViewController"));
    SharedStyle::applyDarkScreen(this);
    // A sheet over the step: the step stays loaded behind it and is not shown anew (and
    // reset from the order) when the preview closes.
    setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    auto *layout = new QVBoxLayout(this);
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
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

void BrochureImagePreviewViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    if (imageToShow)
        ContentViews::loadImage(imageButton, *imageToShow);
}

void BrochureImagePreviewViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The whole picture shows, with its proportions (the icon scales inside the button).
    if (imageButton)
        imageButton->setIconSize(imageButton->size() - QSize(8, 8));
}

void BrochureImagePreviewViewController::dismissAction()
{
    dismiss();
}
