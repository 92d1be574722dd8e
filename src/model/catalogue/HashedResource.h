#pragma once

#include "platform/foundation/CompactUrl.h"
#include "core/base/JsonKeyTable.h"

#include <QHashFunctions>
#include <QString>

// A file of the catalogue that lives on the server (a picture, a video, a document).
// It is also what the image cache takes as a source: the file is stored and found
// under `cacheKey`, and fetched from `downloadURL` only when the cache lacks it. The
// address is held compact (a catalogue has tens of thousands) and reads as a QUrl.
struct HashedResource {
    QString cacheKey;
    CompactUrl downloadURL;
    qint64 downloadType = 0;

    // The home screen prefetches the entries of the catalogue's "images" list by kind.
    static constexpr qint64 prefetchWithProgress = 1;
    static constexpr qint64 prefetchInBackground = 2;

    // Two references to one server file are the same resource whatever address they
    // were given: the cache knows files by their hash only.
    bool operator==(const HashedResource &other) const { return cacheKey == other.cacheKey; }

    static constexpr bool jsonKeyTableOnly = true;

    static JsonResult<HashedResource> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

inline size_t qHash(const HashedResource &resource, size_t seed = 0) noexcept
{
    return qHash(resource.cacheKey, seed);
}
