/*
 * Checks against real processes how command lines are split, programs started and waited for,
 * process identities told apart and %NAME% references expanded. The start tests run ordinary tools
 * such as touch, sh and sleep, then judge by the files left under /tmp or by the exit code that no
 * shell read the arguments. Each test sets up its own folder, child or variable, so they need no
 * order among themselves. Cleanup stands at the end of a test, so a failed ASSERT leaves its files
 * behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ProcessStart.h"
#include "Waits.h"

using namespace std::chrono_literals;
using namespace ls::platform;

namespace {

TEST(SplitCommandLine, BlanksAndQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Quotes may open and close inside a word and only join it: a"b c"d is the one word "ab cd".
    // An empty pair still counts as an argument, while an empty line gives none.
    const Case cases[] = {
        {"setup.exe /I1", {"setup.exe", "/I1"}},
        {"  a\t b  ", {"a", "b"}},
        {"\"/opt/my dir/kernel\" /I7", {"/opt/my dir/kernel", "/I7"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"", {}},
        {"a; rm -rf x", {"a;", "rm", "-rf", "x"}}, // no shell: just words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        char storage[256];
        char* argv[8];
        int argc = SplitCommandLine(c.line, storage, sizeof storage, argv, 8);
        // The loop below indexes c.args by argc, so a wrong count has to end the test here.
        ASSERT_EQ(argc, int(c.args.size()));
        for (int i = 0; i < argc; ++i) EXPECT_EQ(argv[i], c.args[size_t(i)]);
    }
    char storage[4];
    char* argv[2];
    // Four letters and their terminator need five bytes; the storage has four.
    EXPECT_EQ(SplitCommandLine("abcd", storage, sizeof storage, argv, 2), -1); // no room
    char big[64];
    EXPECT_EQ(SplitCommandLine("a b c", big, sizeof big, argv, 2), -1); // too many
}

TEST(ProcessAlive, TellsEndedProcesses) {
    ProcessIdentity self = CurrentProcess();
    EXPECT_EQ(self.pid, uint32_t(::getpid()));
    EXPECT_NE(self.startTicks, 0u);
    EXPECT_TRUE(ProcessAlive(self));
    EXPECT_FALSE(ProcessAlive({self.pid, self.startTicks + 1})); // the id now names someone else

    // The child leaves by _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test program.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ProcessIdentity zombie{uint32_t(child), 0};
    // Not reaped yet: it exists but is not alive.
    EXPECT_TRUE(ls::test::PollUntil([&] { return !ProcessAlive(zombie); }));
    EXPECT_TRUE(ProcessExists(zombie.pid));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(ProcessAlive(zombie));
    // waitpid has released the id, so now even the bare existence check fails.
    EXPECT_FALSE(ProcessExists(zombie.pid));
}

TEST(StartDetachedProcess, StartsWithoutAShell) {
    std::string dir = "/tmp/lsproc" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::string spaced = dir + "/with blank";
    std::string marker = dir + "/marker";
    EXPECT_TRUE(StartDetachedProcess(("touch \"" + spaced + "\" " + marker + ";").c_str()));
    struct stat st;
    // The start does not wait for touch to finish, so the file is polled for. touch takes its
    // arguments in order: once the last one exists, the spaced one can be checked without polling.
    EXPECT_TRUE(ls::test::PollUntil([&] { return ::stat((marker + ";").c_str(), &st) == 0; }));
    EXPECT_EQ(::stat(spaced.c_str(), &st), 0);
    EXPECT_NE(::stat(marker.c_str(), &st), 0); // the ';' was part of a name, not a command separator

    // A program that cannot be run is reported by the call itself, whether given by path, by bare
    // name, as nothing or as a directory.
    EXPECT_FALSE(StartDetachedProcess("/nonexistent/program"));
    EXPECT_FALSE(StartDetachedProcess("no-such-program-anywhere"));
    EXPECT_FALSE(StartDetachedProcess(""));
    EXPECT_FALSE(StartDetachedProcess(dir.c_str())); // a directory

    ::unlink(spaced.c_str());
    ::unlink((marker + ";").c_str());
    ::rmdir(dir.c_str());
}

} // namespace

namespace {

TEST(ChildProcess, WaitsWithATimeOutAndGivesTheExitCode) {
    const char* quick[] = {"sh", "-c", "exit 7", nullptr};
    ChildProcess p;
    ASSERT_TRUE(p.Start(quick));
    EXPECT_TRUE(p.Wait(ChildProcess::kInfinite));
    EXPECT_EQ(p.ExitCode(), 7u);

    const char* slow[] = {"sleep", "5", nullptr};
    ChildProcess s;
    ASSERT_TRUE(s.Start(slow));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Wait(50));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, ls::test::Within(50ms));
    // A wait that timed out leaves the child running, so there is no exit code yet.
    EXPECT_EQ(s.ExitCode(), ChildProcess::kStillActive);
    ::kill(pid_t(s.Pid()), SIGKILL);
    EXPECT_TRUE(s.Wait(ChildProcess::kInfinite));
    // Death by a signal reads as 128 plus its number, as shells report it: 137 for SIGKILL.
    EXPECT_EQ(s.ExitCode(), 128u + SIGKILL);

    const char* missing[] = {"/no/such/program", nullptr};
    ChildProcess m;
    EXPECT_FALSE(m.Start(missing));
    // A failed start reads the same as a running child here, so only the result of Start tells
    // them apart.
    EXPECT_EQ(m.ExitCode(), ChildProcess::kStillActive);
}

TEST(ChildProcess, RunsInItsFolderWithoutAShell) {
    char folder[] = "/tmp/lsprocXXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array.
    ASSERT_TRUE(::mkdtemp(folder));
    // The arguments reach the program as they stand: nothing is run by a shell.
    const char* argv[] = {"sh",   "-c", "pwd > out.txt; printf '%s' \"$1\" >> out.txt", "sh", "a; touch pwned $(id)",
                          nullptr};
    ChildProcess p;
    ASSERT_TRUE(p.Start(argv, folder));
    ASSERT_TRUE(p.Wait(uint32_t(ls::test::kEventLimit.count())));
    EXPECT_EQ(p.ExitCode(), 0u);
    FILE* f = std::fopen((std::string(folder) + "/out.txt").c_str(), "r");
    ASSERT_TRUE(f);
    char text[256] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, f), 0u);
    std::fclose(f);
    // The "sh" after the script becomes $0 and the next argument $1. pwd ends its line, printf
    // adds none.
    EXPECT_EQ(std::string(text), std::string(folder) + "\na; touch pwned $(id)");
    struct stat st;
    EXPECT_NE(::stat((std::string(folder) + "/pwned").c_str(), &st), 0);
    ChildProcess q;
    EXPECT_FALSE(q.Start(argv, "/no/such/folder"));
    std::remove((std::string(folder) + "/out.txt").c_str());
    ::rmdir(folder);
}

TEST(ExpandEnvironmentStrings, ReferencesOfAnyCase) {
    ::setenv("LS_EXPAND_TEST", "value", 1);
    // An unknown name keeps its percent signs. In "100% %LS_EXPAND_TEST%" the first two signs
    // enclose just a blank, which names no variable, and the second must still open the reference
    // after it.
    const struct {
        const char* text;
        const char* expanded;
    } kCases[] = {
        {"a%LS_EXPAND_TEST%b", "avalueb"},
        {"%ls_expand_test%", "value"},
        {"%NO_SUCH_LS_VARIABLE%x", "%NO_SUCH_LS_VARIABLE%x"},
        {"100% %LS_EXPAND_TEST%", "100% value"},
        {"%", "%"},
        {"%%", "%%"},
    };
    for (const auto& c : kCases) EXPECT_EQ(ExpandEnvironmentStrings(c.text), c.expanded) << c.text;
    ::unsetenv("LS_EXPAND_TEST");
}

} // namespace
