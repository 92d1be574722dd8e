#pragma once

#include <QString>
#include <QUrl>

// One image the cache can hold: known by its cache key (the server's hash of the file),
// fetched from its address. Two resources with one key are one image.
struct ImageResource {
    QString cacheKey;
    QUrl downloadURL;

    bool operator==(const ImageResource &) const = default;
};
