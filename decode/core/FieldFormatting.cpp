/*
 * Turns raw octet fields of trace records (protocol ids, party numbers, NCPI, responder
 * information) into readable text. Results take one of two routes: FormatPartyNumber and
 * OutputNCPI append to a buffer whose room the caller states, while the other output methods hand
 * finished strings to AddLineText. OutputPartyField joins the two, formatting into a local buffer
 * first. Lengths found in the data are cut to what is really there before anything is read by
 * them. Version and loss output read responderInfo and lostTotal, which must be filled beforehand.
 */
#include <cstdio>
#include <cstring>

#include "BProtocols.h"
#include "BoundedText.h"
#include "ByteReader.h"
#include "FrontEnd.h"
#include "Ruzerov.h"
#include "StringHelpers.h"

namespace ls::core {

// The || binds tighter than ?:, so the result is 1 as soon as either protocol is shown by the
// options.
uint16_t FrontEnd::IsProtocolShown(uint16_t b2, uint16_t b3) {
    return ls::bproto::B2Shows(opt, b2) || ls::bproto::B3Shows(opt, b3) ? 1 : 0;
}

const char* FrontEnd::NameB1Protocol(uint16_t b1) { return ls::bproto::NameB1(b1); }

const char* FrontEnd::NameB2Protocol(uint16_t b2) { return ls::bproto::NameB2(b2); }

const char* FrontEnd::NameB3Protocol(uint16_t b3) { return ls::bproto::NameB3(b3); }

void FrontEnd::OutputBProtocols(uint16_t b1, uint16_t b2, uint16_t b3) {
    AddLineText(0, NameB1Protocol(b1));
    AddLineText(0, NameB2Protocol(b2));
    AddLineText(1, NameB3Protocol(b3));
}

// A party-number field: type-and-plan octets (the last with bit 8 set), then
// the number; the plan is the low four bits of the first octet.
char* FrontEnd::FormatPartyNumber(char* out, uint32_t room, const uint8_t* data, uint16_t length) {
    // With no room not even the terminator can be written; in every other case the text is ended
    // first, so an early return leaves an empty string.
    if (!out || room == 0) return out;
    out[0] = 0;
    if (!data || length == 0) return out;
    const ls::ByteReader field(data, length);
    const unsigned plan = field.at(0) & 0x0F;
    // Skips to the octet with bit 8 set, then one further: 21 80 31 32 stops at index 1 and the
    // number starts at 2. If no octet has the bit, pos ends at length + 1 and no number is read.
    size_t pos = 0;
    while (pos < length && !(field.at(pos) & 0x80)) ++pos;
    ++pos; // first octet of the number
    if (plan == 0 || plan == 1) {
        // Plans 0 and 1 hold one character per octet; bit 8 is masked off and a zero ends the
        // number early.
        for (; pos < length; ++pos) {
            const char c = char(field.at(pos) & 0x7F);
            if (c == 0) break;
            ls::BoundedAppendChar(out, room, c);
        }
        return out;
    }
    if (plan != 2 || pos >= length) return out;
    const uint8_t afi = field.at(pos);
    if (afi == 0x39) {
        ls::BoundedAppend(out, room, "NSAP DCC ");
        if (field.holds(pos + 1, 2))
            ls::BoundedAppendF(out, room, "0x%02X%02XH ", field.at(pos + 1), field.at(pos + 2));
    } else if (afi == 0x45) {
        bool significant = false;
        // At most eight octets of two digits follow. Leading zeros are dropped and a low digit of
        // F is taken as filler: 00 04 91 2F gives "4912".
        for (size_t i = pos + 1; i < length && i <= pos + 8; ++i) {
            const uint8_t o = field.at(i);
            if (!significant) {
                if (o == 0) continue;
                significant = true;
                if (o >> 4) ls::BoundedAppendF(out, room, "%01X", o >> 4);
            } else {
                ls::BoundedAppendF(out, room, "%01X", o >> 4);
            }
            if ((o & 0x0F) != 0x0F) ls::BoundedAppendF(out, room, "%01X", o & 0x0F);
        }
    } else if (afi == 0x47) {
        for (size_t i = pos; i < length; ++i) ls::BoundedAppendF(out, room, "%02X", field.at(i));
    }
    return out;
}

void FrontEnd::OutputPartyField(const uint8_t* field, uint8_t length, uint32_t available) {
    // `available` counts the length octet itself, so 1 means that no content can be read.
    if (length == 0 || !field || available == 0) return;
    char text[64];
    snprintf(text, sizeof text, "Len: %02XH  Type: %02XH  Number:", length, available > 1 ? field[1] & 0x0F : 0);
    AddLineText(0, text);
    const uint32_t inField = available - 1;
    // The length octet may claim more than the caller holds: 30 with 25 available gives n = 24,
    // although "Len:" still shows 1EH.
    const uint16_t n = uint16_t(length < inField ? length : inField);
    char number[kLineSize];
    FormatPartyNumber(number, sizeof number, field + 1, n);
    AddLineText(0, number);
}

namespace {

// Appends `count` BCD digits from `data`, reading no octet beyond `avail`.
void AppendDigits(char* dest, uint32_t room, const uint8_t* data, size_t avail, unsigned count) {
    // Two digits fit in an octet, so 3 octets cut a count of 15 to 6.
    if (count > 2 * avail) count = unsigned(2 * avail);
    // The count is passed on as uint8_t; without this cap 256 would turn into 0.
    if (count > 255) count = 255;
    ls::FormatBcdDigits(data, uint8_t(count), dest, room);
}

} // namespace

void FrontEnd::OutputNCPI(const uint8_t* ncpi, uint32_t ncpiAvailable, char* dest, uint32_t room) {
    // These early returns, and the one for length 0, leave dest untouched.
    if (!ncpi || !dest || room == 0 || ncpiAvailable == 0) return;
    const uint8_t length = ncpi[0];
    if (length == 0) return;
    // The struct is its length octet and `length` octets, cut to what is there.
    const ls::ByteReader s(ncpi, length + 1u < ncpiAvailable ? length + 1u : ncpiAvailable);
    // Clears whatever dest held, so a caller that wants to append must pass the end of its text.
    dest[0] = 0;
    ls::BoundedAppend(dest, room, "\n NCPI:");
    ls::HexDumpText(s.data(), uint16_t(s.size()), dest, room, 1, 0);
    ls::BoundedAppendF(dest, room, "  Length: %d Flags: %d Group: %d Channel: %d", s.at(0), s.at(1), s.at(2), s.at(3));
    if (length <= 3) return;

    // One octet holds both digit counts: 35 means 3 calling and 5 called digits.
    const unsigned calling = s.at(4) >> 4;
    const unsigned called = s.at(4) & 0x0F;
    ls::BoundedAppendF(dest, room, "\n  Calling party number length: %d  Called party number length: %d", calling,
                       called);
    ls::BoundedAppend(dest, room, "\n  Called party number:  ");
    // Asks for more octets than remain behind index 5 and relies on slice to cut the count.
    const ls::ByteReader digits = s.slice(5, s.size());
    AppendDigits(dest, room, digits.data(), digits.size(), called);
    ls::BoundedAppend(dest, room, "\n  Calling party number: ");
    if (calling != 0) {
        // The calling digits follow the called ones without padding. With 5 called digits the
        // first calling digit is the low half of octet 2, and the remaining ones start at octet 3.
        size_t at = called / 2;
        unsigned rest = calling;
        if (called % 2) {
            if (digits.holds(at, 1)) ls::BoundedAppendF(dest, room, "%d", digits.at(at) & 0x0F);
            ++at;
            --rest;
        }
        const ls::ByteReader tail = digits.slice(at, digits.size());
        AppendDigits(dest, room, tail.data(), tail.size(), rest);
    }

    // Both numbers share their octets, rounded up: 3 + 5 digits take 4, which puts the facility
    // length at index 9. The return covers a struct that ends before that index and keeps `after`
    // from wrapping below 0.
    const unsigned a = (calling + called + 1) / 2;
    if (a + 4 >= length) return;
    const size_t facilityAt = 5 + a;
    unsigned facilities = s.at(facilityAt);
    ls::BoundedAppendF(dest, room, "\n  Facility data length: %d", facilities);
    const unsigned after = length - unsigned(facilityAt); // octets behind the facility length
    if (facilities > after) {
        ls::BoundedAppend(dest, room, "\n  Facility data length too long");
        // With 3 octets left a claimed length of 5 becomes 3, so the user data length comes out as
        // 0 and cannot wrap.
        facilities = after;
    }
    if (facilities) {
        ls::BoundedAppend(dest, room, "\n  Facility data:");
        const ls::ByteReader f = s.slice(facilityAt + 1, facilities);
        ls::HexDumpText(f.data(), uint16_t(f.size()), dest, room, 1, 0);
    }
    const unsigned user = after - facilities;
    if (user) {
        ls::BoundedAppendF(dest, room, "\n  User data length: %d", user);
        ls::BoundedAppend(dest, room, "\n  User data:");
        const ls::ByteReader u = s.slice(facilityAt + 1 + facilities, user);
        ls::HexDumpText(u.data(), uint16_t(u.size()), dest, room, 1, 0);
        const size_t len = ls::BoundedLength(dest, room);
        // Drops a line end left by the dump, so the text does not finish with an empty line.
        if (len > 0 && dest[len - 1] == '\n') dest[len - 1] = 0;
    }
}

void FrontEnd::OutputVersionInformation() {
    const ls::ByteReader info(responderInfo, sizeof responderInfo);
    const uint16_t type = info.u16le_at(10);
    if (type == 0) {
        AddLineText(1, " No version information available");
    } else if (type == 1) {
        // clang-format off
        static const struct { const char* label; size_t at; } kFields[] = {
            {" Manufacturer:          ", 20}, {" Copyright:             ", 84}, {" Version:               ", 148},
            {" Serialnumber:          ", 212}, {" Extended serialnumber: ", 220}};
        // clang-format on
        for (const auto& f : kFields) {
            // One octet more than the whole information block, so even a text that runs to its end
            // has room for the NUL.
            char value[kResponderInfoSize + 1];
            const size_t n = strnlen(reinterpret_cast<const char*>(responderInfo + f.at), sizeof responderInfo - f.at);
            memcpy(value, responderInfo + f.at, n);
            value[n] = 0;
            AddLineText(0, f.label);
            AddLineText(1, value);
        }
    } else {
        char text[64];
        snprintf(text, sizeof text, " Unknown version information: %d", type);
        AddLineText(1, text);
    }
}

void FrontEnd::OutputLostTotal() {
    char text[64];
    snprintf(text, sizeof text, " Total LostTraceInformation: %5d", int(lostTotal));
    AddLineText(1, text);
}

} // namespace ls::core
