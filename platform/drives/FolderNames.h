#pragma once
#include <cstddef>
#include <string>

// Names in folders of this machine found without regard to case, as the
// drive paths of the installer's world take them.
//
//   FindFolderEntry("/drives/c/Programme", "qdl")  // "QDL" when that is there
//
// The name as it is spelt is looked for first. When there is no such entry,
// the folder's entries are looked through: the first the folder lists whose
// name equals it without regard to case (strcasecmp) is taken, else the name
// as given. A folder of many entries is read once and its names kept in
// lower case for the lookups after, for as long as the system tells of
// every change to it (the folder is watched with inotify, on a file system
// of this machine that reports every change made to it: not a network file
// system, FUSE or an overlay), so that a name it lacks costs no reading of
// the whole folder. A name renamed away is looked for once more, since an
// exchange of two entries, or a whiteout left in its place, is told as a
// plain rename. Whatever changes it (this process, another one, a rename or
// a link put in its place, its permissions) is seen by the next lookup; the
// answer is always the one a fresh reading of the folder would give. Safe to
// call from several threads.
namespace ls::platform {

std::string FindFolderEntry(const std::string& folder, const std::string& name);

// A folder's names are kept from this many entries on (smaller ones are read
// for each lookup); at most kMaxKeptFolders folders are kept at a time.
inline constexpr size_t kKeptFolderEntries = 16;
inline constexpr size_t kMaxKeptFolders = 256;

} // namespace ls::platform
