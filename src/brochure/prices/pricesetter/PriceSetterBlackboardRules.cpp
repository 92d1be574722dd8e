#include "brochure/prices/pricesetter/PriceSetterBlackboardRules.h"

#include <QStringList>

namespace PriceSetterBlackboardRules {

std::optional<QString> lineRefusal(const QString &name, const QString &format, qint64 nameLimit, qint64 formatLimit)
{
    if (name.isEmpty())
        return QStringLiteral("Se han de informar todos los campos obligatorios *");
    // Characters as a person counts them, not UTF-16 units.
    const qsizetype nameLength = name.toUcs4().size();
    const qsizetype formatLength = format.toUcs4().size();
    QStringList messages;
    if (nameLength > nameLimit)
        messages.append(QStringLiteral("La longitud del producto es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(nameLength)
                            .arg(nameLimit));
    if (formatLength > formatLimit)
        messages.append(QStringLiteral("La longitud del formato es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(formatLength)
                            .arg(formatLimit));
    if (messages.isEmpty())
        return std::nullopt;
    return messages.join(QLatin1Char('\n'));
}

Progress progress(qint64 count, qint64 minimum, qint64 maximum)
{
    Progress made;
    if (maximum == 0)
        made.fraction = count == 0 ? 0.0f : 1.0f;
    else
        made.fraction = float(count) / float(maximum);
    made.inside = count >= minimum && count <= maximum;
    return made;
}

}
