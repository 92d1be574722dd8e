/*
 * Turns a press on one of four menu buttons into a new section screen or a reset of the textile
 * order. A switch runs through showSection, which maps the section to a storyboard identifier and
 * hands the screen made from it, or null, to the base class. The reset first asks; once confirmed,
 * it replaces the shared editing state and lets the active screen reload from the new one.
 */
#include "textile/menu/TextileMenuViewController.h"

#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "platform/ui/Storyboard.h"

#include <QPushButton>

// The titles follow ButtonPosition, from "Borrar" at 0 to "Carrito" at 3, because
// buttonPushedAction tells the buttons apart by index alone.
TextileMenuViewController::TextileMenuViewController(QWidget *parent)
    : SectionMenuViewController({QStringLiteral("Borrar"), QStringLiteral("Configuración"), QStringLiteral("Prendas"),
                                 QStringLiteral("Carrito")},
                                configurationPosition, parent)
{
    setObjectName(QStringLiteral("TextileMenuViewController"));
}

TextileMenuViewController::~TextileMenuViewController() = default;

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
    SectionMenuViewController::viewDidLoad();
    // Must name the same section as the configurationPosition given to the base constructor, so
    // that button and screen agree.
    showSection(Section::configuration);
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

void TextileMenuViewController::buttonPushedAction(QPushButton *sender)
{
    QPushButton *shown = selectPressedButton(sender);
    if (!shown)
        return;
    // indexOf gives -1 for a button outside the row, which ends in the default branch and changes
    // nothing.
    switch (int(menuButtons().indexOf(sender))) {
    case resetPosition:
        // The shown section keeps its highlighted button while the question is open.
        restoreSelection(sender, shown);
        askToReset([this] { confirmReset(); });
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

void TextileMenuViewController::confirmReset()
{
    // Only the order in memory: drafts and outbox files stay.
    TextileIntermediateData::replaceSharedWithFresh();
    // The cast gives null when no screen is active or the screen does not implement
    // TextileSectionScreen; the reset itself has already happened by then.
    if (auto *section = dynamic_cast<TextileSectionScreen *>(activeViewController()))
        section->reloadFromEditingState();
}
