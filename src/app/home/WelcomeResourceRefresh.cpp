// The home screen's refresh chain: user information, catalogue, images, fonts.
#include "app/home/WelcomeViewController.h"

#include "app/home/HomeShell.h"
#include "app/home/ProgressView.h"
#include "core/AppNotifications.h"
#include "core/AppSingleton.h"
#include "core/CatalogueDownload.h"
#include "core/FontDownloader.h"
#include "core/NetworkManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QLabel>
#include <QTimerEvent>

namespace {
const QString connectionErrorTitle = QStringLiteral("Error de conexión con el servidor.");
constexpr int imageDownloadsAtOnce = 5;

QList<ImageResource> imageResources(const QList<HashedResource> &resources)
{
    QList<ImageResource> images;
    images.reserve(resources.size());
    for (const HashedResource &resource : resources)
        images.append(ImageResource{resource.cacheKey, resource.downloadURL});
    return images;
}
}

void WelcomeViewController::updateInfoapp()
{
    NotificationCenter::shared().post(AppNotification::NeedToUpdateResources);
}

void WelcomeViewController::updateUserInformation()
{
    QPointer<WelcomeViewController> self(this);
    dispatchToMain(this, [self] {
        self->showVeil(true);
        self->setProgress(0.0, updatingInformationText());
        NetworkManager::shared().fetchUserInformation(
            [self](const LoginResult &answer) {
                if (!self)
                    return;
                self->setVeilProgress(1.0 / 3.0);
                AppSingleton::shared().loginResult = answer;
                self->buildSectionButtons();
                self->refreshApplicationInformation();
            },
            [self](const NetworkError &error, const std::optional<QStringList> &messages) {
                if (!self)
                    return;
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->progressVeilView,
                                              HomeShell::requestErrorInfo(error), messages, true,
                                              connectionErrorTitle);
            });
    });
}

void WelcomeViewController::refreshApplicationInformation()
{
    QPointer<WelcomeViewController> self(this);
    dispatchToMain(this, [self] {
        // A count of the previous refresh still waiting for its frame is dropped.
        self->m_imagesProgressTimer.stop();
        self->showVeil(true);
        self->setVeilText(updatingInformationText());
        // The answer is decoded and its bytes stored off the main thread; the screen only
        // hears the decoded catalogue.
        downloadCatalogue(
            NetworkManager::shared(),
            [self](const ApplicationInformation &catalogue) {
                if (!self)
                    return;
                self->updateNotificationsPanel();
                adoptDownloadedCatalogue(AppSingleton::shared(), catalogue);
                self->downloadApplicationInformation = false;

                const QList<ImageResource> withProgress =
                    imageResources(catalogue.imagesToPrefetch(HashedResource::prefetchWithProgress));
                const qsizetype total = withProgress.size();
                self->m_imagesProgressTimer.stop();
                self->m_imagesProgressShown.start();
                self->setProgress(2.0 / 3.0, imagesProgressText(0, total));

                // A new refresh drops the previous one's prefetchers; their downloads that
                // are under way still fill the cache.
                delete self->m_imagePrefetcher;
                delete self->m_silentPrefetcher;
                auto *prefetcher = new ImagePrefetcher(withProgress, nullptr, nullptr, self);
                self->m_imagePrefetcher = prefetcher;
                prefetcher->setMaxConcurrentDownloads(imageDownloadsAtOnce);
                prefetcher->setProgress([self, total](const ImagePrefetcher::Report &report) {
                    if (!self || total == 0)
                        return;
                    self->showImagesProgress(report.handled(), total);
                });
                const QList<Textile::Typography> typographies = catalogue.textileTypographies();
                prefetcher->setCompletion([typographies](const ImagePrefetcher::Report &) {
                    FontDownloader::shared().downloadFonts(typographies);
                });
                prefetcher->start();

                auto *silent = new ImagePrefetcher(
                    imageResources(catalogue.imagesToPrefetch(HashedResource::prefetchInBackground)), nullptr,
                    nullptr, self);
                self->m_silentPrefetcher = silent;
                silent->setMaxConcurrentDownloads(imageDownloadsAtOnce);
                silent->start();
            },
            [self](const NetworkError &, const std::optional<QStringList> &messages) {
                if (!self)
                    return;
                const QString message = messages ? messages->join(QLatin1Char('\n')) : QString();
                QPointer<WelcomeViewController> screen = self;
                AlertPresenter::shared().showAlert(
                    self, connectionErrorTitle, message, QStringLiteral("Volver"), std::nullopt, {},
                    [screen](const AlertTap &tap) {
                        if (tap.buttonIndex == AlertPresenter::cancelButtonIndex)
                            HomeShell::showScreen(screen, HomeShell::mainStoryboard,
                                                  HomeShell::loginNavigationIdentifier);
                    });
            },
            receivedCatalogueKeeper(AppSingleton::shared()));
    });
}

void WelcomeViewController::showImagesProgress(qsizetype done, qsizetype total)
{
    // A warm cache skips thousands of images in one go, a cold one completes hundreds a
    // second: the veil shows at most one count a frame, the latest, and the last at once
    // (so it never lands after the next step's text).
    m_imagesProgress = {done, total};
    const bool last = done >= total;
    if (!last && waitForImagesProgressFrame())
        return;
    m_imagesProgressTimer.stop();
    m_imagesProgressShown.start();
    setProgress(double(done) / double(total) / 3.0 + 2.0 / 3.0, imagesProgressText(done, total));
}

bool WelcomeViewController::waitForImagesProgressFrame()
{
    const qint64 frameNs = imagesProgressFrameMs * 1'000'000;
    if (!m_imagesProgressShown.isValid() || m_imagesProgressShown.nsecsElapsed() >= frameNs)
        return false;
    if (!m_imagesProgressTimer.isActive()) {
        const qint64 restMs = (frameNs - m_imagesProgressShown.nsecsElapsed() + 999'999) / 1'000'000;
        m_imagesProgressTimer.start(int(restMs), Qt::PreciseTimer, this);
    }
    return true;
}

void WelcomeViewController::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_imagesProgressTimer.timerId()) {
        ViewController::timerEvent(event);
        return;
    }
    m_imagesProgressTimer.stop();
    // A timer may come a little early: the frame is kept all the same.
    if (waitForImagesProgressFrame())
        return;
    m_imagesProgressShown.start();
    const auto [done, total] = m_imagesProgress;
    setProgress(double(done) / double(total) / 3.0 + 2.0 / 3.0, imagesProgressText(done, total));
}
