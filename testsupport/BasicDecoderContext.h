#pragma once
#include "DecoderContext.h"
#include "ZOLMProtokollDekodieren.h"

namespace ls {

// A context that is just an option set and settable sibling pointers: what
// tests, fuzz targets and benchmarks of a single decoder build.
class BasicDecoderContext : public DecoderContext {
public:
    ZOLMProtokollDekodieren options;
    FrameDecoderEntry* frame = nullptr;
    CapiDecoderEntry* capi = nullptr;
    Dss1Entries* dss1 = nullptr;
    Dss2Entries* dss2 = nullptr;

    ZOLMProtokollDekodieren* Options() override { return &options; }
    FrameDecoderEntry* FrameDecoder() override { return frame; }
    CapiDecoderEntry* CapiDecoder() override { return capi; }
    Dss1Entries* Dss1() override { return dss1; }
    Dss2Entries* Dss2() override { return dss2; }
};

} // namespace ls
