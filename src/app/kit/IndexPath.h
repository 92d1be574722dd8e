#pragma once

#include <QHashFunctions>

// A row (or item) of a section of a table or collection.
struct IndexPath {
    int section = 0;
    int row = 0;

    int item() const { return row; }
    bool operator==(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}
