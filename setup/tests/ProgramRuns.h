#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ConfigFiles.h"

extern char** environ;

// Runs a program (setup itself, or a program that runs it) with the
// arguments and this process's environment, its output appended to a file;
// the wait status, -1 when it could not be started.
inline int RunProgramStatus(const std::string& program, const std::vector<std::string>& args,
                            const std::string& output) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    return status;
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
