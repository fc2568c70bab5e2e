#pragma once

// Hash helpers for the value types: fields combined in declaration order, an optional field with
// its presence, numbers that compare equal hashing alike.

#include <QHashFunctions>

#include <optional>

namespace ValueHash {

inline size_t combine(size_t seed, size_t hash) noexcept
{
    return QtPrivate::QHashCombine()(seed, hash);
}

template<class T>
size_t field(const T &value) noexcept
{
    return qHash(value, 0);
}

inline size_t field(double value) noexcept
{
    // 0.0 and -0.0 compare equal, so they must hash alike.
    return qHash(value == 0.0 ? 0.0 : value, 0);
}

template<class T>
size_t field(const std::optional<T> &value) noexcept
{
    return value ? combine(1, field(*value)) : 0;
}

template<class... Fields>
size_t of(size_t seed, const Fields &...fields) noexcept
{
    size_t hash = seed;
    ((hash = combine(hash, field(fields))), ...);
    return hash;
}

} // namespace ValueHash
