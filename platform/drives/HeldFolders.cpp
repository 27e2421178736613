// The folders of one piece of work, each checked and held open once.
#include "HeldFolders.h"

#include <sys/stat.h>

namespace ls::platform {

// Splits a path into folder and last name and hands out a shared handle to the folder, from open_
// when it is held already, else freshly opened. refused_ is asked before an open and seen_ after
// it, so a folder opened again must have the device and inode it had the first time.
std::shared_ptr<const FolderHandle> HeldFolders::Holding(const std::string& path, bool create, std::string& name,
                                                         uint32_t& error) {
    std::string folder;
    if (IsDriveRoot(path)) {
        error = winerr::kAccessDenied; // a drive's root is no file
        return nullptr;
    }
    if (!SplitHostPath(path, folder, name)) {
        error = InsideDrives(path) ? winerr::kPathNotFound : winerr::kInvalidDrive;
        return nullptr;
    }
    if (auto it = open_.find(folder); it != open_.end()) return it->second;
    if (refused_.count(folder)) {
        error = winerr::kAccessDenied;
        return nullptr;
    }
    auto handle = std::make_shared<FolderHandle>();
    struct stat st;
    if (!handle->OpenOnDrives(folder, create, &error) || ::fstat(handle->Descriptor(), &st) != 0) {
        // A handle that is open here means fstat failed, and the caller still needs an error.
        if (handle->IsOpen()) error = winerr::kGeneric;
        if (error == winerr::kAccessDenied) refused_.insert(folder);
        return nullptr;
    }
    const auto [first, fresh] = seen_.try_emplace(folder, st.st_dev, st.st_ino);
    if (!fresh && first->second != std::make_pair(st.st_dev, st.st_ino)) {
        refused_.insert(folder);
        error = winerr::kAccessDenied;
        return nullptr;
    }
    // Only the handles go: seen_ stays, so a folder opened again is still compared.
    if (open_.size() >= kMaxOpen) open_.clear();
    open_.emplace(folder, handle);
    return handle;
}

} // namespace ls::platform
