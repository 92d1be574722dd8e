#pragma once

#include "platform/ui/ViewController.h"

#include <QUrl>

#include <chrono>
#include <optional>

class PreviewWebView;
class QPushButton;

// Shows a document the server rendered (an order's preview) or a web page (a manual's
// video page). The presenting screen sets previewUrl while preparing the segue; every
// appearance loads it again, so the page is fresh after another screen covered it.
class WebPreviewViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultLoadTimeout{std::chrono::seconds(60)};

    explicit WebPreviewViewController(QWidget *parent = nullptr);

    PreviewWebView *webView() const { return m_webView; }
    virtual std::optional<QUrl> previewUrl() const { return m_previewUrl; }
    virtual void setPreviewUrl(const std::optional<QUrl> &url) { m_previewUrl = url; }

    // Closes the scene (the close button's action).
    virtual void dismissSceneAction();

    QPushButton *closeButton() const { return m_closeButton; }
    // How long a load may stay silent before it gives up.
    void setLoadTimeout(std::chrono::milliseconds timeout) { m_loadTimeout = timeout; }
    std::chrono::milliseconds loadTimeout() const { return m_loadTimeout; }

protected:
    void loadView() override;
    void viewDidAppear() override;

private:
    PreviewWebView *m_webView = nullptr;
    QPushButton *m_closeButton = nullptr;
    std::optional<QUrl> m_previewUrl;
    std::chrono::milliseconds m_loadTimeout = defaultLoadTimeout;
};
