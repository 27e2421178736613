// Writes the input as a trace file and converts it to the end, once as a
// binary trace file and once as a CAPI trace file. Beyond the sanitizers it
// checks that every text stays terminated inside its capacity and that the
// reader never spins: each call either ends the file or moves on.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Ruzerov.h"

namespace {

constexpr uint32_t kCap = 30000;
char text[kCap], text2[kCap], text3[kCap];

const std::string& TracePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/linescope-fuzz-" + std::to_string(getpid()) + ".trace";
    }();
    static const bool removed = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
    (void)removed;
    return path;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void Terminated(const char* t, uint32_t cap) { Check(memchr(t, 0, cap) != nullptr, "text not terminated"); }

void Convert(bool cap, uint16_t displayFlags, uint8_t capiChoice, size_t size) {
    ZOLMProtokollDekodieren options;
    options.ToggleDisplayFlags(displayFlags);
    // The CAPI decoder's forms: short or detailed, hex and text rows, times,
    // signal records, and a block limit.
    const uint16_t capi[7] = {1,
                              uint16_t(capiChoice & 1),
                              uint16_t(capiChoice & 2),
                              uint16_t(capiChoice & 4),
                              uint16_t(capiChoice & 8),
                              1,
                              uint16_t(capiChoice & 16 ? 300 : 20)};
    memcpy(options.CapiDecoding, capi, sizeof capi);
    // The elements handed on to DSS1 or, with the broadband extension, to
    // DSS2; either form of the listen profile.
    options.CapiDSS1IEDecoding = 1;
    options.CapiDSS2IEDecoding = 1;
    options.BCAPI = (capiChoice & 32) ? 0 : 1;
    options.BCAPIold = (capiChoice & 64) ? 1 : 0;
    // The functions of our own manufacturer ID decoded, or shown as octets.
    options.CapiManuDecoding = (capiChoice & 128) ? 0 : 1;
    Ruzerov r(&options);
    r.ApplikationsVersion("v2.1 (rev.06)b 1");
    Check(r.SetDateinamen(TracePath().c_str()) == 1, "open");
    // Every call that does not end the file consumes at least a header.
    const size_t limit = size / 10 + 2;
    for (size_t calls = 0;; ++calls) {
        Check(calls <= limit, "the reader does not move on");
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t res = cap ? r.ProtocolOutputCAPString(text, kCap, 0xFFFFFFFF)
                                 : r.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, kCap, text2, kCap, text3, kCap);
        Terminated(text, kCap);
        Terminated(text2, kCap);
        Terminated(text3, kCap);
        if (res == 0 || res == 256) break; // the end, or a record cut short by the end
    }
    char version[kCap] = "";
    r.GetModulVersionInformation(version, nullptr, sizeof version);
    Terminated(version, sizeof version);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(TracePath().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    // The first octet chooses the extra displays, so the dumps are reached too.
    const uint16_t flags = size ? uint16_t(data[0] & 7) : 0;
    const uint8_t capiChoice = size ? data[size - 1] : 0;
    Convert(false, flags, capiChoice, size);
    Convert(true, flags, capiChoice, size);
    return 0;
}
