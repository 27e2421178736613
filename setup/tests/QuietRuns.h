#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "OtherUser.h"
#include "SetupStart.h"
#include "SetupWorld.h"

// Quiet runs of setup in a world, as the program makes them, by root or by
// a user who is not root.

// One quiet run: a fresh run state, the command line, the exit code; the
// summary is the last trace line.
inline int Quiet(const char* commandLine) {
    ls::setup::ResetRun();
    return ls::setup::SetupMain(commandLine);
}

inline std::string Summary(const SetupWorld& world) { return world.lines.empty() ? "" : world.lines.back(); }

// Gives the sandbox's files to `uid` (0: back to root).
inline void GiveSandbox(const SetupWorld& world, uid_t uid) {
    const std::string root = world.Dir().Path();
    ASSERT_EQ(::lchown(root.c_str(), uid, gid_t(uid)), 0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        ASSERT_EQ(::lchown(e.path().c_str(), uid, gid_t(uid)), 0) << e.path();
}

// A quiet run as Quiet makes it, by a user who is not root: as this one when
// it is none, else in a child process as a user of no account, to whom the
// sandbox belongs meanwhile (what its modes forbid stays forbidden; `given`,
// when there is one, is called once it does). The summary joins the world's
// trace lines.
inline int QuietAsUser(SetupWorld& world, const char* commandLine, const std::function<void()>& given = {}) {
    if (::geteuid() != 0) return Quiet(commandLine);
    const uid_t user = ls::test::UnusedUserId();
    GiveSandbox(world, user);
    if (given) given();
    int summary[2];
    if (::pipe(summary) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(summary[0]);
        if (!ls::test::BecomeUser(user)) ::_exit(255);
        const int code = Quiet(commandLine);
        const std::string line = Summary(world);
        const bool told = ::write(summary[1], line.data(), line.size()) == ssize_t(line.size());
        ::_exit(told ? code : 254);
    }
    ::close(summary[1]);
    std::string line;
    char buffer[512];
    for (ssize_t n; (n = ::read(summary[0], buffer, sizeof buffer)) > 0;) line.append(buffer, size_t(n));
    ::close(summary[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    GiveSandbox(world, 0);
    world.lines.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
