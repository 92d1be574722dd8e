/*
 * Binds the storyboard identifiers of the two choice screens to their classes and picks the font
 * in which the quota badges are drawn. The font lookup goes from the named catalogue fonts to an
 * installed family and ends at Qt's default font, so a missing brand font is not an error.
 */
#include "activation/choice/ActivationChoiceScenes.h"

#include "activation/choice/ActivationsBrandSelectionViewController.h"
#include "activation/choice/ActivationsSelectionViewController.h"
#include "session/PostScriptFonts.h"
#include "platform/ui/Storyboard.h"

#include <QFontDatabase>

QFont ActivationScenes::quotaFont(qreal pointSize)
{
    // The catalogue ships the brand font as "Brostavela-Regular"; a font installed on
    // the device may be known by its family alone.
    for (const QString &name : {QStringLiteral("Brostavela"), QStringLiteral("Brostavela-Regular")}) {
        // A zero or negative size becomes 12 here, whereas the family lookup below leaves Qt's
        // default size in that case.
        if (const auto font = PostScriptFonts::font(name, pointSize > 0 ? pointSize : 12))
            return *font;
    }
    if (QFontDatabase::families().contains(QStringLiteral("Brostavela"))) {
        QFont font(QStringLiteral("Brostavela"));
        if (pointSize > 0)
            font.setPointSizeF(pointSize);
        return font;
    }
    return QFont();
}

void registerActivationChoiceScenes()
{
    Storyboard::registerScene<ActivationsBrandSelectionViewController>(Storyboard::mainName(),
                                                                       ActivationScenes::brandIdentifier);
    Storyboard::registerScene<ActivationsSelectionViewController>(Storyboard::mainName(),
                                                                  ActivationScenes::typeIdentifier);
}
