/*
 * Puts a close button above a PreviewWebView and starts a load each time the screen has appeared,
 * provided an address was set. The web view does the fetching and shows the outcome itself; this
 * class just hands it the address and the timeout.
 */
#include "app/preview/WebPreviewViewController.h"

#include "app/preview/PreviewWebView.h"
#include "app/kit/SharedStyle.h"
#include "platform/foundation/MainThread.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

WebPreviewViewController::WebPreviewViewController(QWidget *parent)
    : ViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
}

void WebPreviewViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    // The page reaches the edges of the screen; only the bar with the button has margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    m_closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(m_closeButton);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { dismissSceneAction(); });
    // The way out at the top right, as on every screen.
    bar->addStretch();
    bar->addWidget(m_closeButton);
    layout->addLayout(bar);
    m_webView = new PreviewWebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    layout->addWidget(m_webView, 1);
}

void WebPreviewViewController::viewDidAppear()
{
    if (!m_previewUrl)
        return;
    // Later, once the appearance has finished.
    const QUrl url = *m_previewUrl;
    // The view may be destroyed before the queued call runs, hence the guarded pointer. The
    // address is copied now, so a later setPreviewUrl() does not alter this load, while
    // m_loadTimeout is read when the call runs.
    QPointer<PreviewWebView> view = m_webView;
    dispatchToMain(this, [this, view, url] {
        if (view)
            view->load(url, m_loadTimeout);
    });
}

void WebPreviewViewController::dismissSceneAction()
{
    dismiss();
}
