// The BER walker: the two entry points, the element readers (identifier, tag
// number, length, primitive value, object identifier) and the plain walk over
// elements that the component decoders fall back on.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "ASN1.h"
#include "Asn1Tags.h"
#include "BoundedText.h"
#include "ProtocolTags.h"
#include "ZOLMProtokollDekodieren.h"

namespace {

// Counts at or above this are the remains of a count run below zero.
constexpr uint16_t kCountLimit = 0xFF00;

struct UniversalTag {
    std::string_view name;
    uint16_t code;
};

constexpr std::string_view kReserved = "Reserved for future versions";

// Indexed by the low five bits of the identifier octet, so all 32 entries must keep their places.
// The code is what the walk goes on with and can differ from the index: 24 gives 23, so both time
// types count as one, and the reserved tags give 30.
constexpr UniversalTag kUniversalTags[32] = {
    {"unknown", 0},
    {"Boolean type", 1},
    {"Integer type", 2},
    {"Bitstring type", 3},
    {"Octetstring type", 4},
    {"Null type", 5},
    {"Object identifier type", 6},
    {"Object desciptor type", 7},
    {"External type", 8},
    {"Real type", 9},
    {"Enumerated type", 10},
    {kReserved, 30},
    {kReserved, 30},
    {kReserved, 30},
    {kReserved, 30},
    {kReserved, 30},
    {"Sequence or Sequence-of type", 16},
    {"Set or Set-of type", 17},
    {"Numeric string type", 18},
    {"Printable string type", 19},
    {"Teletex string type", 20},
    {"Videotex string type", 21},
    {"IA5 string type", 22},
    {"Time type", 23},
    {"Time type", 23},
    {"Graphic string type", 25},
    {"Visible string type", 26},
    {"General string type", 27},
    {kReserved, 30},
    {kReserved, 30},
    {kReserved, 30},
    {kReserved, 30},
};

// Indexed by bits 8-7 of the identifier octet, in the order of asn1::TagClass.
constexpr std::string_view kClassNames[4] = {"universal", "application-wide", "context-specific", "privat use"};

using namespace asn1::universal;

// The character string types shown as their characters (numeric to IA5,
// graphic to general).
bool IsCharacterString(uint16_t tag) {
    // Tags 18 to 22 and 25 to 27. Code 23, used for both time types, lies between the two ranges,
    // so ASN1Value lists times as octets.
    return (tag >= kNumericString && tag <= kIA5String) || (tag >= kGraphicString && tag <= kGeneralString);
}

} // namespace

// Both settings hold until the first walk: Run puts the caller's tag and level in their place, and
// after an outermost walk those stay.
ASN1::ASN1(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx), lengthFieldSize(0) {
    protocolTag = ls::tag::kGeneral;
    detailLevel = 255;
}

ASN1::~ASN1() = default;

void ASN1::ASN1Ablauf(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* text, uint32_t capacity,
                      uint16_t tag, uint16_t level, uint8_t indentation) {
    Run(false, data, pos, remaining, text, capacity, tag, level, indentation);
}

void ASN1::ASN1Components(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* text, uint32_t capacity,
                          uint16_t tag, uint16_t level, uint8_t indentation) {
    Run(true, data, pos, remaining, text, capacity, tag, level, indentation);
}

// Runs one walk with its own output, tag, level and read limit. On entry pos is the last octet
// already taken and remaining counts the octets after it, so ElementHead and ASN1Length step pos
// before they read. On return remaining is 0, however the walk ended.
void ASN1::Run(bool components, const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* text, uint32_t capacity,
               uint16_t tag, uint16_t level, uint8_t indentation) {
    // With nothing to walk, the output, the settings and pos stay as they were.
    if (!data || remaining == 0) {
        remaining = 0;
        return;
    }
    // A walk started through an embedded element finds the outer walk's
    // output and counts here; they are put back when it is done.
    struct Saved {
        char* out;
        uint32_t capacity;
        // ASN1Length rewrites lengthFieldSize for each length it reads, so an inner walk would
        // otherwise leave its own value to the outer one.
        uint16_t tag, level, lengthFieldSize;
        uint8_t indent;
        const uint8_t* limit;
    };
    // Taken before depth_ is raised, so it is false for the outermost walk alone.
    const bool nested = depth_ > 0;
    const Saved saved{out, outCapacity, protocolTag, detailLevel, lengthFieldSize, indent, limit_};

    SetOutput(text, capacity);
    protocolTag = tag;
    detailLevel = level;
    indent = indentation;
    // The first octet past the walk's data, which Fit checks against. With pos 0 and remaining 3
    // the octets are data[1] to data[3] and the limit is data + 4.
    limit_ = data + uint16_t(pos + 1) + remaining;
    // Embedded elements can start walks within walks. From kMaxDepth on, the contents are listed
    // as octets, which ends the recursion.
    if (depth_ >= kMaxDepth) {
        Octets(data + uint16_t(pos + 1), remaining);
        pos = uint16_t(pos + remaining);
        remaining = 0;
    } else {
        ++depth_;
        if (components) ComponentWalk(data, pos, remaining);
        else ASN1Elements(data, pos, remaining);
        --depth_;
    }
    // The last line must go out while this walk's output is still set; after the restore below it
    // would land in the outer walk's text.
    FlushLine();
    remaining = 0;
    if (nested) {
        SetOutput(saved.out, saved.capacity);
        protocolTag = saved.tag;
        detailLevel = saved.level;
        lengthFieldSize = saved.lengthFieldSize;
        indent = saved.indent;
        limit_ = saved.limit;
    } else {
        // Without a limit Fit leaves counts as they are, so a reader called outside a walk relies
        // on the counts its caller passes.
        limit_ = nullptr;
    }
}

// Cuts a count to the octets between p and the walk's limit: with the limit at data + 4, five
// octets asked for at data + 2 become 2. A null pointer, or one at or past the limit, gives 0.
uint16_t ASN1::Fit(const uint8_t* p, uint16_t n) const {
    if (!p) return 0;
    if (!limit_) return n;
    if (p >= limit_) return 0;
    const size_t left = size_t(limit_ - p);
    return n <= left ? n : uint16_t(left);
}

void ASN1::Octets(const uint8_t* p, uint16_t n) {
    n = Fit(p, n);
    if (n) AddOctetLines(p, n);
}

// Returns the class only for a primitive element. A constructor gives 255, which matches no
// TagClass, because its contents are elements of their own and not a value to decode by class.
uint16_t ASN1::ASN1Identifier(uint8_t o, uint16_t& constructed) {
    AddOctetBits(o, 1, "     octet ");
    AddBitRange(o, 8, 7, 0, "      Class: ");
    const uint16_t classCode = uint16_t(o >> 6);
    DetailClose(kClassNames[classCode]);
    AddBitRange(o, 6, 6, 0, "      Form: ");
    if (o & 0x20) {
        DetailClose("constructor");
        constructed = 1;
        return 255;
    }
    DetailClose("primitive");
    constructed = 0;
    return classCode;
}

// For the universal class the label is ignored and the result is the table's code, not always the
// tag bits themselves. In the other classes the label, if there is one, replaces the word "Tag: ".
uint16_t ASN1::ASN1TagName(uint8_t o, const char* label) {
    const uint8_t t = o & 0x1F;
    if ((o & 0xC0) == 0) {
        AddBitRange(o, 5, 1, 0, "      Universal Tag: ");
        DetailClose(kUniversalTags[t].name);
        return kUniversalTags[t].code;
    }
    AddBitRange(o, 5, 1, 0, "      ");
    if (label && label[0]) LineAppend(label);
    else Detail("Tag: ");
    LineAppendDecimal(t, 1, t < 10 ? " " : ""); // "%2d"
    AppendLine(line);
    return t;
}

// Expects pos on the identifier octet with remaining still counting it. It leaves pos on the tag's
// last octet and that octet still counted, for HeadTag to take off, whether the tag is one octet
// or several.
uint16_t ASN1::ASN1TagNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label) {
    const uint8_t o = data[pos];
    if ((o & 0x1F) != 0x1F) return ASN1TagName(o, label);
    // The identifier announces further tag octets, but none follow.
    if (remaining <= 1) return 0xFFFF;
    --remaining; // the identifier octet
    uint32_t number = 0;
    for (;;) {
        ++pos;
        const uint8_t t = data[pos];
        if (!(t & 0x80)) {
            AddOctetBits(t, 0, "      ");
            LineAppend(label && label[0] ? label : "Tag");
            Detail(": ");
            number = number * 128 + t;
            LineAppendF("%5u", number);
            AppendLine(line);
            // 0xFFFF stands for an incomplete tag.
            return number < 0xFFFF ? uint16_t(number) : uint16_t(0xFFFE);
        }
        AddOctetBits(t, 1, "");
        number = number * 128 + (t & 0x7F);
        // Bit 8 says more octets follow, but this was the last. It stays counted, so HeadTag
        // brings remaining to 0 and HeadLength then ends the element.
        if (remaining == 1) {
            PadDetail(9);
            DetailClose("     Tag not fully received");
            return 0xFFFF;
        }
        --remaining;
    }
}

// Returns the length of the contents and leaves pos on the last octet of the length field.
// lengthFieldSize becomes 1 for the short form, 1 plus the octets read for the long form, and
// stays 0 if no length was obtained.
uint16_t ASN1::ASN1Length(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    lengthFieldSize = 0;
    if (remaining == 0) return 0;
    ++pos;
    const uint8_t o = data[pos];
    AddOctetBits(o, 1, "     octet ");
    AddBitRange(o, 8, 8, 0, "      Length format: ");
    if (!(o & 0x80)) {
        DetailClose("length of the component length field is one octet");
        AddBitRange(o, 7, 1, 0, "      Length of component: ");
        lengthFieldSize = 1;
        LineAppendDecimal(o, 3);
        AppendLine(line);
        --remaining;
        if (remaining > kCountLimit) remaining = 0;
        return o;
    }
    // The low seven bits count the length octets that follow: 0x82 announces two, and 0x80 is the
    // indefinite form.
    const uint16_t n = o & 0x7F;
    if (n == 0) {
        DetailClose("length of the component length field is in indefinite form");
    } else {
        Detail("length of the component length field is ");
        LineAppendF("%d octet(s) long", n);
        AppendLine(line);
    }
    if (n == 0 || n > 2) {
        // No end is looked for in contents of indefinite length, and a length
        // of more than 16 bits cannot be followed: the rest is listed and the
        // walk that asked ends.
        const uint16_t rest = uint16_t(remaining - 1);
        Octets(data + pos + 1, rest);
        pos = uint16_t(pos + rest);
        remaining = 0;
        return 0;
    }
    --remaining; // the format octet
    uint16_t length = 0;
    uint16_t read = 0;
    // Each length octet's line shows the length read so far.
    while (read < n && remaining > 0) {
        ++pos;
        const uint8_t l = data[pos];
        // Most significant octet first: 0x82 0x01 0x2C gives 1 and then 1 * 256 + 44 = 300. With
        // at most two octets the value fits 16 bits.
        length = uint16_t(length << 8 | l);
        AddOctetBits(l, 0, "      Length of component: ");
        LineAppendDecimal(length, 3);
        AppendLine(line);
        --remaining;
        ++read;
    }
    if (read) lengthFieldSize = uint16_t(1 + read);
    if (remaining > kCountLimit) remaining = 0;
    return length;
}

// Walks elements in one flat loop, without recursion, until the count is used up or a head is
// incomplete. Each round starts with pos on the last octet of the element or head before.
void ASN1::ASN1Elements(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    while (remaining > 0 && remaining < kCountLimit) {
        Head h;
        if (!ElementHead(data, pos, remaining, "", h)) break;
        const uint16_t length = h.length;
        // The contents of a constructor are simply the next elements: 30 03 02 01 05 gives the
        // head of the sequence and then the integer 5. An element of length 0 has no value to
        // show.
        if (h.constructed || length == 0) continue;
        if (remaining == 0) break;
        ++pos;
        if (length <= remaining) {
            ASN1Value(data + pos, length, h.classCode, h.tag, "");
            remaining = uint16_t(remaining - length);
            // Back to the last octet of the value, since ElementHead steps first: a value of 3
            // octets starting at 5 leaves pos at 7.
            pos = uint16_t(pos + length - 1);
        } else {
            // The element claims more than is left, so what there is gets listed undecoded and the
            // walk ends.
            Octets(data + pos, remaining);
            pos = uint16_t(pos + remaining - 1);
            remaining = 0;
        }
    }
    remaining = 0;
}

// Reads a single primitive element, cutting its value to what remains. The label names the value
// of an integer only; the tag line stays plain. For a constructed element all that remains is
// walked, including elements that follow its contents.
void ASN1::ASN1Element(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label) {
    Head h;
    if (!ElementHead(data, pos, remaining, "", h)) return;
    if (h.constructed) {
        ASN1Elements(data, pos, remaining);
        return;
    }
    const uint16_t length = h.length <= remaining ? h.length : remaining;
    if (length == 0) return;
    ++pos;
    ASN1Value(data + pos, length, h.classCode, h.tag, h.tag == kInteger ? label : "");
    remaining = uint16_t(remaining - length);
    pos = uint16_t(pos + length - 1);
}

// Shows one line per octet and returns the magnitude, with the sign in negative. The last octet's
// line is left open so that the caller can add the value to it.
uint32_t ASN1::IntegerLines(const uint8_t* v, uint16_t length, bool detailClose, bool& negative) {
    length = Fit(v, length);
    negative = length && (v[0] & 0x80);
    if (length == 0) return 0;
    // Two's complement by its magnitude, most significant octet first; a
    // longer value keeps its last 32 bits.
    uint32_t value = negative ? 0x7Fu - (v[0] & 0x7Fu) : v[0] & 0x7Fu;
    for (uint16_t i = 0; i < length; ++i) {
        // Negative values add up the inverted octets, and the final + 1 completes the magnitude:
        // 0xFF 0x38 gives 0, then 0 * 256 + 199, and so 200 for -200.
        if (i > 0) value = value * 256u + (negative ? 0xFFu - v[i] : v[i]);
        if (i > 0) {
            if (detailClose) CloseLine();
            else AppendLine(line);
        }
        AddOctetBits(v[i], 0, "      ");
    }
    return negative ? value + 1 : value;
}

// Shows a primitive value by class and tag. What has no form of its own, such as enumerated
// values, times and context-specific data, is listed as octets; the component decoders name those
// themselves.
void ASN1::ASN1Value(const uint8_t* value, uint16_t length, uint16_t classCode, uint16_t tag, const char* label) {
    length = Fit(value, length);
    const bool labelled = label && label[0];
    if (classCode == asn1::kUniversal) {
        switch (tag) {
        case kBoolean:
            // A Boolean has exactly one octet, and any value but 0 counts as TRUE.
            if (length == 1) {
                AddOctetBits(value[0], 0, "      Boolean: ");
                DetailClose(value[0] ? "TRUE" : "FALSE");
            } else {
                Octets(value, length);
            }
            return;
        case kInteger: {
            if (length == 0) return;
            bool negative = false;
            const uint32_t v = IntegerLines(value, length, false, negative);
            LineAppend(labelled ? label : (negative ? "Integer value:" : "Integer value"));
            if (v <= 0x7FFFFFFFu) LineAppendDecimal(v, 1, negative ? ": -" : ": ");
            else LineAppendF(negative ? ": -%d" : ": %d", int32_t(v));
            AppendLine(line);
            return;
        }
        case kObjectIdentifier: {
            PadDetail(9);
            Detail("      ");
            LineAppend(labelled ? label : "Object identifier");
            LineAppend(":");
            char text[100];
            // The numbers come with a blank before each, so the colon above needs none after it.
            ASN1ObjectIdentifier(value, length, text, sizeof text);
            LineAppend(text);
            AppendLine(line);
            return;
        }
        default: break;
        }
        if (IsCharacterString(tag)) {
            PadDetail(9);
            Detail("      ");
            LineAppend(labelled ? label : "String: ");
            // The characters, up to a zero octet.
            for (uint16_t i = 0; i < length && value[i]; ++i) LineAppendChar(char(value[i]));
            AppendLine(line);
            return;
        }
        Octets(value, length);
        return;
    }
    if (classCode == asn1::kApplication) {
        // Application tag 0 is handed to the DSS1 decoder unless the display flag asks for plain
        // BER or there is no such decoder.
        if (!(options->GetDisplayFlags() & ls::display::kRawCapiPlainBer) && tag == 0 && context && context->Dss1()) {
            EmbeddedElement(value, length);
            return;
        }
        Octets(value, length);
        return;
    }
    AppendLine(line);
    Octets(value, length);
}

void ASN1::EmbeddedElement(const uint8_t* value, uint16_t length) {
    PadDetail(9);
    DetailClose("Start of embedded Q.931InformationElement");
    // The DSS1 decoder writes straight into the text: what is pending here
    // goes first.
    FlushLine();
    // Taken after the flush, since the pending line moves the end of the text and uses up room.
    char* end = OutEnd();
    const uint32_t room = OutRoom();
    if (end && room > 1) context->Dss1()->ProtocolOutputDSS1InfoElements(value, length, 0, end, room, 0);
    PadDetail(9);
    DetailClose("End of embedded Q.931InformationElement");
}

// Writes each subidentifier as a blank and a decimal number, the first one included. The text is
// always terminated; numbers that no longer fit are left out whole, and so is a last one whose
// closing octet is absent.
void ASN1::ASN1ObjectIdentifier(const uint8_t* value, uint16_t length, char* text, size_t size) {
    if (!text || size == 0) return;
    text[0] = 0;
    length = Fit(value, length);
    size_t used = 0;
    uint32_t sub = 0;
    for (uint16_t i = 0; i < length; ++i) {
        // Seven bits per octet, with bit 8 set on all but the last: 0x81 0x52 gives 1 * 128 + 82 =
        // 210.
        sub = sub * 128u + (value[i] & 0x7Fu);
        if (value[i] & 0x80) continue;
        char one[16];
        const int n = snprintf(one, sizeof one, " %u", sub);
        sub = 0;
        if (n <= 0 || used + size_t(n) >= size) return;
        memcpy(text + used, one, size_t(n) + 1);
        used += size_t(n);
    }
}

// Reads identifier and tag and takes their octets off remaining and off up to two counts of
// enclosing elements. It needs at least one octet remaining, which it does not check.
bool ASN1::HeadTag(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label, Head& h, uint16_t* c1,
                   uint16_t* c2) {
    const uint16_t start = pos;
    ++pos;
    h.classCode = ASN1Identifier(data[pos], h.constructed);
    h.tag = ASN1TagNumber(data, pos, remaining, label);
    // Takes off the tag's last octet, which ASN1TagNumber leaves counted.
    --remaining;
    const uint16_t used = uint16_t(pos - start);
    bool ok = true;
    for (uint16_t* c : {c1, c2}) {
        if (!c) continue;
        // A count used up exactly also fails here, because the element still needs its length
        // octet. Both counts are brought up to date before the result is returned.
        if (*c <= used) {
            *c = 0;
            ok = false;
        } else {
            *c = uint16_t(*c - used);
        }
    }
    return ok;
}

bool ASN1::HeadLength(const uint8_t* data, uint16_t& pos, uint16_t& remaining, Head& h, uint16_t* c1, uint16_t* c2) {
    if (remaining == 0) return false;
    const uint16_t start = pos;
    h.length = ASN1Length(data, pos, remaining);
    const uint16_t used = uint16_t(pos - start);
    for (uint16_t* c : {c1, c2}) {
        if (!c) continue;
        // Unlike in HeadTag, a count may come out at 0: an element of length 0 can end its
        // enclosing element. On failure this count keeps its old value.
        if (*c < used) return false;
        *c = uint16_t(*c - used);
    }
    return true;
}

// HeadTag's result can be ignored because no enclosing counts are passed. A tag that breaks off
// leaves remaining at 0, and HeadLength reports that.
bool ASN1::ElementHead(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label, Head& h) {
    if (remaining == 0) return false;
    HeadTag(data, pos, remaining, label, h);
    return HeadLength(data, pos, remaining, h);
}

// Decodes the next n octets as a value and steps over them. A count beyond remaining is cut, and 0
// leaves everything as it is.
void ASN1::StepValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n, uint16_t classCode,
                     uint16_t tag, const char* label) {
    if (n > remaining) n = remaining;
    if (n == 0) return;
    ASN1Value(data + uint16_t(pos + 1), n, classCode, tag, label);
    pos = uint16_t(pos + n);
    remaining = uint16_t(remaining - n);
}

// Steps like StepValue, but lists the octets without decoding them.
void ASN1::StepOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n) {
    if (n > remaining) n = remaining;
    if (n == 0) return;
    Octets(data + uint16_t(pos + 1), n);
    pos = uint16_t(pos + n);
    remaining = uint16_t(remaining - n);
}

// Walks only the next n octets. ASN1Elements brings its count to 0, so it gets n, and remaining
// keeps what follows the part: 10 remaining and a part of 4 leave 6.
void ASN1::WalkPart(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n) {
    if (n > remaining) n = remaining;
    remaining = uint16_t(remaining - n);
    ASN1Elements(data, pos, n);
}
