#include "platform/ui/UrlOpener.h"

#include <QDebug>
#include <QDesktopServices>

namespace {
std::shared_ptr<UrlOpener> &sharedOpener()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}
}

bool UrlOpener::isWebLink(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

UrlOpener &UrlOpener::shared()
{
    auto &opener = sharedOpener();
    if (!opener)
        opener = std::make_shared<DesktopUrlOpener>();
    return *opener;
}

void UrlOpener::installShared(std::shared_ptr<UrlOpener> opener)
{
    sharedOpener() = std::move(opener);
}

void DesktopUrlOpener::open(const QUrl &url, Completion completion)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (completion)
        completion(opened);
}

void RecordingUrlOpener::open(const QUrl &url, Completion completion)
{
    opened.append(url);
    if (completion)
        completion(answer);
}

void openWebLink(UrlOpener &opener, const QUrl &url, UrlOpener::Completion completion)
{
    if (!UrlOpener::isWebLink(url)) {
        // The scheme alone: the rest of a link may carry a user's values.
        qInfo().noquote() << "Refused to open a link that is not http or https, scheme:"
                          << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
        if (completion)
            completion(false);
        return;
    }
    opener.open(url, std::move(completion));
}
