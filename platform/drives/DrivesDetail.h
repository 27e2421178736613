#pragma once
#include <cstdint>
#include <string>

#include "DrivePaths.h"

// What the sources of the drive paths, the folder handles and the file
// services (DrivePaths.cpp, FolderHandle.cpp, FolderFiles.cpp) share: the
// Win32 error handed back (the registry's store hands it back so too), and
// the drive a path lies on.
namespace ls::platform::detail {

inline bool Failed(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return false;
}

inline bool Succeeded(uint32_t* error) {
    if (error) *error = winerr::kSuccess;
    return true;
}

// InsideDrives, with the path the system resolves and the folder of the
// drive it lies on (either may be null).
bool OnItsDrive(const std::string& path, std::string* resolved, std::string* driveFolder);

// Makes a drive's own folder on its first use (0700): a letter's folder in
// the drives root held open (made with it), a mapped drive's folder by its
// path. True when it exists afterwards.
bool MakeDriveFolder(const std::string& driveFolder);

} // namespace ls::platform::detail
