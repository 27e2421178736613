#pragma once
#include <sys/types.h>

// Changes of files and folders that are on the disk when the call returns,
// so that what a program says it has done survives a power cut: a folder's
// entry made, removed or renamed is followed by a sync of the folder (both
// folders of a rename), a file's content by a sync of the file (SyncFile).
// Every change of the installer's drives and of the registry's store is made
// through these calls or FileBeside (File.h), whose new file is on the disk
// before its rename.
//
//   if (!RemoveAt(folder, "old.dll", 0)) return Fail(errno);   // gone, also after a cut
namespace ls::platform {

// The open file's content and size on the disk (fsync); false with errno.
bool SyncFile(int fd);
// The open folder's entries on the disk (fsync of the folder); false with errno.
bool SyncFolder(int dir);

// mkdirat, then the folder synced; false with errno (a folder made whose
// sync failed stays made).
bool MakeFolderAt(int dir, const char* name, mode_t mode);
// unlinkat (`flags` 0 or AT_REMOVEDIR), then the folder synced.
bool RemoveAt(int dir, const char* name, int flags);
// renameat2 (`flags` 0 or RENAME_NOREPLACE), then both folders synced
// (once when they are the same).
bool RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags = 0);
// linkat, then the folder of the new name synced.
bool LinkAt(int fromDir, const char* from, int toDir, const char* to);

// Tests: told of each change of a file's content (kContent: the file's
// descriptor), of a folder's entries (kEntries: the folder's, with the name
// of the entry made, removed or replaced) and of each sync (kSynced: the
// descriptor synced), in the order they are made; a model of the disk built
// from them tells what a cut at any moment would keep (null: none).
enum class DiskEvent { kContent, kEntries, kSynced };
using DiskEventHook = void (*)(DiskEvent event, int fd, const char* name);
void SetDiskEventHook(DiskEventHook hook);
// Tells the hook of a change made without the calls above (a write, an
// entry made by an open, a temporary file taken away).
void NoteDiskEvent(DiskEvent event, int fd, const char* name = nullptr);

} // namespace ls::platform
