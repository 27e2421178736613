#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Priority.h"
#include "RecorderPaths.h"
#include "Resources.h"
#include "UiTypes.h"

// The recorder's free functions around files, processes, message boxes and
// the file dialogs.
namespace ls::recorder {

// ---- files and processes

// The ini file: $LINESCOPE_INI when set and not empty, else linescope.ini in
// the user's configuration folder. False when neither can be had.
bool GetIniPath(std::string& path);
// Makes the folder of the program's own file the current folder.
bool ChangeToProgramDirectory();
// The folder of the program's own file ("" when it cannot be read).
std::string ProgramDirectory();
bool PathExists(const char* path);
// True when the name ends in ".exe" in any case ("x.exe.txt" is not one).
bool IsExeFile(const char* path);
// Starts the program with the arguments, each one argument as it stands (no
// shell: blanks, quotes and ';' in a name are part of it); with `wait` until
// it has ended. On failure the box "Unable to execute %s %s!" (caption
// "Error", error icon, in front) names program and arguments. True when the
// program was started.
bool RunProgram(const char* program, const std::vector<std::string>& args, bool wait);
// From the program's version resource, which programs here do not carry:
// always 0 (the outputs are left as they are).
int GetFileVersion(const char* file, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d);
// Level 0: idle class; 15: normal; 255 and 0xFFFF: high; returns 0. Any
// other level changes nothing and returns 1.
int SetProcessPriority(uint16_t level, ls::platform::PriorityControl& priorities);

// ---- message boxes (texts as the system shows them)

// "Code = %x \n%s\nHex value: %06X\nDec value: %08d" with the reason for the
// error code (ReasonLine: in the language given, else as the system says
// it); warning icon, after the error sound.
void ShowSystemError(int code, ls::ui::WindowHandle owner, const char* caption,
                     const ls::ui::ResourceLibrary* language = nullptr);
void ShowLastError(int code);
// The text of ShowSystemError.
std::string SystemErrorText(int code, const ls::ui::ResourceLibrary* language = nullptr);
// The system's reason for an errno in English, whatever the locale (for the
// reports' fixed note lines).
std::string EnglishSystemReason(int code);
// "ProcessId: %08d\n" and the class name; caption "Priority Class".
void ShowPriorityClass(ls::ui::WindowHandle owner, ls::platform::PriorityControl& priorities);
std::string PriorityClassText(uint32_t processId, uint32_t priorityClass);
// "ThreadId: %08d\n" and the priority name; caption "Thread Priority".
void ShowThreadPriority(ls::ui::WindowHandle owner, ls::platform::PriorityControl& priorities);
std::string ThreadPriorityText(uint32_t threadId, int priority);
int MessageBoxPrintf(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// What an exception filter is given, as far as the box shows it.
struct ExceptionInfo {
    uint32_t code = 0;
    uintptr_t address = 0;
    uint32_t flags = 0;
    std::vector<uintptr_t> parameters;
};
std::string ExceptionText(const ExceptionInfo& e);
// Sound and box "Exception" (system-modal, warning icon); the box's result.
int ShowException(const ExceptionInfo& e);

// ---- dialogs

// The open-file dialog; `file` holds the offered name and gets the chosen
// one, whole (PathFits checks it against a field it goes into). A missing
// filter offers all files ("*.*"). 1 when a file was chosen, 0 otherwise;
// `error` (may be null) gets the dialog's error code, 0 when cancelled.
int OpenFileDialog(const char* initialFolder, const char* filter, const char* defaultExtension, uint32_t flags,
                   std::string& file, ls::ui::WindowHandle owner, const char* title, uint32_t* error = nullptr);
int SaveFileDialog(const char* initialFolder, const char* filter, const char* defaultExtension, uint32_t flags,
                   std::string& file, ls::ui::WindowHandle owner, const char* title, uint32_t* error = nullptr);
inline constexpr uint32_t kFolderCancelled = 0xFFFF0000u;
// The folder chooser; language 0 German, 1 English (the default title).
// Cancelled: an empty path and error kFolderCancelled. Returns the whole path.
std::string ChooseFolder(ls::ui::WindowHandle owner, const char* title, const char* initialFolder, uint32_t* error,
                         int language);
// "%X : %s" with the dialog error's name.
std::string CommonDialogErrorName(uint32_t code);

// True when the path has at most `limit` characters. Otherwise box 3900
// (caption 2201) names the path and the limit, and false: a path that does
// not fit the field it goes into is refused, never cut.
bool PathFits(const std::string& path, size_t limit, ls::ui::WindowHandle owner,
              const ls::ui::ResourceLibrary* language);
// The text of that box.
std::string PathTooLongText(const ls::ui::ResourceLibrary* language, const std::string& path, size_t limit);

// ---- window placement

void CenterRect(ls::ui::Rect& r);
void ClampRectToScreen(ls::ui::Rect& r);
void ClampRectToWorkArea(ls::ui::Rect& r);
void CenterWindow(ls::ui::WindowHandle window);
void MoveWindowToCursor(ls::ui::WindowHandle window);
ls::ui::Point CenteredOrigin(int width, int height);
void PlaceBesideWindow(ls::ui::WindowHandle window, ls::ui::WindowHandle second, ls::ui::WindowHandle reference);

} // namespace ls::recorder
