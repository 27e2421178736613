#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Compile-time order checks and binary search for constexpr name tables:
// rows sorted strictly ascending by a key, looked up without building
// anything at run time.
namespace ls {

// True when key(rows[i]) is strictly ascending; use in a static_assert beside
// the table.
template <typename Row, size_t N, typename Key> constexpr bool SortedByKey(const Row (&rows)[N], Key key) {
    for (size_t i = 1; i < N; ++i)
        if (!(key(rows[i - 1]) < key(rows[i]))) return false;
    return true;
}

// The row whose key equals `value`, or null; the table must be sorted by key.
template <typename Row, size_t N, typename Key, typename Value>
constexpr const Row* FindSorted(const Row (&rows)[N], Key key, const Value& value) {
    size_t lo = 0, hi = N;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (key(rows[mid]) < value) lo = mid + 1;
        else hi = mid;
    }
    return lo < N && !(value < key(rows[lo])) ? &rows[lo] : nullptr;
}

// An index of a sorted table by its keys below N, built when the program is
// compiled: the position of each key's row, kNoRow where there is none.
inline constexpr uint8_t kNoRow = 0xFF;
template <size_t N, typename Row, size_t M, typename Key>
constexpr std::array<uint8_t, N> IndexByKey(const Row (&rows)[M], Key key) {
    static_assert(M < kNoRow, "row positions fit an octet");
    std::array<uint8_t, N> index{};
    index.fill(kNoRow);
    for (size_t i = 0; i < M; ++i)
        if (size_t(key(rows[i])) < N) index[size_t(key(rows[i]))] = uint8_t(i);
    return index;
}

// The row whose key equals `value` through such an index (keys at or above N
// have no row), or null.
template <typename Row, size_t M, size_t N>
constexpr const Row* FindIndexed(const Row (&rows)[M], const std::array<uint8_t, N>& index, size_t value) {
    const uint8_t i = value < N ? index[value] : kNoRow;
    return i == kNoRow ? nullptr : &rows[i];
}

} // namespace ls
