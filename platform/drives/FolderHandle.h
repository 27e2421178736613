#pragma once
#include <cstdint>
#include <string>

#include "DrivePaths.h"

// A folder held open: its files are created, replaced and deleted relative
// to it (the calls below), so that what was checked and opened is what is
// changed, whatever is renamed or linked in its place afterwards.
//
//   FolderHandle folder;
//   std::string name;
//   if (folder.OpenHolding("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", name, false)) AppendFileIn(folder, name, "\ndel x");
namespace ls::platform {

class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle() { Close(); }
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens an existing folder (a drive path or a path of this machine) for
    // reading it, unchecked: changes go through OpenOnDrives or
    // OpenHolding. False with the Win32 error.
    bool Open(const std::string& folder, uint32_t* error = nullptr);
    // Opens a folder that lies on a drive (InsideDrives), resolved and
    // checked once: kInvalidDrive for one on no drive, kAccessDenied when
    // another folder was put in its place between the check and the open.
    // `create` makes its missing parts first (each 0755, a drive's own
    // folder as CreateDirectory makes it), each inside the one made before,
    // so that a link put in the way is not followed.
    bool OpenOnDrives(const std::string& folder, bool create, uint32_t* error = nullptr);
    // Opens the folder that holds the path's last part (OpenOnDrives) and
    // gives that part's name (ToHostPath's spelling): the one way a file or
    // folder named by a path is changed. kFileNotFound for a path without a
    // last part, kAccessDenied for a drive's root.
    bool OpenHolding(const std::string& path, std::string& name, bool create, uint32_t* error = nullptr);
    // Opens the folder `name` of an open folder, never following a symbolic
    // link there (kPathNotFound, as for no folder).
    bool OpenIn(const FolderHandle& parent, const std::string& name, uint32_t* error = nullptr);
    // Opens the drives root (made first, owner-only, when `create`), checked
    // as OpenOnDrives checks a folder.
    bool OpenDrivesRoot(bool create, uint32_t* error = nullptr);
    // The same for another root of the sandbox (the registry's), a folder of
    // this machine taken as it is named.
    bool OpenRoot(const std::string& hostFolder, bool create, uint32_t* error = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::string path_; // the folder of this machine as opened
};

// Tests: called with the folder of this machine about to be opened, by
// OpenOnDrives and OpenDrivesRoot after their check, and by OpenIn (after
// its caller's listing); by OpenOnDrives also with a folder its check
// refused as on no drive (null: none).
using FolderCheckHook = void (*)(const std::string& hostFolder);
void SetFolderCheckHook(FolderCheckHook hook);

} // namespace ls::platform
