#include "app/AppScenes.h"

#include "app/preview/DateSelectorViewController.h"
#include "app/preview/ThemeView.h"
#include "app/preview/WebPreviewViewController.h"
#include "platform/ui/Storyboard.h"

// The shared preview scenes, each under its class name in the main storyboard.
void registerPreviewScenes()
{
    const QString storyboard = Storyboard::mainName();
    Storyboard::registerScene<WebPreviewViewController>(storyboard, QStringLiteral("WebPreviewViewController"));
    Storyboard::registerScene<ThemeView>(storyboard, QStringLiteral("ThemeView"));
    Storyboard::registerScene<DateSelectorViewController>(storyboard, QStringLiteral("DateSelectorViewController"));
}
