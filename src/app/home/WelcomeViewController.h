#pragma once

#include "core/base/ApplicationKinds.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/ui/ViewController.h"
#include "storage/OrderUploadManager.h"

struct ApplicationInformation;

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ButtonsContainerView;
class DispatchGroup;
class FrameCoalescedCount;
class LayoutConstraint;
class NotificationsView;
class ProgressView;
class QLabel;
class QToolButton;
class WelcomeButton;
struct Notification;

// The home screen. It offers the order sections the login answer allows, shows the
// user's notifications, logs out, and keeps the session fresh: user information,
// catalogue, images and fonts, then a copy of the pending brochure orders when the
// server asks for one. A veil with a bar and a text covers it while that runs.
//
// All of its work runs on the main thread; only the reading of the order files for
// the upload (and the making of their request bodies) runs on a worker, whose result
// comes back to the main thread.
class WelcomeViewController : public ViewController {
    Q_OBJECT
public:
    explicit WelcomeViewController(QWidget *parent = nullptr);
    ~WelcomeViewController() override;

    // Each with its request body made already.
    using PendingOrders = QList<OrderUploadManager::PendingOrder>;

    // --- resource refresh ---
    QPointer<QWidget> progressVeilView;
    QPointer<ProgressView> progressIndicatorView;
    QPointer<QLabel> progressMessageLabel;
    bool downloadApplicationInformation = false;

    // --- buttons, panel ---
    QPointer<QLabel> versionLabel;
    QPointer<QLabel> loginImage;
    QPointer<ButtonsContainerView> buttonsContainer;
    QList<QPointer<WelcomeButton>> welcomeButtons;
    const QList<ApplicationType> sortedWelcomeOptions;
    QPointer<NotificationsView> notificationsView;
    QPointer<QLabel> notificationsTitleLabel;
    QPointer<QWidget> notificationsFrameView;
    QPointer<LayoutConstraint> notificationViewTopConstraint;

    // --- the controls of the top bar ---
    QPointer<QToolButton> updateButton;
    QPointer<QToolButton> profileButton;
    QPointer<QToolButton> notificationsButton;
    QPointer<QToolButton> logoutButton;
    // The manuals and the suggestion mailbox, which no section leads to.
    QPointer<QToolButton> manualsButton;
    QPointer<QToolButton> suggestionsButton;
    // Opens the orders screen (saved and sent orders).
    QPointer<QToolButton> ordersButton;

    // --- upload of pending orders ---
    std::shared_ptr<DispatchGroup> uploadDispatchGroup;
    std::shared_ptr<OrderUploadManager> uploadManager;

    // Actions and steps, in the order of the screen's method table.
    void updateOrderSendingProgress(const Notification &notification);
    void openSection(QObject *sender);
    void dismissNotificationsAction(const QPoint &location);
    void logout();
    void updateInfoapp();
    void tryToUploadOrders();
    void startOrderUpload(const PendingOrders &orders, const std::shared_ptr<DispatchGroup> &group);
    void updateUserInformation();
    void refreshApplicationInformation();
    void updateNotificationsPanel();
    // The panel's list and title from the session's login result; the panel stays where it is.
    void fillNotificationsPanel();
    void buildSectionButtons();

    // The brochure orders of the drafts, then of the outbox, in listing order; files that
    // do not read or decode are left out. Touches only the disk, so it may run anywhere.
    static PendingOrders gatherPendingOrders();

    // The prefetchers of the last catalogue (with progress, silent), for the screen's tests.
    ImagePrefetcher *imagePrefetcher() const { return m_imagePrefetcher; }
    ImagePrefetcher *silentImagePrefetcher() const { return m_silentPrefetcher; }
    // The height the panel hides at: the screen's own height.
    qreal screenHeight() const;

    // The text of the veil for a count ("Actualizando imágenes %d/%d", "Enviando pedidos %d/%d").
    // The pictures the home screen shows (its logo for the stored login, every section's
    // picture), decoded on a worker: the launch asks for them while its own screen shows,
    // so the change to home only puts them on its buttons.
    static void decodePicturesAhead();
    static QString imagesProgressText(qsizetype done, qsizetype total);
    static QString ordersProgressText(qsizetype done, qsizetype total);
    static QString updatingInformationText() { return QStringLiteral("Actualizando información"); }

signals:
    // The first time the screen has painted itself (start-up timing).
    void firstPaint();
    // Every text and every value the veil's label and bar are given, in order.
    void veilTextChanged(const QString &text);
    void veilProgressChanged(double fraction);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildView();
    int numberOfNotifications() const;
    void showVeil(bool show);
    // The refresh cannot reach the back office: the veil goes and the screen says it is offline.
    void showOffline();
    void setProgress(double fraction, const QString &text);
    void setVeilText(const QString &text);
    void setVeilProgress(double fraction);
    void placeNotificationsPanel();
    void beginUploadRun(const PendingOrders &orders);
    // The pending orders read on a worker while the catalogue is on its way, when the
    // login answer asks for their copy: the copy after the refresh starts from them
    // instead of reading the files only then, with home still veiled.
    void gatherPendingOrdersAhead();
    struct GatheredOrders {
        bool done = false;
        PendingOrders orders;
        // Set when the copy is due before the reading is done; called on the main thread.
        std::function<void(const PendingOrders &)> then;
    };
    std::shared_ptr<GatheredOrders> m_gatheredOrders;
    void showImagesProgress(qsizetype done, qsizetype total);
    // The downloaded catalogue taken in, in turns of the event loop: the session's and the
    // notifications, then the progress prefetch, then the background one.
    void catalogueArrived(const ApplicationInformation &catalogue);
    void showOrdersProgress(qsizetype done, qsizetype total);

    QPointer<ImagePrefetcher> m_imagePrefetcher;
    QPointer<ImagePrefetcher> m_silentPrefetcher;
    // The images' and the orders' counts on the veil, each at most once a frame.
    FrameCoalescedCount *m_imagesCount = nullptr;
    FrameCoalescedCount *m_ordersCount = nullptr;
    bool m_observingProgress = false;
    bool m_painted = false;
    // Which catalogue's steps may still run: the latest one's.
    quint64 m_catalogueRefresh = 0;
};
