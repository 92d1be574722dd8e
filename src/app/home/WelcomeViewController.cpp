/*
 * Builds the home screen and runs its controls. The constructor creates the widgets and registers
 * the segues by name, viewDidLoad parks the notifications panel and subscribes to app
 * notifications, and viewWillAppear rebuilds the section buttons from the session's login result.
 * A tapped section button leads through openSection, which records the choice in the shared
 * session and then performs the matching segue. The panel's position lives in one layout
 * constraint: changing its constant moves, shows or hides the panel. The progress veil is kept
 * above the panel, and its text and bar are changed through setters that also emit a signal.
 */
#include "app/home/WelcomeViewController.h"

#include "app/home/AppImages.h"
#include "app/home/ButtonsContainerView.h"
#include "app/home/FrameCoalescedCount.h"
#include "app/home/HomeSections.h"
#include "app/home/HomeShell.h"
#include "app/home/LayoutConstraint.h"
#include "app/home/NotificationsView.h"
#include "app/home/ProgressView.h"
#include "app/home/WelcomeButton.h"
#include "app/kit/SharedStyle.h"
#include "app/shared/SuggestonMailboxViewController.h"
#include "app/shared/TutorialesController.h"
#include "app/kit/VeilView.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/SessionEnd.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/images/ImagePrefetcher.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderDiskManager.h"
#include "storage/OrderUploadManager.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The logo for the login result in the session ("login_image" without one).
QString logoImageName()
{
    const AppSingleton &session = AppSingleton::shared();
    // A missing login result and a login result without the flag both count as false, so either
    // one gives the plain logo.
    const bool xqo = session.loginResult && session.loginResult->showLogoXqo.value_or(false);
    return xqo ? QStringLiteral("login_image_xqo") : QStringLiteral("login_image");
}
}

// The order of the options is fixed here for the life of the screen; buildSectionButtons only
// filters it. The widgets must exist before viewDidLoad or a resize runs, because both use them
// without checking.
WelcomeViewController::WelcomeViewController(QWidget *parent)
    : ViewController(parent), sortedWelcomeOptions(homeScreenApplicationTypes())
{
    setObjectName(QStringLiteral("WelcomeViewController"));
    SharedStyle::applyDarkScreen(this);
    // Both counters are children of the screen, so the callbacks that capture it do not outlive
    // it.
    m_imagesCount = new FrameCoalescedCount(
        [this](qsizetype done, qsizetype total) { showImagesProgress(done, total); }, this);
    m_ordersCount = new FrameCoalescedCount(
        [this](qsizetype done, qsizetype total) { showOrdersProgress(done, total); }, this);
    buildView();
    // Every route is registered up front under its segue name, which is the name openSection later
    // performs. Whether the scene exists is checked there, at the tap.
    for (const HomeSections::Route &route : HomeSections::allRoutes())
        registerSegue(route.segue, route.presented ? SegueKind::Present : SegueKind::Show, route.storyboard,
                      route.sceneIdentifier);
    registerSegue(QStringLiteral("showProfileSegue"), SegueKind::Present, Storyboard::mainName(),
                  HomeShell::profileIdentifier);
    // The manuals close by putting the main screen back; the mailbox comes back here after
    // a send, or through its own close button.
    registerSegue(QStringLiteral("showManualsSegue"), SegueKind::Present, [] {
        ViewController *manuals =
            Storyboard(Storyboard::mainName()).instantiateViewController(TutorialesController::storyboardIdentifier());
        // The style is set on the instance because this segue makes its own controller. When the
        // scene gives none, the null is passed on as the result.
        if (manuals)
            manuals->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        return manuals;
    });
    registerSegue(QStringLiteral("showSuggestionMailboxSegue"), SegueKind::Present, Storyboard::mainName(),
                  SuggestonMailboxViewController::storyboardIdentifier());
    // The empty handler gives the unwind no extra work on this side.
    registerUnwindAction(SuggestonMailboxViewController::sentSegueIdentifier, {});
}

WelcomeViewController::~WelcomeViewController()
{
    // The observers go with the screen (they were registered with it as context).
    NotificationCenter::shared().removeObservers(this);
}

// Creates the bar and the section container inside the layout, and the panel and the veil outside
// it. Those last two overlap the rest, so their geometry is set by hand in
// placeNotificationsPanel, showVeil and resizeEvent.
void WelcomeViewController::buildView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SharedStyle::pageMargins);

    auto *bar = new QHBoxLayout;
    loginImage = new QLabel(this);
    loginImage->setObjectName(QStringLiteral("loginImage"));
    versionLabel = new QLabel(this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    // The object name is the button's stable identifier, separate from the Spanish caption.
    auto makeButton = [this](const QString &name, const QString &text) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        KeyboardScope::pressOnReturn(button);
        return button;
    };
    updateButton = makeButton(QStringLiteral("updateButton"), QStringLiteral("Actualizar"));
    notificationsButton = makeButton(QStringLiteral("notificationsButton"), QStringLiteral("Notificaciones"));
    profileButton = makeButton(QStringLiteral("profileButton"), QStringLiteral("Perfil"));
    logoutButton = makeButton(QStringLiteral("logoutButton"), QStringLiteral("Cerrar sesión"));
    manualsButton = makeButton(QStringLiteral("manualsButton"), QStringLiteral("Manuales"));
    suggestionsButton = makeButton(QStringLiteral("suggestionsButton"), QStringLiteral("Buzón de sugerencias"));
    ordersButton = makeButton(QStringLiteral("ordersButton"), QStringLiteral("Pedidos"));
    bar->addWidget(loginImage);
    bar->addWidget(versionLabel, 0, Qt::AlignBottom);
    bar->addStretch(1);
    bar->addWidget(ordersButton);
    bar->addWidget(manualsButton);
    bar->addWidget(suggestionsButton);
    bar->addWidget(updateButton);
    bar->addWidget(notificationsButton);
    bar->addWidget(profileButton);
    bar->addWidget(logoutButton);
    layout->addLayout(bar);

    buttonsContainer = new ButtonsContainerView(this);
    layout->addWidget(buttonsContainer, 1);

    notificationViewTopConstraint = new LayoutConstraint(this);
    notificationsView = new NotificationsView(this);
    notificationsFrameView = notificationsView->frameView;
    notificationsTitleLabel = notificationsView->titleLabel;
    // Passed as a function rather than a number, so the panel gets the height of the moment, also
    // after a resize.
    notificationsView->screenHeight = [this] { return screenHeight(); };
    // This connection is what makes the constraint move anything: a changed constant leads to
    // placeNotificationsPanel, which sets the panel's geometry and visibility from it.
    connect(notificationViewTopConstraint, &LayoutConstraint::constantChanged, this,
            [this] { placeNotificationsPanel(); });
    connect(notificationsView, &NotificationsView::tapped, this,
            [this](const QPoint &location) { dismissNotificationsAction(location); });

    progressVeilView = new QWidget(this);
    progressVeilView->setObjectName(QStringLiteral("progressVeilView"));
    progressVeilView->setAutoFillBackground(true);
    QPalette veilPalette = progressVeilView->palette();
    // Alpha 170 of 255 is about two thirds opaque, so the screen stays faintly visible underneath.
    veilPalette.setColor(QPalette::Window, QColor(0, 0, 0, 170));
    veilPalette.setColor(QPalette::WindowText, Qt::white);
    progressVeilView->setPalette(veilPalette);
    auto *veil = new QVBoxLayout(progressVeilView);
    veil->addStretch(1);
    constexpr int veilContentWidth = 420;
    progressIndicatorView = new ProgressView(progressVeilView);
    progressIndicatorView->setObjectName(QStringLiteral("progressIndicatorView"));
    progressIndicatorView->setFixedWidth(veilContentWidth);
    progressMessageLabel = new QLabel(progressVeilView);
    progressMessageLabel->setObjectName(QStringLiteral("progressMessageLabel"));
    progressMessageLabel->setAlignment(Qt::AlignCenter);
    // The text changes with every count shown, up to ten times a second for a whole
    // upload or refresh: a label of a fixed size is only repainted, a label that may grow
    // has the veil laid out again each time.
    progressMessageLabel->ensurePolished();
    // The height is room for two lines: with a line spacing of 20 the label is 40 high. The font
    // is measured after polishing, since the style may still change it before that.
    progressMessageLabel->setFixedSize(veilContentWidth, progressMessageLabel->fontMetrics().lineSpacing() * 2);
    veil->addWidget(progressIndicatorView, 0, Qt::AlignHCenter);
    veil->addWidget(progressMessageLabel, 0, Qt::AlignHCenter);
    veil->addStretch(1);
    progressVeilView->hide();
    // While it shows, the focus rests on it and no key reaches the buttons it covers.
    progressVeilView->setFocusPolicy(Qt::StrongFocus);
    KeyboardScope::ownWhileShown(progressVeilView);

    connect(updateButton, &QToolButton::clicked, this, [this] { updateInfoapp(); });
    connect(logoutButton, &QToolButton::clicked, this, [this] { logout(); });
    // The orders screen replaces the whole window; its close button brings the home back.
    connect(ordersButton, &QToolButton::clicked, this,
            [this] { HomeShell::showScreen(this, Storyboard::mainName(), HomeShell::allOrdersIdentifier); });
    connect(profileButton, &QToolButton::clicked, this,
            [this] { performSegue(QStringLiteral("showProfileSegue"), profileButton); });
    connect(manualsButton, &QToolButton::clicked, this,
            [this] { performSegue(QStringLiteral("showManualsSegue"), manualsButton); });
    connect(suggestionsButton, &QToolButton::clicked, this,
            [this] { performSegue(QStringLiteral("showSuggestionMailboxSegue"), suggestionsButton); });
    // The session's notifications, also on a home screen made anew (after the manuals)
    // that has not refreshed the catalogue itself.
    connect(notificationsButton, &QToolButton::clicked, this, [this] {
        // The list is filled before it is counted, so the test sees the session's current
        // notifications and not an earlier list. With none, the tap leaves the panel as it was.
        fillNotificationsPanel();
        if (numberOfNotifications() > 0)
            notificationsView->setPanelHidden(false);
    });
}

// Counts the rows the panel holds, not the session's list, so it is current only after
// fillNotificationsPanel.
int WelcomeViewController::numberOfNotifications() const
{
    return notificationsView ? notificationsView->numberOfRowsInSection(0) : 0;
}

qreal WelcomeViewController::screenHeight() const
{
    return qreal(height());
}

// Starts with the panel hidden: a constant equal to the screen's height puts its top edge just
// past the bottom. The observers are registered with the screen as context, which is what the
// destructor uses to remove them.
void WelcomeViewController::viewDidLoad()
{
    notificationViewTopConstraint->setConstant(screenHeight());
    notificationsView->notificationViewTopConstraint = notificationViewTopConstraint;

    NotificationCenter &center = NotificationCenter::shared();
    center.addObserverOnMainThread(AppNotification::NeedToUpdateResources, this,
                                   [this](const Notification &) { updateUserInformation(); });
    // The font step may end on any thread; the upload's state and its requests belong
    // to the main thread, so the observer runs there whoever posts.
    center.addObserverOnMainThread(AppNotification::UpdatingResourcesDidEnd, this,
                                   [this](const Notification &) { tryToUploadOrders(); });

    const AppSingleton &session = AppSingleton::shared();
    // Version 2.1 with compilation 35 reads "v 2.1.35".
    versionLabel->setText(QStringLiteral("v ") + session.version + QLatin1Char('.') + session.compilation);
    const QString logo = logoImageName();
    const QPixmap picture = appImage(logo);
    // A picture that could not be loaded is set as it is, because Qt warns when asked to scale a
    // null pixmap.
    loginImage->setPixmap(picture.isNull() ? picture : picture.scaledToHeight(64, Qt::SmoothTransformation));
    // A pixmap does not tell which image it came from, so the name is kept beside it.
    loginImage->setProperty("imageName", logo);
}

void WelcomeViewController::viewWillAppear()
{
    // Back on home no section is open, so the one chosen by openSection is cleared at each
    // appearance.
    AppSingleton::shared().actualSection = std::nullopt;
    if (downloadApplicationInformation) {
        setVeilText(updatingInformationText());
        refreshApplicationInformation();
    }
    // Rebuilt at each appearance because the login result, and with it the allowed sections, may
    // have changed meanwhile.
    buildSectionButtons();
    showVeil(false);
    // Made while home is shown, not when "Pedidos" is tapped: hundreds of files to sweep.
    OrderDiskManager::prepareSharedInBackground();
}

void WelcomeViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    progressVeilView->setGeometry(rect());
    // A hidden panel stays just below the screen whatever its new size; a shown one
    // keeps its place.
    if (notificationViewTopConstraint->constant() != 0.0)
        notificationViewTopConstraint->setConstant(screenHeight());
    // Called directly because a shown panel's constant stays at 0, so no change of the constraint
    // would give the panel its new size.
    placeNotificationsPanel();
}

void WelcomeViewController::paintEvent(QPaintEvent *event)
{
    ViewController::paintEvent(event);
    // The flag is set before the signal goes out, so a repaint caused by a listener cannot emit it
    // twice.
    if (!m_painted) {
        m_painted = true;
        emit firstPaint();
    }
}

// Turns the constraint's constant into the panel's place. At height 700 a top of 700 hides it and
// a top of 0 covers the screen. The order of the two raises matters: the panel goes above the
// buttons, then the veil above the panel.
void WelcomeViewController::placeNotificationsPanel()
{
    const int top = int(notificationViewTopConstraint->constant());
    notificationsView->setGeometry(0, top, width(), height());
    notificationsView->setVisible(top < height());
    notificationsView->raise();
    progressVeilView->raise();
}

void WelcomeViewController::showVeil(bool show)
{
    // The veil is in no layout, so it is fitted to the screen before it shows.
    progressVeilView->setGeometry(rect());
    VeilView::setShown(progressVeilView, show);
}

// The bar changes before the text, so listeners get veilProgressChanged first and veilTextChanged
// second.
void WelcomeViewController::setProgress(double fraction, const QString &text)
{
    setVeilProgress(fraction);
    setVeilText(text);
}

void WelcomeViewController::setVeilText(const QString &text)
{
    progressMessageLabel->setText(text);
    emit veilTextChanged(text);
}

void WelcomeViewController::setVeilProgress(double fraction)
{
    progressIndicatorView->setProgress(fraction);
    // Emits the value read back from the bar, so listeners hear what it holds rather than what was
    // asked for.
    emit veilProgressChanged(progressIndicatorView->progress());
}

QString WelcomeViewController::imagesProgressText(qsizetype done, qsizetype total)
{
    // With 3 done of 120 the text is "Actualizando imágenes 3/120".
    return QStringLiteral("Actualizando imágenes %1/%2").arg(done).arg(total);
}

QString WelcomeViewController::ordersProgressText(qsizetype done, qsizetype total)
{
    return QStringLiteral("Enviando pedidos %1/%2").arg(done).arg(total);
}

// --- section buttons ---------------------------------------------------------------

void WelcomeViewController::decodePicturesAhead()
{
    // Takes the pictures of all the home options, without asking which ones the login allows, so
    // the names match whatever buildSectionButtons picks later.
    QStringList names{logoImageName()};
    for (ApplicationType option : homeScreenApplicationTypes())
        names.append(imageName(option));
    decodeAppImagesAhead(names);
}

// Makes a new set of buttons from the options the login allows, in the fixed order. Clearing the
// list only drops weak pointers and deletes no button; the new set is handed to the container in
// one call at the end.
void WelcomeViewController::buildSectionButtons()
{
    welcomeButtons.clear();
    const QHash<qint64, bool> allowed = HomeSections::allowedOptions(AppSingleton::shared().loginResult);
    QList<WelcomeButton *> built;
    for (ApplicationType option : sortedWelcomeOptions) {
        // An option the login answer does not mention counts as not allowed.
        if (!allowed.value(rawValue(option), false))
            continue;
        auto *welcomeButton = new WelcomeButton;
        welcomeButton->label->setText(displayName(option));
        const QPixmap picture = appImage(imageName(option));
        // Without a picture the button is still added, with its label, tooltip and accessible
        // name.
        if (!picture.isNull())
            welcomeButton->button->setIcon(QIcon(picture));
        welcomeButton->button->setToolTip(displayName(option));
        // The button draws only the section's picture: a screen reader says its name.
        welcomeButton->button->setAccessibleName(displayName(option));
        // The tag carries the option's raw value to openSection, which turns it back into a type;
        // the two must use the same property name.
        welcomeButton->button->setProperty("tag", int(rawValue(option)));
        QToolButton *button = welcomeButton->button;
        connect(button, &QToolButton::clicked, this, [this, button] { openSection(button); });
        welcomeButtons.append(welcomeButton);
        built.append(welcomeButton);
    }
    buttonsContainer->setWelcomeButtons(built);
}

// Resolves a tapped button to its section in steps, and gives up silently when the tag is no known
// type or the type has no section or route. Up to that point the session is untouched.
void WelcomeViewController::openSection(QObject *sender)
{
    if (!sender)
        return;
    const auto type = applicationTypeFromRawValue(sender->property("tag").toLongLong());
    if (!type)
        return;
    const auto section = sectionIdentifier(*type);
    const auto route = HomeSections::route(*type);
    if (!section || !route)
        return;
    AppSingleton &session = AppSingleton::shared();
    // Written before the segue, so the choice is already in the session when the next screen is
    // made. It also stays there when the scene turns out to be missing.
    session.actualSection = section;
    session.actualApplicationType = type;
    if (!Storyboard::hasScene(route->storyboard, route->sceneIdentifier)) {
        qInfo().noquote() << QStringLiteral("Section not available yet: ") + route->segue;
        return;
    }
    performSegue(route->segue, this);
}

// --- notifications panel -----------------------------------------------------------

void WelcomeViewController::updateNotificationsPanel()
{
    // Unlike the bar's button, which only ever opens the panel, this also hides it when the new
    // list is empty.
    fillNotificationsPanel();
    notificationsView->setPanelHidden(numberOfNotifications() == 0);
}

void WelcomeViewController::fillNotificationsPanel()
{
    const auto &loginResult = AppSingleton::shared().loginResult;
    QList<UserNotification> list;
    // Without a login result, or without notifications in it, the list stays empty and the title
    // reads "Notificaciones (0)".
    if (loginResult && loginResult->notifications)
        list = *loginResult->notifications;
    // The list must be in place before the reload, which is what makes the panel take it up.
    notificationsView->notificationsList = list;
    notificationsView->reloadData();
    notificationsView->notificationViewTopConstraint = notificationViewTopConstraint;
    notificationsTitleLabel->setText(QStringLiteral("Notificaciones (") + QString::number(list.size())
                                     + QLatin1Char(')'));
}

void WelcomeViewController::dismissNotificationsAction(const QPoint &location)
{
    // A tap inside the frame is left alone. The frame's geometry is in its parent's coordinates,
    // so the location has to be given in those as well.
    if (!notificationsFrameView->geometry().contains(location))
        notificationsView->hideNotifications();
}

// --- logout ------------------------------------------------------------------------

void WelcomeViewController::logout()
{
    // The answer comes through a callback, by which time the screen may be gone; the weak pointer
    // turns that case into doing nothing.
    QPointer<WelcomeViewController> self(this);
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"), QStringLiteral("¿Desea cerrar sesión?"), QStringLiteral("No"),
        QStringLiteral("Sí"), {}, [self](const AlertTap &tap) {
            if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex)
                return;
            // The session ends before the login screen is made, so that screen starts without the
            // old user's session. Any answer but "Sí" has already returned above.
            endSession();
            // The new root replaces the home screen, which the window then releases.
            ViewController *login =
                Storyboard(Storyboard::mainName()).instantiateViewController(HomeShell::loginNavigationIdentifier);
            HomeShell::setRootViewController(self, login);
        });
}
