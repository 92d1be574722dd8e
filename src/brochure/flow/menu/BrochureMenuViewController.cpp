#include "brochure/flow/menu/BrochureMenuViewController.h"

#include "app/shared/SharedStyle.h"
#include "app/shared/VeilView.h"

#include "app/shared/SectionButton.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/editing/UserCreatedBrands.h"
#include "core/AppNotifications.h"
#include "core/AppSingleton.h"
#include "core/DocumentFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString resetTitle = QStringLiteral("Atención");
const QString resetMessage = QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?");

const Brochures::Type::Parameters *openBrochureParameters(std::optional<BrochureType> &kind)
{
    const AppSingleton &session = AppSingleton::shared();
    if (!session.actualSection)
        return nullptr;
    kind = session.actualSection->brochureType();
    if (session.actualSection->kind() != SectionIdentifier::Case::Brochure || !kind)
        return nullptr;
    if (!session.applicationInformation || !session.applicationInformation->brochures)
        return nullptr;
    for (const auto &type : session.applicationInformation->brochures->types) {
        if (type.id == *kind)
            return type.parameters ? &*type.parameters : nullptr;
    }
    return nullptr;
}
}

BrochureMenuViewController::BrochureMenuViewController(QWidget *parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("BrochureMenuViewController"));
    SharedStyle::applyDarkScreen(this);
    // The order's working area: it takes the whole window rather than a sheet over home.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    buildView();
}

BrochureMenuViewController::~BrochureMenuViewController()
{
    removeObservers();
}

void BrochureMenuViewController::buildView()
{
    auto *layout = new QVBoxLayout(this);
    // One row of section buttons, each caption under its own button.
    auto *barHost = new QWidget(this);
    barHost->setObjectName(QStringLiteral("sectionBar"));
    barHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(3);
    layout->addWidget(barHost);

    const QStringList captions{QStringLiteral("Borrar"),        QStringLiteral("Configuración"),
                               QStringLiteral("Marcas"),        QStringLiteral("Precios"),
                               QStringLiteral("Estilo digital"), QStringLiteral("Estilo"),
                               QStringLiteral("Otras bebidas"), QStringLiteral("Comandero"),
                               QStringLiteral("Enviar"),        QStringLiteral("Promociones"),
                               QStringLiteral("Banderines"),    QStringLiteral("Banderín de marca")};
    QList<QPushButton *> buttons;
    QList<QWidget *> stacks;
    for (int position = 0; position < buttonCount; ++position) {
        auto *stack = new QWidget(barHost);
        auto *stackLayout = new QVBoxLayout(stack);
        stackLayout->setContentsMargins(0, 0, 0, 0);
        stackLayout->setSpacing(1);
        auto *button = new SectionButton(captions.at(position), stack);
        button->setObjectName(QStringLiteral("menuButton%1").arg(position));
        // Tags leave room between buttons; only their order gives the role.
        ViewTags::setTag(button, (position + 1) * 10);
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The selection is the menu's own business, not the click's.
            button->setChecked(!button->isChecked());
            handleMenuButton(button);
        });
        stackLayout->addWidget(button);
        if (position == ownStylePosition) {
            styleDefaultLabel = new QLabel(QStringLiteral("Papel"), stack);
            styleDefaultLabel->setObjectName(QStringLiteral("styleDefaultLabel"));
            styleDefaultLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            QFont small = styleDefaultLabel->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            styleDefaultLabel->setFont(small);
            stackLayout->addWidget(styleDefaultLabel);
        }
        stackLayout->addStretch(1);
        bar->addWidget(stack, 0, Qt::AlignTop);
        buttons.append(button);
        stacks.append(stack);
    }
    beveragesStack = stacks.at(drinkListPosition);
    promotionStack = stacks.at(promotionPosition);
    styleDigitalStack = stacks.at(digitalStylePosition);
    orderSheetStack = stacks.at(orderSheetPosition);
    orderPennantStack = stacks.at(orderPennantPosition);
    pennantBrandStack = stacks.at(pennantBrandPosition);
    // Hidden until the brochure kind asks for them.
    beveragesStack->hide();
    promotionStack->hide();

    bar->addStretch(1);
    closeButton = new SectionButton(QStringLiteral("Cerrar"), barHost);
    closeButton->setCheckable(false);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { closeSceneAction(); });
    bar->addWidget(closeButton, 0, Qt::AlignTop);

    containerView = new QWidget(this);
    containerView->setObjectName(QStringLiteral("containerView"));
    auto *containerLayout = new QVBoxLayout(containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(containerView, 1);

    // Over the bar and the section alike: while a section's request runs, nothing of the
    // menu takes a click or a key.
    veilView = new VeilView(this);
    veilView->setObjectName(QStringLiteral("veilView"));
    veilView->hide();

    setMenuButtons(buttons);
    buttons.at(configurationPosition)->setChecked(true);
}

void BrochureMenuViewController::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    if (veilView)
        veilView->setGeometry(rect());
}

void BrochureMenuViewController::setMenuButtons(QList<QPushButton *> buttons)
{
    std::stable_sort(buttons.begin(), buttons.end(), [](const QPushButton *left, const QPushButton *right) {
        return ViewTags::tag(left) < ViewTags::tag(right);
    });
    m_menuButtons.clear();
    for (QPushButton *button : buttons)
        m_menuButtons.append(button);
}

QPushButton *BrochureMenuViewController::menuButton(int position) const
{
    return position >= 0 && position < m_menuButtons.size() ? m_menuButtons.at(position).data() : nullptr;
}

QString BrochureMenuViewController::ownStyleCaption(BrochureType type)
{
    switch (type) {
    case BrochureType::chalkboard:
        return QStringLiteral("Pizarra");
    case BrochureType::video:
        return QStringLiteral("Video");
    case BrochureType::mantel:
        return QStringLiteral("Mantel");
    case BrochureType::digital:
        return QStringLiteral("Online");
    default:
        return QStringLiteral("Papel");
    }
}

// --- life cycle --------------------------------------------------------------------

void BrochureMenuViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    resumeTemporalBrochure();
    applyBrochureKind();
    showSection(BrochureSection::configuration);
}

void BrochureMenuViewController::resumeTemporalBrochure()
{
    const auto order = TemporalBrochureFiles::load();
    if (!order)
        return;
    // Loading deletes the working file first, so a resumed order is read once.
    BrochureIntermediateData::replaceSharedWithFresh()->loadOrder(*order);
}

void BrochureMenuViewController::applyBrochureKind()
{
    std::optional<BrochureType> kind;
    const Brochures::Type::Parameters *parameters = openBrochureParameters(kind);
    if (!parameters || !kind)
        return;
    beveragesStack->setVisible(parameters->showOtherDrink);
    promotionStack->setVisible(parameters->withPromotion);
    if (!parameters->allowOrderSheet)
        orderSheetStack->hide();
    if (!parameters->withPennants)
        orderPennantStack->hide();
    if (!parameters->withPennantBrand)
        pennantBrandStack->hide();
    if (!parameters->allowSelectDigitalBrochure)
        styleDigitalStack->hide();
    styleDefaultLabel->setText(ownStyleCaption(*kind));
}

void BrochureMenuViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    removeObservers();
    NotificationCenter &center = NotificationCenter::shared();
    m_observers.append(center.addObserver(AppNotification::VisibilityVeilView, this,
                                          [this](const Notification &note) { setVeilVisible(note); }));
    m_observers.append(center.addObserver(AppNotification::PreferredBrandsBannerClosed, this,
                                          [this](const Notification &) {
                                              alreadyDismissedPreferredBrandsBanner = true;
                                          }));
    actualOrder = BrochureIntermediateData::shared();
}

void BrochureMenuViewController::viewWillDisappear()
{
    BaseViewController::viewWillDisappear();
    saveActiveSection();
    removeObservers();
}

void BrochureMenuViewController::removeObservers()
{
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::shared().removeObserver(token);
    m_observers.clear();
}

void BrochureMenuViewController::saveActiveSection()
{
    auto *autoSave = dynamic_cast<SerializeAutoSave *>(m_activeViewController.data());
    if (!autoSave)
        return;
    autoSave->saveSelectionsToOrder();
    serializeTemporalBrochure();
}

void BrochureMenuViewController::closeSceneAction()
{
    dismiss();
}

// --- sections ----------------------------------------------------------------------

void BrochureMenuViewController::showSection(BrochureSection section)
{
    ViewController *screen =
        Storyboard(BrochureScenes::storyboardName).instantiateViewController(storyboardIdentifier(section));
    if (!screen)
        return;
    setActiveViewController(screen);
    m_activeSection = section;
    if (section == BrochureSection::style && !alreadyDismissedPreferredBrandsBanner)
        NotificationCenter::shared().post(AppNotification::ShowPreferredBrandsBanner);
}

void BrochureMenuViewController::setActiveViewController(ViewController *screen)
{
    ViewController *old = m_activeViewController;
    if (old) {
        // A confirmed reset throws the leaving screen's inputs away. The flag is consumed by
        // the reset's own section change whatever screen is left, so that a reset from a
        // screen that keeps no inputs (the send screen) does not swallow the next save.
        AppSingleton &session = AppSingleton::shared();
        if (session.resettingBrochure)
            session.resettingBrochure = false;
        else if (auto *autoSave = dynamic_cast<SerializeAutoSave *>(old)) {
            autoSave->saveSelectionsToOrder();
            serializeTemporalBrochure();
        }
    }
    m_activeViewController = screen;
    if (old) {
        old->removeFromParentViewController();
        old->hide();
        old->deleteLater();
    }
    if (!screen)
        return;
    addChildViewController(screen, containerView);
    // Loading now lets the new screen read what the old one has just saved.
    screen->loadViewIfNeeded();
    screen->setGeometry(containerView->rect());
    screen->show();
}

// --- buttons -----------------------------------------------------------------------

void BrochureMenuViewController::handleMenuButton(QPushButton *sender)
{
    if (!sender)
        return;
    QPushButton *previous = nullptr;
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button && button->isChecked()) {
            previous = button;
            break;
        }
    }
    if (!previous || previous == sender)
        return;
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button)
            button->setChecked(false);
    }
    sender->setChecked(true);

    AppSingleton &session = AppSingleton::shared();
    switch (int(m_menuButtons.indexOf(sender))) {
    case resetPosition:
        askReset(sender, previous);
        break;
    case configurationPosition:
        showSection(BrochureSection::configuration);
        break;
    case productListPosition:
        showSection(BrochureSection::productList);
        break;
    case priceSetterPosition:
        showSection(BrochureSection::priceSetter);
        break;
    case digitalStylePosition:
        session.isSectionDigital = true;
        showSection(BrochureSection::style);
        break;
    case ownStylePosition:
        session.isSectionDigital = false;
        showSection(BrochureSection::style);
        break;
    case drinkListPosition:
        showSection(BrochureSection::drinkList);
        break;
    case orderSheetPosition:
        showSection(BrochureSection::orderSheet);
        break;
    case sendPosition:
        showSection(BrochureSection::send);
        break;
    case promotionPosition:
        showSection(BrochureSection::promotion);
        break;
    case orderPennantPosition:
        showSection(BrochureSection::orderPennant);
        break;
    case pennantBrandPosition:
        showSection(BrochureSection::pennantBrand);
        break;
    default:
        break;
    }
}

void BrochureMenuViewController::askReset(QPushButton *sender, QPushButton *previous)
{
    // The selection keeps showing the section still on screen while the question is open.
    sender->setChecked(false);
    previous->setChecked(true);
    QPointer<QPushButton> previousButton(previous);
    QPointer<BrochureMenuViewController> self(this);
    AlertPresenter::shared().showAlert(this, resetTitle, resetMessage, QStringLiteral("No"), QStringLiteral("Sí"), {},
                                       [self, previousButton](const AlertTap &tap) {
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->confirmReset(previousButton);
                                       });
}

void BrochureMenuViewController::confirmReset(QPushButton *previous)
{
    alreadyDismissedPreferredBrandsBanner = false;
    BrochureIntermediateData::replaceSharedWithFresh();
    TemporalBrochureFiles::remove();
    AppSingleton &session = AppSingleton::shared();
    session.resettingBrochure = true;
    removeUserCreatedBrandsFromSession();
    showSection(BrochureSection::configuration);
    if (previous)
        previous->setChecked(false);
    if (QPushButton *configuration = menuButton(configurationPosition))
        configuration->setChecked(true);
}

void BrochureMenuViewController::setVeilVisible(const Notification &notification)
{
    const std::optional<bool> show = AppNotification::veilShouldShow(notification);
    veilView->setGeometry(rect());
    veilView->setVisible(show.value_or(false));
    if (!veilView->isHidden())
        veilView->raise();
}
