#include "textile/menu/TextileMenuViewController.h"

#include "app/shared/SectionButton.h"
#include "app/shared/SharedStyle.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString resetTitle = QStringLiteral("Atención");
const QString resetMessage = QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?");
}

TextileMenuViewController::TextileMenuViewController(QWidget *parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("TextileMenuViewController"));
    SharedStyle::applyDarkScreen(this);
    buildView();
}

TextileMenuViewController::~TextileMenuViewController() = default;

void TextileMenuViewController::buildView()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(4);
    layout->addLayout(bar);
    const QStringList captions{QStringLiteral("Borrar"), QStringLiteral("Configuración"), QStringLiteral("Prendas"),
                               QStringLiteral("Carrito")};
    QList<QPushButton *> buttons;
    for (int position = 0; position < buttonCount; ++position) {
        auto *button = new SectionButton(captions.at(position), this);
        button->setObjectName(QStringLiteral("menuButton%1").arg(position));
        // Tags leave room between buttons; only their order gives the role.
        ViewTags::setTag(button, (position + 1) * 10);
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The selection is the menu's own business, not the click's.
            button->setChecked(!button->isChecked());
            buttonPushedAction(button);
        });
        bar->addWidget(button);
        buttons.append(button);
    }
    bar->addStretch(1);
    closeButton = new SectionButton(QStringLiteral("Cerrar"), this);
    closeButton->setCheckable(false);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { closeSceneAction(); });
    bar->addWidget(closeButton);

    containerView = new QWidget(this);
    containerView->setObjectName(QStringLiteral("containerView"));
    auto *containerLayout = new QVBoxLayout(containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(containerView, 1);

    setMenuButtons(buttons);
    buttons.at(configurationPosition)->setChecked(true);
}

void TextileMenuViewController::setMenuButtons(QList<QPushButton *> buttons)
{
    std::stable_sort(buttons.begin(), buttons.end(), [](const QPushButton *left, const QPushButton *right) {
        return ViewTags::tag(left) < ViewTags::tag(right);
    });
    m_menuButtons.clear();
    for (QPushButton *button : buttons)
        m_menuButtons.append(button);
}

QPushButton *TextileMenuViewController::menuButton(int position) const
{
    return position >= 0 && position < m_menuButtons.size() ? m_menuButtons.at(position).data() : nullptr;
}

QString TextileMenuViewController::storyboardIdentifier(Section section)
{
    switch (section) {
    case Section::configuration:
        return TextileScenes::configurationIdentifier;
    case Section::productList:
        return TextileScenes::productListIdentifier;
    case Section::send:
        return TextileScenes::sendIdentifier;
    }
    return {};
}

void TextileMenuViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    showSection(Section::configuration);
}

void TextileMenuViewController::closeSceneAction()
{
    dismiss();
}

void TextileMenuViewController::showSection(Section section)
{
    const QString identifier = storyboardIdentifier(section);
    // A section not built into this app shows nothing rather than a logged failure.
    ViewController *screen = Storyboard::hasScene(TextileScenes::storyboardName, identifier)
                                 ? Storyboard(TextileScenes::storyboardName).instantiateViewController(identifier)
                                 : nullptr;
    setActiveViewController(screen);
}

void TextileMenuViewController::setActiveViewController(ViewController *screen)
{
    ViewController *old = m_activeViewController;
    m_activeViewController = screen;
    if (old) {
        // The leaving screen disappears first (the form writes its fields back then).
        old->removeFromParentViewController();
        old->hide();
        old->deleteLater();
    }
    if (!screen)
        return;
    addChildViewController(screen, containerView);
    screen->loadViewIfNeeded();
    screen->setGeometry(containerView->rect());
    screen->show();
}

void TextileMenuViewController::buttonPushedAction(QPushButton *sender)
{
    if (!sender)
        return;
    QPushButton *shown = nullptr;
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button && button->isChecked()) {
            shown = button;
            break;
        }
    }
    if (shown == sender)
        return;
    for (const auto &button : std::as_const(m_menuButtons)) {
        if (button)
            button->setChecked(false);
    }
    sender->setChecked(true);
    switch (int(m_menuButtons.indexOf(sender))) {
    case resetPosition:
        // The shown section keeps its highlighted button while the question is open.
        sender->setChecked(false);
        if (shown)
            shown->setChecked(true);
        askReset();
        break;
    case configurationPosition:
        showSection(Section::configuration);
        break;
    case productListPosition:
        showSection(Section::productList);
        break;
    case sendPosition:
        showSection(Section::send);
        break;
    default:
        break;
    }
}

void TextileMenuViewController::askReset()
{
    QPointer<TextileMenuViewController> self(this);
    AlertPresenter::shared().showAlert(this, resetTitle, resetMessage, QStringLiteral("No"), QStringLiteral("Sí"), {},
                                       [self](const AlertTap &tap) {
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->confirmReset();
                                       });
}

void TextileMenuViewController::confirmReset()
{
    // Only the order in memory: drafts and outbox files stay.
    TextileIntermediateData::replaceSharedWithFresh();
    if (auto *section = dynamic_cast<TextileSectionScreen *>(m_activeViewController.data()))
        section->reloadFromEditingState();
}
