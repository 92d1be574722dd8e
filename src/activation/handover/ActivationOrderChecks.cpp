/*
 * Collects what an activation order still lacks. The fixed fields are looked at first, then the
 * required attributes in the order of `attributes`; no finding stops the next check, so one call
 * gives the whole list. The sentences are joined with line feeds because sendOrder() splits them
 * at that character again.
 */
#include "activation/handover/ActivationOrderChecks.h"

#include <QStringList>

#include <algorithm>

namespace {
// The time buttons' title while no time is chosen.
const QString noTime = QStringLiteral("-");
}

QString activationOrderErrors(const ActivationOrder &order,
                              const QList<ActivationsInformation::Definition::ActivationInformation::Attribute> &attributes)
{
    QStringList errors;
    const ActivationOrder::ActivationInfo &info = order.activationInfo;
    if (info.dateEvent.isEmpty())
        errors.append(QStringLiteral("No hay seleccionada ninguna fecha."));
    if (info.hourFrom == noTime)
        errors.append(QStringLiteral("No hay seleccionada ninguna hora de inicio."));
    if (info.hourTo == noTime)
        errors.append(QStringLiteral("No hay seleccionada ninguna hora de finalización."));
    if (order.customer.name.isEmpty())
        errors.append(QStringLiteral("No has introducido el nombre del establecimiento."));
    if (order.customer.fullAddress.isEmpty())
        errors.append(QStringLiteral("No has introducido ninguna ubicación."));
    const QList<ActivationOrder::ActivationInfo::Attributes> values =
        info.attributesList.value_or(QList<ActivationOrder::ActivationInfo::Attributes>());
    for (const auto &attribute : attributes) {
        if (!attribute.required)
            continue;
        // Values are matched by id, not by position, so a required field without an entry and one
        // with an empty entry both count as missing. A value of spaces alone passes.
        const bool filled = std::any_of(values.cbegin(), values.cend(), [&attribute](const auto &value) {
            return value.id == attribute.id && !value.value.isEmpty();
        });
        if (!filled)
            errors.append(QStringLiteral("El campo ") + attribute.name + QStringLiteral(" es obligatorio."));
    }
    return errors.join(QLatin1Char('\n'));
}
