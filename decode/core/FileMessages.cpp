// File messages the writing program puts around the trace: begin, end and
// X.31 parameter messages.
#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "HandleListe.h"
#include "NameTables.h"
#include "RecordDecoders.h"

using namespace ls::core;

namespace {

// Body sizes without the 10-octet header. The begin size also dimensions Body::bytes, so it must
// stay the largest of the three; its last field, the NCPI, ends at 434 + 256 = 690.
constexpr uint32_t kBeginBody = 690;
constexpr uint32_t kEndBody = 42;
constexpr uint32_t kX31Body = 39;

// The product's fixed banner line.
constexpr const char* kBannerLine = "(c) Tavrin ZOLM. All rights reserved.";

// The programs that write trace files, by their program id.
const char* ProgramName(uint16_t program) {
    static const char* const kNames[10] = {
        "ZOLM Trace",        "linescope",          "ZOLM Remote Trace", "VIRLAN Converter", "ZOLM CAPI Trace",
        "ZOLM Line Monitor", "ZOLM Trace Service", "ZOLM ATM Trace",    "ZOLM ADSL Trace",  "ZOLM Test Tool"};
    // Ids start at 1, the table at 0. Any other id gives nullptr, which Begin prints as an unknown
    // program with its number.
    return program >= 1 && program <= 10 ? kNames[program - 1] : nullptr;
}

// A body laid out in a buffer of its message's size; fields the record does
// not hold read as 0 (the buffer is cleared first).
struct Body {
    uint8_t bytes[kBeginBody] = {};
    // Octets the record holds behind its header. This can be more than bytes has room for, so it
    // must not be used as a bound for bytes.
    uint32_t held = 0;
    uint16_t U16(uint32_t off) const { return ls::ByteReader(bytes, sizeof bytes).u16le_at(off); }
    uint32_t U32(uint32_t off) const { return ls::ByteReader(bytes, sizeof bytes).u32le_at(off); }
    // A NUL-terminated text field of `size` octets.
    const char* Text(uint32_t off, uint32_t size, char* buf) const {
        // A field filled to its last octet has no NUL and is copied whole, so buf needs size + 1
        // octets. The caller must also keep off + size within bytes.
        const void* nul = memchr(bytes + off, 0, size);
        const uint32_t n = nul ? uint32_t(static_cast<const uint8_t*>(nul) - (bytes + off)) : size;
        memcpy(buf, bytes + off, n);
        buf[n] = 0;
        return buf;
    }
};

// BaseInfo fields at `base`.
struct Base {
    // Takes 18 octets in the record: two for the length, four for the flags and two for each date
    // and time field. The next field therefore starts at base + 18, which is 94 in the begin
    // message and 20 in the other two.
    uint16_t totalLength;
    uint32_t accessFlags;
    uint16_t year, month, day, hour, minute, second;
};

Base ReadBase(const Body& b, uint32_t base) {
    return Base{b.U16(base),      b.U32(base + 2),  b.U16(base + 6),  b.U16(base + 8),
                b.U16(base + 10), b.U16(base + 12), b.U16(base + 14), b.U16(base + 16)};
}

void AppendF(char* text, uint32_t cap, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void AppendF(char* text, uint32_t cap, const char* fmt, ...) {
    // Callers may pass a text they do not have; the call then does nothing.
    if (!text || cap == 0) return;
    char buf[FrontEnd::kLineSize];
    va_list ap;
    va_start(ap, fmt);
    // Each call is formatted in a line buffer first, so one call adds at most kLineSize - 1
    // characters however large cap is.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    ls::BoundedAppend(text, cap, buf);
}

void Clear(char* text, uint32_t cap) {
    if (text && cap) text[0] = 0;
}

// The party field of the new format: a length octet, then type-and-plan
// octets and the number; only the field's own 25 octets are read.
void NewParty(FrontEnd& z, const uint8_t* field) { z.OutputPartyField(field, field[0], 25); }

uint32_t Begin(FrontEnd& z, const Body& b, const FrontEnd::CallTexts& t) {
    const uint16_t versionOfVersion = b.U16(2);
    const uint16_t major = b.U16(4), minor = b.U16(6), revision = b.U16(8), build = b.U16(10);
    const uint16_t program = b.U16(12);
    const Base base = ReadBase(b, 76);

    // Stored before the ShowMaintMessages return below, because End picks its closing report by
    // this id even when maintenance messages are hidden.
    z.programId = program;
    // Absolute times count on from the begin message's clock. It carries whole seconds only, so
    // the smaller parts and the last counter start at 0.
    if (z.opt.AbsoluteTimeStamps) {
        z.clockHour = base.hour;
        z.clockMinute = base.minute;
        z.clockSecond = base.second;
        z.clockMillisecond = 0;
        z.clockMicrosecond = 0;
        z.lastCounter = 0;
    }
    // The banners belong to the unfiltered output; a call for one particular application or handle
    // gets its text without them.
    const bool protocolBanner = t.applFilter == kAllFilter;
    const bool capiBanner = t.handleFilter == kAllFilter;
    if (protocolBanner) {
        Clear(t.text3, t.cap3);
        AppendF(t.text3, t.cap3, "Tavrin ZOLM %s ISDN/ATM/ADSL Protocol Analyzer\n", z.appVersion);
    }
    if (capiBanner) {
        Clear(t.text2, t.cap2);
        AppendF(t.text2, t.cap2, "Tavrin ZOLM %s CAPI-Specification V 1.1/V 2.0 June 1999\n", z.appVersion);
    }
    if (program == 1 || program == 2) {
        if (protocolBanner) AppendF(t.text3, t.cap3, "%s", kBannerLine);
        if (capiBanner) AppendF(t.text2, t.cap2, "%s", kBannerLine);
    } else if (program == 4) {
        AppendF(t.text2, t.cap2, "%s", kBannerLine);
    }
    // The message still counts as handled, and the program id and clock are already set.
    if (!z.opt.ShowMaintMessages) return kBegin;

    Line(z, 1, "ZOLM_INFO_BEGIN");
    LineF(z, 0, " totalLength: %d versionOfVersion: %d v%d.%d (rev.%02d)", b.U16(0), versionOfVersion, major, minor,
          revision);
    if (build != 0) LineF(z, 0, " b%d", build);
    Line(z, 1, "");
    Line(z, 0, " Program: ");
    if (const char* name = ProgramName(program)) Line(z, 0, name);
    else LineF(z, 0, "Unknown program %d", program);
    LineF(z, 1, " v%d.%d (rev.%02d) b%d", b.U16(14), b.U16(16), b.U16(18), b.U16(20));
    LineF(z, 1, " CIP: %d Controller: %d", b.U16(22), b.U16(24));

    // Room for the longest text field, the file name with 260 octets, and its NUL.
    char text[261];
    const uint8_t* calling = b.bytes + 26;
    const uint8_t* called = b.bytes + 51;
    // Picks the layout of the party fields: v1.0 rev.01 stores them as plain text, v1.1 as a
    // length octet with type, plan and number.
    if (versionOfVersion > 1 || major > 1 || minor > 0 || revision > 1) {
        Line(z, 0, " Called:  ");
        // This word can stand in place of a structured number. Without the test its first letter,
        // 6D, would be taken for the length octet.
        if (strcmp(b.Text(51, 25, text), "monitor") == 0) Line(z, 0, "monitor");
        else NewParty(z, called);
        Line(z, 1, "");
        Line(z, 0, " Calling: ");
        NewParty(z, calling);
        Line(z, 1, "");
    } else {
        Line(z, 0, " Calling: ");
        Line(z, 1, b.Text(26, 25, text));
        Line(z, 0, " Called: ");
        Line(z, 1, b.Text(51, 25, text));
    }
    LineF(z, 1, " Base: totalLength: %d ", base.totalLength);
    z.OutputAccessFlags(base.accessFlags);
    LineF(z, 1, " Date: %02d.%02d.%04d Time: %02d:%02d:%02d ", base.day, base.month, base.year, base.hour, base.minute,
          base.second);
    Line(z, 0, " User: ");
    Line(z, 1, b.Text(94, 80, text));
    Line(z, 0, " Filename: ");
    Line(z, 1, b.Text(174, 260, text));
    // This limit is not the same as the one for party fields: v1.1 rev.01 b1 has the newer party
    // fields but prints no NCPI.
    if ((versionOfVersion > 1 || major > 1 || minor > 1 || revision > 1 || build > 1) && z.out) {
        const size_t len = ls::BoundedLength(z.out, z.outCapacity);
        // OutputNCPI clears its destination, so it is given the end of the existing text and only
        // the room left there; passing z.out itself would erase the lines above.
        z.OutputNCPI(b.bytes + 434, 256, z.out + len, ls::RoomLeft(z.out, z.outCapacity));
    }
    return kBegin;
}

// Closes the trace: the clearing reasons and session time come first, then a loss report that
// depends on the program id left by Begin, and last the lists and banners for unfiltered output.
uint32_t End(FrontEnd& z, const Body& b, const FrontEnd::CallTexts& t) {
    const Base base = ReadBase(b, 2);
    const uint32_t ncci = b.U32(20), plci = b.U32(24), controller = b.U32(28);
    if (z.opt.ShowMaintMessages) {
        Clear(t.text3, t.cap3);
        AppendF(t.text3, t.cap3, "ZOLM_END_MSG\n totalLength %d\n", b.U16(0));
        AppendF(t.text3, t.cap3, " Base: totalLength: %d\n", base.totalLength);
        z.OutputAccessFlags(base.accessFlags);
        AppendF(t.text3, t.cap3, " Date: %02d.%02d.%02d Time: %02d:%02d:%02d\n", base.day, base.month, base.year,
                base.hour, base.minute, base.second);
        AppendF(t.text3, t.cap3, " NCCI: 0x%04X PLCI: 0x%04X Cont: 0x%04X", ncci, plci, controller);
    }
    // Normal only when every reason is 0 (a sum could wrap to 0).
    if ((ncci | plci | controller) == 0) {
        Line(z, 0, " Normal successful clearing\n");
    } else {
        // Reasons that are 0 get no line, and the name is looked up by the low 16 bits only.
        for (uint32_t info : {ncci, plci, controller})
            if (info) Line(z, 1, ls::GetCapiInfoName(uint16_t(info)));
    }
    LineF(z, 1, " Sessiontime: %02d:%02d:%02d", b.U16(32), b.U16(34), b.U16(36));

    // Program 4 files hold the foreign device's records, whose LOST_ENTRIES type raises lostTotal;
    // they get a plain verdict instead of the handle and ApplId lists.
    if (z.programId == 4) {
        Line(z, 1, z.lostTotal ? "Lost trace entries!" : "No trace entries lost!");
    } else {
        z.OutputLostTotal();
        z.OutputVersionInformation();
        if (t.applFilter == kAllFilter) {
            // Without a handle list the count is 0, so the line is still printed and the loop does
            // not run.
            const uint32_t count = z.handleList ? z.handleList->Count() : 0;
            LineF(z, 1, "Used handle value(s): %d", int32_t(count));
            // Entries are numbered from 1, and a missing entry ends the list early.
            for (uint32_t i = 1; i <= count; ++i) {
                const HandleEntry* e = z.handleList->GetEntry(i);
                if (!e) break;
                LineF(z, 0, " Handle value: %02d Layer2: %s Layer3: %s", int32_t(e->handle),
                      FrontEnd::NameB2Protocol(e->b2), FrontEnd::NameB3Protocol(e->b3));
                // 0xFFFF marks a value that was not seen. The second value is printed before the
                // first, so second 2 and first 128 read "2/128".
                if (e->secondFrameValue != 0xFFFF) LineF(z, 0, "%d", e->secondFrameValue);
                if (e->firstFrameValue != 0xFFFF) LineF(z, 0, "/%d", e->firstFrameValue);
                Line(z, 1, "");
            }
        }
        if (t.handleFilter == kAllFilter) {
            if (z.capi) {
                const uint32_t count = z.capi->ApplIdCount();
                Clear(t.text2, t.cap2);
                AppendF(t.text2, t.cap2, "Used ApplId value(s): %d\n", int32_t(count));
                for (uint32_t i = 1; i <= count; ++i) {
                    const uint32_t id = z.capi->ApplIdAt(i);
                    // Unused places hold 0xFFFFFFFF and are skipped, yet they are part of the
                    // count printed above.
                    if (id != 0xFFFFFFFF) AppendF(t.text2, t.cap2, "ApplID value: %04XH\n", id & 0xFFFF);
                }
            }
            // Stands outside the capi test, so the closing lines appear even when there is no CAPI
            // decoder.
            AppendF(t.text2, t.cap2, "%s\nEnd of trace... ", kBannerLine);
        }
    }
    if (t.applFilter == kAllFilter) {
        Line(z, 1, kBannerLine);
        Line(z, 1, "End of trace... ");
    }
    return kEnd;
}

uint32_t SetX31(FrontEnd& z, const Body& b, const FrontEnd::CallTexts& t) {
    // Nothing but text is produced here, so leaving early loses no state.
    if (!z.opt.ShowMaintMessages) return kX31;
    const Base base = ReadBase(b, 2);
    Clear(t.text3, t.cap3);
    AppendF(t.text3, t.cap3, "ZOLM_SET_X31_PARAS\n totalLength %d\n", b.U16(0));
    AppendF(t.text3, t.cap3, " Base: totalLength: %d\n", base.totalLength);
    AppendF(t.text3, t.cap3, " Date: %02d.%02d.%02d Time: %02d:%02d:%02d\n", base.day, base.month, base.year, base.hour,
            base.minute, base.second);
    // Three single octets at 20 to 22 put the 16-bit fields after them on odd offsets, from 23 up
    // to 37; the last one ends at 39, the size of this body.
    AppendF(t.text3, t.cap3, " TEI: %d  L2 Modulo Mode: %d  L2 Window Size: %d\n", b.bytes[20], b.bytes[21],
            b.bytes[22]);
    AppendF(t.text3, t.cap3, " LIC: %d  HIC: %d  LTC: %d  HTC: %d  LOC: %d  HOC: %d\n", b.U16(23), b.U16(25), b.U16(27),
            b.U16(29), b.U16(31), b.U16(33));
    AppendF(t.text3, t.cap3, " L3 Modulo Mode: %d  L3 Window Size: %d\n", b.U16(35), b.U16(37));
    return kX31;
}

} // namespace

void FrontEnd::OutputAccessFlags(uint32_t flags) {
    // clang-format off
    static const char* const kNames[15] = {
        "  MAINT_ACCESS_MAINT",
        "  MAINT_ACCESS_PROTOCOL_TRACE",
        "  MAINT_ACCESS_CAPI_TRACE",
        "  MAINT_ACCESS_PHYSICAL_LINE_STATE",
        "  MAINT_ACCESS_DCHANNEL_LAYER2_STATE",
        "  MAINT_ACCESS_BCHANNEL_LAYER1_STATE",
        "  MAINT_ACCESS_DATA_TRANSFER_NOTIFY",
        "  MAINT_ACCESS_ZOLM_RESPONDER_STATE",
        "  MAINT_ACCESS_CHARGING_INFO_NOTIFY",
        "  MAINT_ACCESS_START_APPLICATION",
        "  MAINT_ACCESS_GUARD_TRANSACTION",
        "  MAINT_ACCESS_INTERFACE_AND_LINE_STATE",
        "  MAINT_ACCESS_GENERIC_CHANNEL_STATE",
        "  MAINT_ACCESS_DEBUG_INFO_NOTIFY",
        "  MAINT_ACCESS_MONITOR_PNP_AND_POWER_NOTIFY"};
    // clang-format on
    Line(*this, 1, " AccessFlags: ");
    if (flags == 0) {
        Line(*this, 1, "  No accessFlags used");
        return;
    }
    // Bits for which no name was found come back and are shown in hex. The 15 must match the size
    // of kNames, so raise both together when adding a name.
    if (const uint32_t unknown = BitLines(*this, flags, kNames, 15, ""))
        LineF(*this, 1, " Unknown AccessFlags: 0x%08X", unknown);
}

uint32_t FrontEnd::ProtocolOutputFileMessage(uint8_t* record, const CallTexts& t) {
    // The command lies in the 10-octet header, which must already be in the buffer before the body
    // is read.
    const uint16_t command = ls::ByteReader(record, 10).u16le_at(6);
    const long held = ReadRecordBody(*this, record, kRecordBufferSize);
    const char* error = command == kInfoBegin ? "Error loading data part (ZOLM Begin Msg)"
                        : command == kEndMsg  ? "Error loading data part (ZOLM End Msg)"
                                              : "Error loading data part (ZOLM Set X.31 Paras Msg)";
    // A result of 0 means there is nothing to report, a negative one that the body could not be
    // loaded, and a positive one is the record's length with its header.
    if (held == 0) return kNothing;
    if (held < 0) {
        // The error text falls back to the X.31 wording for unknown commands, so this test keeps
        // it from being printed for them.
        if (command == kInfoBegin || command == kEndMsg || command == kSetX31Paras) Line(*this, 1, error);
        return command == kInfoBegin || command == kEndMsg || command == kSetX31Paras ? kIncomplete : kNothing;
    }
    // Other commands: the body has been read past, so the next record is in step.
    if (command != kInfoBegin && command != kEndMsg && command != kSetX31Paras) return kNothing;
    // The trace ends here: a CAPI line still pending is written out first,
    // now that the end message is whole and will not be read again.
    if (command == kEndMsg && capi) capi->FlushPending(t.text, t.cap);

    const uint32_t layout = command == kInfoBegin ? kBeginBody : command == kEndMsg ? kEndBody : kX31Body;
    Body body;
    // Relies on a positive length including the 10 header octets; a smaller value would wrap.
    body.held = uint32_t(held) - 10;
    // Octets beyond the layout are dropped and missing ones stay 0: an end message with a 30-octet
    // body shows a session time of 00:00:00.
    memcpy(body.bytes, record + 10, body.held < layout ? body.held : layout);
    if (opt.DisplayFlags & ls::display::kTotalTraceData) {
        Line(*this, 1, "Total Trace Data");
        // Dumps from the record and not from the copy, so octets beyond the known layout are shown
        // too.
        Dump(*this, record + 10, body.held);
    }
    if (command == kInfoBegin) return Begin(*this, body, t);
    if (command == kEndMsg) return End(*this, body, t);
    return SetX31(*this, body, t);
}
