/*
 * Checks a selling sheet field by field and gathers a Spanish sentence per problem, so one call
 * reports them together. The one-argument form reads the session catalogue's limits at each call
 * and passes them to the two-argument form. Absent limits switch off just the length checks.
 */
#include "sellingsheet/model/SellingSheetValidation.h"

#include "session/AppSingleton.h"
#include "model/catalogue/Validations.h"

namespace {
bool holdsText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
}

std::optional<SellingSheetTextLimits> sessionSellingSheetTextLimits()
{
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (!catalogue || !catalogue->sellingSheet)
        return std::nullopt;
    const auto &validations = catalogue->sellingSheet->validations;
    // Filled by position, so title must stay before subtitle as in the struct.
    return SellingSheetTextLimits{validations.titleLength, validations.subtitleLenth};
}

QString validationErrors(const SellingSheetOrder &order, const std::optional<SellingSheetTextLimits> &limits)
{
    QString errors;
    // An empty title is left to the next check, so the two title sentences never appear together.
    if (limits && !order.title.isEmpty() && !Validations::fitsLimit(order.title, limits->titleLength))
        errors += QStringLiteral("El título está vacío o se ha excedido el número de caracteres posibles.\n");
    if (order.title.isEmpty())
        errors += QStringLiteral("El título está vacío.\n");
    if (order.orderName.isEmpty())
        errors += QStringLiteral("El nombre de la hoja está vacío.\n");
    if (limits && !Validations::fitsLimit(order.subtitle.value_or(QString()), limits->subtitleLength))
        errors += QStringLiteral("Subtítulo demasiado largo.\n");
    // Skipped while either date is empty; from 2024-05-10 to 2024-05-09 gives the first sentence,
    // equal dates the second.
    if (!order.fromDate.isEmpty() && !order.toDate.isEmpty()) {
        // "yyyy-MM-dd" texts sort as their dates do.
        if (order.toDate < order.fromDate)
            errors += QStringLiteral("La fecha de inicio es posterior a la de entrega.\n");
        else if (order.toDate == order.fromDate)
            errors += QStringLiteral("La fecha de inicio es igual a la de entrega.\n");
    }
    // One filled address of the three is enough.
    if (!holdsText(order.emailToSend1) && !holdsText(order.emailToSend2) && !holdsText(order.emailToSend3))
        errors += QStringLiteral("Introduce al menos una dirección de email.\n");
    return errors;
}

QString validationErrors(const SellingSheetOrder &order)
{
    return validationErrors(order, sessionSellingSheetTextLimits());
}
