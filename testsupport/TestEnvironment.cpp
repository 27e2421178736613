/*
 * Clears the shell's variables that could sway a test, sets fixed ones in their place and keeps
 * the run's files under one new folder in /tmp. SettleTestEnvironment has to come first: it fills
 * the shared folder path, which TestLocale needs to compile into and EndTestEnvironment deletes.
 * TestLocale tries out its result through a LocaleScope, and a test then opens a LocaleScope of
 * its own on that locale. All of this changes process-wide state, which started programs inherit.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ProgramRun.h"

extern char** environ;

namespace ls::test {
namespace {

// Names the run's folder in the environment, so that a death test's child,
// which runs the binary again, finds the settled environment its parent made.
constexpr const char* kRunFolderVariable = "LS_TEST_RUN_FOLDER";

// Empty until the environment is settled; TestLocale takes an empty path as "nowhere to compile
// to".
std::string& RunFolder() {
    static std::string folder;
    return folder;
}
// True only in the process that made the folder. A death test's child that took over its parent's
// path leaves it false, so its end does not delete files the parent still uses.
bool& OwnsRunFolder() {
    static bool owns = false;
    return owns;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What the user's shell may hold that changes what a test sees: the locale,
// the time zone's data, the display, the desktop and its session, Qt's own
// settings, the programs' own variables and the tests' (LS_..., which a test
// sets for its own scope: LS_SMALL_DISK, say).
bool Inherited(const std::string& name) {
    static const char* const kNames[] = {"LANG",
                                         "LANGUAGE",
                                         "LOCPATH",
                                         "GCONV_PATH",
                                         "TZ",
                                         "TZDIR",
                                         "HOME",
                                         "TMPDIR",
                                         "TEMP",
                                         "TMP",
                                         "DISPLAY",
                                         "XAUTHORITY",
                                         "WAYLAND_DISPLAY",
                                         "WAYLAND_SOCKET",
                                         "DBUS_SESSION_BUS_ADDRESS",
                                         "SESSION_MANAGER",
                                         "DESKTOP_SESSION",
                                         "KDE_FULL_SESSION",
                                         "KDE_SESSION_VERSION",
                                         "GNOME_DESKTOP_SESSION_ID",
                                         "_REGINTERFACE_"};
    for (const char* n : kNames)
        if (name == n) return true;
    // The LS_ prefix covers kRunFolderVariable too, so a value left by an outer run goes before
    // this run sets its own.
    return StartsWith(name, "LC_") || StartsWith(name, "XDG_") || StartsWith(name, "QT_") || StartsWith(name, "QML") ||
           StartsWith(name, "LINESCOPE_") || StartsWith(name, "LS_");
}

// Returns the path, or an empty string on failure. A path that exists already counts as made, so
// TestLocale can ask for the same folder again. The chmod is needed because mkdir's mode is cut by
// the umask: under 022, 0777 would come out as 0755.
std::string MakeFolder(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return {};
    ::chmod(path.c_str(), mode);
    return path;
}

} // namespace

void SettleTestEnvironment(bool deathTestChild) {
    ::umask(022);
    const char* parent = std::getenv(kRunFolderVariable);
    if (deathTestChild && parent) {
        RunFolder() = parent; // its parent settled everything
        return;
    }
    // The names are copied first, since unsetenv shifts the entries of environ and a walk that
    // removed as it went would skip some.
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) names.emplace_back(*e, size_t(eq - *e));
    }
    for (const std::string& name : names)
        if (Inherited(name)) ::unsetenv(name.c_str());

    // A writable array, because mkdtemp puts the final name over the X's in place.
    char templ[] = "/tmp/linescope-tests-XXXXXX";
    if (!::mkdtemp(templ)) {
        std::perror("the tests' folder in /tmp");
        std::exit(2);
    }
    RunFolder() = templ;
    OwnsRunFolder() = true;
    // Others may pass through it, as they may through /tmp: tests that run a
    // program as another user open it the folders they made for it.
    ::chmod(templ, 0755);
    const std::string home = MakeFolder(RunFolder() + "/home", 0755);
    // World-writable with the sticky bit, like /tmp itself: a program run as another user can
    // create files here but not delete those of others.
    const std::string temp = MakeFolder(RunFolder() + "/tmp", 01777);
    const std::string runtime = MakeFolder(RunFolder() + "/runtime", 0700);
    if (home.empty() || temp.empty() || runtime.empty()) {
        std::perror("the tests' folders");
        std::exit(2);
    }
    ::setenv(kRunFolderVariable, templ, 1);
    ::setenv("LANG", kTestLanguage, 1);
    ::setenv("TZ", kTestTimeZone, 1);
    ::tzset();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", temp.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void EndTestEnvironment() {
    if (!OwnsRunFolder()) return;
    // Cleared first, so a second call does nothing.
    OwnsRunFolder() = false;
    // With an error code, a file that cannot be removed does not throw at the end of the run.
    std::error_code ec;
    std::filesystem::remove_all(RunFolder(), ec);
}

const std::string& TestRunFolder() { return RunFolder(); }

// An empty why_ means success. For "de_DE.UTF-8" the dot is at 5, giving source "de_DE" and
// character set "UTF-8".
TestLocale::TestLocale(const std::string& name) : name_(name) {
    if (name == "C" || name == "POSIX" || name == "C.UTF-8") return; // built into the C library
    const size_t dot = name.find('.');
    if (dot == std::string::npos || RunFolder().empty()) {
        why_ = "no locale " + name + " to compile";
        return;
    }
    folder_ = RunFolder() + "/locales";
    const std::string target = folder_ + "/" + name;
    struct stat st;
    // A target already there was compiled earlier in the run and is used again.
    if (::stat(target.c_str(), &st) != 0) {
        MakeFolder(folder_, 0755);
        RunProgramStatus({"localedef", "-i", name.substr(0, dot), "-f", name.substr(dot + 1), target}, "/dev/null");
    }
    // What counts is whether the C library takes it from there.
    const bool made = LocaleScope(LC_TIME, name, folder_).Set();
    // The trial scope was a temporary, so the locale and variables are already back as they were.
    if (!made)
        why_ = "the locale " + name +
               " could not be compiled (localedef, and the locale data of Debian's package locales)";
}

namespace {
const char* CategoryVariable(int category) {
    switch (category) {
    case LC_CTYPE: return "LC_CTYPE";
    case LC_NUMERIC: return "LC_NUMERIC";
    case LC_TIME: return "LC_TIME";
    case LC_COLLATE: return "LC_COLLATE";
    case LC_MONETARY: return "LC_MONETARY";
    case LC_MESSAGES: return "LC_MESSAGES";
    default: return "LC_ALL";
    }
}
} // namespace

// A locale that was not made is passed on as an empty name, which changes nothing and leaves Set()
// false.
LocaleScope::LocaleScope(int category, const TestLocale& locale)
    : LocaleScope(category, locale.Made() ? locale.Name() : std::string(), locale.Folder()) {}

LocaleScope::LocaleScope(int category, const std::string& name, const std::string& folder) : category_(category) {
    variable_ = CategoryVariable(category);
    // Old values are copied before anything changes, as later setenv and setlocale calls may
    // overwrite the returned strings. The flags tell an unset variable from an empty one.
    if (const char* v = std::getenv(variable_.c_str())) hadValue_ = true, oldValue_ = v;
    if (const char* p = std::getenv("LOCPATH")) hadPath_ = true, oldPath_ = p;
    if (const char* now = std::setlocale(category, nullptr)) old_ = now;
    if (name.empty()) return;
    // Must precede setlocale, which looks up LOCPATH when it loads the locale.
    if (!folder.empty()) ::setenv("LOCPATH", folder.c_str(), 1);
    ::setenv(variable_.c_str(), name.c_str(), 1);
    set_ = std::setlocale(category, name.c_str()) != nullptr;
}

// Restores what the constructor saw, so nested scopes must end in reverse order.
LocaleScope::~LocaleScope() {
    if (!old_.empty()) std::setlocale(category_, old_.c_str());
    if (hadValue_) ::setenv(variable_.c_str(), oldValue_.c_str(), 1);
    else ::unsetenv(variable_.c_str());
    if (hadPath_) ::setenv("LOCPATH", oldPath_.c_str(), 1);
    else ::unsetenv("LOCPATH");
}

} // namespace ls::test
