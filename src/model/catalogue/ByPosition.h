#pragma once

#include <QList>

#include <algorithm>

// A catalogue list in display order: ascending `position`, equal positions in the order
// the server sent them.
template <class T>
QList<T> sortedByPosition(QList<T> list)
{
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) { return a.position < b.position; });
    return list;
}
