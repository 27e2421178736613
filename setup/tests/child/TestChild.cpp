// A stand-in for the programs a setup INF runs. Its arguments are steps,
// done in order:
//   set NAME VALUE   writes VALUE into the Variables key (_REGINTERFACE_,
//                    below HKEY_LOCAL_MACHINE of $LINESCOPE_REGISTRY_ROOT)
//   get FILE NAME    appends the Variables value NAME (or "<none>") to FILE
//   log FILE TEXT    appends TEXT and a line break to FILE (a path of this machine)
//   cwd FILE         appends the working folder and a line break to FILE
//   exists FILE PATH appends "PATH present" or "PATH missing" to FILE
//   exchange A B     swaps the entries A and B (paths of this machine) at
//                    once, as a program does that keeps the file it replaces
//   args FILE        appends the arguments after it, one per line, to FILE
//   sleep MS         waits
//   await FILE       waits until FILE (a path of this machine) exists, at most a minute
//   exit N           ends with exit code N
// Without an exit step it ends with 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "IpcSync.h"
#include "Registry.h"

namespace {

bool Append(const char* file, const std::string& text) {
    std::FILE* f = std::fopen(file, "a");
    if (!f) return false;
    std::fprintf(f, "%s\n", text.c_str());
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "set" && i + 2 < argc) {
            const char* key = std::getenv("_REGINTERFACE_");
            ls::platform::Registry registry;
            ls::platform::RegKey k;
            const std::string path = std::string("HKEY_LOCAL_MACHINE\\") + (key ? key : "");
            if (!key || !k.Create(registry, path.c_str()) || !k.SetString(argv[i + 1], argv[i + 2])) return 90;
            i += 2;
        } else if (step == "get" && i + 2 < argc) {
            const char* key = std::getenv("_REGINTERFACE_");
            ls::platform::Registry registry;
            ls::platform::RegKey k;
            std::string value = "<none>";
            const std::string path = std::string("HKEY_LOCAL_MACHINE\\") + (key ? key : "");
            if (key && k.Open(registry, path.c_str())) k.GetString(argv[i + 2], value);
            if (!Append(argv[i + 1], value)) return 95;
            i += 2;
        } else if (step == "log" && i + 2 < argc) {
            if (!Append(argv[i + 1], argv[i + 2])) return 91;
            i += 2;
        } else if (step == "cwd" && i + 1 < argc) {
            char folder[4096];
            if (!::getcwd(folder, sizeof folder) || !Append(argv[i + 1], folder)) return 92;
            i += 1;
        } else if (step == "exists" && i + 2 < argc) {
            const bool there = ::access(argv[i + 2], F_OK) == 0;
            if (!Append(argv[i + 1], std::string(argv[i + 2]) + (there ? " present" : " missing"))) return 93;
            i += 2;
        } else if (step == "exchange" && i + 2 < argc) {
            if (::renameat2(AT_FDCWD, argv[i + 1], AT_FDCWD, argv[i + 2], RENAME_EXCHANGE) != 0) return 96;
            i += 2;
        } else if (step == "args" && i + 1 < argc) {
            for (int a = i + 2; a < argc; ++a)
                if (!Append(argv[i + 1], argv[a])) return 94;
            return 0;
        } else if (step == "sleep" && i + 1 < argc) {
            ls::platform::SleepMs(unsigned(std::atoi(argv[++i])));
        } else if (step == "await" && i + 1 < argc) {
            for (int waited = 0; ::access(argv[i + 1], F_OK) != 0 && waited < 60000; waited += 10)
                ls::platform::SleepMs(10);
            ++i;
        } else if (step == "exit" && i + 1 < argc) {
            return std::atoi(argv[++i]);
        } else {
            return 99;
        }
    }
    return 0;
}
