// Text, path and file services of the installer.
#include "SetupPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "FolderFiles.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupRun.h"
#include "StringHelpers.h"

namespace ls::setup {

namespace {

// While this is empty, ModulePath asks the system; a path from SetModulePath takes precedence and
// is used as given, without conversion to a drive path.
std::string gModulePath;

// The Windows texts of the error codes the installer meets.
const char* SystemErrorMessage(uint32_t code) {
    switch (code) {
    case 1: return "Incorrect function.";
    case 2: return "The system cannot find the file specified.";
    case 3: return "The system cannot find the path specified.";
    case 5: return "Access is denied.";
    case 8: return "Not enough storage is available to process this command.";
    case 15: return "The system cannot find the drive specified.";
    case 31: return "A device attached to the system is not functioning.";
    case 32: return "The process cannot access the file because it is being used by another process.";
    case 80: return "The file exists.";
    case 87: return "The parameter is incorrect.";
    case 112: return "There is not enough space on the disk.";
    case 145: return "The directory is not empty.";
    case 183: return "Cannot create a file when that file already exists.";
    case 234: return "More data is available.";
    case 1460: return "This operation returned because the timeout period expired.";
    // An unlisted code has no text, so the line from FormatSystemError then ends after the " - ".
    default: return "";
    }
}

std::string ModulePath() {
    if (!gModulePath.empty()) return gModulePath;
    char buf[4096];
    // readlink writes no ending zero and returns the length, hence the byte held back for the zero
    // set at buf[n].
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // Without a readable link the path is empty, and GetModuleDirAndName then gives two empty
    // texts.
    if (n <= 0) return std::string();
    buf[n] = 0;
    const std::string drive = ls::platform::FromHostPath(buf);
    // An empty drive path means the program lies on no drive; the path of this machine is used
    // instead.
    return drive.empty() ? std::string(buf) : drive;
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

} // namespace

char* ReplaceChar(char* text, char from, char to) { return text ? ls::ReplaceChar(text, from, to) : text; }

char* CollapseBackslashes(char* path) {
    if (!path || !path[0]) return path;
    char* out = path + 1;
    for (const char* in = path + 1; *in; ++in) {
        // A backslash is dropped when the last character kept is one too, unless that one is the
        // first of the path. So "\\srv\\a" becomes "\\srv\a", and three leading backslashes become
        // two. Writing in place works because out never gets ahead of in.
        if (*in == '\\' && out[-1] == '\\' && out - 1 > path) continue;
        *out++ = *in;
    }
    *out = 0;
    return path;
}

std::string CollapsedPath(std::string path) {
    if (!path.empty()) CollapseBackslashes(path.data());
    // The collapse only moves the ending zero forward; the string still has its old length and
    // would carry the leftover characters behind that zero.
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool HasPathPart(const std::string& path, const char* part) {
    const size_t n = std::strlen(part);
    // start may equal the size, so the empty part behind a trailing separator is compared too; the
    // loop ends once start is one past the size.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        // The whole part has to match: "a\..\b" holds the part "..", but "a..b" does not.
        if (end - start == n && path.compare(start, n, part) == 0) return true;
        start = end + 1;
    }
    return false;
}

char* GetPathRoot(const char* path, char* output, size_t capacity) {
    if (!output || capacity == 0) return output;
    output[0] = 0;
    if (!path || !path[0]) return output;
    size_t n = 0;
    if (path[1] == ':') {
        n = 2;
    } else if (path[1] == '\\') {
        // For "\\srv\share" the search starts at the "s" and finds the backslash at position 5, so
        // the root is "\\srv". Without a further backslash the whole text is the root.
        const char* next = std::strchr(path + 2, '\\');
        n = next ? size_t(next - path) : std::strlen(path);
    }
    ls::BoundedAppendN(output, capacity, path, n);
    return output;
}

const char* FormatSystemError(uint32_t code) {
    // Each call overwrites the text of the one before, so a caller that needs two messages at once
    // has to copy the first.
    static char buffer[260];
    if (code == 0) {
        std::snprintf(buffer, sizeof buffer, "Ok");
        return buffer;
    }
    // Code 5 gives "0x00000005(5) - Access is denied."
    std::snprintf(buffer, sizeof buffer, "0x%08X(%lu) - %s", code, static_cast<unsigned long>(code),
                  SystemErrorMessage(code));
    return buffer;
}

void Boot(const char* reason, const std::string& waiting) {
    DebugLog("Boot(%s)", reason ? reason : "");
    SetupRun& run = Run();
    run.rebootNeeded = true;
    // Remembers that a restart was asked for without a name. TakeBackWait can't take such a
    // request back, so this flag makes it leave rebootNeeded set even when the list of names runs
    // empty.
    if (waiting.empty()) run.bootUnnamed = true;
    if (!waiting.empty() &&
        std::find(run.restartWaits.begin(), run.restartWaits.end(), waiting) == run.restartWaits.end())
        run.restartWaits.push_back(waiting);
}

void TakeBackWait(const std::string& path) {
    SetupRun& run = Run();
    // A path that gives no full drive path cannot be matched with the waiting names, so nothing is
    // changed, the reboot flag included.
    if (ls::platform::FullPathOnDrive(path).empty()) return;
    std::erase_if(run.restartWaits, [&](const std::string& w) { return ls::platform::SameDrivePath(path, w); });
    if (run.restartWaits.empty() && !run.bootUnnamed) run.rebootNeeded = false;
}

bool FileExists(const char* path) { return path && *path && ls::platform::PathExists(path); }

bool FileExistsBeside(const char* referenceFile, const char* name) {
    return referenceFile && name && FileExists(PathBeside(referenceFile, name).c_str());
}

std::string PathBeside(const char* referenceFile, const std::string& name) {
    char path[kPathSize];
    path[0] = 0;
    // The other overload reads the name from this buffer and writes the result over it, so the
    // name is already cut to the buffer's size before the folder is put in front.
    ls::BoundedAppend(path, sizeof path, name.c_str());
    PathBeside(referenceFile, path, sizeof path);
    return path;
}

char* PathBeside(const char* referenceFile, char* name, size_t capacity) {
    if (!referenceFile || !name || capacity == 0) return name;
    const std::string ref = referenceFile;
    const size_t cut = LastSeparator(ref);
    // The separator is kept with the folder: "C:\a\b.txt" and "c.ini" give "C:\a\c.ini". A
    // reference without a separator adds no folder.
    std::string path = cut == std::string::npos ? std::string() : ref.substr(0, cut + 1);
    // A drive without a separator still counts: "C:b.txt" and "c.ini" give "C:c.ini".
    if (cut == std::string::npos && ref.size() >= 2 && ref[1] == ':') path = ref.substr(0, 2);
    path += name;
    // The name may be emptied only now, after it was added to path, because the same buffer takes
    // the result.
    name[0] = 0;
    ls::BoundedAppend(name, capacity, path.c_str());
    return name;
}

bool AppendLineToFile(const char* text, const char* file) {
    if (!text || !file) return false;
    ls::platform::FolderHandle folder;
    std::string name;
    uint32_t error = 0;
    // The append runs only when the folder could be opened; both steps report through the same
    // error, so the trace line below gets the code of the one that failed.
    const bool ok = folder.OpenHolding(file, name, false, &error) &&
                    ls::platform::AppendFileIn(folder, name, std::string("\n") + text, &error);
    if (!ok) FileNotWritten(file, "AppendLineToFile", error, false); // the product's outcome stays as it is
    return ok;
}

void GetModuleDirAndName(char* directory, char* name) {
    const std::string path = ModulePath();
    const size_t cut = LastSeparator(path);
    std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut);
    // For "C:\SETUP.EXE" the cut leaves "C:", which by itself means the drive's current folder,
    // not its root; this is the one case where the directory ends in a backslash.
    if (dir.size() == 2 && dir[1] == ':') dir += '\\'; // a program in a drive's root
    const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    if (directory) {
        directory[0] = 0;
        ls::BoundedAppend(directory, kPathSize, dir.c_str());
    }
    if (name) {
        name[0] = 0;
        ls::BoundedAppend(name, kPathSize, file.c_str());
    }
}

char* GetModuleIniPath(char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return buffer;
    std::string path = ModulePath();
    const size_t cut = LastSeparator(path);
    const size_t dot = path.find_last_of('.');
    // Only a dot behind the last separator starts an extension. "C:\V1.2\SETUP" has its last dot
    // in the folder name, so nothing is cut off and the result is "C:\V1.2\SETUP.INI".
    if (dot != std::string::npos && (cut == std::string::npos || dot > cut)) path.resize(dot);
    path += ".INI";
    buffer[0] = 0;
    ls::BoundedAppend(buffer, capacity, path.c_str());
    return buffer;
}

void SetModulePath(const char* path) { gModulePath = path ? path : ""; }

} // namespace ls::setup
