#pragma once

#include "core/base/JsonKeyTable.h"

// The three members every catalogue record has: value equality (for tests and for
// telling a reloaded catalogue from the one that was stored) and its key table in
// both directions.
#define VELMO_CATALOGUE_RECORD(Type)                                                                   \
    static constexpr bool jsonKeyTableOnly = true;                                                     \
    bool operator==(const Type &) const = default;                                                     \
    static JsonResult<Type> fromJson(const QJsonValue &json);                                          \
    QJsonObject toJson() const
