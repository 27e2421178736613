#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DecoderContext.h"
#include "ZOLMProtokollDekodieren.h"

// The output-line builder, base of every protocol decoder. A decoder composes
// one pending line at a time; every text goes through the detail-level filter
// (text kinds 0 to 4) and finished lines are appended to the caller's text.
// Both the pending line (8191 characters) and the caller's text (outCapacity
// bytes, NUL included) are hard limits: what does not fit is cut.
class ProtocolOutputLine {
public:
    static constexpr uint32_t kLineSize = 8192;

    // With no context the builder uses an option set of its own, built from
    // no source.
    explicit ProtocolOutputLine(ls::DecoderContext* context);
    ~ProtocolOutputLine();
    ProtocolOutputLine(const ProtocolOutputLine&) = delete;
    ProtocolOutputLine& operator=(const ProtocolOutputLine&) = delete;

    void AppendLine(char* text);
    void AddText(uint16_t flush, const char* text);
    // The text operations measure their text where they are called, so that
    // the length of a literal is known when the program is compiled.
    void AddField(uint16_t flush, const char* text, uint16_t pad, uint16_t kind) {
        AddFieldN(flush, text, Measure(text), pad, kind);
    }
    // A text whose length is known (from a table of string views).
    void AddField(uint16_t flush, std::string_view text, uint16_t pad, uint16_t kind) {
        AddFieldN(flush, text.data(), text.size(), pad, kind);
    }
    void AddOctetBits(uint8_t octet, uint16_t flush, const char* text) {
        AddOctetBitsN(octet, flush, text, Measure(text));
    }
    void AddBitRange(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, const char* text) {
        AddBitRangeN(octet, hi, lo, flush, text, Measure(text));
    }
    void AddTwoBitRanges(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2, uint16_t flush,
                         const char* text);
    void AddValueText(const char* text, uint8_t value, uint8_t mask, uint16_t showHex, uint16_t showDec);
    void AddOctetLines(const uint8_t* data, uint16_t count);
    void AddHex32(const uint8_t* data, uint16_t flush);
    void AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad, uint16_t flush);
    // `remaining` counts the octets that really follow `pos` in `data`: the
    // walk reads no octet beyond pos + remaining.
    void SkipExtensionOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void HexDump(const uint8_t* data, uint16_t length, uint16_t hexRows, uint16_t textRows);
    void AddThroughputClass(uint8_t octet, uint8_t mask);

    // Helpers of our own: set the output of an entry point (again after the
    // text was cut short), and empty or test the pending line.
    void SetOutput(char* text, uint32_t capacity) {
        out = text;
        outCapacity = capacity;
        knownOut_ = nullptr;
    }
    void ClearLine() { line[0] = 0; lineLength_ = 0; }
    bool LineEmpty() const { return line[0] == 0; }
    // Appends to the pending line, cut at the line limit.
    void LineAppend(const char* text) { LineAppendN(text, Measure(text)); }
    // The same for a text of `length` characters (no NUL among them).
    void LineAppendN(const char* text, size_t length);
    void LineAppendF(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void LineAppendChar(char c, uint32_t count = 1);
    // Appends prefix, the value zero-padded to `width` digits, and suffix
    // (the prefix and suffix are short fixed texts).
    void LineAppendDecimal(uint32_t value, unsigned width, const char* prefix = "", const char* suffix = "");
    // Closes a non-empty pending line.
    void FlushLine() { if (line[0]) AppendLine(line); }

    char* out;
    char line[kLineSize];
    uint32_t outCapacity;
    uint16_t detailLevel;
    uint16_t protocolTag;
    uint8_t indent;
    ZOLMProtokollDekodieren* options;
    ls::DecoderContext* context;

private:
    static size_t Measure(const char* text) { return text ? __builtin_strlen(text) : 0; }
    void AddFieldN(uint16_t flush, const char* text, size_t length, uint16_t pad, uint16_t kind);
    void AddOctetBitsN(uint8_t octet, uint16_t flush, const char* text, size_t length);
    void AddBitRangeN(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, const char* text, size_t length);
    void AddPicture(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2);
    // Length of the pending line. The remembered length is checked against
    // the line before use, so an append made straight into `line` and a line
    // emptied by its first character are seen; a decoder that writes `line`
    // itself does no more than these two.
    uint32_t LineLength();
    uint32_t lineLength_ = 0;
    // Length of the caller's text. The length left by the last line appended
    // is used while the text still ends there (a sibling decoder that appended
    // behind it, or a text emptied, makes it scan again); SetOutput forgets it,
    // so a caller that cuts the text short between lines hands it over again.
    size_t OutLength();
    const char* knownOut_ = nullptr;
    size_t outLength_ = 0;
    ZOLMProtokollDekodieren* ownOptions_;
};
