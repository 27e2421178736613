// The facility messages: the selector line, the parameter as octets, the
// dispatch by selector and direction, and the one walker that reads every
// facility layout (CapiFacilityLayout.h). The layouts themselves live in
// CapiFacilitySupplementary.cpp, CapiFacilityInterconnect.cpp and
// CapiFacilityDevices.cpp.
#include <cstring>

#include "APICONVERT.h"
#include "CapiCommands.h"
#include "CapiFacilityLayout.h"
#include "NameTables.h"

using namespace ls::facility;

namespace {

// The values index kWithout in LayoutFor, so their order must match that table.
enum Direction : uint8_t { kRequest, kConfirmation, kIndication, kResponse };

// What a direction shows when its selector has no layout for it.
enum class Shown : uint8_t { kNothing, kRaw, kUnexpected };

// The position is the selector number, so a new entry goes at the end and none may be moved.
constexpr const Branches* kBySelector[] = {
    &kHandset,          &kDtmf,      &kV42bis,           &kSupplementary, &kPowerManagement,
    &kLineInterconnect, &kBroadband, &kControllerEvents, &kEchoCanceller,
};

// A null member means that the selector defines no layout for this direction; LayoutFor passes
// that null on to DecodeFacility.
const Layout* Of(const Branches& b, uint8_t direction) {
    switch (direction) {
    case kRequest: return b.request;
    case kConfirmation: return b.confirmation;
    case kIndication: return b.indication;
    default: return b.response;
    }
}

// The layout of a selector in a direction, or null with what is shown instead.
// Selector 5 under the old broadband variant is selector 6 (its indications
// raw); selector 6 without the broadband extension is the echo canceller.
const Layout* LayoutFor(uint16_t selector, uint8_t direction, bool broadband, bool old, Shown& shown) {
    // Indexed by direction: without a layout, a confirmation is shown raw, a response as
    // unexpected, and requests and indications not at all. It is stored before any return, so each
    // null result comes with a valid answer.
    static constexpr Shown kWithout[4] = {Shown::kNothing, Shown::kRaw, Shown::kNothing, Shown::kUnexpected};
    shown = kWithout[direction];
    if (selector == 5 && old) {
        if (direction == kIndication) {
            shown = Shown::kRaw;
            return nullptr;
        }
        // Falls through to the test for selector 6, where the broadband option still counts: with
        // it on, selector 5 ends at kBroadbandOld; with it off, at kEchoCancellerForBroadband.
        selector = 6;
    }
    const Branches* b = nullptr;
    if (selector == 6) b = !broadband ? &kEchoCancellerForBroadband : old ? &kBroadbandOld : &kBroadband;
    else if (selector < sizeof kBySelector / sizeof kBySelector[0]) b = kBySelector[selector];
    // Null covers both a selector past the table, such as 9, and a known selector that has nothing
    // for this direction.
    return b ? Of(*b, direction) : nullptr;
}

// The first choice with this key wins. Without a match the result is s.other, which may be null,
// so callers test it.
const Layout* Choose(const Selection& s, uint32_t key) {
    for (uint8_t i = 0; i < s.count; ++i)
        if (s.choices[i].key == key) return s.choices[i].layout;
    return s.other;
}

// Stands for "no key read". A key taken from a 16-bit word can't equal it, since it is at most
// 0xFFFF.
constexpr uint32_t kNoKey = 0xFFFFFFFF;
const char kNotPart[] = "Not part of message !";

} // namespace

void APICONVERT::PrintFacilitySelector(uint16_t selector) {
    static const char* const kNames[] = {
        "Handset (external ISDN equipment) support",
        "DTMF (Dual Tone Multi Frequency)",
        "V.42 bis Compression",
        "Supplementary Services",
        "Power Management wakeup",
        "Line Interconnect",
        "Broadband Extensions",
        "Controller Events",
        "Echo Canceller",
    };
    PrintLabel("Fac.Selector");
    // Tested before the table because 5 also has an entry there, "Line Interconnect", which is
    // wrong under the old variant.
    if (selector == 5 && Options().BCAPIold) {
        Append("Broadband Extensions (old)");
    } else if (selector < sizeof kNames / sizeof kNames[0]) {
        Append(kNames[selector]);
    } else {
        Append("unspecified Selector: ");
        PrintDecimal(2, selector, 5, 2);
    }
}

void APICONVERT::PrintFacilityParameter(uint16_t parameter) {
    PrintLabel("Fac.Para");
    const uint8_t* content = nullptr;
    const uint16_t n = Parameter(parameter, content);
    if (n != kAbsent && n != kTooLong && n > 0) PrintHexOctets(content, n);
}

void APICONVERT::DecodeFacilityParams(uint16_t parameter) {
    // The command word sits at offset 4 of the message header. It settles the direction, and with
    // it the offset of the selector.
    switch (data_.u16le_at(4)) {
    case capi::cmd::kFacilityReq: DecodeFacilityReqParams(parameter); break;
    case capi::cmd::kFacilityConf: DecodeFacilityConfParams(parameter); break;
    case capi::cmd::kFacilityInd: DecodeFacilityIndParams(parameter); break;
    case capi::cmd::kFacilityResp: DecodeFacilityRespParams(parameter); break;
    default: break;
    }
}

void APICONVERT::DecodeFacilityReqParams(uint16_t parameter) {
    DecodeFacility(parameter, data_.u16le_at(12), kRequest);
}
void APICONVERT::DecodeFacilityConfParams(uint16_t parameter) {
    // A confirmation carries a 16-bit Info word after the controller, which moves its selector
    // from offset 12 to 14.
    DecodeFacility(parameter, data_.u16le_at(14), kConfirmation);
}
void APICONVERT::DecodeFacilityIndParams(uint16_t parameter) {
    DecodeFacility(parameter, data_.u16le_at(12), kIndication);
}
void APICONVERT::DecodeFacilityRespParams(uint16_t parameter) {
    DecodeFacility(parameter, data_.u16le_at(12), kResponse);
}

void APICONVERT::DecodeFacility(uint16_t parameter, uint16_t selector, uint8_t direction) {
    const uint8_t* content = nullptr;
    // Reported (when it runs past the record) by the "Fac.Para" line.
    const uint16_t n = FindParameter(data_.data(), uint16_t(data_.size()), parameter, content, false);
    if (n == kAbsent) {
        Append(kNotPart);
        return;
    }
    // An empty parameter has nothing to walk. One that is too long is left to the other line, so
    // the error doesn't appear twice.
    if (n == kTooLong || n == 0) return;
    Shown shown;
    const Layout* layout = LayoutFor(selector, direction, Options().BCAPI != 0, Options().BCAPIold != 0, shown);
    if (layout) {
        FacilityCursor c{content, n};
        // One key serves the whole walk and is passed by reference, so a function word read at the
        // top can select the layout of a struct nested further down.
        uint32_t key = kNoKey;
        WalkFacilityLayout(*layout, c, key);
        return;
    }
    if (shown == Shown::kNothing) return;
    PrintLabel(shown == Shown::kRaw ? " Unk.Sel.Struct" : "  unexpected");
    PrintHexOctets(content, n);
}

// ---- the walker

void APICONVERT::WalkFacilityLayout(const Layout& layout, FacilityCursor& c, uint32_t& key) {
    // The result is ignored on purpose of the tail: even if a field ended the walk early, octets
    // it left behind still go through the tail rule below.
    WalkFacilityFields(layout, c, key);
    // With Tail::kNone the rest stays in the cursor unprinted. The other kinds print it, with a
    // label of its own only for Tail::kLabelled, and use it up.
    if (c.r == 0 || layout.tail == Tail::kNone) return;
    if (layout.tail == Tail::kLabelled) PrintLabel(layout.tailLabel);
    PrintHexOctets(c.p, c.r);
    c.p += c.r;
    c.r = 0;
}

// Returns false once a field ends the walk. It doesn't apply the layout's tail; that is left to
// WalkFacilityLayout, so a branch can share the cursor of the layout around it.
bool APICONVERT::WalkFacilityFields(const Layout& layout, FacilityCursor& c, uint32_t& key) {
    for (uint8_t i = 0; i < layout.count; ++i)
        if (!ReadFacilityField(layout.fields[i], c, key)) return false;
    return true;
}

// Reads one field at the cursor and moves the cursor past it. False means that no further field of
// this layout may be read; a missing field alone isn't a reason for false.
bool APICONVERT::ReadFacilityField(const Field& f, FacilityCursor& c, uint32_t& key) {
    switch (f.kind) {
    case Kind::kWord:
    case Kind::kDword: return ReadFacilityFixed(f, c, key);
    case Kind::kStruct:
    case Kind::kList: return ReadFacilityStruct(f, c, key);
    case Kind::kSubStruct: {
        if (f.flags & kLabelFirst) PrintLabel(f.label);
        if (c.r == 0) {
            if (f.flags & kAbsentNote) Append(kNotPart);
            return true;
        }
        const uint8_t* content = nullptr;
        const uint16_t n = FindSubStruct(c.p, c.r, 0, content); // an overrun is reported here
        if (n != kTooLong && n != kAbsent && n > 0) DecodeFacilityContent(f, content, n, nullptr, key);
        if (f.flags & kUnexpectedStructs) PrintUnexpectedStructs(c.p, c.r, 1);
        // Takes the whole rest, not just the struct found, so this kind has to be the last field
        // that expects data.
        c.p += c.r;
        c.r = 0;
        return true;
    }
    case Kind::kBranch: {
        const Layout* l = Choose(*f.select, key);
        // No match for the key is not an error: nothing is read and the octets stay for the fields
        // or the tail that follow. The branch's own tail isn't applied.
        return l ? WalkFacilityFields(*l, c, key) : true;
    }
    case Kind::kRest:
    case Kind::kPeek:
        // A peek shows the octets without using them up, so the next field reads the same ones
        // again. With nothing left it prints no label, whereas a rest field still does.
        if (f.kind == Kind::kPeek && c.r == 0) return true;
        PrintLabel(f.label);
        PrintHexOctets(c.p, c.r);
        if (f.kind == Kind::kRest) {
            c.p += c.r;
            c.r = 0;
        }
        return true;
    }
    return true;
}

bool APICONVERT::ReadFacilityFixed(const Field& f, FacilityCursor& c, uint32_t& key) {
    const uint16_t width = f.kind == Kind::kWord ? 2 : 4;
    if (c.r >= width) {
        uint32_t v = 0;
        // Builds the value from the last octet down, as CAPI numbers are little-endian: the octets
        // 34 12 give 0x12, then 0x1234.
        for (uint16_t i = width; i-- > 0;) v = v << 8 | c.p[i];
        // These printers print their label themselves.
        const bool ownLabel = f.form == Form::kCipValue || f.form == Form::kCipMask || f.form == Form::kBearerClasses;
        if (f.label && !ownLabel) PrintLabel(f.label);
        PrintFacilityValue(f, v, width);
        if (f.flags & kKey) key = v;
        c.p += width;
        c.r = uint16_t(c.r - width);
        return true;
    }
    // Forgets an earlier key, so a later branch or struct can't be chosen by a value that doesn't
    // belong to this message part.
    if (f.flags & kKey) key = kNoKey;
    // Tested before the other short-field flags, so it overrides them: the octets vanish without a
    // line and the walk ends.
    if (f.flags & kShortQuiet) {
        c.p += c.r;
        c.r = 0;
        return false;
    }
    if (f.other) PrintLabel(f.other);
    // With kShortKeep a lone octet stays in the cursor, and the next field finds it. Otherwise the
    // octets are shown here and used up, and later fields print their labels without values unless
    // their flags say otherwise.
    if (!(f.flags & kShortKeep)) {
        if (c.r) PrintHexOctets(c.p, c.r);
        c.p += c.r;
        c.r = 0;
    }
    return !(f.flags & kShortEnd);
}

bool APICONVERT::ReadFacilityStruct(const Field& f, FacilityCursor& c, uint32_t& key) {
    const bool labelled = (f.flags & kLabelFirst) != 0;
    if (labelled) PrintLabel(f.label);
    if (c.r == 0) {
        if (f.flags & kAbsentNote) Append(kNotPart);
        return true;
    }
    // Drops a single remaining octet unread, so it is neither taken for an empty struct nor
    // reported as a length error.
    if ((f.flags & kMinTwo) && c.r < 2) {
        c.p += c.r;
        c.r = 0;
        return true;
    }
    // Inside a facility parameter a length octet is the length, 0xFF too.
    const uint16_t length = c.p[0];
    // The length octet counts too: a length of 5 needs 6 octets, so with 5 left the struct runs
    // over. The cursor is then emptied, since no later field can be located.
    if (length + 1u > c.r) {
        if (!labelled && f.other) PrintLabel(f.other);
        PrintStructLengthError(c.p + 1, uint16_t(c.r - 1), length);
        c.p += c.r;
        c.r = 0;
        return (f.flags & kErrorGoesOn) != 0;
    }
    const uint8_t* content = c.p + 1;
    // The cursor passes the struct before its content is decoded, so the next field starts in the
    // right place however much of the content the decoder uses.
    c.p += length + 1;
    c.r = uint16_t(c.r - length - 1);
    const char* label = labelled ? nullptr : f.label;
    if (f.kind == Kind::kStruct) {
        DecodeFacilityContent(f, content, length, label, key);
        return true;
    }
    // A list: each element read as a struct of its own until the content is
    // used up or an element runs past it.
    if (label) PrintLabel(label);
    FacilityCursor list{content, length};
    // Each pass uses up at least the length octet, so the loop ends. An element that fails ends
    // just the list; the fields after it are still read.
    while (list.r > 0 && ReadFacilityStruct(*f.element, list, key)) {}
    return true;
}

// A null label means that the caller has already printed it; printing it again here would double
// the line.
void APICONVERT::DecodeFacilityContent(const Field& f, const uint8_t* c, uint16_t n, const char* label, uint32_t& key) {
    switch (f.form) {
    case Form::kLayout: {
        if (label) PrintLabel(label);
        const Layout* l = Choose(*f.select, key);
        // With kEmptyNotWalked an empty struct stops here. Otherwise the walk would run over no
        // octets and its fields could still print their labels.
        if (!l || (n == 0 && (f.flags & kEmptyNotWalked))) return;
        FacilityCursor in{c, n};
        WalkFacilityLayout(*l, in, key);
        return;
    }
    case Form::kFacilityPartyNumber: DecodeFacilityPartyNumber(c, n, label); return;
    case Form::kPartyNumber: DecodePartyNumber(c, n, label, f.ieId); return;
    case Form::kSubaddress: DecodePartySubaddress(c, n, label, f.ieId); return;
    // These four always get their label: none of them is labelled first.
    case Form::kBc: DecodeBc(c, n, label); return;
    case Form::kLlc: DecodeLlc(c, n, label); return;
    case Form::kHlc: DecodeHlc(c, n, label); return;
    case Form::kAdditionalInfo: DecodeAdditionalInfo(c, n, label); return;
    case Form::kBProtocol: DecodeBProtocol(c, n, label); return;
    case Form::kCallIdentity:
        if (label) PrintLabel(label);
        PrintHexOctets(c, n);
        PrintDss1InfoElement(0x10, n, c);
        return;
    case Form::kCharacters: {
        // Every octet is appended; a NUL adds nothing, and the octets after
        // it still show.
        if (label) PrintLabel(label);
        const char* text = reinterpret_cast<const char*>(c);
        for (uint16_t i = 0; i < n;) {
            const uint16_t run = uint16_t(strnlen(text + i, n - i));
            PrintTextLimited(2, text + i, run);
            // Steps over the run and the NUL behind it. For 41 42 00 43 the runs are "AB" and "C",
            // and i goes 0, 3, 5. Without the extra 1 the loop would stay at the NUL forever.
            i = uint16_t(i + run + 1);
        }
        return;
    }
    default: // kOctets
        if (label) PrintLabel(label);
        PrintHexOctets(c, n);
        return;
    }
}

void APICONVERT::PrintFacilityValue(const Field& f, uint32_t v, uint16_t width) {
    switch (f.form) {
    case Form::kNumber: PrintFacilityNumber(f.number, v, width); return;
    case Form::kNames: PrintFacilityNames(*f.names, v, width); return;
    case Form::kNumberThenName: {
        PrintFacilityNumber(f.number, v, width);
        const Names& t = *f.names;
        for (uint8_t i = 0; i < t.count; ++i) {
            // An unlisted value keeps just its number; this form has no text for other values.
            if (t.rows[i].value != v) continue;
            Append(t.rows[i].text);
            break;
        }
        return;
    }
    case Form::kMask: {
        const MaskForm& m = *f.mask;
        PrintHalves(v);
        if (m.suffix) Append(m.suffix);
        // The text for zero replaces the bit names, which would be none for an empty mask.
        if (v == 0 && m.zeroText) Append(m.zeroText);
        else PrintBitNames(v, m.bits, m.namer);
        return;
    }
    case Form::kSuppFunctionReq: PrintSuppFunctionReq(uint16_t(v)); return;
    case Form::kSupplReason: PrintSupplReason(uint16_t(v)); return;
    case Form::kMessageCount: PrintMessageCount(v); return;
    case Form::kBasicService: Append(ls::GetBasicServiceName(uint16_t(v))); return;
    // Gets the label as an argument because ReadFacilityFixed has held it back for this form.
    case Form::kCipValue: PrintCipValue(uint16_t(v), f.label); return;
    case Form::kCipMask: PrintCipMask(v, f.label); return;
    case Form::kBConfType: PrintBConfType(v); return;
    case Form::kBearerClasses: PrintBearerClassesSupported(v); return;
    case Form::kSupportedEvents: PrintSupportedEvents(v); return;
    case Form::kEchoOptions: PrintEchoCancellerOptions(uint16_t(v)); return;
    case Form::kEchoSupport: PrintEchoCancellerSupport(uint16_t(v)); return;
    default: return;
    }
}

void APICONVERT::PrintFacilityNumber(const Number& n, uint32_t v, uint16_t width) {
    char text[64];
    switch (n.kind) {
    case Num::kNone: break;
    case Num::kCid: PrintCid(2, v); break;
    case Num::kDecRight: PrintUnsigned(2, v, n.width, 1); break;
    case Num::kDecLeft: PrintUnsigned(2, v, n.width, 2); break;
    case Num::kHex: PrintHexValue(2, v, n.width); break;
    case Num::kOctets: {
        // Splits the value back into message order, lowest octet first; width limits the output,
        // so a 16-bit 0x1234 shows as 34 12.
        const uint8_t octets[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        PrintHexOctets(octets, width);
        break;
    }
    case Num::kInfoText: Append(GetInfoText(uint16_t(v), text)); break;
    }
    if (n.suffix) Append(n.suffix);
}

void APICONVERT::PrintFacilityNames(const Names& t, uint32_t v, uint16_t width) {
    for (uint8_t i = 0; i < t.count; ++i) {
        if (t.rows[i].value != v) continue;
        Append(t.rows[i].text);
        return;
    }
    // Reached just for values without a row. The number after the text is what lets a reader
    // identify them: compression mode 5 gives "unknown:" and the octets 05 00.
    if (t.other) Append(t.other);
    PrintFacilityNumber(t.otherNumber, v, width);
}
