#pragma once
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ConfigFiles.h"
#include "ProgramRun.h"

// Runs a program (setup itself, or a program that runs it) with the
// arguments and this process's environment, its output appended to a file;
// the wait status, -1 when it could not be started.
inline int RunProgramStatus(const std::string& program, const std::vector<std::string>& args,
                            const std::string& output) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return ls::test::RunProgramStatus(argv, output);
}

// The same; the exit code, -1 when it did not exit.
inline int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& output) {
    const int status = RunProgramStatus(program, args, output);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last line the program wrote into the output file.
inline std::string LastLine(const std::string& output) {
    std::string text;
    ls::platform::ReadWholeFile(output, text);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}
