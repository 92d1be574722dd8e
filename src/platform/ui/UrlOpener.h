#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

// Hands a link to the system (the browser, for web pages). Behind an interface so a
// test can record what a screen would open instead of starting a browser.
class UrlOpener {
public:
    using Completion = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;
    virtual void open(const QUrl &url, Completion completion) = 0;

    // Only http and https links with a host are web links; links from the server are
    // opened only when they are, so a server (or anyone between) cannot make the app
    // start another program through a custom scheme or a local file.
    static bool isWebLink(const QUrl &url);

    static UrlOpener &shared();
    // Installs `opener` as the shared one (null puts the desktop one back).
    static void installShared(std::shared_ptr<UrlOpener> opener);
};

class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl &url, Completion completion) override;
};

// Remembers the links instead of opening them, and answers `answer`.
class RecordingUrlOpener : public UrlOpener {
public:
    void open(const QUrl &url, Completion completion) override;

    QList<QUrl> opened;
    bool answer = true;
};

// Opens `url` through `opener` when it is a web link; otherwise logs the refusal and
// reports a failed opening. `completion` may be empty.
void openWebLink(UrlOpener &opener, const QUrl &url, UrlOpener::Completion completion = {});
