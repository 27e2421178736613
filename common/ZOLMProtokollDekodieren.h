#pragma once
#include <cstddef>
#include <cstdint>

#include <cstring>

// The decoder option set: 39 little-endian unsigned 16-bit words, 78 bytes, no
// virtual functions. Its layout is a binary interface between deliverables
// (sets are copied as raw bytes), so every offset is pinned below.
//
// X(word, name, default, no-source value)
#define LS_OPTION_WORDS(X)                                                                                             \
    X(0, TimeStampFormat, 1, 1)                                                                                        \
    X(1, Q921Level, 1, 1)                                                                                              \
    X(2, DSS1Decoding, 1, 1)                                                                                           \
    X(3, TR6Level, 1, 1)                                                                                               \
    X(4, DSS1Level, 3, 3)                                                                                              \
    X(5, X25Level, 3, 3)                                                                                               \
    X(6, X25DataDisplay, 0, 0)                                                                                         \
    X(7, X75Level, 1, 1)                                                                                               \
    X(8, ShowLineStates, 1, 1)                                                                                         \
    X(9, V120Level, 1, 1)                                                                                              \
    X(10, FaxLevel, 1, 1)                                                                                              \
    X(11, ShowMaintMessages, 1, 0)                                                                                     \
    X(12, T90Level, 1, 1)                                                                                              \
    X(13, TransparentL2Level, 1, 1)                                                                                    \
    X(14, TransparentB3Level, 1, 1)                                                                                    \
    X(15, Q2110Level, 1, 1)                                                                                            \
    X(16, Q2931Level, 3, 3)                                                                                            \
    X(17, ForumIEDecoding, 0, 1)                                                                                       \
    X(18, PPPLevel, 1, 1)                                                                                              \
    X(19, PPPAutoDetect, 0, 0)                                                                                         \
    X(20, Reserved40, 1, 1)                                                                                            \
    X(22, AbsoluteTimeStamps, 0, 1)                                                                                    \
    X(23, X25DataAsPPP, 0, 0)                                                                                          \
    X(24, NationalISDN, 1, 1)                                                                                          \
    X(32, SkipB3Header, 0, 0)                                                                                          \
    X(33, BCAPI, 1, 1)                                                                                                 \
    X(34, CapiDSS1IEDecoding, 0, 0)                                                                                    \
    X(35, CapiDSS2IEDecoding, 0, 0)                                                                                    \
    X(36, CapiManuDecoding, 0, 0)                                                                                      \
    X(37, Reserved74, 0, 0)                                                                                            \
    X(38, BCAPIold, 0, 0)

#pragma pack(push, 1)
class ZOLMProtokollDekodieren {
public:
    // Inline, so that a program outside the tree builds a set without linking
    // the common classes.
    ZOLMProtokollDekodieren() {
#define LS_OPTION_DEFAULT(w, name, def, nosrc) name = def;
        LS_OPTION_WORDS(LS_OPTION_DEFAULT)
#undef LS_OPTION_DEFAULT
        DisplayFlags = 0;
        SetCapiDefaults();
    }
    // Copies every word of the source; with none, the no-source values.
    explicit ZOLMProtokollDekodieren(const ZOLMProtokollDekodieren* source) {
        if (source) {
            memcpy(static_cast<void*>(this), source, sizeof *this);
            return;
        }
#define LS_OPTION_NOSOURCE(w, name, def, nosrc) name = nosrc;
        LS_OPTION_WORDS(LS_OPTION_NOSOURCE)
#undef LS_OPTION_NOSOURCE
        DisplayFlags = 0;
        SetCapiDefaults();
    }
    ZOLMProtokollDekodieren(const ZOLMProtokollDekodieren&) = default;
    ZOLMProtokollDekodieren& operator=(const ZOLMProtokollDekodieren&) = default;
    ~ZOLMProtokollDekodieren() = default;

#define LS_OPTION_ACCESSORS(w, name, def, nosrc)                                                                       \
    uint16_t Get##name() const { return name; }                                                                        \
    void Set##name(uint16_t v) { name = v; }
    LS_OPTION_WORDS(LS_OPTION_ACCESSORS)
#undef LS_OPTION_ACCESSORS

    uint16_t GetDisplayFlags() const { return DisplayFlags; }
    // Subtracts the mask when any of its bits is set, else adds it (16-bit wrap).
    void ToggleDisplayFlags(uint16_t mask) {
        DisplayFlags = (DisplayFlags & mask) ? uint16_t(DisplayFlags - mask) : uint16_t(DisplayFlags + mask);
    }

    uint16_t TimeStampFormat;
    uint16_t Q921Level;
    uint16_t DSS1Decoding;
    uint16_t TR6Level;
    uint16_t DSS1Level;
    uint16_t X25Level;
    uint16_t X25DataDisplay;
    uint16_t X75Level;
    uint16_t ShowLineStates;
    uint16_t V120Level;
    uint16_t FaxLevel;
    uint16_t ShowMaintMessages;
    uint16_t T90Level;
    uint16_t TransparentL2Level;
    uint16_t TransparentB3Level;
    uint16_t Q2110Level;
    uint16_t Q2931Level;
    uint16_t ForumIEDecoding;
    uint16_t PPPLevel;
    uint16_t PPPAutoDetect;
    uint16_t Reserved40;
    uint16_t DisplayFlags;
    uint16_t AbsoluteTimeStamps;
    uint16_t X25DataAsPPP;
    uint16_t NationalISDN;
    uint16_t CapiDecoding[7];
    uint16_t SkipB3Header;
    uint16_t BCAPI;
    uint16_t CapiDSS1IEDecoding;
    uint16_t CapiDSS2IEDecoding;
    uint16_t CapiManuDecoding;
    uint16_t Reserved74;
    uint16_t BCAPIold;

private:
    void SetCapiDefaults() {
        static constexpr uint16_t kCapi[7] = {1, 1, 0, 0, 0, 0, 0};
        memcpy(CapiDecoding, kCapi, sizeof CapiDecoding);
    }
};
#pragma pack(pop)

static_assert(sizeof(ZOLMProtokollDekodieren) == 78, "option set is 78 bytes");
#define LS_OPTION_OFFSET(w, name, def, nosrc)                                                                          \
    static_assert(offsetof(ZOLMProtokollDekodieren, name) == 2 * (w), #name " offset");
LS_OPTION_WORDS(LS_OPTION_OFFSET)
#undef LS_OPTION_OFFSET
static_assert(offsetof(ZOLMProtokollDekodieren, DisplayFlags) == 42, "DisplayFlags offset");
static_assert(offsetof(ZOLMProtokollDekodieren, CapiDecoding) == 50, "CapiDecoding offset");

namespace ls::display {

// The bits of DisplayFlags: the extra displays.
inline constexpr uint16_t kTotalTraceData = 1;  // whole records dumped ("Total Trace Data"), frames' raw view
inline constexpr uint16_t kProtocolLine = 2;    // the B1/B2/B3 line of protocol trace records, a foreign record's type
inline constexpr uint16_t kRawCapiPlainBer = 4; // CAPI trace data dumped; facility contents walked as plain BER

// The seven words of CapiDecoding, the CAPI decoder's display options, by
// index.
enum CapiWord : size_t {
    kDecodeMessages = 0, // CAPI messages decoded (the short form without kDetailedForm)
    kDetailedForm = 1,   // every record in its detailed form
    kHexRows = 2,        // data blocks as rows of hex and characters
    kTextRows = 3,       // data blocks as rows of text
    kTimes = 4,          // time stamps and levels of call records
    kSignalRecords = 5,  // the signal records in the detailed form
    kBlockLimit = 6,     // octets shown of a data block
};

} // namespace ls::display
