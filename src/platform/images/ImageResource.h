#pragma once

#include "platform/foundation/CompactUrl.h"

#include <QString>

// One image the cache can hold: known by its cache key (the server's hash of the file),
// fetched from its address. Two resources with one key are one image. The address is
// the catalogue's own compact one, shared with it: a prefetch lists thousands.
struct ImageResource {
    QString cacheKey;
    CompactUrl downloadURL;

    bool operator==(const ImageResource &) const = default;
};
