/*
 * Drives the work on one brochure order: a bar of buttons swaps section screens in and out, while
 * the order itself lives in the shared BrochureIntermediateData. When a section is left or the
 * menu disappears, a screen that implements SerializeAutoSave writes its form into the order,
 * which is then serialized to a working file. On loading, that file is resumed before the first
 * section opens, and the session's brochure kind decides which buttons show. A confirmed reset
 * replaces the order and raises a session flag, so that the section being left does not save its
 * old inputs.
 */
#include "brochure/flow/menu/BrochureMenuViewController.h"

#include "app/kit/VeilView.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/editing/UserCreatedBrands.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserTurn.h"
#include "platform/ui/Storyboard.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Finds the parameters of the open section's brochure kind, or null if there is no section, no
// catalogue or no matching type. The kind is written before the later checks, so it can be set
// even when the result is null. The pointer leads into the session's catalogue: use it at once
// rather than keep it across a change of applicationInformation.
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

// The titles' order has to agree with the position constants, because handleMenuButton turns a
// button's index in the bar into the section to open.
BrochureMenuViewController::BrochureMenuViewController(QWidget *parent)
    : SectionMenuViewController({QStringLiteral("Borrar"), QStringLiteral("Configuración"), QStringLiteral("Marcas"),
                                 QStringLiteral("Precios"), QStringLiteral("Estilo digital"), QStringLiteral("Estilo"),
                                 QStringLiteral("Otras bebidas"), QStringLiteral("Comandero"), QStringLiteral("Enviar"),
                                 QStringLiteral("Promociones"), QStringLiteral("Banderines"),
                                 QStringLiteral("Banderín de marca")},
                                configurationPosition, parent)
{
    setObjectName(QStringLiteral("BrochureMenuViewController"));
    // The order's working area: it takes the whole window rather than a sheet over home.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // Built here rather than at loading, so the columns, caption and veil exist before
    // applyBrochureKind, a resize or a veil notification touches them.
    buildView();
}

BrochureMenuViewController::~BrochureMenuViewController()
{
    removeObservers();
}

void BrochureMenuViewController::buildView()
{
    // The medium of the own style, under its button.
    QWidget *ownStyle = buttonColumn(ownStylePosition);
    styleDefaultLabel = new QLabel(QStringLiteral("Papel"), ownStyle);
    styleDefaultLabel->setObjectName(QStringLiteral("styleDefaultLabel"));
    styleDefaultLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = styleDefaultLabel->font();
    // Scaled from the label's own font, so the caption follows the application's font size: 10
    // points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    styleDefaultLabel->setFont(small);
    qobject_cast<QBoxLayout *>(ownStyle->layout())->insertWidget(1, styleDefaultLabel);

    // The whole columns are kept, not just their buttons, so that applyBrochureKind can show or
    // hide each option as a unit.
    beveragesStack = buttonColumn(drinkListPosition);
    promotionStack = buttonColumn(promotionPosition);
    styleDigitalStack = buttonColumn(digitalStylePosition);
    orderSheetStack = buttonColumn(orderSheetPosition);
    orderPennantStack = buttonColumn(orderPennantPosition);
    pennantBrandStack = buttonColumn(pennantBrandPosition);
    // Hidden until the brochure kind asks for them.
    beveragesStack->hide();
    promotionStack->hide();

    // Over the bar and the section alike: while a section's request runs, nothing of the
    // menu takes a click or a key.
    veilView = new VeilView(this);
    veilView->setObjectName(QStringLiteral("veilView"));
    veilView->hide();
}

void BrochureMenuViewController::resizeEvent(QResizeEvent *event)
{
    SectionMenuViewController::resizeEvent(event);
    // The veil is sized by hand, so it has to follow each resize to keep covering both bar and
    // section.
    if (veilView)
        veilView->setGeometry(rect());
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
    SectionMenuViewController::viewDidLoad();
    // The order matters: the saved order must be in place before the configuration screen is
    // created, since that screen fills its form from the order.
    resumeTemporalBrochure();
    applyBrochureKind();
    showSection(BrochureSection::configuration);
}

// Puts an order left in the working file into a fresh shared order. With no file the current
// shared order stays as it is. Once resumed, the order is in memory alone until a section save
// writes the file again.
void BrochureMenuViewController::resumeTemporalBrochure()
{
    const auto order = TemporalBrochureFiles::load();
    if (!order)
        return;
    // Loading deletes the working file first, so a resumed order is read once.
    BrochureIntermediateData::replaceSharedWithFresh()->resumeOrder(*order);
}

// Fits the bar to the open brochure kind. Without parameters it changes nothing, which leaves
// drinks and promotions hidden, the other buttons showing and the caption at "Papel". A chalkboard
// with parameters gets the caption "Pizarra".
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
    SectionMenuViewController::viewDidAppear();
    // The view can appear more than once; dropping earlier registrations first keeps each
    // notification from being handled twice.
    removeObservers();
    NotificationCenter &center = NotificationCenter::shared();
    m_observers.append(center.addObserver(AppNotification::VisibilityVeilView, this,
                                          [this](const Notification &note) { setVeilVisible(note); }));
    m_observers.append(center.addObserver(AppNotification::PreferredBrandsBannerClosed, this,
                                          [this](const Notification &) {
                                              alreadyDismissedPreferredBrandsBanner = true;
                                          }));
    actualOrder = BrochureIntermediateData::shared();
    prepareProductListSoon();
}

void BrochureMenuViewController::prepareProductListSoon()
{
    // The brands step has the most to work out when it opens (its list over the whole
    // catalogue): it does that once the menu or another step is on screen, rather than
    // at the tap. Asked again with nothing changed, it has nothing to do. Not before the
    // tap that opened the menu has been answered: the menu's own first paint comes first.
    UserTurn::whenOver(this, [this] {
        m_productListPreparation = Storyboard(BrochureScenes::storyboardName)
                                       .prepare(storyboardIdentifier(BrochureSection::productList));
    });
}

void BrochureMenuViewController::viewWillDisappear()
{
    SectionMenuViewController::viewWillDisappear();
    // Leaving the menu replaces no section, so sectionWillBeReplaced does not cover this case and
    // the open form is saved here.
    saveActiveSection();
    removeObservers();
}

void BrochureMenuViewController::removeObservers()
{
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::shared().removeObserver(token);
    // Emptying the list makes a second call harmless, as when the destructor runs after
    // viewWillDisappear has already removed the tokens.
    m_observers.clear();
}

void BrochureMenuViewController::saveActiveSection()
{
    // A screen without SerializeAutoSave, or no active screen at all, gives null here, and then
    // the working file is not rewritten either.
    auto *autoSave = dynamic_cast<SerializeAutoSave *>(activeViewController());
    if (!autoSave)
        return;
    autoSave->saveSelectionsToOrder();
    serializeTemporalBrochure();
}

// --- sections ----------------------------------------------------------------------

void BrochureMenuViewController::showSection(BrochureSection section)
{
    ViewController *screen =
        Storyboard(BrochureScenes::storyboardName).instantiateViewController(storyboardIdentifier(section));
    // If the screen cannot be created, the current one stays in place and m_activeSection still
    // names it.
    if (!screen)
        return;
    setActiveViewController(screen);
    m_activeSection = section;
    // Opening the product list itself needs no preparation; after a move to another section its
    // list may be out of date.
    if (section != BrochureSection::productList)
        prepareProductListSoon();
    // Posted after the style screen is in place. Once the banner is closed the flag stops further
    // requests, until a reset clears it.
    if (section == BrochureSection::style && !alreadyDismissedPreferredBrandsBanner)
        NotificationCenter::shared().post(AppNotification::ShowPreferredBrandsBanner);
}

void BrochureMenuViewController::sectionWillBeReplaced(ViewController *leaving)
{
    // A confirmed reset throws the leaving screen's inputs away. The flag is consumed by
    // the reset's own section change whatever screen is left, so that a reset from a
    // screen that keeps no inputs (the send screen) does not swallow the next save.
    AppSingleton &session = AppSingleton::shared();
    if (session.resettingBrochure)
        session.resettingBrochure = false;
    else if (auto *autoSave = dynamic_cast<SerializeAutoSave *>(leaving)) {
        autoSave->saveSelectionsToOrder();
        serializeTemporalBrochure();
    }
}

// --- buttons -----------------------------------------------------------------------

void BrochureMenuViewController::handleMenuButton(QPushButton *sender)
{
    // Null means there is nothing to switch. Otherwise the earlier button is kept, because
    // askReset has to hand the selection back to it.
    QPushButton *previous = selectPressedButton(sender);
    if (!previous)
        return;

    AppSingleton &session = AppSingleton::shared();
    switch (int(menuButtons().indexOf(sender))) {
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
        // Both style buttons open the same section; this flag tells them apart and is set first
        // because showSection creates the screen straight away.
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
    restoreSelection(sender, previous);
    // The answer comes later, when the button may be gone; the guarded pointer then turns null,
    // which confirmReset accepts.
    QPointer<QPushButton> previousButton(previous);
    askToReset([this, previousButton] { confirmReset(previousButton); });
}

// Starts the order over. The fresh order, the removed file and the raised flag must all precede
// showSection: without the flag, the section being left would write its old inputs into the new
// order and create the working file again.
void BrochureMenuViewController::confirmReset(QPushButton *previous)
{
    alreadyDismissedPreferredBrandsBanner = false;
    BrochureIntermediateData::replaceSharedWithFresh();
    TemporalBrochureFiles::remove();
    AppSingleton &session = AppSingleton::shared();
    session.resettingBrochure = true;
    removeUserCreatedBrandsFromSession();
    showSection(BrochureSection::configuration);
    // askReset gave the selection back to the earlier button, so it is moved by hand. Unchecking
    // comes first: if the earlier button is the configuration one, the reverse order would leave
    // it unchecked.
    if (previous)
        previous->setChecked(false);
    if (QPushButton *configuration = menuButton(configurationPosition))
        configuration->setChecked(true);
}

void BrochureMenuViewController::setVeilVisible(const Notification &notification)
{
    const std::optional<bool> show = AppNotification::veilShouldShow(notification);
    veilView->setGeometry(rect());
    // A notification that carries no answer hides the veil, so a malformed one cannot leave the
    // menu blocked.
    VeilView::setShown(veilView, show.value_or(false));
}
