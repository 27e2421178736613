#pragma once
#include <cstdlib>
#include <string>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "TempFiles.h"
#include "TreeWatch.h"

// A temporary folder as the root of the drives and of the registry, for as
// long as the object lives.
class DrivesSandbox {
public:
    DrivesSandbox() {
        ::setenv("LINESCOPE_DRIVES_ROOT", dir_.File("drives").c_str(), 1);
        ::setenv("LINESCOPE_REGISTRY_ROOT", dir_.File("registry").c_str(), 1);
        ls::platform::ResetDrives();
    }
    ~DrivesSandbox() {
        ::unsetenv("LINESCOPE_DRIVES_ROOT");
        ::unsetenv("LINESCOPE_REGISTRY_ROOT");
        ls::platform::ResetDrives();
    }
    const ls::test::TempDir& Dir() const { return dir_; }
    std::string Drives() const { return dir_.File("drives"); }
    // A folder of this machine outside the drives (made on first use), and a
    // watch over everything of the sandbox but its drives and registry.
    std::string Outside() const {
        const std::string folder = dir_.File("outside");
        ls::platform::MakeFolders(folder);
        return folder;
    }
    TreeWatch WatchOutside() const {
        Outside();
        return TreeWatch(dir_.Path(), {"drives", "registry"});
    }

private:
    ls::test::TempDir dir_;
};
