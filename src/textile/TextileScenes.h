#pragma once

#include "platform/ui/Storyboard.h"

#include <QString>

// Where the screens of a textile order are found: the section menu in "Main" (the home
// screen's "showTextileSegue"), its three sections in "Textile".
namespace TextileScenes {
inline const QString menuIdentifier = QStringLiteral("TextileMenuViewController");
inline const QString storyboardName = QStringLiteral("Textile");
inline const QString configurationIdentifier = QStringLiteral("TextileConfigurationViewController");
inline const QString productListIdentifier = QStringLiteral("TextileProductListViewController");
inline const QString sendIdentifier = QStringLiteral("TextileSendViewController");
}

// A section screen embedded in the textile menu: it draws itself from the shared textile
// editing state whenever it is about to be shown, and again when the menu replaced the
// state (the reset) while it stays on screen.
class TextileSectionScreen {
public:
    virtual ~TextileSectionScreen() = default;
    virtual void reloadFromEditingState() = 0;
};

// The registrars of the textile screens (src/program/AllScenes.cpp calls them all).
void registerTextileConfigurationScenes();
void registerTextileMenuScenes();
void registerTextileProductsScenes();
void registerTextileSendScenes();
