// Layer-2 decoders of the frame dispatcher: the one-line summary of X.75,
// Q.921 and V.120 frames, the full Q.921 breakdown with TEI management, fax
// message records, T.90NL and transparent B3 fields, the V.120 header.
#include <cstdio>
#include <string_view>

#include "BProtocols.h"
#include "BoundedText.h"
#include "ByteReader.h"
#include "LevelLines.h"
#include "ProtocolTags.h"
#include "Protos.h"
#include "X25PL.h"

namespace {

// U-frame names of the summary line, each 16 characters wide.
const char* SummaryUName(uint8_t c) {
    switch (c & 0xEF) {
    case 0x03: return "UI              ";
    case 0x0F: return "DM              ";
    case 0x2F: return "SABM            ";
    case 0x43: return "DISC            ";
    case 0x63: return "UA              ";
    case 0x6F: return "SABME           ";
    case 0x87: return "FRMR            ";
    case 0xAF: return "XID             ";
    default: return "Unk Com/Resp    ";
    }
}

std::string_view BreakdownUName(uint8_t c) {
    switch (c & 0xEF) {
    case 0x03: return "   UI";
    case 0x0F: return "   DM";
    case 0x43: return "   DISC";
    case 0x63: return "   UA";
    case 0x6F: return "   SABME";
    case 0x87: return "   FRMR";
    case 0xAF: return "   XID";
    default: return "   Unknown Frame Type";
    }
}

const char* SName(uint8_t c) {
    switch (c & 0x0F) {
    case 1: return "RR  ";
    case 5: return "RNR ";
    case 9: return "REJ ";
    default: return "";
    }
}

// The note of a TEI management message by its type and action indicator.
std::string_view TeiNote(uint8_t type, unsigned ai) {
    const bool any = ai == 127;
    const bool single = ai >= 64 && ai <= 126;
    switch (type) {
    case 1: return any ? " (Any TEI value acceptable)" : "";
    case 2: return single ? " (Assigned TEI value)" : "";
    case 3: return single ? " (Denied TEI value)" : any ? " (No TEI value available)" : "";
    case 4: return any ? " (Check all TEI values)" : single ? " (TEI value to be checked)" : "";
    case 5: return any ? "" : " (TEI value in use)";
    case 6: return any ? " (Request for removal of all TEI values)" : " (TEI value to be removed)";
    case 7: return any ? "" : " (TEI value to be checked)";
    default: return "";
    }
}

// The summary of a TEI management message, before its action indicator.
std::string_view TeiSummaryName(uint8_t type) {
    switch (type) {
    case 1: return "Identity Request ";
    case 2: return "Identity Assigned ";
    case 3: return "Identity Denied ";
    case 4: return "Identity Check Request ";
    case 5: return "Identity Check Response ";
    case 6: return "Identity Remove ";
    case 7: return "Identity Verify ";
    default: return {};
    }
}

// The label of a TEI management message by its type; none (empty) for an
// unknown type.
std::string_view TeiBreakdownLabel(uint8_t type) {
    switch (type) {
    case 1: return "  Identity request";
    case 2: return "  Identity assigned";
    case 3: return "  Identity denied";
    case 4: return "  Identity check request";
    case 5: return "  Identity check response";
    case 6: return "  Identity remove";
    case 7: return "  Identity verify";
    default: return {};
    }
}

// Q.921: a frame is a command when its C/R bit is 0 from the TE side and 1
// from the NT side.
bool Q921Command(uint8_t octet1, uint32_t direction) {
    const bool cr = octet1 & 0x02;
    return direction ? !cr : cr;
}

// The short values of the breakdown lines, each row padded for one move.
struct ShortValues {
    char extension[2][16] = {"with extension", "no extension"};
    char cr[2][9] = {"Response", "Command"};
    char pf[3][8] = {"", "P ", "F "};
};
constexpr ShortValues kShortValues{};

ls::PaddedText<16> ExtensionText(uint8_t octet) { return {kShortValues.extension[octet & 1], (octet & 1) ? 12u : 14u}; }
ls::PaddedText<8> CrText(bool command) { return {kShortValues.cr[command], command ? 7u : 8u}; }
// The P/F token where the bit is set, none where it is not.
ls::PaddedText<8> PfText(bool set, bool command) { return {kShortValues.pf[set ? 2 - command : 0], set ? 2u : 0u}; }

// The numbers of the breakdown lines (0 to 127, all a field of the address
// or control octets can hold) as "%d" writes them with a blank behind, and
// as "%3d " writes them (the TEI).
struct FieldNumbers {
    char plain[128][4];
    uint8_t digits[128];
    char wide[128][4];
    constexpr FieldNumbers() : plain(), digits(), wide() {
        for (unsigned v = 0; v < 128; ++v) {
            const unsigned n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            digits[v] = uint8_t(n);
            for (unsigned k = 0, d = v; k < n; ++k, d /= 10) plain[v][n - 1 - k] = char('0' + d % 10);
            plain[v][n] = ' ';
            for (unsigned k = 0; k < 3 - n; ++k) wide[v][k] = ' ';
            for (unsigned k = 0; k < n; ++k) wide[v][3 - n + k] = plain[v][k];
            wide[v][3] = ' ';
        }
    }
};
constexpr FieldNumbers kFieldNumbers{};

// "%d" of v (below 128), with a blank behind it when `blank` is set (the
// rows behind it pad it to 8 characters).
ls::PaddedText<8> Number(unsigned v, bool blank = false) {
    return {kFieldNumbers.plain[v & 0x7F], size_t(kFieldNumbers.digits[v & 0x7F] + (blank ? 1 : 0))};
}
// "%3d " of v (below 128).
std::string_view WideNumber(unsigned v) { return {kFieldNumbers.wide[v & 0x7F], 4}; }

// The numbers of the summary line: "%03d" of a sequence number or TEI (below
// 128), from a table of four characters copied as one word, and "%02d" of a
// SAPI (below 64).
struct SummaryNumbers {
    char of[128][4];
    constexpr SummaryNumbers() : of() {
        for (unsigned v = 0; v < 128; ++v) {
            of[v][0] = char('0' + v / 100);
            of[v][1] = char('0' + v / 10 % 10);
            of[v][2] = char('0' + v % 10);
            of[v][3] = ' ';
        }
    }
};
constexpr SummaryNumbers kSummaryNumbers{};

// Appends n characters (a literal's) at q.
template <size_t N> char* Put(char* q, const char (&text)[N]) {
    __builtin_memcpy(q, text, N - 1);
    return q + N - 1;
}

// "%03d" of v (below 128).
char* PutThreeDigits(char* q, unsigned v) {
    __builtin_memcpy(q, kSummaryNumbers.of[v & 0x7F], 4);
    return q + 3;
}

// "%02d" of v (below 100).
char* PutTwoDigits(char* q, unsigned v) {
    __builtin_memcpy(q, ls::kDigitPairs + 2 * (v % 100), 2);
    return q + 2;
}

// Two characters, one of two texts of two.
char* PutPair(char* q, bool first, const char* a, const char* b) {
    __builtin_memcpy(q, first ? a : b, 2);
    return q + 2;
}

} // namespace

void Protos::FinishLayer2Line(uint16_t b2) {
    const ZOLMProtokollDekodieren& o = *options;
    uint16_t level = detailLevel;
    switch (b2) {
    case 8: level = o.Q921Level; break;
    case 0: level = o.X75Level; break;
    case 9:
    case 10:
    case 11: level = o.V120Level; break;
    case 4: level = o.FaxLevel; break;
    default: break;
    }
    if (level != 0) FlushLine();
    ClearLine();
}

void Protos::Layer2Summary(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3, uint32_t l2Flags,
                           uint32_t direction) {
    const ls::ByteReader f(data, length);
    const bool x75 = b2 == 0;
    const bool v120 = b2 >= 9 && b2 <= 11;
    const uint8_t a1 = f.at(0);

    bool command;
    if (x75) {
        uint8_t response = direction ? 3 : 1;
        if (l2Flags & 4) response = direction ? 1 : 3;
        command = a1 != response;
    } else if (v120) {
        command = !(a1 & 0x02);
    } else {
        command = Q921Command(a1, direction);
    }
    // The summary is composed in `s` (at most 34 characters, and PutDecimal's
    // room) and appended to the line in one piece wherever it ends. Where the
    // line is shown, nothing is pending and the caller's text has room for
    // the whole line, `s` lies in the text behind its line feed, and the
    // line is written there as closing it would write it.
    constexpr size_t kSummaryRoom = 96;
    char local[kSummaryRoom];
    char* s = local;
    char* end = nullptr;
    if (detailLevel != 0 && LineEmpty() && !indent) {
        end = OutEnd();
        if (end && size_t(end - out) + 2 + kSummaryRoom <= outCapacity) s = end + (end != out);
    }
    char* q = PutPair(s, command, "C ", "R ");
    // Moves what is composed onto the pending line (the caller's text as it
    // was: its first character is put back where `s` began it).
    auto toLine = [&] {
        LineAppendN(s, size_t(q - s));
        if (s == out) out[0] = 0;
        s = q = local;
    };
    auto finish = [&] {
        toLine();
        FinishLayer2Line(b2);
    };

    size_t p;
    if (x75) {
        q = ls::PutDecimal(q, a1, 2);
        *q++ = ' ';
        p = 1;
    } else {
        // A frame shorter than its address leaves the token pending.
        if (!f.holds(0, 2)) return toLine();
        const uint8_t a2 = f.at(1);
        if (v120) {
            q = ls::PutDecimal(q, (a1 & 0xFC) * 32 + (a2 >> 1), 4);
            *q++ = ' ';
        } else {
            q = PutTwoDigits(q, a1 >> 2);
            *q++ = '/';
            q = PutThreeDigits(q, a2 >> 1);
            *q++ = ' ';
        }
        p = 2;
    }
    if (!f.holds(p, 1)) return finish();

    const uint8_t c = f.at(p);
    if ((c & 1) == 0) {
        unsigned ns, nr;
        bool poll;
        if (l2Flags & 1) {
            if (!f.holds(p, 2)) return finish();
            ns = c >> 1;
            nr = f.at(p + 1) >> 1;
            poll = f.at(p + 1) & 1;
            p += 2;
        } else {
            ns = (c >> 1) & 7;
            nr = c >> 5;
            poll = c & 0x10;
            p += 1;
        }
        if (direction) {
            q = Put(q, "I   S ");
            q = PutThreeDigits(q, ns);
            q = Put(q, " R ");
            q = PutThreeDigits(q, nr);
        } else {
            q = Put(q, "I   R ");
            q = PutThreeDigits(q, nr);
            q = Put(q, " S ");
            q = PutThreeDigits(q, ns);
        }
        q = poll ? Put(q, " P ") : Put(q, "   ");
        if (!f.holds(p, 1)) return finish();
    } else if ((c & 3) == 1) {
        const char* name = SName(c);
        const size_t nameLength = __builtin_strlen(name);
        __builtin_memcpy(q, name, nameLength);
        q += nameLength;
        unsigned nr;
        bool pf;
        if (x75) {
            nr = c >> 5;
            pf = c & 0x10;
            p += 1;
        } else {
            if (!f.holds(p, 2)) return finish();
            nr = f.at(p + 1) >> 1;
            pf = f.at(p + 1) & 1;
            p += 2;
        }
        if (direction) {
            q = Put(q, "      R ");
            q = PutThreeDigits(q, nr);
            *q++ = ' ';
        } else {
            q = Put(q, "R ");
            q = PutThreeDigits(q, nr);
            q = Put(q, "       ");
        }
        q = pf ? PutPair(q, command, "P ", "F ") : Put(q, "  ");
        if (!f.holds(p, 1)) return finish();
    } else {
        __builtin_memcpy(q, SummaryUName(c), 16);
        q += 16;
        if (b2 == 8 && (c & 0xEF) == 0x03 && f.holds(p + 1, 1) && f.at(p + 1) == 0x0F) {
            if (!f.holds(p, 6)) return finish();
            // "ID %05d ", then the message with its action indicator as
            // "%03d" and its note.
            q = Put(q, "ID ");
            q = ls::PutDecimal(q, f.at(p + 2) + 256 * f.at(p + 3), 5);
            *q++ = ' ';
            const uint8_t type = f.at(p + 4);
            const unsigned ai = f.at(p + 5) >> 1;
            // The rest goes through the pending line.
            toLine();
            if (const std::string_view name = TeiSummaryName(type); !name.empty()) {
                LineAppend(name);
                LineAppendN(s, size_t(PutThreeDigits(s, ai) - s));
                LineAppend(TeiNote(type, ai));
            } else {
                q = Put(q, "Unknown message type Hex: ");
                q = ls::PutHex2(q, type);
                LineAppendN(s, size_t(q - s));
                q = s;
            }
            p += 5;
        }
        p += 1;
        q = (c & 0x10) ? PutPair(q, command, "P ", "F ") : Put(q, "  ");
    }
    if (s != local) {
        if (end != out) *end = '\n';
        *q = 0;
        ClearLine();
        end = q;
    } else {
        LineAppendN(s, size_t(q - s));
        if (detailLevel != 0) FlushLine();
        ClearLine();
        end = nullptr;
    }
    if (!f.holds(p, 1)) return;
    uint32_t room;
    if (end) {
        room = uint32_t(outCapacity - size_t(end - out));
    } else {
        end = OutEnd();
        room = OutRoom();
    }
    // D-channel signalling, the field of nearly every frame here, goes
    // straight to its decoder.
    const ls::bproto::B3Protocol* row = ls::bproto::FindB3(b3);
    if (row && row->kind == ls::bproto::B3Kind::kSignalling)
        Signalling(data + p, uint16_t(length - p), b3, direction, end, room);
    else ProtocolOutputLayer3(data + p, uint16_t(length - p), b2, b3, direction, end, room);
}

namespace {

// The Q.921 breakdown, written through `out`: the builder itself or, at levels
// 2 and 3, a block of its lines (LevelLines). Each line is written in one
// pass: picture, label and value.
template <typename Out>
void Q921Breakdown(Protos& b, Out& out, const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3,
                   uint32_t l2Flags, uint32_t direction) {
    ls::ByteReader f(data, length);
    {
        ls::ShortText<32> t;
        t.Put(" Q.921 Length: ");
        t.Decimal(length);
        out.AddField(1, std::string_view(t.text, t.size()), 9, ProtocolOutputLine::TextKind::kDetail);
    }

    // Each octet is taken only while the frame holds one; where it ends, the
    // breakdown ends with it.
    auto finish = [&] {
        ls::EmitLines(out);
        b.FlushLine();
        b.ClearLine();
        if (!f.empty())
            b.ProtocolOutputLayer3(f.here(), uint16_t(f.remaining()), b2, b3, direction, b.OutEnd(), b.OutRoom());
    };
    // The rest of the frame dumped behind the breakdown.
    auto dump = [&](const uint8_t* from, uint16_t count) {
        ls::EmitLines(out);
        b.HexRows(from, count);
        b.FlushLine();
        b.ClearLine();
    };
    if (f.empty()) return ls::EmitLines(out);

    const uint8_t a1 = f.u8();
    const bool command = Q921Command(a1, direction);
    out.AddOctetBits(a1, 1, "  Address octet 1");
    out.AddBitsLine(a1, 8, 3, "   SAPI = ", Number(a1 >> 2));
    out.AddBitsLine(a1, 2, 2, "   C/R: ", CrText(command));
    out.AddBitsLine(a1, 1, 1, "   Address field extension bit: ", ExtensionText(a1));

    if (!(a1 & 1) && !f.empty()) {
        const uint8_t a2 = f.u8();
        out.AddOctetBits(a2, 1, "  Address octet 2");
        out.AddBitsLine(a2, 8, 2, "   TEI = ", WideNumber(a2 >> 1));
        out.AddBitsLine(a2, 1, 1, "   Address field extension bit: ", ExtensionText(a2));
        if (!(a2 & 1)) {
            out.DetailClose("Address field length error");
            return dump(f.here(), uint16_t(f.remaining()));
        }
    }
    if (f.empty()) return finish();

    const uint8_t c = f.u8();
    if ((c & 1) == 0) {
        out.AddOctetBits(c, 1, "  Frame octet 1");
        out.AddBitRange(c, 1, 1, 1, "   I-Frame");
        if (l2Flags & 1) {
            out.AddBitsLine(c, 8, 2, "   N(S): ", Number(c >> 1));
            if (f.empty()) return finish();
            const uint8_t c2 = f.u8();
            out.AddOctetBits(c2, 1, "  Frame octet 2");
            out.AddBitsLine(c2, 8, 2, "   N(R): ", Number(c2 >> 1));
            out.AddBitsLine(c2, 1, 1, "   P/F: ", Number(c2 & 1));
        } else {
            out.AddBitsLine(c, 8, 6, "   N(R): ", Number(c >> 5));
            out.AddBitsLine(c, 4, 2, "   N(S): ", Number((c >> 1) & 7));
            out.AddBitsLine(c, 5, 5, "   P/F: ", Number((c >> 4) & 1));
        }
    } else if ((c & 3) == 1) {
        const std::string_view name = (c & 0x0F) == 1   ? std::string_view("  RR")
                                      : (c & 0x0F) == 5 ? std::string_view("  RNR")
                                      : (c & 0x0F) == 9 ? std::string_view("  REJ")
                                                        : std::string_view();
        if (!name.empty()) out.AddOctetBits(c, 1, name);
        if (f.empty()) return finish();
        const uint8_t c2 = f.u8();
        out.AddOctetBits(c2, 1, "  Frame octet 2");
        out.AddBitsLine(c2, 8, 2, "   N(R): ", Number(c2 >> 1, true));
        out.AddBitsLine(c2, 1, 1, "   P/F: ", PfText(c2 & 1, command));
    } else {
        out.AddOctetBits(c, 1, "  Frame octet 1");
        out.AddTwoBitRanges(c, 8, 5, 3, 1, 1, BreakdownUName(c).data());
        out.AddBitsLine(c, 5, 5, "   P/F: ", PfText(c & 0x10, command));

        if ((c & 0xEF) == 0x03 && f.holds(f.pos(), 1) && f.at(f.pos()) == 0x0F) {
            out.AddOctetBits(f.u8(), 1, "  Management entity identifier");
            if (f.empty()) return finish();
            const uint8_t r1 = f.u8();
            out.AddOctetBits(r1, 1, "  Reference Number");
            if (f.empty()) return finish();
            const uint8_t r2 = f.u8();
            out.AddOctetBits(r2, 0, "  ( Reference Number) : ");
            ls::ShortText<32> id;
            id.Put("ID ");
            id.Decimal(r1 + 256 * r2, 5);
            id.Put("  ");
            out.DetailClose(std::string_view(id.text, id.size()));
            if (f.empty()) return finish();
            const uint8_t type = f.u8();
            const std::string_view label = TeiBreakdownLabel(type);
            if (label.empty()) {
                out.AddOctetBits(type, 0, "  ");
                char unknown[] = "Unknown message type Hex: xx";
                ls::PutHex2(unknown + 26, type);
                out.DetailClose(unknown);
                return dump(f.here() - 1, uint16_t(f.remaining() + 1));
            }
            out.AddOctetBits(type, 1, label);
            if (f.empty()) return finish();
            const uint8_t aiOctet = f.u8();
            const unsigned ai = aiOctet >> 1;
            out.AddOctetBits(aiOctet, 1, "  octet");
            out.AddBitRange(aiOctet, 8, 2, 0, "   Action indicator: ");
            out.Detail(Number(ai));
            out.DetailClose(TeiNote(type, ai));
            out.AddBitsLine(aiOctet, 1, 1, "   Action indicator field extension bit: ", ExtensionText(aiOctet));
            if (!f.empty() && !(aiOctet & 1)) out.AddOctetBits(f.u8(), 1, "  octet");
        }
    }
    finish();
}

} // namespace

void Protos::ProtocolOutputQ921(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3, uint32_t l2Flags,
                                uint32_t direction) {
    protocolTag = ls::tag::kQ921;
    detailLevel = options->Q921Level;
    ls::WithLevelLines(*this, [&](auto& out) { Q921Breakdown(*this, out, data, length, b2, b3, l2Flags, direction); });
}

void Protos::ProtocolOutputFax(const uint8_t* data, uint16_t length) {
    if (length == 0 || !data) return;
    const ls::ByteReader f(data, length);
    if (length < 4) {
        Summary("Fax Msg too short: ");
        HexRows(data, length);
        return;
    }
    const uint32_t kind = f.u32le_at(0);
    if (kind == 1 || kind == 2) {
        Summary(kind == 1 ? "Fax-Msg:" : "Fax-Msg (Tavrin): ");
        // The text runs to the record's end or to its first NUL.
        ls::BoundedAppendN(line, kLineSize, reinterpret_cast<const char*>(data + 4), length - 4u);
        AppendLine(line);
        return;
    }
    Summary("Fax-Msg (Data): ");
    HexRows(data, length);
}

void Protos::ProtocolOutputT90NL(uint32_t direction, const uint8_t* data, uint16_t length, char* text,
                                 uint32_t capacity) {
    protocolTag = ls::tag::kT90;
    detailLevel = options->T90Level;
    FlushLine();
    if (detailLevel == 0 || length == 0 || !data) return;
    if (data[0] & 0xF0) {
        // An X.25 packet: without the X.25 packet layer it is dropped. The
        // line flushed above may have moved the end of the caller's text.
        const ls::TextSink sink{text, capacity};
        if (options->X25Level && x25) x25->ProtocolOutputX25PLP(direction, data, length, sink.end(), sink.room());
        return;
    }
    LengthAndDump(" T90NL Length:%d", data, length);
}

void Protos::LengthAndDump(const char* format, const uint8_t* data, uint16_t length) {
    ClearLine();
    char head[48];
    snprintf(head, sizeof head, format, length);
    AddField(1, head, 0, TextKind::kSummary);
    HexRows(data, length);
}

void Protos::ProtocolOutputTransparentB3(const uint8_t* data, uint16_t length) {
    detailLevel = options->TransparentB3Level;
    FlushLine();
    if (length != 0) LengthAndDump(" Transparent B3 Length: %d", data, length);
}

void Protos::ProtocolOutputV120(const uint8_t* data, uint16_t length) {
    DetailClose(" V120 protocol");
    if (length == 0 || !data) return;
    ls::ByteReader f(data, length);
    const uint8_t o1 = f.u8();
    AddOctetBits(o1, 1, "  octet 1");
    AddBitRange(o1, 8, 3, 1, "   LLI0");
    AddBitRange(o1, 2, 2, 1, (o1 & 2) ? "Response" : "Command");
    AddBitRange(o1, 1, 1, 1, (o1 & 1) ? "No extension" : "Extension");
    if (!(o1 & 1) && !f.empty()) {
        const uint8_t o2 = f.u8();
        AddOctetBits(o2, 1, " octet 2");
        AddBitRange(o2, 8, 2, 1, "   LLI1");
        AddBitRange(o2, 1, 1, 1, (o2 & 1) ? "No extension" : "Extension");
        const unsigned lli = (o1 & 0xFC) * 32 + (o2 >> 1);
        PadDetail(9);
        Detail("   LLI: ");
        char num[16];
        snprintf(num, sizeof num, "%4u ", lli);
        Detail(num);
        const char* meaning = lli == 0      ? "In-channel signalling"
                              : lli <= 255  ? "Reserved for future standardization"
                              : lli == 256  ? "Default LLI"
                              : lli <= 2047 ? "For LLI assignment"
                              : lli <= 8190 ? "Reserved for future standardization"
                                            : "In-channel layer management";
        DetailClose(meaning);
    }
    AddOctetLines(f.here(), uint16_t(f.remaining()));
}
