#pragma once

#include <QList>
#include <QtGlobal>

// The element of a catalogue or order list with the given identifier, or null: the lists
// are short and unsorted, so a walk is all it takes.
template <class Element>
const Element *firstWithId(const QList<Element> &list, qint64 identifier)
{
    for (const auto &element : list) {
        if (element.id == identifier)
            return &element;
    }
    return nullptr;
}
