// trace_peer: a trace service to try the recorder with.
//
//   trace_peer [--tcp [PORT]] [--link] [--records N] [--interval MS] [--device NAME]
//              [--refuse STATUS | --silent] [--refuse-trace RESULT]
//
// --tcp listens on 127.0.0.1 (PORT, or one the system picks; the program
// prints it), --link registers as the local service in the shared-memory
// link library (the objects named by LINESCOPE_IPC_PREFIX). Both may be
// given; without either, --tcp. After the recorder's start requests it sends
// N protocol trace records (20), MS milliseconds apart (100). --refuse
// refuses every login with STATUS; --silent reads and answers nothing;
// --refuse-trace confirms the recorder's trace mask with RESULT (1 invalid
// user name, 2 invalid password). It runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "TracePeer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: trace_peer [--tcp [PORT]] [--link] [--records N] [--interval MS] [--device NAME]\n"
                         "                  [--refuse STATUS | --silent] [--refuse-trace RESULT]\n");
    return 2;
}

bool Number(const char* text, unsigned long max, unsigned long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    out = std::strtoul(text, &end, 10);
    return *end == 0 && out <= max;
}

} // namespace

int main(int argc, char** argv) {
    ls::test::PeerOptions options;
    options.records = 20;
    options.intervalMs = 100;
    bool tcp = false, link = false;
    unsigned long port = 0, n = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(a, "--tcp") == 0) {
            tcp = true;
            if (next && Number(next, 65535, port)) ++i;
        } else if (std::strcmp(a, "--link") == 0) {
            link = true;
        } else if (std::strcmp(a, "--records") == 0 && Number(next, 0xFFFFFFFFul, n)) {
            options.records = uint32_t(n);
            ++i;
        } else if (std::strcmp(a, "--interval") == 0 && Number(next, 60000, n)) {
            options.intervalMs = unsigned(n);
            ++i;
        } else if (std::strcmp(a, "--device") == 0 && next && *next) {
            options.sources = {{5, 1, next}};
            ++i;
        } else if (std::strcmp(a, "--refuse") == 0 && Number(next, 65535, n) && n != 0) {
            options.loginStatus = uint16_t(n);
            ++i;
        } else if (std::strcmp(a, "--silent") == 0) {
            options.answer = false;
        } else if (std::strcmp(a, "--refuse-trace") == 0 && Number(next, 0xFFFFFFFFul, n) && n != 0) {
            options.authentResult = uint32_t(n);
            ++i;
        } else {
            return Usage();
        }
    }
    if (!tcp && !link) tcp = true;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // the peer's threads inherit the mask

    std::unique_ptr<ls::test::TracePeer> overTcp, overLink;
    if (tcp) {
        overTcp = ls::test::TracePeer::ListenTcp(options, uint16_t(port));
        if (!overTcp) {
            std::fprintf(stderr, "trace_peer: cannot listen on 127.0.0.1:%lu\n", port);
            return 1;
        }
        std::printf("trace_peer: TCP on 127.0.0.1:%u\n", unsigned(overTcp->Port()));
    }
    if (link) {
        overLink = ls::test::TracePeer::RegisterLink(ls::service::LinkedQipcCalls(), options);
        if (!overLink) {
            std::fprintf(stderr, "trace_peer: cannot register service 200 on the shared-memory link\n");
            return 1;
        }
        std::printf("trace_peer: service 200 on the shared-memory link\n");
    }
    std::printf("trace_peer: trace source \"%s\"\n", options.sources[0].name.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (overTcp) overTcp->Stop();
    if (overLink) overLink->Stop();
    return 0;
}
