#pragma once

// The checks every record decoder of outside input must pass, whatever the bytes:
// a failure says why; the bytes read straight from the quick scan and through Qt's tree
// give the same record or the same error; and a record that can be written (a draft
// file, an order kept on the device) encodes, and decodes again to a record that
// encodes to the same bytes.
#include "FuzzCheck.h"

#include "core/base/JSONCoders.h"

#include <QByteArray>

#include <concepts>
#include <optional>

namespace fuzz_records {

template <class T>
concept Writable = requires(const T &record) { record.toJson(); };

// The decoded record, or nothing; aborts on a broken invariant.
template <class T>
std::optional<T> checkDecode(const QByteArray &bytes)
{
    const JsonResult<T> decoded = decodeJSON<T>(bytes);
    const JsonResult<QJsonValue> parsed = parseJSON(bytes);
    if (!parsed.ok()) {
        VELMO_FUZZ_CHECK(!decoded.ok());
        VELMO_FUZZ_CHECK(!decoded.error().reason.isEmpty());
        return std::nullopt;
    }
    const JsonResult<T> fromTree = decodeJsonValue<T>(*parsed);
    VELMO_FUZZ_CHECK(decoded.ok() == fromTree.ok());
    if (!decoded.ok()) {
        VELMO_FUZZ_CHECK(!decoded.error().reason.isEmpty());
        VELMO_FUZZ_CHECK(decoded.error().path == fromTree.error().path);
        VELMO_FUZZ_CHECK(decoded.error().reason == fromTree.error().reason);
        return std::nullopt;
    }
    if constexpr (std::equality_comparable<T>)
        VELMO_FUZZ_CHECK(*decoded == *fromTree);
    if constexpr (Writable<T>) {
        const std::optional<QByteArray> encoded = encodeJSON(*decoded);
        // A decoded record may still hold what JSON cannot say (no such value is known).
        if (encoded) {
            VELMO_FUZZ_CHECK(encodeJSON(*fromTree) == encoded);
            const JsonResult<T> again = decodeJSON<T>(*encoded);
            VELMO_FUZZ_CHECK(again.ok());
            // The same written form, not the same record: a QUrl read from a text with a
            // "#" in its fragment keeps it raw and writes it as "%23", which reads back
            // as an escape (QUrl tells the two apart); the written text is stable.
            VELMO_FUZZ_CHECK(encodeJSON(*again) == encoded);
            // The pretty form of request bodies reads back the same too.
            const std::optional<QByteArray> pretty = encodeToJSONData(*decoded);
            VELMO_FUZZ_CHECK(pretty.has_value());
            const JsonResult<T> fromPretty = decodeJSON<T>(*pretty);
            VELMO_FUZZ_CHECK(fromPretty.ok());
            VELMO_FUZZ_CHECK(encodeJSON(*fromPretty) == encoded);
        }
    }
    return decoded.toOptional();
}

}
