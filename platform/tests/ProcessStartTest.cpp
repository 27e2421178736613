#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ProcessStart.h"

using namespace std::chrono_literals;
using namespace ls::platform;

namespace {

TEST(SplitCommandLine, BlanksAndQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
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
        ASSERT_EQ(argc, int(c.args.size()));
        for (int i = 0; i < argc; ++i) EXPECT_EQ(argv[i], c.args[size_t(i)]);
    }
    char storage[4];
    char* argv[2];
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

    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ProcessIdentity zombie{uint32_t(child), 0};
    // Not reaped yet: it exists but is not alive.
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = !ProcessAlive(zombie);
        if (!ended) std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ProcessExists(zombie.pid));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(ProcessAlive(zombie));
    EXPECT_FALSE(ProcessExists(zombie.pid));
}

TEST(StartDetachedProcess, StartsWithoutAShell) {
    std::string dir = "/tmp/lsproc" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::string spaced = dir + "/with blank";
    std::string marker = dir + "/marker";
    EXPECT_TRUE(StartDetachedProcess(("touch \"" + spaced + "\" " + marker + ";").c_str()));
    struct stat st;
    bool made = false;
    for (int i = 0; i < 500 && !made; ++i) {
        made = ::stat((marker + ";").c_str(), &st) == 0;
        if (!made) std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(made);
    EXPECT_EQ(::stat(spaced.c_str(), &st), 0);
    EXPECT_NE(::stat(marker.c_str(), &st), 0); // the ';' was part of a name, not a command separator

    EXPECT_FALSE(StartDetachedProcess("/nonexistent/program"));
    EXPECT_FALSE(StartDetachedProcess("no-such-program-anywhere"));
    EXPECT_FALSE(StartDetachedProcess(""));
    EXPECT_FALSE(StartDetachedProcess(dir.c_str())); // a directory

    ::unlink(spaced.c_str());
    ::unlink((marker + ";").c_str());
    ::rmdir(dir.c_str());
}

} // namespace
