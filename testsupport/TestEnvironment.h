#pragma once
// The environment every test runs in, whatever the shell that started the
// test binary had: the same locale, time zone, home, temporary and runtime
// folders, no display and no settings of the user's. Every test binary's
// main settles it before the first test (TestMain.cpp), so the programs a
// test runs take it too and a test that compares their text needs no line of
// its own; a test that means another locale names it (TestLocale).
//
//   ls::test::TestLocale german("de_DE.UTF-8");
//   if (!german.Made()) GTEST_SKIP() << german.Why();
//   ls::test::LocaleScope time(LC_TIME, german);   // this process and the programs it starts
#include <clocale>
#include <string>

namespace ls::test {

// What the tests compare in: the text of a program (LANG), the time of day.
inline constexpr const char* kTestLanguage = "C.UTF-8";
inline constexpr const char* kTestTimeZone = "UTC0";

// Settles the environment for the whole run of the binary: LANG C.UTF-8
// and no other locale variable, TZ UTC, umask 022, HOME, TMPDIR and
// XDG_RUNTIME_DIR in a folder of the run's own (removed by
// EndTestEnvironment), Qt drawn offscreen with none of the user's Qt,
// desktop, display or session variables, none of the programs' own
// (LINESCOPE_*, TEMP, the installer's registry interface) and none of the
// tests' own (LS_*). A death test's child, which starts the binary again,
// keeps its parent's.
void SettleTestEnvironment(bool deathTestChild = false);
// Removes the run's folder with what the tests left in it.
void EndTestEnvironment();
// The run's folder ("" before SettleTestEnvironment).
const std::string& TestRunFolder();

// A locale of the system's locale data (Debian's package locales) compiled
// once per run into the run's folder, so that a test runs in it whether or
// not the machine has it generated.
class TestLocale {
public:
    explicit TestLocale(const std::string& name); // "de_DE.UTF-8": source de_DE, character set UTF-8
    bool Made() const { return why_.empty(); }
    const std::string& Why() const { return why_; }
    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; } // for LOCPATH

private:
    std::string name_, folder_, why_;
};

// The locale category of this process set to the locale, and the variable of
// the same name set for the programs it starts (LOCPATH pointing at the
// compiled locales), for the scope; then both as they were.
class LocaleScope {
public:
    LocaleScope(int category, const TestLocale& locale);
    // The locale by its name, compiled into `folder` ("": the C library's own).
    LocaleScope(int category, const std::string& name, const std::string& folder);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool Set() const { return set_; }

private:
    int category_;
    std::string variable_, old_, oldValue_, oldPath_;
    bool set_ = false, hadValue_ = false, hadPath_ = false;
};

} // namespace ls::test
