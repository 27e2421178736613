#pragma once
#include <cstdint>

#include "InfFile.h"
#include "ProductList.h"
#include "Reading.h"
#include "UiTypes.h"

// The side sections of an install section: program-group folders with
// shortcuts (ShellLink), ini entries (UpdateIni) and, at removal, the
// folders of the delete sections (DelFiles with DestinationDirs).
//
//   [Product.Install]
//   ShellLink = Product.Group          ; shell-link sections
//   [Product.Group]
//   Folder = "QDL Trace"               ; sub-folder of Programs and Desktop
//   ConfirmationString = "Create the program group?"
//   FolderFlags = 1057                 ; 0x1 Programs, 0x2 Startup, 0x4 Desktop,
//                                      ; 0x20/0x40/0x80 the common ones, 0x400 ask first
//   LinkList = Product.Links
//   [Product.Links]
//   Trace = "Trace", %32768%\trace, "/p", %32768%, %32768%\trace.ico, 0, 1
//           ; name, target, arguments, working folder, icon file, icon index, show command
//
// The shell's folders are the values "Programs", "Startup", "Desktop" of
// HKEY_CURRENT_USER and "Common Programs", "Common Startup", "Common Desktop"
// of HKEY_LOCAL_MACHINE under the key Shell Folders of
// Software\Microsoft\Windows\CurrentVersion\Explorer; a value that is
// missing stands for a folder below C:\Documents and Settings (User or All
// Users). Links are recorded in the
// product's key under the setup Uninstall key as Folder<n> (the folder) and
// Item<n> (the link without ".lnk"), both counted from 0 per product.
namespace ls::setup {

// One shortcut of a link section.
struct LinkRecord {
    char Target[260];           // field 2
    uint32_t LinkFlags;         // which optional fields are set (kLink...)
    char Name[260];             // field 1: file name without ".lnk", also the description
    char Arguments[260];        // field 3
    char IconFile[260];         // field 5 (with IconIndex)
    int32_t IconIndex;          // field 6
    char WorkingDirectory[260]; // field 4
    int32_t ShowCmd;            // field 7
    uint16_t Hotkey;            // never filled from the INF
};

inline constexpr uint32_t kLinkName = 0x1;
inline constexpr uint32_t kLinkArguments = 0x2;
inline constexpr uint32_t kLinkIcon = 0x4;
inline constexpr uint32_t kLinkWorkingDirectory = 0x8;
inline constexpr uint32_t kLinkHotkey = 0x10;
inline constexpr uint32_t kLinkShowCmd = 0x20;

// A shell folder's path ("Programs", "Common Desktop", ...) into `out`
// (260): its fallback when the value is missing, and on a failure to read it.
ls::platform::Reading GetShellFolder(const char* name, char* out);
// True when the path is one of the six shell folders (ignoring case), or
// when one of them cannot be read.
bool IsShellFolder(const char* path);
// True for a folder that no removal takes: a drive's root, a shell folder,
// or a standard folder of the INFs' directory ids (the Windows, system,
// drivers, INF and program folders). Paths of this machine count by the
// drive path they stand for.
bool IsStandardFolder(const char* path);

// The links of every shell-link section of the product's install section,
// each section after its confirmation when FolderFlags asks for one. 1 (0
// for a null record).
int CreateProductShellLinks(ls::ui::WindowHandle owner, const ls::platform::InfFile& inf, ProductRecord* product);
// The links of the section's LinkList in the folder, each recorded as
// Item<itemIndex> (counted up) with Folder<folderIndex>, also one that could
// not be saved: that one becomes the note of the product (SetupGuard.h),
// which is installed all the same. 1 (0 for null).
int CreateLinkList(const ls::platform::InfFile& inf, const char* section, const char* folder, ProductRecord* product,
                   uint32_t* itemIndex, uint32_t folderIndex);
// Writes the link file; 0 when saved, else a failure code (0x80004005).
int32_t CreateShellLink(const char* path, const LinkRecord& link);
// Deletes the product's recorded links (".lnk" and ".pif") and their
// values, and removes its link folders when empty, with their empty parents
// up to the shell folder they lie below; a folder that lies below no shell
// folder, and a Startup or Desktop folder itself, stays. 1.
int UninstallShellLinks(const char* product);

// Writes each line (ini file, section, key, value) of the sections named by
// the install section's UpdateIni line; an ini file without a folder lies in
// the Windows folder. Each ini file's folder is checked and held once for
// all the lines (HeldFolders): one on no drive is refused (WritablePath's
// refusal), one found replaced stays refused. An ini file that is no regular
// file (a symbolic link, a pipe) is not written and fails the product
// (FileNotWritten). 1.
int DoUpdateIni(const ls::platform::InfFile& inf, const char* section);
// Removes the folders of the uninstall section's delete sections (directory
// number 32768 is `target`); one that stays is recorded in the Remove key as
// the next DIR value. 1 when every folder went, 0 when one was recorded.
int RemoveDelFilesDirs(const ls::platform::InfFile& inf, const char* section, const char* target);

} // namespace ls::setup
