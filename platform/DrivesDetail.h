#pragma once
#include <cstdint>

#include "VirtualDrives.h"

// What the sources of the drive paths and of their file services
// (VirtualDrives.cpp, FolderFiles.cpp) share: the Win32 error handed back.
namespace ls::platform::detail {

inline bool Failed(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return false;
}

inline bool Succeeded(uint32_t* error) {
    if (error) *error = winerr::kSuccess;
    return true;
}

} // namespace ls::platform::detail
