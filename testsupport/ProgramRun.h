#pragma once
// A program a test runs from its argument vector (never through a shell) and
// waits for.
//
//   const int status = ls::test::RunProgramStatus({"localedef", "-i", "de_DE", ...}, "/dev/null");
#include <string>
#include <vector>

namespace ls::test {

// Runs argv[0] (looked up on PATH when it holds no slash) with the arguments,
// its standard output and error appended to the file `output` ("": this
// process's own), in the environment `env` (null: this process's); the wait
// status, -1 when it could not be started.
int RunProgramStatus(const std::vector<std::string>& argv, const std::string& output = std::string(),
                     char* const* env = nullptr);

} // namespace ls::test
