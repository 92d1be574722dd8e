/*
 * Maps the two order enumerations to their raw values and back, and to JSON. Each decoder hands
 * its from-raw function to the enumjson helper and each encoder writes rawValue(), so a change to
 * those functions changes the JSON as well.
 */
#include "core/base/OrderStates.h"

#include "core/base/EnumJson.h"

#include <QHashFunctions>

// --- OrderState ------------------------------------------------------------------

std::optional<OrderState> orderStateFromRawValue(qint64 raw)
{
    // The states run from 2 to 12 without a gap, so two bounds are enough: 1 and 13 give none. A
    // state added beyond a gap would need a check of its own.
    if (raw < rawValue(OrderState::withoutConfirm) || raw > rawValue(OrderState::cloud))
        return std::nullopt;
    return OrderState(raw);
}

size_t qHash(OrderState state, size_t seed) noexcept
{
    // The qint64 argument selects Qt's overload; passing the state itself would call this function
    // again without end.
    return ::qHash(rawValue(state), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, OrderState &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "OrderState", &orderStateFromRawValue);
}

QJsonValue jsonEncodeEnum(OrderState state)
{
    return rawValue(state);
}

// --- OrderSyncState --------------------------------------------------------------

const QList<OrderSyncState> &allOrderSyncStates()
{
    using enum OrderSyncState;
    // orderSyncStateFromRawValue() searches this list alone, so a state missing here could be
    // written but not read back.
    static const QList<OrderSyncState> cases{synced, savedLocally, cloud, pendingToSend};
    return cases;
}

QString rawValue(OrderSyncState state)
{
    switch (state) {
    case OrderSyncState::synced: return QStringLiteral("Sincronizado");
    case OrderSyncState::savedLocally: return QStringLiteral("Guardado");
    case OrderSyncState::cloud: return QStringLiteral("Nube");
    case OrderSyncState::pendingToSend: return QStringLiteral("Pendiente de envío");
    }
    return QString();
}

std::optional<OrderSyncState> orderSyncStateFromRawValue(const QString &raw)
{
    // Files and the server may hold "envío" with a combining accent; both forms are one text.
    const QString composed = raw.normalized(QString::NormalizationForm_C);
    for (OrderSyncState state : allOrderSyncStates()) {
        if (rawValue(state).normalized(QString::NormalizationForm_C) == composed)
            return state;
    }
    return std::nullopt;
}

size_t qHash(OrderSyncState state, size_t seed) noexcept
{
    return ::qHash(rawValue(state), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, OrderSyncState &out, JsonError &error)
{
    return enumjson::decodeText(json, out, error, "OrderSyncState", &orderSyncStateFromRawValue);
}

QJsonValue jsonEncodeEnum(OrderSyncState state)
{
    return rawValue(state);
}
