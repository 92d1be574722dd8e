/*
 * Builds the profile screen in code, fetches the profile from the server and spreads the answer
 * over labels. The constructor creates the widgets, so the later hooks can use the labels and the
 * veil at once. viewDidLoad shows or hides the textile box by the login answer that AppSingleton
 * holds; viewWillAppear raises the veil and sends the request, whose success handler fills the
 * labels and then lowers it. The fill also keeps the address in profileEditUrl, which the edit
 * button reads, so a press before the first answer is refused.
 */
#include "app/home/ProfileInformationViewController.h"

#include <utility>

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/VeilView.h"
#include "app/kit/SharedStyle.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

ProfileInformationViewController::ProfileInformationViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ProfileInformationViewController"));
    SharedStyle::applyDarkScreen(this);
    setTitle(QStringLiteral("Perfil"));
    // Has to run in the constructor: resizeEvent uses veilView without a check, so the veil must
    // exist before the first resize arrives.
    buildView();
}

void ProfileInformationViewController::buildView()
{
    // Each label starts as a child of the screen and moves into its group box when addRow puts it
    // in that box's form. Its text can be selected with the mouse, so that a value can be copied.
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    nameLabel = label("nameLabel");
    userCategoryNameLabel = label("userCategoryNameLabel");
    profileNameLabel = label("profileNameLabel");
    zoneLabel = label("zoneLabel");
    emailLabel = label("emailLabel");
    phoneLabel = label("phoneLabel");
    brochuresInitialBudgetLabel = label("brochuresInitialBudgetLabel");
    brochuresAvailableBudgetLabel = label("brochuresAvailableBudgetLabel");
    brochureOrdersDoneLabel = label("brochureOrdersDoneLabel");
    textileInitialBudgetLabel = label("textileInitialBudgetLabel");
    textileAvailableBudgetLabel = label("textileAvailableBudgetLabel");
    textileOrdersDoneLabel = label("textileOrdersDoneLabel");
    delegationLabel = label("delegationLabel");
    sendFirstAddressLabel = label("sendFirstAddressLabel");
    sendSecondAddressLabel = label("sendSecondAddressLabel");
    postalCodeLabel = label("postalCodeLabel");
    municipalityLabel = label("municipalityLabel");

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setText(QStringLiteral("Cerrar"));
    SharedStyle::backButton(closeButton);
    editButton = new QToolButton(this);
    editButton->setObjectName(QStringLiteral("editButton"));
    editButton->setText(QStringLiteral("Editar perfil"));
    // The way out at the top right, as on every screen.
    bar->addStretch(1);
    bar->addWidget(editButton);
    bar->addWidget(closeButton);
    layout->addLayout(bar);

    auto *user = new QGroupBox(QStringLiteral("Usuario"), this);
    auto *userForm = new QFormLayout(user);
    userForm->addRow(QStringLiteral("Nombre"), nameLabel);
    userForm->addRow(QStringLiteral("Categoría"), userCategoryNameLabel);
    userForm->addRow(QStringLiteral("Perfil"), profileNameLabel);
    userForm->addRow(QStringLiteral("Zona"), zoneLabel);
    userForm->addRow(QStringLiteral("Correo electrónico"), emailLabel);
    userForm->addRow(QStringLiteral("Teléfono"), phoneLabel);
    layout->addWidget(user);

    auto *brochures = new QGroupBox(QStringLiteral("Cartas"), this);
    auto *brochureForm = new QFormLayout(brochures);
    brochureForm->addRow(QStringLiteral("Presupuesto"), brochuresInitialBudgetLabel);
    brochureForm->addRow(QStringLiteral("Disponible"), brochuresAvailableBudgetLabel);
    brochureForm->addRow(QStringLiteral("Cartas realizadas"), brochureOrdersDoneLabel);
    layout->addWidget(brochures);

    auto *textile = new QGroupBox(QStringLiteral("Textil"), this);
    textile->setObjectName(QStringLiteral("textileBox"));
    auto *textileForm = new QFormLayout(textile);
    textileForm->addRow(QStringLiteral("Presupuesto"), textileInitialBudgetLabel);
    textileForm->addRow(QStringLiteral("Disponible"), textileAvailableBudgetLabel);
    textileForm->addRow(QStringLiteral("Pedidos realizados"), textileOrdersDoneLabel);
    layout->addWidget(textile);
    // viewDidLoad walks this list. Hiding the box takes its three rows with it, so the labels
    // inside need no entry of their own.
    textileViewsToDisable = {textile};

    auto *delivery = new QGroupBox(QStringLiteral("Envío"), this);
    auto *deliveryForm = new QFormLayout(delivery);
    deliveryForm->addRow(QStringLiteral("Delegación"), delegationLabel);
    deliveryForm->addRow(QStringLiteral("Dirección"), sendFirstAddressLabel);
    // The empty caption makes this row read as a second line of the address above it.
    // fillProfileLabels hides the label when there is no such line.
    deliveryForm->addRow(QString(), sendSecondAddressLabel);
    deliveryForm->addRow(QStringLiteral("Código postal"), postalCodeLabel);
    deliveryForm->addRow(QStringLiteral("Municipio"), municipalityLabel);
    layout->addWidget(delivery);
    // Takes the spare height, so the boxes stay together at the top.
    layout->addStretch(1);

    // The veil is in no layout, as it has to lie over the boxes rather than beside them. It is
    // created last, which stacks it above its siblings, and resizeEvent and showVeil set its size
    // by hand.
    veilView = new QWidget(this);
    veilView->setObjectName(QStringLiteral("veilView"));
    // A plain child widget doesn't paint its own background unless this is on, and the palette
    // colour below would not show. An alpha of 140 out of 255 lets a little under half of the
    // screen through.
    veilView->setAutoFillBackground(true);
    QPalette palette = veilView->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 140));
    veilView->setPalette(palette);
    veilView->hide();

    connect(editButton, &QToolButton::clicked, this, [this] { editProfileInformationAction(); });
    connect(closeButton, &QToolButton::clicked, this, [this] { closeSceneAction(); });
}

void ProfileInformationViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    veilView->setGeometry(rect());
}

void ProfileInformationViewController::showVeil(bool show)
{
    // The size is taken again here, so the veil covers the current rectangle whether or not a
    // resize came since the last time.
    veilView->setGeometry(rect());
    VeilView::setShown(veilView, show);
}

void ProfileInformationViewController::viewDidLoad()
{
    const auto &loginResult = AppSingleton::shared().loginResult;
    // No login answer and an answer without showTextile both count as false, and the box is
    // hidden.
    const bool textile = loginResult && loginResult->showTextile.value_or(false);
    for (const QPointer<QWidget> &view : std::as_const(textileViewsToDisable)) {
        if (view)
            view->setVisible(textile);
    }
}

void ProfileInformationViewController::viewWillAppear()
{
    // Offline, the method returns before the veil is raised, so nothing has to be lowered. The
    // labels keep what an earlier appearance put there.
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    showVeil(true);
    // The screen may be closed before the answer comes. Both handlers hold this pointer, which
    // turns null with the screen, and then do nothing.
    QPointer<ProfileInformationViewController> self(this);
    NetworkManager::shared().fetchUserProfile(
        [self](const UserProfile &profile) {
            if (!self)
                return;
            // Filled before the veil goes, so that the old values are not uncovered first.
            self->fillProfileLabels(profile);
            self->showVeil(false);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            // This handler doesn't lower the veil itself; it hands it to the alert call.
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veilView,
                                          requestErrorInfo(error), messages, true,
                                          QStringLiteral("Incidencia"));
        });
}

// An optional text the server left out becomes an empty string, so no value of an earlier answer
// stays in its label.
void ProfileInformationViewController::fillProfileLabels(const UserProfile &profile)
{
    const UserProfile::Customer &user = profile.user;
    auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    nameLabel->setText(text(user.name));
    userCategoryNameLabel->setText(text(user.type));
    profileNameLabel->setText(text(user.profile));
    zoneLabel->setText(text(user.zone));
    emailLabel->setText(text(user.email));
    phoneLabel->setText(text(user.phoneNumber));
    brochuresInitialBudgetLabel->setText(user.brochuresInitialBudget);
    brochuresAvailableBudgetLabel->setText(user.brochuresAvailableBudget);
    brochureOrdersDoneLabel->setText(user.brochureOrdersDone);
    textileInitialBudgetLabel->setText(user.textileInitialBudget);
    textileAvailableBudgetLabel->setText(user.textileAvailableBudget);
    textileOrdersDoneLabel->setText(user.textileOrdersDone);
    delegationLabel->setText(text(user.delegation));
    sendFirstAddressLabel->setText(text(user.firstDirection));
    sendSecondAddressLabel->setText(text(user.secondDirection));
    sendSecondAddressLabel->setVisible(!text(user.secondDirection).isEmpty());
    postalCodeLabel->setText(text(user.postalCode));
    municipalityLabel->setText(text(user.municipality));
    // An answer without an address leaves profileEditUrl as it was; one with an unusable address
    // clears it.
    if (user.editUrl) {
        const QUrl url(*user.editUrl, QUrl::StrictMode);
        // A valid URL may still be relative: "perfil/editar" parses well but has no scheme, so it
        // is dropped here and the edit button refuses.
        if (url.isValid() && !url.scheme().isEmpty())
            profileEditUrl = url;
        else
            profileEditUrl = std::nullopt;
    }
}

void ProfileInformationViewController::editProfileInformationAction()
{
    QPointer<ProfileInformationViewController> self(this);
    // One alert serves both refusals: no address is held, or the opener reports that it did not
    // open. It stays silent once the screen is gone.
    auto refused = [self] {
        if (self)
            Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Error"),
                                       QStringLiteral("No se ha podido abrir el perfil."), QStringLiteral("De acuerdo"));
    };
    if (!profileEditUrl) {
        refused();
        return;
    }
    // The address comes from the server: only a web link is handed to the system.
    openWebLink(UrlOpener::shared(), *profileEditUrl, [refused](bool opened) {
        if (!opened)
            refused();
    });
}

void ProfileInformationViewController::closeSceneAction()
{
    dismiss();
}
