// Runs a test that is a program of its own (a script, say) in the
// environment every test binary settles (TestEnvironment.h):
//   ls_run_settled bash cmake/install-check.sh ...
// Its exit status is the program's; 127 when it could not be started.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ProgramRun.h"
#include "TestEnvironment.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [argument...]\n", argv[0]);
        return 2;
    }
    ls::test::SettleTestEnvironment();
    const int status = ls::test::RunProgramStatus(std::vector<std::string>(argv + 1, argv + argc));
    ls::test::EndTestEnvironment();
    if (status == -1) {
        std::fprintf(stderr, "%s: could not be started\n", argv[1]);
        return 127;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
