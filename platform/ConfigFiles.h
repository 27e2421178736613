#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Reading.h"

// Where the user's configuration lives, and how its files are written: every
// folder made here is owner-only (0700), every file owner-only (0600), and a
// file is replaced as a whole (written beside it, then renamed over it), so a
// reader never sees half of it.
namespace ls::platform {

// $XDG_CONFIG_HOME/linescope when that is an absolute path, else
// $HOME/.config/linescope; empty when neither can be had.
std::string UserConfigFolder();
// A root of the sandbox as the environment names it: the variable's value
// when set and not empty, else `name` in the user's configuration folder;
// empty when neither can be had.
std::string SandboxRoot(const char* variable, const char* name);

// Makes the folder and every missing folder above it, each 0700, each inside
// the one before once that one is checked (bypath::Folder of PathChanges.h).
// Folders that exist already (links to folders too) are left as they are.
// False when a folder cannot be made or a part of the path is not a folder
// (errno says why: ENOTDIR for the latter, EACCES for one below a root of
// the sandbox).
bool MakeFolders(const std::string& path);

// The folder part of a path ("" for a bare name, "/" for a name in the root).
std::string FolderOf(const std::string& path);

// Replaces `path` with `content`: the missing folders are made (0700), the
// file is written as a temporary file of mode 0600 beside it and renamed over
// the old one. False, with the old file untouched, when that fails. With
// `durable` the new file is on the disk before the rename, and the rename
// before the call returns, so that a crash or a power loss leaves either the
// old file or the new one. The folder is held open while it is written, and
// a link in the file's place is replaced itself, never written through. A
// file below a root of the sandbox is refused (errno EACCES, see
// PathChanges.h): files there are replaced in their folders held open
// (ReplaceFileIn).
bool ReplaceFile(const std::string& path, const std::string& content, bool durable = false);

// The lines of a text split at "\n" (the line breaks dropped; no empty last
// line for a text that ends with one).
std::vector<std::string> SplitLines(const std::string& content);

// The text with every letter in lower case, as strcasecmp compares: the key
// under which an index finds names that compare without regard to case.
std::string FoldCase(std::string text);

// Reads the whole file: absent when nothing is there (ENOENT, ENOTDIR), a
// failure when it cannot be read, when it is no regular file (a pipe or
// device is not waited for), or when it holds more than `maxBytes`, with
// errno: the system's reason, EISDIR or ENODEV for a folder or anything else
// that is no regular file, EFBIG for a file too large. A file that grows
// meanwhile is read up to `maxBytes` at most. `content` is empty unless read.
Reading ReadWhole(const std::string& path, std::string& content, size_t maxBytes = SIZE_MAX);
// The same as true when read, else false with errno (ENOENT for a missing
// file): for a reader to whom a missing file and one that cannot be read are
// both a failure.
bool ReadWholeFile(const std::string& path, std::string& content, size_t maxBytes = SIZE_MAX);

} // namespace ls::platform
