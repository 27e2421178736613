#pragma once
// The bases of every decoder of the PPP family: the builder with the output
// forms the family shares (name pairs, octet lines, value lines, headings),
// the field printers, the control-protocol packet entry and the option walk.
#include <cstddef>
#include <cstdint>

#include "ProtocolOutputLine.h"
#include "SortedTable.h"

namespace ppp {

// A short value text composed without printf: literal pieces, decimals and
// upper-case hexadecimals, cut at its buffer.
class Text {
public:
    Text() { b_[0] = 0; }
    Text& s(const char* t) {
        while (t && *t && n_ + 1 < sizeof b_) b_[n_++] = *t++;
        b_[n_] = 0;
        return *this;
    }
    Text& c(char ch) {
        if (n_ + 1 < sizeof b_) b_[n_++] = ch;
        b_[n_] = 0;
        return *this;
    }
    // The value in decimal, zero-padded to `width` digits.
    Text& d(uint32_t v, unsigned width = 1);
    // The value in upper-case hexadecimal, zero-padded to `digits` digits.
    Text& x(uint32_t v, unsigned digits) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        if (digits > 8) digits = 8;
        while (digits < 8 && (v >> (4 * digits)) != 0) ++digits;
        if (n_ + digits >= sizeof b_) return *this;
        for (unsigned i = digits; i-- > 0;) b_[n_++] = kHex[(v >> (4 * i)) & 15];
        b_[n_] = 0;
        return *this;
    }
    const char* str() const { return b_; }
    operator const char*() const { return b_; }

private:
    char b_[200];
    size_t n_ = 0;
};

// A code, option or type with its two texts: the short one for the summary
// line, the long one for the detail lines.
struct NameRow {
    uint16_t key;
    const char* shortText;
    const char* longText;
};

struct KeyOf {
    constexpr uint16_t operator()(const NameRow& r) const { return r.key; }
};
inline constexpr KeyOf kKeyOf{};

// The row of a table sorted by key, or null.
template <size_t N> const NameRow* FindName(const NameRow (&rows)[N], uint16_t key) {
    return ls::FindSorted(rows, kKeyOf, key);
}

// The codes 1 to 7 of the Configure-style control protocols.
inline constexpr NameRow kConfigureCodes[] = {
    {1, " Conf-Req", "Configure-Request"}, {2, " Conf-Ack", "Configure-Ack"},     {3, " Conf-Nak", "Configure-Nak"},
    {4, " Conf-Rej", "Configure-Reject"},  {5, " Term-Req", "Terminate-Request"}, {6, " Term-Ack", "Terminate-Ack"},
    {7, " Code-Rej", "Code-Reject"},
};

// The row of a Configure-style code, or of one of a protocol's own codes.
template <size_t N> const NameRow* FindConfigureCode(const NameRow (&own)[N], uint16_t code) {
    const NameRow* r = FindName(kConfigureCodes, code);
    return r ? r : FindName(own, code);
}

} // namespace ppp

// Base of every PPP-family decoder: the builder, the Length of the last
// control-protocol header and the Code of the packet being decoded. Every
// decoder's level is the option word PPPLevel, read again at every entry.
class PPPDecoderBase : public ProtocolOutputLine {
public:
    PPPDecoderBase(ls::DecoderContext* context, uint16_t tag);

    // The Length field of the last control-protocol header decoded here.
    uint32_t lastLength = 0;
    // The Code octet of the packet being decoded.
    uint16_t currentCode = 0;

    // The names of PPP protocol numbers: a known number adds its short text as
    // a summary field and its long text as a closing detail field; any other
    // is named by its range.
    void NameProtocolPPP(uint16_t protocol);
    // The name of an Ethertype (never null).
    static const char* NameEthertype(uint16_t value);

    // Field printers; n is the number of octets present from p on.
    void OutputIPv4Address(const uint8_t* p, uint16_t n, const char* label);
    void OutputValue24(const uint8_t* p, uint16_t n, const char* label);
    // The Length field of a control-protocol header: `length` points at its
    // first octet, n counts the octets present from there, `packetLength` the
    // octets of the packet from its Code octet. Returns the octets shown (1 or 2).
    uint16_t OutputPacketLength(const uint8_t* length, uint16_t n, uint16_t packetLength);
    // A 32-bit magic number, its label indented by `indent` + 9 at level 3;
    // octets after the fourth are the caller's.
    void OutputMagicNumber(const uint8_t* p, uint16_t n, uint16_t indent);
    void OutputLinkDiscriminator(const uint8_t* p, uint16_t n);

protected:
    // One entry of a decoder: level, output and the per-packet fields are
    // set, the pending line is kept (it holds the text of the decoder that
    // handed on); the output is put back when the entry is left, since an
    // entry may run inside another of the same object.
    struct Entry {
        PPPDecoderBase& d;
        char* out;
        uint32_t capacity;
        Entry(PPPDecoderBase& decoder, char* text, uint32_t room);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };

    // Whether the level is the summary; Summary(text) writes a summary token.
    bool Summary() const { return detailLevel == 1; }
    using ProtocolOutputLine::Summary;
    bool AboveSummary() const { return detailLevel > 1; }

    // The output forms, inlined at their calls so that the literals' lengths
    // are known there.
    LS_BUILDER_INLINE void NamePair(const char* shortText, const char* longText) {
        Summary(shortText);
        DetailClose(longText);
    }
    void NamePair(const ppp::NameRow& r) { NamePair(r.shortText, r.longText); }
    // The name pair of `key` from a sorted table; false (nothing added) when
    // the table has no row for it.
    template <size_t N> bool NameFrom(const ppp::NameRow (&rows)[N], uint16_t key) {
        const ppp::NameRow* r = ppp::FindName(rows, key);
        if (r) NamePair(*r);
        return r != nullptr;
    }
    // The bit picture of bits hi..lo, the label and a text, the line closed.
    LS_BUILDER_INLINE void BitLine(uint8_t octet, uint16_t hi, uint16_t lo, const char* label, const char* text) {
        AddBitRange(octet, hi, lo, 0, label);
        DetailClose(text);
    }
    LS_BUILDER_INLINE void Heading(const char* text) {
        PadDetail(9);
        DetailClose(text);
    }
    // Bit picture and label, the value (null: none), the line closed.
    LS_BUILDER_INLINE void OctetLine(uint8_t octet, const char* label, const char* value) {
        AddOctetBits(octet, 0, label);
        LineAppend(value);
        CloseLine();
    }
    // The picture of bits hi..lo, the label and `value` as "%d" above summary
    // level, the line closed.
    LS_BUILDER_INLINE void BitRangeValue(uint8_t octet, uint16_t hi, uint16_t lo, const char* label, unsigned value) {
        AddBitRange(octet, hi, lo, 0, label);
        if (AboveSummary()) LineAppendDecimal(value, 1);
        CloseLine();
    }
    // An octet line whose value is the octet as "%d" above summary level: the
    // form of the first octet of a two-octet field cut short.
    void HighOctetLine(uint8_t octet, const char* label);
    LS_BUILDER_INLINE void ValueLine(const char* label, const char* value) {
        PadDetail(9);
        Detail(label);
        LineAppend(value);
        CloseLine();
    }
    void OctetLines(const uint8_t* p, size_t n) {
        if (n) AddOctetLines(p, uint16_t(n));
    }
    // Closed octet lines "<label> 1st octet", "... 2nd octet", ... for the n
    // octets present (n below 8).
    void NumberedOctetLines(const uint8_t* p, uint16_t n, const char* label, const char* suffix = " octet");

    // Moves the pending line to `to`, which appends behind it; this one's
    // becomes empty. Decoders hand the line on with every call into a member
    // and take it back afterwards, so the summary texts of one frame stay in
    // one line, in the order they are produced.
    void PassLine(PPPDecoderBase& to);
    // Calls `entry(member, end, room)` with the pending line handed to the
    // member and taken back afterwards.
    template <typename Member, typename F> void HandOn(Member* member, F&& entry) {
        PassLine(*member);
        char* end = OutEnd();
        entry(*member, end, end ? outCapacity - uint32_t(end - out) : 0);
        member->PassLine(*this);
    }

    // A value without a name: above summary level the detail text, the value
    // as "%03d" (and "  HEX: %02XH" with `hex`), the line closed; at summary
    // level the summary text and the value.
    void UnknownValue(uint8_t value, const char* detail, bool hex, const char* summary);

    // A protocol field of one octet (odd) or two: its labels, the number read
    // into `protocol`. Returns the field's length, or 0 when the data end
    // after the first of two octets (that octet then shown).
    struct Field {
        const char* oneOctet;
        const char* high;
        const char* twoOctets;
    };
    uint16_t ProtocolNumberField(const uint8_t* p, uint16_t n, const Field& labels, uint16_t& protocol);

    // Hands an information field by protocol number to the PPP entries the
    // decoder context holds, as an entry of their own at the end of the
    // output; without those, octet lines. (A member whose owner the context
    // leads to goes to the owner instead: see ppp::OwnerLink.)
    void ReenterDispatch(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len);
    // Takes the pending line of `from`, which becomes empty.
    void TakeLine(PPPDecoderBase& from) { from.PassLine(*this); }

public:
    // How a control protocol prints an unknown Code and its Identifier.
    struct Formats {
        const char* unknownSummary; // followed by the code as "%03d"
        bool unknownHex;            // the detail text adds "  HEX: %02XH"
        bool paddedIdentifier;      // "  Identifier:" " %03d " rather than "  Identifier: " "%03d"
    };

protected:
    static constexpr Formats kLcpFormats{"Unk. Code: ", true, true};
    static constexpr Formats kPlainFormats{"Unk. Code: ", false, false};

    // Steps 2 to 7 of every control-protocol packet: Code (named from
    // `codes`, stored in currentCode), Identifier and Length. Returns the
    // body's offset (4), or 0 when nothing follows the header.
    template <size_t N>
    uint16_t PacketHeader(const uint8_t* p, uint16_t len, const ppp::NameRow (&codes)[N], const Formats& f) {
        return NamedPacketHeader(p, len, ppp::FindName(codes, p && len ? p[0] : 0), f);
    }
    // The same for a Configure-style protocol with codes of its own.
    template <size_t N>
    uint16_t ConfigurePacketHeader(const uint8_t* p, uint16_t len, const ppp::NameRow (&own)[N], const Formats& f) {
        return NamedPacketHeader(p, len, ppp::FindConfigureCode(own, p && len ? p[0] : 0), f);
    }
    // The same with the Code's row found (null for an unknown code).
    uint16_t NamedPacketHeader(const uint8_t* p, uint16_t len, const ppp::NameRow* code, const Formats& f);
    // How a decoder's option walk names a type.
    struct OptionNames {
        const char* label; // "   Configuration Option: "
        bool unknownHex;   // the unknown detail text adds "  HEX: %02XH"
    };
    static constexpr OptionNames kLcpOptions{"   Configuration Option: ", true};
    static constexpr OptionNames kPlainOptions{"   Configuration Option: ", false};
    // The option walk: type, its name (`name` returns false for an unknown
    // type, which gets the unknown texts), length, then `value(type, p, v)`.
    template <typename Name, typename Value>
    void WalkOptions(const uint8_t* p, uint16_t n, const OptionNames& names, Name&& name, Value&& value) {
        while (n > 0) {
            const uint8_t type = p[0];
            AddOctetBits(type, 0, names.label);
            if (!name(type)) UnknownOption(type, names);
            if (n == 1) return;
            const uint8_t length = p[1];
            OctetLine(length, "   Length: ", AboveSummary() ? ppp::Text().d(length, 3).str() : "");
            n = uint16_t(n - 2);
            p += 2;
            if (n == 0) return;
            const uint16_t v = length < 2 ? 0 : uint16_t(length - 2);
            if (v == 0) continue;
            if (v > n) {
                AddOctetLines(p, n);
                return;
            }
            value(type, p, v);
            n = uint16_t(n - v);
            p += v;
        }
    }
    void UnknownOption(uint8_t type, const OptionNames& names);
};

// Base of the control protocols that carry configuration options.
class NCPDecoderBase : public PPPDecoderBase {
public:
    using PPPDecoderBase::PPPDecoderBase;

    // The configuration options of a Configure packet; the base shows nothing.
    virtual void DecodeOption(const uint8_t* options, uint16_t n) {}
    virtual void OutputRejectedPacket(const uint8_t* data, uint16_t n);
    // After the two operations, so that they keep the first two slots.
    virtual ~NCPDecoderBase() = default;
    void OutputPacketData(const uint8_t* data, uint16_t n);

protected:
    // The common bodies of the Configure-style codes 1 to 7; false for any
    // other code.
    bool ConfigureBody(uint8_t code, const uint8_t* body, uint16_t n);
};

// Base of the transport decoders (TCP, UDP).
class TransportDecoderBase : public PPPDecoderBase {
public:
    using PPPDecoderBase::PPPDecoderBase;

protected:
    // The two port fields; the port the side names gets its service name.
    // Returns false when the data end inside them.
    bool OutputPorts(const uint8_t* p, uint16_t len, uint8_t teSide, bool tcp);
};
