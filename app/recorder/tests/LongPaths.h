#pragma once
#include <string>

#include "ConfigFiles.h"
#include "TempFiles.h"

// Paths longer than the recorder's fixed fields hold, for its tests.
namespace ls::test {

// Makes a folder in `dir` whose path is exactly `length` characters long
// (from dir's own path plus a slash to 255 more), its name `fill` repeated,
// and returns its path.
inline std::string FolderOfLength(const TempDir& dir, size_t length, char fill = 'd') {
    const std::string folder = dir.Path() + "/" + std::string(length - dir.Path().size() - 1, fill);
    ls::platform::MakeFolders(folder);
    return folder;
}

} // namespace ls::test
