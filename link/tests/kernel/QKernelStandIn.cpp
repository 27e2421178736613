// Plays the outside kernel component for the tests: started by InstallQKernel
// with a mode and "/I<service id>", it reports its install phases, registers
// its link under the service id and echoes every message back to its sender
// until its stop event is set; in the other modes it only waits for that.
//
// Modes: run (phase 1, link, phase 2, echo), silent (reports nothing),
// running (phase 1 only), code=<n> (phase 3 with code n).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "IpcSync.h"
#include "SharedMemory.h"
#include "Waits.h"
#include "qipclink.h"

int main(int argc, char** argv) {
    ::alarm(ls::test::kHangLimitSeconds); // never outlive a broken test
    if (argc < 3 || std::strncmp(argv[argc - 1], "/I", 2) != 0) return 2;
    const char* mode = argv[1];
    auto serviceId = uint16_t(std::atoi(argv[argc - 1] + 2));

    ls::platform::IpcNames names;
    char stopName[32];
    std::snprintf(stopName, sizeof stopName, "QDL/QK/INSTALLED/%03u", unsigned(serviceId % 1000));
    ls::platform::NamedEvent stop;
    if (!stop.Create(names, stopName)) return 3;

    int rc = 0;
    if (std::strcmp(mode, "run") == 0) {
        SetQKernelState(1, 0);
        uint32_t link = 0;
        if (RegisterLink(&link, serviceId, "QKernel", uint32_t(::getpid())) != 0) {
            rc = 4;
        } else {
            SetQKernelState(2, 0);
            std::thread stopper([&] {
                stop.Wait(-1);
                ReleaseLink(link);
            });
            for (;;) {
                unsigned char buffer[QIPC_MAILBOX_SIZE];
                uint32_t sender = 0, length = sizeof buffer;
                uint32_t r = GetLink(link, &sender, buffer, &length);
                if (r == LERR_RELEASED || r == LERR_BAD_LINK || r == LERR_DISABLED) break;
                if (r == 0) SendLink(link, sender, buffer, length);
            }
            stopper.join();
        }
    } else {
        if (std::strcmp(mode, "running") == 0) SetQKernelState(1, 0);
        if (std::strncmp(mode, "code=", 5) == 0) SetQKernelState(3, uint16_t(std::atoi(mode + 5)));
        // Until the test stops it, however long its wait for the report was.
        stop.Wait(-1);
    }
    stop.Close();
    ls::platform::NamedEvent::Remove(names, stopName);
    return rc;
}
