#pragma once

// Property lists (XML or binary, as the platform's decoder reads them) as a JSON tree,
// so a record read from a property list goes through the same key-table helper as
// one read from the server: strict types, exact keys, the path of the first bad key.
// Strings, Booleans, numbers, arrays and dictionaries map to their JSON kind; dates,
// data and UIDs become objects ({"date": …}, {"data": base64}, {"uid": n}), which no
// text or number field accepts.

#include "core/base/JsonKeyTable.h"

#include <QByteArray>

// The root of a property list in XML or binary form; an error for anything else.
JsonResult<QJsonValue> parsePropertyList(const QByteArray &data);

// A property list of a JSON tree of strings, Booleans, numbers, arrays and objects.
// Integral numbers are written as integers, others as reals; null is left out.
QByteArray xmlPropertyList(const QJsonValue &value);
