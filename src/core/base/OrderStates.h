#pragma once

// Where an order stands: OrderState is the server's state of a sent order (the
// "stateId" of each row of its order lists, the bare integer in JSON); OrderSyncState is
// the device's view of a saved order, with Spanish words as raw values (a JSON string
// when encoded, though no record's key table carries it). Those raw values are kept with
// the enumeration, though the app reads none of them: the orders screen writes its own
// status texts, and no file carries the state.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

enum class OrderState {
    withoutConfirm = 2,
    confirmed = 3,
    inProcess = 4,
    sent = 5,
    incidence = 6,
    deleted = 7,
    canceled = 8,
    delivered = 9,
    confirmSupport = 10,
    tradeAuthorization = 11,
    cloud = 12,
};

std::optional<OrderState> orderStateFromRawValue(qint64 raw);
constexpr qint64 rawValue(OrderState state) { return qint64(state); }
size_t qHash(OrderState state, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, OrderState &out, JsonError &error);
QJsonValue jsonEncodeEnum(OrderState state);

enum class OrderSyncState {
    synced,        // "Sincronizado"
    savedLocally,  // "Guardado"
    cloud,         // "Nube"
    pendingToSend, // "Pendiente de envío"
};

// Exact and case-sensitive, but a composed and a decomposed accent count as the same text.
std::optional<OrderSyncState> orderSyncStateFromRawValue(const QString &raw);
QString rawValue(OrderSyncState state);
const QList<OrderSyncState> &allOrderSyncStates();
// Hashes the raw text, as equality goes by it.
size_t qHash(OrderSyncState state, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, OrderSyncState &out, JsonError &error);
QJsonValue jsonEncodeEnum(OrderSyncState state);
