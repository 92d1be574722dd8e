#pragma once

#include <QHashFunctions>

#include <functional>

// Three values of one type as a dictionary key (the textile order remembers colour
// choices by brand, format and gender).
template <class T>
struct TripleTuple {
    T a;
    T b;
    T c;

    bool operator==(const TripleTuple &other) const { return a == other.a && b == other.b && c == other.c; }
};

template <class T>
size_t qHash(const TripleTuple<T> &triple, size_t seed = 0)
{
    return qHashMulti(seed, triple.a, triple.b, triple.c);
}

template <class T>
struct std::hash<TripleTuple<T>> {
    size_t operator()(const TripleTuple<T> &triple) const noexcept { return qHash(triple); }
};
