#pragma once
// The cursor of the element decoders that DSS1 and DSS2 share: an octet in
// hand inside the contents of one element, and the count of octets from it to
// the end. `pos` and `rem` are the caller's position and count, kept up to date
// as the walk moves; nothing at or past `end` is ever read.
#include <cstdint>
#include <string_view>

#include "Q931InfoElem.h"

struct Q931Walk {
    Q931InfoElem& d;
    const uint8_t* c;
    uint16_t& pos;
    uint16_t& rem;
    uint32_t end;

    // `remaining` counts the octet at `position` and those after it.
    Q931Walk(Q931InfoElem& dec, const uint8_t* content, uint16_t& position, uint16_t& remaining)
        : d(dec), c(content), pos(position), rem(remaining), end(uint32_t(position) + remaining) {}

    uint8_t cur() const { return c[pos]; }
    bool HasNext() const { return uint32_t(pos) + 1 < end; }
    uint8_t next() const { return c[pos + 1]; }
    // Takes the octet in hand off the count; false when the contents are done.
    bool Step() {
        rem = uint16_t(end - pos - 1);
        return rem != 0;
    }
    // To the next octet; false (and the walk is over) when there is none.
    bool MoveOn() {
        if (!HasNext()) {
            rem = 0;
            return false;
        }
        ++pos;
        rem = uint16_t(end - pos);
        return true;
    }
    // The octet with its picture and, when bit 8 is clear, the extension mark.
    void OctetLine(std::string_view label = "     octet") {
        d.AddOctetBits(cur(), 1, label);
        if (!(cur() & 0x80)) d.AddBitRange(cur(), 8, 8, 1, "      With extension");
    }
    // Steps over extension octets, listing them; false when the contents end.
    bool ExtensionRun() {
        for (;;) {
            if (!Step()) return false;
            if (cur() & 0x80) return true;
            ++pos;
            d.AddOctetLines(c + pos, 1);
        }
    }
    // Lists further octets while the one in hand has bit 8 clear.
    bool ListWhileExtended() {
        while (!(cur() & 0x80)) {
            if (!MoveOn()) return false;
            d.AddOctetLines(c + pos, 1);
            if (!Step()) return false;
        }
        return true;
    }
    // Lists every octet after the one in hand.
    void Tail() {
        if (uint32_t(pos) + 1 < end) {
            d.AddOctetLines(c + pos + 1, uint16_t(end - pos - 1));
            pos = uint16_t(end - 1);
        }
        rem = 0;
    }
    // The count of the octets after the one in hand.
    uint16_t Rest() const { return uint16_t(end - pos - 1); }
    // Moves `n` octets on (no more than Rest()).
    void Skip(uint16_t n) {
        pos = uint16_t(pos + n);
        rem = uint16_t(end - pos);
    }
    // The walk is over: the caller has shown the octets after the one in hand.
    void SkipRest() {
        pos = uint16_t(end - 1);
        rem = 0;
    }
    // Lists the octet in hand and every one after it.
    void ListAll() {
        d.AddOctetLines(c + pos, uint16_t(end - pos));
        SkipRest();
    }
    // The count of the octets after the one in hand up to the first with bit 8
    // set, that one included (all of them when none has it).
    uint16_t RunToBit8() const {
        uint32_t i = uint32_t(pos) + 1;
        while (i < end && !(c[i] & 0x80)) ++i;
        if (i < end) ++i;
        return uint16_t(i - pos - 1);
    }
    // The octets after the one in hand as printable characters under `label`,
    // or as IA5 digits; the walk is over.
    void PrintableRest(const char* label, uint16_t padding) {
        d.OutputPrintableRun(c + pos + 1, Rest(), label, padding);
        SkipRest();
    }
    void IA5Rest() {
        d.OutputIA5Run(c + pos + 1, Rest());
        SkipRest();
    }
    // A "%03d" of bits 7-1, written into the line at every level, then the
    // line closed.
    void Number7(uint8_t octet) {
        d.LineAppendDecimal(octet & 0x7F, 3);
        d.CloseLine();
    }
};
