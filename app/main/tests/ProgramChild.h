#pragma once
// The program itself run as a child process, recording from the test peer
// over TCP: its settings file, registry, locks and link names in a temporary
// folder of its own, the reports in its data/ folder.
#include <csignal>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "EnvValue.h"
#include "IniFile.h"
#include "ProcessStart.h"
#include "TempFiles.h"

namespace ls::test {

// The settings and the environment the child takes while this lives: a
// recording over TCP from the peer's source ISDN1 at `port`, in English.
struct ProgramFolder {
    ProgramFolder(uint16_t port, const std::string& ipcPrefix) : prefix("LINESCOPE_IPC_PREFIX", ipcPrefix) {
        ls::platform::IniFile ini(dir.File("linescope.ini"));
        ini.WriteString("Capi", "TypeOfConnection", "2");
        ini.WriteString("Capi", "CapiDeviceName", "ISDN1");
        ini.WriteString("QIPCRemote", "IPAddress", "127.0.0.1");
        ini.WriteInt("QIPCRemote", "IPPort", port);
        ini.WriteString("Paths", "DataPath", Data().c_str());
        ini.WriteString("Options", "Language", "11");
    }
    ls::platform::IniFile Ini() const { return ls::platform::IniFile(dir.File("linescope.ini")); }
    std::string Data() const { return dir.File("data"); }

    TempDir dir;
    EnvValue ini{"LINESCOPE_INI", dir.File("linescope.ini")};
    EnvValue runtime{"XDG_RUNTIME_DIR", dir.Path()}; // its locks
    EnvValue registry{"LINESCOPE_REGISTRY_ROOT", dir.File("registry")};
    EnvValue prefix;
};

// The program run as a child process; one the test leaves running is killed.
struct Program {
    ~Program() {
        if (process.Pid() && !process.Wait(0)) {
            ::kill(pid_t(process.Pid()), SIGKILL);
            process.Wait(10000);
        }
    }
    ls::platform::ChildProcess process;
};

} // namespace ls::test
