/*
 * Looks up address entries strictly by type: a number stored under "ZIP" gives nothing, not its
 * digits.
 */
#include "platform/location/LocationTypes.h"

std::optional<QString> Placemark::text(const QString &key) const
{
    const auto found = addressDictionary.constFind(key);
    if (found == addressDictionary.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}
