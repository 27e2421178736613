#pragma once
#include <cstddef>

// The size of the recorder's path buffers: the folders and files of its
// settings and dialogs, the names of a session's files, NUL included.
namespace ls::recorder {

inline constexpr size_t kPathSize = 260;
// The most characters such a path holds: a longer one is refused, never cut.
inline constexpr size_t kPathChars = kPathSize - 1;

} // namespace ls::recorder
