#pragma once
#include <cstdint>
#include <string>

#include "FolderHandle.h"
#include "Reading.h"

// What a name stands for, told apart from whatever may lie at that name
// later: the device and inode with the time it was made (where the file
// system keeps one: an inode number can be given again to what is made
// after), and for anything but a folder its size and time of last change
// too. A file replaced (written beside and renamed over), deleted and made
// anew, or written to has another identity; a folder keeps its own while
// its entries come and go. A symbolic link is looked at itself, never
// followed.
//
//   FileIdentity was;
//   IdentityOf("C:\\QDL\\P\\P.bin", was);     // when the work is put off
//   ...
//   FileIdentity now;
//   if (IdentityOf("C:\\QDL\\P\\P.bin", now).Read() && now != was) ...  // another file by now
namespace ls::platform {

struct FileIdentity {
    enum Kind : uint8_t { kNothing, kFolder, kFile } kind = kNothing; // kFile: anything but a folder
    uint64_t device = 0, inode = 0;
    int64_t madeSeconds = 0, madeNanoseconds = 0;                 // 0 where the file system keeps no such time
    int64_t size = 0, changedSeconds = 0, changedNanoseconds = 0; // files only
    bool operator==(const FileIdentity&) const = default;

    // As a text without blanks or tabs: "-" for nothing,
    // "D:<device>:<inode>:<made>" for a folder,
    // "F:<device>:<inode>:<made>:<size>:<changed>", each time as
    // <seconds>.<nanoseconds>.
    std::string Text() const;
    // The identity of such a text; false (and nothing) for any other text.
    static bool FromText(const std::string& text, FileIdentity& identity);
};

// The identity of a name of an open folder: read, absent (kNothing) when
// nothing is there, a failure (errno) when it cannot be looked at.
Reading IdentityIn(const FolderHandle& folder, const std::string& name, FileIdentity& identity);
// The same for a path on a drive, its folder held as FolderHandle::OpenHolding
// holds it; absent also when that folder is missing, a failure (EXDEV) for
// a path on no drive.
Reading IdentityOf(const std::string& path, FileIdentity& identity);

} // namespace ls::platform
