/*
 * Decides, without touching widgets, whether a typed line may be kept and how full a board is.
 * Both functions work from their arguments alone and keep no state.
 */
#include "brochure/prices/pricesetter/PriceSetterBlackboardRules.h"

#include "model/catalogue/Validations.h"
#include "platform/foundation/PerceivedLength.h"

#include <QStringList>

namespace PriceSetterBlackboardRules {

std::optional<QString> lineRefusal(const QString &name, const QString &format, qint64 nameLimit, qint64 formatLimit)
{
    // An empty name ends the check at once, so length messages appear only when there is a name.
    if (name.isEmpty())
        return QStringLiteral("Se han de informar todos los campos obligatorios *");
    QStringList messages;
    if (!Validations::fitsLimit(name, nameLimit))
        messages.append(QStringLiteral("La longitud del producto es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(perceivedLength(name))
                            .arg(nameLimit));
    if (!Validations::fitsLimit(format, formatLimit))
        messages.append(QStringLiteral("La longitud del formato es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(perceivedLength(format))
                            .arg(formatLimit));
    if (messages.isEmpty())
        return std::nullopt;
    return messages.join(QLatin1Char('\n'));
}

Progress progress(qint64 count, const BrochuresBlackBoardFormat &format)
{
    Progress made;
    // A maximum of 0 cannot be divided by. Otherwise 3 of 12 gives 0.25 and 15 of 12 gives 1.25:
    // the fraction is not capped at 1.
    if (format.numberProductMax == 0)
        made.fraction = count == 0 ? 0.0f : 1.0f;
    else
        made.fraction = float(count) / float(format.numberProductMax);
    made.inside = !format.isProductCountOutOfRange(count);
    return made;
}

}
