/*
 * Shows one document in a web view, under a bar with a close button that dismisses the screen. The
 * presenter has to set urlToView before the view loads, because viewDidLoad looks at it once and,
 * if it is there, queues the load with a limit of 60 seconds.
 */
#include "activation/elements/ActivationDetailViewController.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "app/preview/PreviewWebView.h"
#include "app/kit/SharedStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ActivationDetailViewController::ActivationDetailViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(ActivationScenes::detailIdentifier);
    SharedStyle::applyDarkScreen(this);
}

void ActivationDetailViewController::loadView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    bar->addStretch(1);
    bar->addWidget(closeButton);
    column->addLayout(bar);
    webView = new PreviewWebView(this);
    webView->setObjectName(QStringLiteral("webView"));
    // The document cache hands out its local copies as file addresses.
    webView->setAllowsLocalFiles(true);
    column->addWidget(webView, 1);
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
}

void ActivationDetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // With no address nothing is queued; the close button, wired in loadView, still leads out.
    if (!urlToView)
        return;
    // The page loads on the next turn of the event loop, once the screen is in place.
    QPointer<ActivationDetailViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        // Address and web view are checked again here because either may have gone between
        // queueing and firing.
        if (self && self->urlToView && self->webView)
            self->webView->load(*self->urlToView, loadTimeout);
    });
}
