// Option words of the settings block and the option set built from it.
#include "TraceSettings.h"

#include <cstring>

namespace ls::recorder {

namespace {
// Where the word lies in the block.
size_t PlaceOf(unsigned offset) {
    offset &= ~1u;
    if (offset >= 50 && offset <= 76) return offsetof(TraceSettings, highWords) + (offset - 50);
    return offsetof(TraceSettings, lowWords) + (offset <= 48 ? offset : 48);
}
} // namespace

uint16_t OptionWord(const TraceSettings& s, unsigned offset) {
    uint16_t v;
    memcpy(&v, reinterpret_cast<const uint8_t*>(&s) + PlaceOf(offset), sizeof v);
    return v;
}

void SetOptionWord(TraceSettings& s, unsigned offset, uint16_t value) {
    memcpy(reinterpret_cast<uint8_t*>(&s) + PlaceOf(offset), &value, sizeof value);
}

ZOLMProtokollDekodieren OptionSetOf(const TraceSettings& s) {
    // The set's own order: words 0 to 48, then 50 to 76, as raw bytes.
    uint8_t raw[sizeof(ZOLMProtokollDekodieren)];
    memcpy(raw, s.lowWords, sizeof s.lowWords);
    memcpy(raw + sizeof s.lowWords, s.highWords, sizeof s.highWords);
    ZOLMProtokollDekodieren set;
    memcpy(static_cast<void*>(&set), raw, sizeof raw);
    return set;
}

void StoreOptionSet(TraceSettings& s, const ZOLMProtokollDekodieren& set) {
    uint8_t raw[sizeof(ZOLMProtokollDekodieren)];
    memcpy(raw, static_cast<const void*>(&set), sizeof raw);
    memcpy(s.lowWords, raw, sizeof s.lowWords);
    memcpy(s.highWords, raw + sizeof s.lowWords, sizeof s.highWords);
}

uint16_t OptionWord(const TraceSettings& s, OptionMember word) { return OptionSetOf(s).*word; }

void SetOptionWord(TraceSettings& s, OptionMember word, uint16_t value) {
    ZOLMProtokollDekodieren set = OptionSetOf(s);
    set.*word = value;
    StoreOptionSet(s, set);
}

} // namespace ls::recorder
