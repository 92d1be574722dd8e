#pragma once

#include "activation/ActivationScenes.h"
#include "platform/ui/Storyboard.h"

#include <QFont>
#include <QString>

// Where the activation screens are found: all in "Main".
namespace ActivationScenes {
inline const QString brandIdentifier = QStringLiteral("ActivationsBrandSelectionViewController");
inline const QString typeIdentifier = QStringLiteral("ActivationsSelectionViewController");
inline const QString elementsIdentifier = QStringLiteral("ActivationElementsSelectionViewController");
inline const QString detailIdentifier = QStringLiteral("ActivationDetailViewController");
inline const QString sendIdentifier = QStringLiteral("ActivationsSendViewController");

// The brand font of the quota badges at `pointSize`, once the catalogue's fonts are
// on the device; until then the default label font (the size then does not apply).
QFont quotaFont(qreal pointSize);
}
