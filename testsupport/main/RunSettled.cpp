// Runs a test that is a program of its own (a script, say) in the
// environment every test binary settles (TestEnvironment.h):
//   ls_run_settled bash cmake/install-check.sh ...
// Its exit status is the program's; 127 when it could not be started.
#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

#include "TestEnvironment.h"

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [argument...]\n", argv[0]);
        return 2;
    }
    ls::test::SettleTestEnvironment();
    pid_t pid = 0;
    int status = 0, result = 127;
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) == 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        std::perror(argv[1]);
    }
    ls::test::EndTestEnvironment();
    return result;
}
