#pragma once
// Compile-time checked, binary-searched name tables: rows sorted by a key,
// checked with static_assert(SortedByKey(...)) and looked up with FindRow.
#include <algorithm>
#include <cstddef>

namespace ls {

// True when the keys of the rows rise strictly.
template <typename Row, size_t N, typename Key>
constexpr bool SortedByKey(const Row (&rows)[N], Key key) {
    for (size_t i = 1; i < N; ++i)
        if (!(key(rows[i - 1]) < key(rows[i]))) return false;
    return true;
}

// The row with the given key, or null (the rows sorted by that key).
template <typename Row, size_t N, typename Key, typename K>
constexpr const Row* FindRow(const Row (&rows)[N], Key key, K value) {
    const Row* end = rows + N;
    const Row* it = std::lower_bound(rows, end, value, [&](const Row& r, K v) { return key(r) < v; });
    return it != end && key(*it) == value ? it : nullptr;
}

} // namespace ls
