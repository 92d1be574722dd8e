// The home screen's refresh chain: user information, catalogue, images, fonts.
#include "app/home/WelcomeViewController.h"

#include "app/home/HomeShell.h"
#include "app/home/FrameCoalescedCount.h"
#include "app/home/ProgressView.h"
#include "app/shared/RequestErrors.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/CatalogueDownload.h"
#include "session/FontDownloader.h"
#include "session/NetworkManager.h"
#include "session/ServerReachability.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"

#include <QLabel>

#include <algorithm>
#include <functional>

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

void WelcomeViewController::showOffline()
{
    // As every screen says it: being offline is nothing to call support about.
    showVeil(false);
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), NetworkMessages::noConnectionText);
}

void WelcomeViewController::updateUserInformation()
{
    QPointer<WelcomeViewController> self(this);
    dispatchToMain(this, [self] {
        if (!NetworkManager::isConnectedToNetwork()) {
            self->showOffline();
            return;
        }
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
                // A back office out of reach is being offline.
                if (cannotReachServer(error)) {
                    self->showOffline();
                    return;
                }
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->progressVeilView,
                                              requestErrorInfo(error), messages, true,
                                              connectionErrorTitle);
            });
    });
}

void WelcomeViewController::refreshApplicationInformation()
{
    QPointer<WelcomeViewController> self(this);
    dispatchToMain(this, [self] {
        // A count of the previous refresh still waiting for its frame is dropped.
        self->m_imagesCount->reset();
        self->showVeil(true);
        self->setVeilText(updatingInformationText());
        self->gatherPendingOrdersAhead();
        // The answer is decoded and its bytes stored off the main thread; the screen only
        // hears the decoded catalogue. Bytes the stored file holds already (most starts
        // download the catalogue they stored the time before) take the catalogue decoded
        // from that file at launch instead of a second decode of megabytes.
        downloadCatalogue(
            NetworkManager::shared(),
            [self](const ApplicationInformation &catalogue) {
                if (!self)
                    return;
                self->catalogueArrived(catalogue);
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
                            HomeShell::showScreen(screen, Storyboard::mainName(),
                                                  HomeShell::loginNavigationIdentifier);
                    });
            },
            receivedCatalogueKeeper(AppSingleton::shared()), storedCatalogueDecoding(AppSingleton::shared()));
    });
}

void WelcomeViewController::catalogueArrived(const ApplicationInformation &catalogue)
{
    // Taken in at once, also while the root change's fade runs: the veil goes as soon as
    // the catalogue is in. Each step is a turn of the event loop of its own, so a frame of
    // the fade waits for one of them at most; a later catalogue drops the steps left.
    const quint64 refresh = ++m_catalogueRefresh;
    QPointer<WelcomeViewController> self(this);
    const auto nextTurn = [self, refresh](auto step) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, refresh, step = std::move(step)] {
                if (self && self->m_catalogueRefresh == refresh)
                    step();
            },
            Qt::QueuedConnection);
    };

    updateNotificationsPanel();
    adoptDownloadedCatalogue(AppSingleton::shared(), catalogue);
    downloadApplicationInformation = false;
    // A new refresh drops the previous one's prefetchers; their downloads that are under
    // way still fill the cache.
    delete m_imagePrefetcher;
    delete m_silentPrefetcher;
    const qsizetype total =
        std::count_if(catalogue.images.cbegin(), catalogue.images.cend(), [](const HashedResource &image) {
            return image.downloadType == HashedResource::prefetchWithProgress;
        });
    m_imagesCount->showNow(0, total);

    nextTurn([this, catalogue, total, nextTurn] {
        auto *prefetcher = new ImagePrefetcher(
            imageResources(catalogue.imagesToPrefetch(HashedResource::prefetchWithProgress)), nullptr, nullptr, this);
        m_imagePrefetcher = prefetcher;
        prefetcher->setMaxConcurrentDownloads(imageDownloadsAtOnce);
        prefetcher->setProgress([this, total](const ImagePrefetcher::Report &report) {
            if (total == 0)
                return;
            // A warm cache skips thousands of images in one go, a cold one completes
            // hundreds a second.
            m_imagesCount->report(report.handled(), total);
        });
        const QList<Textile::Typography> typographies = catalogue.textileTypographies();
        prefetcher->setCompletion([typographies](const ImagePrefetcher::Report &) {
            FontDownloader::shared().downloadFonts(typographies);
            returnFreedMemoryToSystemSoon();
        });
        prefetcher->start();

        nextTurn([this, catalogue] {
            auto *silent = new ImagePrefetcher(
                imageResources(catalogue.imagesToPrefetch(HashedResource::prefetchInBackground)), nullptr, nullptr,
                this);
            m_silentPrefetcher = silent;
            silent->setMaxConcurrentDownloads(imageDownloadsAtOnce);
            // Thousands of answers came and went on the main thread.
            silent->setCompletion([](const ImagePrefetcher::Report &) { returnFreedMemoryToSystemSoon(); });
            silent->start();
        });
    });
}

void WelcomeViewController::showImagesProgress(qsizetype done, qsizetype total)
{
    // Nothing to fetch: the bar stays at two thirds.
    const double fraction = total > 0 ? double(done) / double(total) : 0.0;
    setProgress(fraction / 3.0 + 2.0 / 3.0, imagesProgressText(done, total));
}
