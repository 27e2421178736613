// Files, processes, message boxes and the file dialogs of the recorder.
#include "Utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "ProcessStart.h"
#include "RecorderTexts.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

// ---- files and processes

bool GetIniPath(std::string& path) {
    // An empty variable counts as unset and falls through to the configuration folder. On failure
    // path keeps what it held, so the result must be looked at before path is used.
    const char* env = std::getenv("LINESCOPE_INI");
    if (env && env[0]) {
        path = env;
        return true;
    }
    const std::string folder = ls::platform::UserConfigFolder();
    if (folder.empty()) return false;
    path = folder + "/linescope.ini";
    return true;
}

std::string ProgramDirectory() {
    char exe[4096];
    // readlink writes no terminating NUL, so one byte of the buffer is held back for it; exe[n]
    // stays inside the array even when the path fills all 4095 bytes.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    exe[n] = 0;
    return ls::platform::FolderOf(exe);
}

// The current folder belongs to the whole process: afterwards relative paths in every thread
// resolve against the program's folder. When that folder is unknown, nothing is changed.
bool ChangeToProgramDirectory() {
    const std::string folder = ProgramDirectory();
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

// stat follows symbolic links, so a link counts only when its target is there, and a folder counts
// as well as a file. Null, an empty name and a failing stat all give false.
bool PathExists(const char* path) {
    struct stat st;
    return path && path[0] && ::stat(path, &st) == 0;
}

bool IsExeFile(const char* path) {
    if (!path) return false;
    const size_t n = strlen(path);
    // The length test comes first because a shorter name would put the pointer before the start of
    // the string. The bare name ".exe" passes.
    return n >= 4 && ::strcasecmp(path + n - 4, ".exe") == 0;
}

bool RunProgram(const char* program, const std::vector<std::string>& args, bool wait) {
    // The pointers borrow the text of program and args, so both must stay unchanged until
    // StartProcess returns. The null pointer at the end marks the end of the list.
    std::vector<const char*> argv;
    argv.push_back(program ? program : "");
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    if (program && program[0] && ls::platform::StartProcess(argv.data(), wait)) return true;
    // Joined with blanks for the box alone: an argument containing a blank cannot be told from two
    // here, while argv kept them apart.
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    char text[1100];
    std::snprintf(text, sizeof text, "Unable to execute %s %s!", program ? program : "", line.c_str());
    MessageBox(kNoWindow, text, "Error", mb::kOk | mb::kIconError | mb::kForeground);
    return false;
}

int GetFileVersion(const char*, uint16_t*, uint16_t*, uint16_t*, uint16_t*) { return 0; }

int SetProcessPriority(uint16_t level, ls::platform::PriorityControl& priorities) {
    namespace p = ls::platform::priority;
    switch (level) {
    case 0: priorities.SetProcessClass(p::kIdleClass); return 0;
    case 15: priorities.SetProcessClass(p::kNormalClass); return 0;
    case 255:
    case 0xFFFF: priorities.SetProcessClass(p::kHighClass); return 0;
    default: return 1;
    }
}

// ---- message boxes

std::string SystemErrorText(int code, const ResourceLibrary* language) {
    // Code 2 gives "Code = 2", the reason, "Hex value: 000002" and "Dec value: 00000002". A
    // negative code appears as its unsigned bits in hex: -1 gives ffffffff, FFFFFFFF and -0000001.
    char text[512];
    std::snprintf(text, sizeof text, "Code = %x \n%s\nHex value: %06X\nDec value: %08d", unsigned(code),
                  ReasonLine(language, code).c_str(), unsigned(code), code);
    return text;
}

std::string EnglishSystemReason(int code) {
    // Made at the first call and kept until the program ends. strerror_l takes the locale as an
    // argument, so the process's own locale is left alone. If newlocale fails, the bare number
    // stands for the reason.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c ? strerror_l(code, c) : std::to_string(code);
}

void ShowSystemError(int code, WindowHandle owner, const char* caption, const ResourceLibrary* language) {
    Backend().Beep(mb::kIconError);
    MessageBox(owner, SystemErrorText(code, language), caption ? caption : "", mb::kOk | mb::kIconWarning);
}

void ShowLastError(int code) { MessageBox(kNoWindow, SystemErrorText(code), "Last Error", mb::kOk | mb::kIconWarning); }

std::string PriorityClassText(uint32_t processId, uint32_t priorityClass) {
    namespace p = ls::platform::priority;
    const char* name = "UNKNOWN PRIORITY CLASS";
    switch (priorityClass) {
    case p::kNormalClass: name = "NORMAL PRIORITY CLASS"; break;
    case p::kIdleClass: name = "IDLE PRIORITY CLASS"; break;
    case p::kHighClass: name = "HIGH PRIORITY CLASS"; break;
    case p::kRealtimeClass: name = "REALTIME PRIORITY CLASS"; break;
    }
    char text[128];
    std::snprintf(text, sizeof text, "ProcessId: %08d\n%s", int(processId), name);
    return text;
}

void ShowPriorityClass(WindowHandle owner, ls::platform::PriorityControl& priorities) {
    MessageBox(owner, PriorityClassText(uint32_t(::getpid()), priorities.ProcessClass()), "Priority Class",
               mb::kOk | mb::kSystemModal | mb::kIconWarning);
}

std::string ThreadPriorityText(uint32_t threadId, int priority) {
    namespace p = ls::platform::priority;
    // An array and not a pointer to a literal, because the default case has to write the unknown
    // number into the text.
    char name[64];
    switch (priority) {
    case p::kThreadNormal: std::snprintf(name, sizeof name, "THREAD PRIORITY NORMAL"); break;
    case p::kThreadAboveNormal: std::snprintf(name, sizeof name, "THREAD PRIORITY ABOVE NORMAL"); break;
    case p::kThreadHighest: std::snprintf(name, sizeof name, "THREAD PRIORITY HIGHEST"); break;
    case p::kThreadTimeCritical: std::snprintf(name, sizeof name, "THREAD PRIORITY TIME CRITICAL"); break;
    case p::kThreadIdle:
    case p::kThreadLowest: // shown as it always was, with the idle priority's text
        std::snprintf(name, sizeof name, "THREAD PRIORITY IDLE");
        break;
    case p::kThreadBelowNormal: std::snprintf(name, sizeof name, "THREAD PRIORITY BELOW NORMAL"); break;
    default: std::snprintf(name, sizeof name, "UNKNOWN THREAD PRIORITY %d", priority); break;
    }
    char text[128];
    std::snprintf(text, sizeof text, "ThreadId: %08d\n%s", int(threadId), name);
    return text;
}

void ShowThreadPriority(WindowHandle owner, ls::platform::PriorityControl& priorities) {
    // The kernel's thread id, fetched by syscall, which also works where the C library offers no
    // gettid function. In the main thread it equals the process id.
    MessageBox(owner, ThreadPriorityText(uint32_t(::syscall(SYS_gettid)), priorities.ThreadPriority()),
               "Thread Priority", mb::kOk | mb::kSystemModal | mb::kIconWarning);
}

int MessageBoxPrintf(const char* caption, const char* format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return MessageBox(kNoWindow, text, caption ? caption : "", mb::kOk);
}

namespace {

// One row of the two tables below. NameOf searches from the top, so if a code stood in a table
// twice the first row would win.
struct CodeName {
    uint32_t code;
    const char* name;
};

// clang-format off
constexpr CodeName kExceptionNames[] = {
    {0x80000001, "EXCEPTION GUARD PAGE\n"},
    {0x80000002, "EXCEPTION DATATYPE MISALIGNMENT\n"},
    {0x80000003, "EXCEPTION BREAKPPOINT\n"},
    {0x80000004, "EXCEPTION SINGLE STEP\n"},
    {0xC0000005, "EXCEPTION ACCESS VIOLATION\n"},
    {0xC0000006, "EXCEPTION IN PAGE ERROR\n"},
    {0xC000001D, "EXCEPTION ILLEGAL INSTRUCTION\n"},
    {0xC0000025, "EXCEPTION NONCONTINUABLE EXCEPTION\n"},
    {0xC0000026, "EXCEPTION INVALIDDISPOSITION\n"},
    {0xC000008C, "EXCEPTION ARRAY BOUNDS EXCEEDED\n"},
    {0xC000008D, "EXCEPTION FLT DENORMAL OPERAND\n"},
    {0xC000008E, "EXCEPTION FLT DIVIDE BY ZERO\n"},
    {0xC000008F, "EXCEPTION FLT INEXACT RESULT\n"},
    {0xC0000090, "EXCEPTION FLT INVALID OPERATION\n"},
    {0xC0000091, "EXCEPTION FLT OVERFLOW\n"},
    {0xC0000092, "EXCEPTION FLT STATE CHECK\n"},
    {0xC0000093, "EXCEPTION FLT UNDERFLOW\n"},
    {0xC0000094, "EXCEPTION INT DIVIDE BY ZERO\n"},
    {0xC0000095, "EXCEPTION INT OVERFLOW\n"},
    {0xC0000096, "EXCEPTION PRIV INSTRUCTION\n"},
    {0xC00000FD, "EXCEPTION STACK OVERFLOW\n"},
};
// clang-format on

constexpr CodeName kDialogErrors[] = {
    {1, "CDERR_STRUCTSIZE"},
    {2, "CDERR_INITIALIZATION"},
    {3, "CDERR_NOTEMPLATE"},
    {4, "CDERR_NOHINSTANCE"},
    {5, "CDERR_LOADSTRFAILURE"},
    {6, "CDERR_FINDRESFAILURE"},
    {7, "CDERR_LOADRESFAILURE"},
    {8, "CDERR_LOCKRESFAILURE"},
    {9, "CDERR_MEMALLOCFAILURE"},
    {10, "CDERR_MEMLOCKFAILURE"},
    {11, "CDERR_NOHOOK"},
    {0x3001, "FNERR_SUBCLASSFAILURE"},
    {0x3002, "FNERR_INVALIDFILENAME"},
    {0x3003, "FNERR_BUFFERTOOSMALL"},
    {0xFFFF, "CDERR_DIALOGFAILURE"},
    {0xFFFF0000, "CDERR_ABORTED"},
};

// N is deduced from the table, so a new row needs no count changed. The exception names end in a
// line feed and the dialog names do not; the fallback has to match its table.
template <size_t N> const char* NameOf(const CodeName (&table)[N], uint32_t code, const char* fallback) {
    for (const CodeName& c : table)
        if (c.code == code) return c.name;
    return fallback;
}

} // namespace

std::string ExceptionText(const ExceptionInfo& e) {
    static const char* const kSeverity[] = {"Success !!!\n", "Tip !!!\n", "Warning !!!\n", "Error !!!\n"};
    char line[160];
    std::snprintf(line, sizeof line, "Code = %x, Address = %lx \n", unsigned(e.code), (unsigned long)e.address);
    std::string text = line;
    // The shift leaves the top two bits of the 32-bit code, so the index is 0 to 3 and fits the
    // four entries: 0xC0000005 gives 3, an error, and 0x80000003 gives 2, a warning.
    text += kSeverity[e.code >> 30];
    text += NameOf(kExceptionNames, e.code, "UNKNOWN EXCEPTION\n");
    text += e.flags ? "EXCEPTION NONCONTINUABLE\n" : "EXCEPTION CONTINUABLE\n";
    std::snprintf(line, sizeof line, "EXCEPTION_PARAMETERS = %x", unsigned(e.parameters.size()));
    text += line;
    // For an access violation the first parameter tells read (0) from write and the second is the
    // address. With one parameter the address shows as 0; with none the line is left out, so no
    // index runs past the vector.
    if (e.code == 0xC0000005 && !e.parameters.empty()) {
        const uintptr_t where = e.parameters.size() > 1 ? e.parameters[1] : 0;
        std::snprintf(line, sizeof line, "\nAttempt to %s data at address %lx", e.parameters[0] ? "write" : "read",
                      (unsigned long)where);
        text += line;
    }
    return text;
}

int ShowException(const ExceptionInfo& e) {
    Backend().Beep(mb::kIconError);
    return MessageBox(kNoWindow, ExceptionText(e), "Exception", mb::kOk | mb::kSystemModal | mb::kIconWarning);
}

std::string CommonDialogErrorName(uint32_t code) {
    char text[64];
    // Code 0x3002 gives "3002 : FNERR_INVALIDFILENAME"; a code outside the table keeps its number
    // and gets CDERR_UNKNOWN.
    std::snprintf(text, sizeof text, "%X : %s", unsigned(code), NameOf(kDialogErrors, code, "CDERR_UNKNOWN"));
    return text;
}

// ---- dialogs

std::string PathTooLongText(const ResourceLibrary* language, const std::string& path, size_t limit) {
    // The path, its length and the limit go to text 3900 in this order, so its wording in each
    // language must take a string and then two unsigned numbers.
    return LanguageText(language, 3900, path.c_str(), unsigned(path.size()), unsigned(limit));
}

bool PathFits(const std::string& path, size_t limit, WindowHandle owner, const ResourceLibrary* language) {
    // A path of exactly limit characters passes. The terminating NUL is not counted, so a char
    // array of 80 bytes calls for a limit of 79.
    if (path.size() <= limit) return true;
    MessageBox(owner, PathTooLongText(language, path, limit), LanguageText(language, 2201), mb::kOk | mb::kIconError);
    return false;
}

namespace {

// The common body of the open and save dialogs. Null texts become empty ones, because a
// std::string must not be made from a null pointer. file goes in as the offered name and is
// written only after a choice.
int FileDialogOf(FileDialogRequest::Kind kind, const char* initialFolder, const char* filter,
                 const char* defaultExtension, uint32_t flags, std::string& file, WindowHandle owner, const char* title,
                 uint32_t* error) {
    FileDialogRequest r;
    r.kind = kind;
    r.owner = owner;
    r.title = title ? title : "";
    r.filter = filter && filter[0] ? filter : "all|*.*|";
    r.defaultExtension = defaultExtension ? defaultExtension : "";
    r.initialFolder = initialFolder ? initialFolder : "";
    r.fileName = file;
    r.flags = flags;
    const FileDialogResult result = FileDialog(r);
    // A choice reports 0 whatever else the result holds. A cancelled dialog can report 0 too, so
    // only the return value tells the two apart.
    if (error) *error = result.chosen ? 0 : result.error;
    if (!result.chosen) return 0;
    file = result.path;
    return 1;
}

} // namespace

int OpenFileDialog(const char* initialFolder, const char* filter, const char* defaultExtension, uint32_t flags,
                   std::string& file, WindowHandle owner, const char* title, uint32_t* error) {
    return FileDialogOf(FileDialogRequest::kOpen, initialFolder, filter, defaultExtension, flags, file, owner, title,
                        error);
}

int SaveFileDialog(const char* initialFolder, const char* filter, const char* defaultExtension, uint32_t flags,
                   std::string& file, WindowHandle owner, const char* title, uint32_t* error) {
    return FileDialogOf(FileDialogRequest::kSave, initialFolder, filter, defaultExtension, flags, file, owner, title,
                        error);
}

std::string ChooseFolder(WindowHandle owner, const char* title, const char* initialFolder, uint32_t* error,
                         int language) {
    FileDialogRequest r;
    r.kind = FileDialogRequest::kFolder;
    r.owner = owner;
    // An empty title gets the default just as a null one does, and any language but 0 gets the
    // English one. The hex escape ends before the h, which is no hex digit.
    r.title = title && title[0] ? title : (language == 0 ? "Verzeichnis w\xe4hlen" : "Choose Directory");
    r.initialFolder = initialFolder ? initialFolder : "";
    const FileDialogResult result = FileDialog(r);
    if (result.chosen) {
        if (error) *error = 0;
        return result.path;
    }
    // No choice and no error code means cancelled. The caller therefore gets a code other than 0
    // whenever nothing was chosen.
    if (error) *error = result.error ? result.error : kFolderCancelled;
    return std::string();
}

// ---- window placement

void ClampRectToScreen(Rect& r) {
    const Rect s = Backend().Screen();
    // The opposite edge moves by the same amount, which keeps the size: with the screen's left at
    // 0, edges -50 and 350 become 0 and 400.
    if (r.left < s.left) {
        r.right += s.left - r.left;
        r.left = s.left;
    }
    if (r.top < s.top) {
        r.bottom += s.top - r.top;
        r.top = s.top;
    }
    // On a screen from 0 to 1920, edges 0 and 2000 become -80 and 1920 here; the last step then
    // sets the left edge back to 0, and the width shrinks to 1920.
    if (r.right > s.right) {
        r.left -= r.right - s.right;
        r.right = s.right;
    }
    if (r.bottom > s.bottom) {
        r.top -= r.bottom - s.bottom;
        r.bottom = s.bottom;
    }
    // What is still outside (a rectangle larger than the screen) is cut.
    if (r.left < s.left) r.left = s.left;
    if (r.top < s.top) r.top = s.top;
}

void CenterRect(Rect& r) {
    const Rect s = Backend().Screen();
    // Width and height are read before the edges change, since both are derived from them. A 400 x
    // 300 rectangle on a 1920 x 1080 screen gets the origin 760, 390.
    const int w = r.Width(), h = r.Height();
    r.left = (s.Width() - w) / 2;
    r.top = (s.Height() - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    ClampRectToScreen(r);
}

void ClampRectToWorkArea(Rect& r) {
    const Rect a = Backend().WorkArea();
    auto shift = [&](int dx, int dy) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    // Bottom and right are corrected first, top and left last, so a rectangle that is too large
    // ends with its top left corner at 0 and runs over the far edges. Unlike ClampRectToScreen,
    // this never changes the size.
    if (r.bottom > a.bottom) shift(0, a.bottom - r.bottom);
    if (r.right > a.right) shift(a.right - r.right, 0);
    if (r.top < 0) shift(0, -r.top);
    if (r.left < 0) shift(-r.left, 0);
}

void CenterWindow(WindowHandle window) {
    Rect r;
    if (!GetWindowRect(window, r)) return;
    CenterRect(r);
    MoveWindow(window, r);
}

void MoveWindowToCursor(WindowHandle window) {
    Rect r;
    if (!GetWindowRect(window, r)) return;
    const Point c = Backend().Cursor();
    // The top left corner goes to the cursor and the size is kept. The rectangle is not clamped
    // here, so near the right or bottom edge it can reach beyond the screen.
    MoveWindow(window, Rect{c.x, c.y, c.x + r.Width(), c.y + r.Height()});
}

Point CenteredOrigin(int width, int height) {
    const Rect s = Backend().Screen();
    // Each direction is decided on its own: a size equal to the screen's or larger starts at 0
    // instead of at a negative origin.
    return Point{width < s.Width() ? (s.Width() - width) / 2 : 0, height < s.Height() ? (s.Height() - height) / 2 : 0};
}

void PlaceBesideWindow(WindowHandle window, WindowHandle second, WindowHandle reference) {
    Rect ref;
    if (!GetWindowRect(reference, ref)) return;
    // A reference of 100, 100, 600, 500 (left, top, right, bottom) gives the first window 108,
    // 114, 584, 484 and the second 100, 114, 576, 460. The second is derived from the first, so a
    // change to first moves both.
    const Rect first{ref.left + 8, ref.top + 14, ref.right - 16, ref.bottom - 16};
    MoveWindow(window, first);
    if (second != kNoWindow) MoveWindow(second, Rect{ref.left, first.top, first.right - 8, first.bottom - 24});
}

} // namespace ls::recorder
