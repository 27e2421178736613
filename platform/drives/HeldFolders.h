#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>

#include "FolderHandle.h"

// The folders one piece of work changes files in (a file queue's commit,
// the lines of an install section's ini entries), each checked and opened
// once (FolderHandle::OpenOnDrives) and kept open, so that a link or another
// folder put in its place while the work goes on changes nothing. With too
// many open at once all are closed; one opened again must be the folder
// opened first. A folder refused access (also one found replaced at its
// open) stays refused for the work: a link in its place would pass a fresh
// check.
//
//   HeldFolders folders;
//   std::string name;
//   uint32_t error = 0;
//   if (auto folder = folders.Holding("C:\\WINDOWS\\win.ini", true, name, error)) ReplaceFileIn(*folder, name, ...);
namespace ls::platform {

class HeldFolders {
public:
    // The open folder that holds the path's last part, and that part's
    // name; null with the Win32 error for a folder on no drive
    // (kInvalidDrive), one that is missing (kPathNotFound, made first when
    // `create`) or was replaced, and for a drive's root. The caller's share
    // keeps it open while it works in it.
    std::shared_ptr<const FolderHandle> Holding(const std::string& path, bool create, std::string& name,
                                                uint32_t& error);

private:
    static constexpr size_t kMaxOpen = 64;
    std::map<std::string, std::shared_ptr<const FolderHandle>> open_;
    std::map<std::string, std::pair<dev_t, ino_t>> seen_;
    std::set<std::string> refused_;
};

} // namespace ls::platform
