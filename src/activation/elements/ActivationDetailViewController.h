#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

class PreviewWebView;
class QPushButton;

// The activation's detail document: the cached copy when the document cache holds it,
// otherwise the server's address.
class ActivationDetailViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds loadTimeout{std::chrono::seconds(60)};

    explicit ActivationDetailViewController(QWidget *parent = nullptr);

    QPointer<PreviewWebView> webView;
    QPointer<QPushButton> closeButton;
    std::optional<QUrl> urlToView;

    // What the screen asks of a tablet (no turning, no status bar); the desktop window
    // has neither, so nothing in the app asks.
    bool shouldAutorotate() const { return false; }
    bool prefersStatusBarHidden() const { return true; }

protected:
    void loadView() override;
    void viewDidLoad() override;
};
