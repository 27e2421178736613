// What a test sees of the shell that started it: a variable of the user's
// that would change a test's outcome reaches no test and no program a test
// runs, however it is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "ProgramRun.h"
#include "TempFiles.h"
#include "TestEnvironment.h"

namespace {

// What a program sees when the settled run starts from this environment:
// the lines of `umask; env`.
std::string SettledFrom(const std::vector<std::string>& shell, const std::string& folder) {
    std::vector<std::string> env = shell;
    env.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string output = folder + "/seen.txt";
    ::unlink(output.c_str());
    const int status = ls::test::RunProgramStatus({LS_RUN_SETTLED, "sh", "-c", "umask; env"}, output, envp.data());
    if (status != 0) return "exit status " + std::to_string(status);
    const ls::test::Bytes bytes = ls::test::FileBytes(output);
    return "\n" + std::string(bytes.begin(), bytes.end());
}

bool Has(const std::string& seen, const std::string& line) {
    return seen.find("\n" + line + "\n") != std::string::npos;
}

} // namespace

TEST(TestEnvironment, NothingOfTheUsersShellThatChangesAnOutcomeReachesATest) {
    struct Row {
        const char* shell; // what the user's shell has
        const char* seen;  // what the test sees instead ("" for nothing)
    };
    const Row rows[] = {
        {"LANG=de_DE.UTF-8", "LANG=C.UTF-8"},
        {"LC_ALL=de_DE.UTF-8", ""},
        {"LC_TIME=de_DE.UTF-8", ""},
        {"LANGUAGE=de", ""},
        {"LOCPATH=/usr/lib/locale", ""},
        {"TZ=Pacific/Chatham", "TZ=UTC0"},
        {"DISPLAY=:0", ""},
        {"WAYLAND_DISPLAY=wayland-0", ""},
        {"XAUTHORITY=/root/.Xauthority", ""},
        {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/0/bus", ""},
        {"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORM=offscreen"},
        {"QT_SCALE_FACTOR=2", ""},
        {"QT_STYLE_OVERRIDE=windows", ""},
        {"XDG_CURRENT_DESKTOP=GNOME", ""},
        {"XDG_CONFIG_HOME=/root/.config", ""},
        {"XDG_CONFIG_DIRS=/etc/xdg", ""},
        {"LINESCOPE_INI=/tmp/peer.ini", ""},
        {"LINESCOPE_REGISTRY_ROOT=/root/registry", ""},
        {"TEMP=/var/tmp", ""},
        {"_REGINTERFACE_=/tmp/reg", ""},
        {"LS_SMALL_DISK=limit", ""}, // a test's own choice of its small disks
        {"LS_NEVER_SET=1", ""},
    };
    ls::test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shell);
        const std::string seen = SettledFrom({row.shell, "HOME=/root", "TMPDIR=/var/tmp"}, dir.Path());
        EXPECT_FALSE(Has(seen, row.shell)) << seen;
        if (*row.seen) {
            EXPECT_TRUE(Has(seen, row.seen)) << seen;
        }
        // The folders are the run's own, whatever the shell named.
        EXPECT_FALSE(Has(seen, "HOME=/root")) << seen;
        EXPECT_FALSE(Has(seen, "TMPDIR=/var/tmp")) << seen;
        EXPECT_NE(seen.find("\nHOME=/tmp/linescope-tests-"), std::string::npos) << seen;
        EXPECT_NE(seen.find("\nTMPDIR=/tmp/linescope-tests-"), std::string::npos) << seen;
        EXPECT_NE(seen.find("\nXDG_RUNTIME_DIR=/tmp/linescope-tests-"), std::string::npos) << seen;
        EXPECT_TRUE(Has(seen, "0022")) << seen; // the umask
    }
}

// This binary's own tests run so too, and the run's folder holds their files.
TEST(TestEnvironment, TheTestsOfThisBinaryRunInTheSettledEnvironment) {
    const std::string folder = ls::test::TestRunFolder();
    ASSERT_EQ(folder.rfind("/tmp/linescope-tests-", 0), 0u) << folder;
    EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), "UTC0");
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
    EXPECT_EQ(std::string(std::getenv("HOME")), folder + "/home");
    ls::test::TempDir dir;
    EXPECT_EQ(dir.Path().rfind(folder + "/tmp/", 0), 0u) << dir.Path();
}

// A locale the machine may not have generated is compiled for the run, and
// this process and the programs it starts take it for the scope.
TEST(TestEnvironment, ATestLocaleIsTakenForItsScopeAndThenLeft) {
    const ls::test::TestLocale german("de_DE.UTF-8");
    if (!german.Made()) GTEST_SKIP() << german.Why();
    std::tm day{};
    day.tm_year = 126, day.tm_mon = 11, day.tm_mday = 17;
    char date[32];
    {
        const ls::test::LocaleScope time(LC_TIME, german);
        ASSERT_TRUE(time.Set());
        std::strftime(date, sizeof date, "%x", &day);
        EXPECT_STREQ(date, "17.12.2026");
        EXPECT_STREQ(std::getenv("LC_TIME"), "de_DE.UTF-8");
        EXPECT_NE(std::getenv("LOCPATH"), nullptr);
    }
    std::strftime(date, sizeof date, "%x", &day);
    EXPECT_STREQ(date, "12/17/26");
    EXPECT_EQ(std::getenv("LC_TIME"), nullptr);
    EXPECT_EQ(std::getenv("LOCPATH"), nullptr);
}
