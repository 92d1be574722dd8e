/*
 * Gathers what keeps an order from going as Spanish messages for the user. One function returns a
 * new list and the other appends to the caller's, so both results can be told together; an empty
 * list means no problem was found.
 */
#include "promotion/handover/PromotionOrderChecks.h"

#include "session/AppSingleton.h"

#include <QLocale>

QStringList promotionEntryErrors(const PromotionFormEntries &entries, bool placing)
{
    QStringList errors;
    if (placing) {
        const std::optional<LoginResult> &login = AppSingleton::shared().loginResult;
        // Without a login result, or with the flag absent from it, the customer code stays
        // optional.
        if (login && login->customerCodeRequired.value_or(false) && entries.customerCode.isEmpty())
            errors.append(QStringLiteral("El código cliente debe informarse."));
        if (entries.establishmentName.isEmpty())
            errors.append(QStringLiteral("El nombre del establecimiento es obligatorio."));
    }
    if (!entries.formatChosen)
        errors.append(QStringLiteral("No hay ningún formato seleccionado, seleccione al menos uno."));
    return errors;
}

void checkPromotionPrice(const std::optional<Attribute> &attribute, const QString &value, QStringList &errors)
{
    if (!attribute || !attribute->isNumberInput() || value.isEmpty())
        return;
    // A decimal comma; a point is no separator of thousands here, so "1.000" is refused.
    QLocale spanish(QLocale::Spanish, QLocale::Spain);
    spanish.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // "12,50" reads as 12.5; only the success flag counts, the number is dropped.
    spanish.toDouble(value, &ok);
    if (!ok)
        errors.append(QStringLiteral("El precio no es válido."));
}
