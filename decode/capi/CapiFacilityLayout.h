#pragma once
// The facility parameters of FACILITY_REQ, _CONF, _IND and _RESP as data. A
// layout is a row of fields; one walker (CapiFacility.cpp) reads every layout
// with the same rules:
//  - a fixed field (word, dword) prints its label and its value when its
//    octets are there; else its short form: the short-form label and the
//    octets left, which are then used up;
//  - a struct (one length octet; 0xFF is 255) is skipped when nothing is
//    left; its content goes to the field's decoder when it fits (an empty
//    one too), else the error label and the struct-length report end the
//    walk;
//  - a list is a struct whose content is a row of element structs;
//  - what a nested layout leaves is its tail.
// Which layout a nested struct or a branch takes is chosen by the key, the
// value of the field marked as the key (the function word, the configuration
// type) earlier in the walk.
#include <cstddef>
#include <cstdint>

namespace ls::facility {

using BitNamer = char* (*)(uint16_t bit, char* buffer);

enum class Kind : uint8_t {
    kWord,      // fixed, 2 octets
    kDword,     // fixed, 4 octets
    kStruct,    // a struct: its content to the field's decoder
    kList,      // a struct of element structs, each read as `element`
    kSubStruct, // the first struct of what is left, in the walker's form (0xFF: a 16-bit length)
    kBranch,    // the fields of the layout the key selects, on the same octets
    kRest,      // the label and every octet left, used up
    kPeek,      // the label and every octet left, kept; nothing when none are left
};

// A number appended after a label or a name.
enum class Num : uint8_t { kNone, kCid, kDecRight, kDecLeft, kHex, kOctets, kInfoText };
struct Number {
    Num kind = Num::kNone;
    uint8_t width = 0;            // decimal: the field width; hex: the digits
    const char* suffix = nullptr; // appended after the number
};
constexpr Number Cid() { return {Num::kCid}; }
constexpr Number DecRight(uint8_t w) { return {Num::kDecRight, w}; }
constexpr Number DecLeft(uint8_t w) { return {Num::kDecLeft, w}; }
constexpr Number Hex(uint8_t digits, const char* suffix = nullptr) { return {Num::kHex, digits, suffix}; }
constexpr Number Octets() { return {Num::kOctets}; } // the field's own octets
constexpr Number InfoText() { return {Num::kInfoText}; }

// A value table: the text of a row, or `other` followed by `otherNumber`.
struct NameRow {
    uint32_t value;
    const char* text;
};
struct Names {
    const NameRow* rows;
    uint8_t count;
    const char* other;
    Number otherNumber;
};
template <size_t N> constexpr Names NamesOf(const NameRow (&rows)[N], const char* other, Number otherNumber = {}) {
    return {rows, uint8_t(N), other, otherNumber};
}

// A mask: the value in halves (hex(4) " " hex(4)), the suffix, then a
// continuation line with the name of every set bit below `bits`; with
// `zeroText`, a value of 0 appends that text instead.
struct MaskForm {
    BitNamer namer;
    uint8_t bits;
    const char* suffix;
    const char* zeroText;
};

// How a fixed field's value prints, or what decodes a struct's content.
enum class Form : uint8_t {
    // fixed fields
    kNumber,          // `number`
    kNames,           // `names`
    kNumberThenName,  // `number`, then the text of a row of `names` (nothing without one)
    kMask,            // `mask`
    kSuppFunctionReq, // the supplementary-service function of a request
    kSupplReason,     // the supplementary-service reason
    kMessageCount,    // the number of messages of a message-waiting indication
    kBasicService,
    kCipValue, // prints its label itself
    kCipMask,  // prints its label itself
    kBConfType,
    kBearerClasses,   // prints its label itself
    kSupportedEvents, // the events a controller supports
    kEchoOptions,     // the echo canceller options of a request
    kEchoSupport,     // the echo canceller options of a confirmation
    // struct contents
    kLayout, // walked with the layout `select` chooses
    kFacilityPartyNumber,
    kPartyNumber, // handed on as the element `ieId`
    kSubaddress,  // handed on as the element `ieId`
    kBc,
    kLlc,
    kHlc,
    kAdditionalInfo,
    kBProtocol,
    kOctets,       // an octet list
    kCallIdentity, // an octet list, handed to DSS1 as the call identity
    kCharacters,   // each octet appended as a character
};

enum Flag : uint16_t {
    kKey = 1,                 // the value becomes the key (a short field: no key)
    kShortKeep = 2,           // short form: the short-form label only; the octets stay
    kShortEnd = 4,            // after the short form the walk's fields end
    kShortQuiet = 8,          // short form: nothing; the octets are dropped and the walk ends
    kLabelFirst = 16,         // struct: the label is printed before anything is tested
    kAbsentNote = 32,         // struct: "Not part of message !" when nothing is left
    kMinTwo = 64,             // struct: fewer than 2 octets left are dropped silently
    kErrorGoesOn = 128,       // struct: after a length error the walk goes on (with nothing left)
    kUnexpectedStructs = 256, // sub-struct: every further struct shown as unexpected
    kEmptyNotWalked = 512,    // struct: an empty content is not walked (by default it is)
};

struct Layout;
struct Selection;

struct Field {
    Kind kind;
    Form form = Form::kNumber;
    const char* label = nullptr;
    // Fixed fields: the short-form label. Structs and lists: the error label.
    const char* other = nullptr;
    uint16_t flags = 0;
    Number number{};
    const Names* names = nullptr;
    const MaskForm* mask = nullptr;
    const Selection* select = nullptr; // kLayout contents, branches
    const Field* element = nullptr;    // lists
    uint8_t ieId = 0;

    constexpr Field With(uint16_t f) const {
        Field x = *this;
        x.flags = uint16_t(x.flags | f);
        return x;
    }
    constexpr Field ShortLabel(const char* l) const {
        Field x = *this;
        x.other = l;
        return x;
    }
    constexpr Field NoShortLabel() const { return ShortLabel(nullptr); }
    constexpr Field ErrorLabel(const char* l) const { return ShortLabel(l); }
    constexpr Field NoErrorLabel() const { return ShortLabel(nullptr); }
};

enum class Tail : uint8_t {
    kNone,     // what is left is not shown
    kLabelled, // `tailLabel` and the octets left
    kAppended, // the octets left on the current line
};

struct Layout {
    const Field* fields;
    uint8_t count;
    Tail tail;
    const char* tailLabel;
};

struct Choice {
    uint32_t key;
    const Layout* layout;
};
// The layout of the first choice with the key, else `other` (may be null:
// nothing).
struct Selection {
    const Choice* choices;
    uint8_t count;
    const Layout* other;
};

// ---- builders

constexpr Field Fixed(Kind k, const char* label, Form f) {
    Field x{k, f, label, label};
    return x;
}
constexpr Field Word(const char* label, Form f) { return Fixed(Kind::kWord, label, f); }
constexpr Field Dword(const char* label, Form f) { return Fixed(Kind::kDword, label, f); }
constexpr Field Word(const char* label, Number n) {
    Field x = Word(label, Form::kNumber);
    x.number = n;
    return x;
}
constexpr Field Dword(const char* label, Number n) {
    Field x = Dword(label, Form::kNumber);
    x.number = n;
    return x;
}
constexpr Field Word(const char* label, const Names& t) {
    Field x = Word(label, Form::kNames);
    x.names = &t;
    return x;
}
constexpr Field Dword(const char* label, const Names& t) {
    Field x = Dword(label, Form::kNames);
    x.names = &t;
    return x;
}
constexpr Field Word(const char* label, Number n, const Names& t) {
    Field x = Word(label, Form::kNumberThenName);
    x.number = n;
    x.names = &t;
    return x;
}
constexpr Field Word(const char* label, const MaskForm& m) {
    Field x = Word(label, Form::kMask);
    x.mask = &m;
    return x;
}
constexpr Field Dword(const char* label, const MaskForm& m) {
    Field x = Dword(label, Form::kMask);
    x.mask = &m;
    return x;
}

constexpr Field Struct(const char* label, Form decoder, uint8_t ieId = 0) {
    Field x{Kind::kStruct, decoder, label, label};
    x.ieId = ieId;
    return x;
}
constexpr Field Struct(const char* label, const Selection& s) {
    Field x = Struct(label, Form::kLayout);
    x.select = &s;
    return x;
}
constexpr Field List(const char* label, const Field& element) {
    Field x{Kind::kList, Form::kLayout, label, label};
    x.element = &element;
    return x;
}
constexpr Field SubStruct(const char* label, const Selection& s) {
    Field x{Kind::kSubStruct, Form::kLayout, label, label};
    x.select = &s;
    return x;
}
constexpr Field Branch(const Selection& s) {
    Field x{Kind::kBranch, Form::kLayout};
    x.select = &s;
    return x;
}
constexpr Field Rest(const char* label) { return {Kind::kRest, Form::kOctets, label}; }
constexpr Field Peek(const char* label) { return {Kind::kPeek, Form::kOctets, label}; }

template <size_t N>
constexpr Layout Fields(const Field (&f)[N], Tail tail = Tail::kNone, const char* tailLabel = nullptr) {
    return {f, uint8_t(N), tail, tailLabel};
}
// A layout nested in a struct, with the usual tail.
template <size_t N> constexpr Layout Nested(const Field (&f)[N]) {
    return Fields(f, Tail::kLabelled, "    unexpected");
}
// A parameter layout of a request or indication, with the common tail.
template <size_t N> constexpr Layout WithCommonTail(const Field (&f)[N]) {
    return Fields(f, Tail::kLabelled, "  unexpected");
}

template <size_t N> constexpr Selection Select(const Choice (&c)[N], const Layout* other) {
    return {c, uint8_t(N), other};
}
constexpr Selection Only(const Layout& l) { return {nullptr, 0, &l}; }

// Layouts without fields: the content under "    unexpected", or appended.
constexpr Layout kUnexpectedOnly = {nullptr, 0, Tail::kLabelled, "    unexpected"};
constexpr Layout kAppendedOnly = {nullptr, 0, Tail::kAppended, nullptr};

// ---- the layouts of each selector, by direction; null: not decoded

struct Branches {
    const Layout* request;
    const Layout* confirmation;
    const Layout* indication;
    const Layout* response;
};

extern const Branches kHandset, kDtmf, kV42bis, kSupplementary, kPowerManagement, kLineInterconnect, kBroadband,
    kBroadbandOld, kControllerEvents, kEchoCanceller;
// The echo canceller layouts that stand in for selector 6 without the
// broadband extension: requests and confirmations only.
extern const Branches kEchoCancellerForBroadband;

} // namespace ls::facility
