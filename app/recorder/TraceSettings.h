#pragma once
#include <cstddef>
#include <cstdint>

#include "ZOLMProtokollDekodieren.h"

// The settings block that travels by value into every recording and
// conversion session, and the viewing flags.
namespace ls::recorder {

// Trace-mask bits the switches and CAPI bits of the block stand for.
namespace tracemask {
inline constexpr uint32_t kDChannel = 0x10000; // PROTRACE_DCHANNEL
inline constexpr uint32_t kBChannel = 0x20000; // PROTRACE_BCHANNEL
inline constexpr uint32_t kTail = 0x40000;     // PROTRACE_TAIL
inline constexpr uint16_t kCapiMessage = 4;    // CATRACE_MESSAGE
inline constexpr uint16_t kB3Message = 8;      // CATRACE_MESS_PART_B3
inline constexpr uint16_t kB3Data = 0x10;      // CATRACE_DATA_PART_B3
} // namespace tracemask

// One packed block, fields in this order without gaps. The option words lie
// rotated: first the 14 words from byte offset 50 of the option set on,
// then its 25 words from offset 0 on.
#pragma pack(push, 1)
struct TraceSettings {
    uint16_t highWords[14]; // option words 50 to 76: CapiDecoding[7] ... BCAPIold
    uint16_t lowWords[25];  // option words 0 to 48: TimeStampFormat ... NationalISDN
    uint8_t spare1;
    uint16_t dChannel;        // non-zero: the trace mask asks for the D channel
    uint16_t bChannel;        // non-zero: ... for the B channels
    uint16_t capiMessageBits; // 0 or tracemask::kCapiMessage
    uint16_t b3MessageBits;   // 0 or tracemask::kB3Message
    uint16_t b3DataBits;      // 0 or tracemask::kB3Data
    uint16_t maxTraceDepth;   // 128
    uint8_t spare2[4];
    char deviceText[21]; // shown in the title of connection type 4
    char userName[101];  // maintenance or remote login
    char password[101];  // never written to the ini file nor to a trace file
    uint8_t spare3[204];
};
#pragma pack(pop)

static_assert(offsetof(TraceSettings, lowWords) == 28);
static_assert(offsetof(TraceSettings, spare1) == 78);
static_assert(offsetof(TraceSettings, dChannel) == 79);
static_assert(offsetof(TraceSettings, maxTraceDepth) == 89);
static_assert(offsetof(TraceSettings, deviceText) == 95);
static_assert(offsetof(TraceSettings, userName) == 116);
static_assert(offsetof(TraceSettings, password) == 217);
static_assert(sizeof(TraceSettings) == 522);

// The option word at byte offset `offset` (0 to 76, even) of the option set,
// as the block holds it. Read and written by value: the block is packed, so
// its fields may lie at odd addresses.
uint16_t OptionWord(const TraceSettings& s, unsigned offset);
void SetOptionWord(TraceSettings& s, unsigned offset, uint16_t value);

// An option word by name, as in &ZOLMProtokollDekodieren::DSS1Level.
using OptionMember = uint16_t ZOLMProtokollDekodieren::*;
uint16_t OptionWord(const TraceSettings& s, OptionMember word);
void SetOptionWord(TraceSettings& s, OptionMember word, uint16_t value);

// The option set in its own order, built from the block's two fields, and
// the set stored back into them.
ZOLMProtokollDekodieren OptionSetOf(const TraceSettings& s);
void StoreOptionSet(TraceSettings& s, const ZOLMProtokollDekodieren& set);

// The three viewing flags: 0 sends a kind of text to the .pro report, 1 to
// the .txt report.
struct ViewingModus {
    uint8_t protocols = 0;
    uint8_t capi = 1;
    uint8_t special = 0;

    ViewingModus() = default;
    // Copies another record; the defaults when given none.
    explicit ViewingModus(const ViewingModus* other) {
        if (other) *this = *other;
    }
    void SetProtocols(int v) { protocols = uint8_t(v); }
    void SetCapi(int v) { capi = uint8_t(v); }
    void SetSpecial(int v) { special = uint8_t(v); }
    uint8_t Protocols() const { return protocols; }
    uint8_t Capi() const { return capi; }
    uint8_t Special() const { return special; }

    // The form a session takes them in: Protocols in bits 0-7, CAPI in bits
    // 8-15, Special in bits 16-23.
    uint32_t Packed() const { return uint32_t(protocols) | uint32_t(capi) << 8 | uint32_t(special) << 16; }
    static ViewingModus FromPacked(uint32_t v) {
        ViewingModus m;
        m.protocols = uint8_t(v);
        m.capi = uint8_t(v >> 8);
        m.special = uint8_t(v >> 16);
        return m;
    }
};
static_assert(sizeof(ViewingModus) == 3);

} // namespace ls::recorder
