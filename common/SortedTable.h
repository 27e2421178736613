#pragma once
#include <cstddef>

// Compile-time order checks and binary search for constexpr name tables:
// rows sorted strictly ascending by a key, looked up without building
// anything at run time.
namespace ls {

// True when key(rows[i]) is strictly ascending; use in a static_assert beside
// the table.
template <typename Row, size_t N, typename Key>
constexpr bool SortedByKey(const Row (&rows)[N], Key key) {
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
        if (key(rows[mid]) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < N && !(value < key(rows[lo])) ? &rows[lo] : nullptr;
}

} // namespace ls
