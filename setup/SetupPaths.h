#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Text, path and file services of the installer. Paths are drive paths of
// the installer's world (DrivePaths.h) or paths of this machine.
namespace ls::setup {

// Every `from` replaced by `to` in place; null stays null.
char* ReplaceChar(char* text, char from, char to);
// In place: from the second character on, every run of backslashes becomes
// one; the first character is never changed, so a network path's leading
// pair stays. Returns the path (null stays null).
char* CollapseBackslashes(char* path);
// The path with CollapseBackslashes applied, as a new text.
std::string CollapsedPath(std::string path);
// True when one of the path's parts between separators ('\' or '/') is
// `part` (".." for a path that climbs).
bool HasPathPart(const std::string& path, const char* part);
// Second character ':' -> drive letter and colon; second character '\' ->
// the text up to the first backslash after the second position (the two
// backslashes and the server name); else empty. Returns `output`.
char* GetPathRoot(const char* path, char* output, size_t capacity);
// "Ok" for 0, else "0x%08X(%lu) - " and the Windows text for the code, in
// one shared buffer of 260 characters.
const char* FormatSystemError(uint32_t code);
// Writes "Boot(%s)" and sets the run's reboot-needed flag; `waiting` (a
// file, a folder, a product or a program) is what waits for the restart,
// named by the summary line of a quiet run (each once).
void Boot(const char* reason, const std::string& waiting = std::string());
// The file or folder no longer waits for the restart (what was put off for
// it was taken back): the summary no longer names it, and the restart is no
// longer needed when nothing else waits for it and nothing else asked for it.
void TakeBackWait(const std::string& path);

bool FileExists(const char* path);
// The name exists in the reference file's folder.
bool FileExistsBeside(const char* referenceFile, const char* name);
// `name` becomes the reference file's drive and folder followed by the name
// (cut to capacity - 1 characters). Returns it.
char* PathBeside(const char* referenceFile, char* name, size_t capacity);
// The path of `name` in the reference file's folder, as above.
std::string PathBeside(const char* referenceFile, const std::string& name);
// Appends a line break and the text (no line break after it) to the file
// (made when missing) in its folder held open, by writing the file anew
// beside it and renaming it over (AppendFileIn): a failure or a cut leaves
// the old content or the new. Nothing when either is null.
// False, with a trace line (FileNotWritten), when it cannot be written: a
// symbolic link, a pipe or a device there is neither followed nor waited on
// and becomes the note of the product at work (the clean-up files it feeds
// are no part of the product: its outcome stays as it is).
bool AppendLineToFile(const char* text, const char* file);

// The program's folder (no trailing backslash) and file name with
// extension, as drive paths when it lies on a drive, else as paths of this
// machine. Each buffer holds 260 characters.
void GetModuleDirAndName(char* directory, char* name);
// The program's path with its extension replaced by ".INI" (added when it
// has none).
char* GetModuleIniPath(char* buffer, size_t capacity);
// Tests give the program's path (null: the real one again).
void SetModulePath(const char* path);

} // namespace ls::setup
