#pragma once
// The printer of ATM end system addresses (the NSAP structure: DCC, ICD and
// E.164 formats) that every Q.931 element decoder owns; the DSS2 party-number
// decoder hands it the address octets of the NSAP numbering plan.
#include <cstdint>
#include <string_view>

#include "NsapPrinter.h"
#include "ProtocolOutputLine.h"

class NSAPAddress : public ProtocolOutputLine, public ls::NsapPrinter {
public:
    // Built on the owner's context; level, tag and indent come with each call.
    explicit NSAPAddress(ls::DecoderContext* context);

    // Prints `count` address octets (the AFI first) field by field at `out`,
    // which has `capacity` bytes left, with the caller's tag, level and
    // indent. A field whose octet lies outside the count is not shown. The
    // caller closes its own pending line first; this printer leaves none.
    void OutputNSAPAddress(const uint8_t* address, uint16_t count, char* out, uint32_t capacity, uint16_t protocolTag,
                           uint16_t detailLevel, uint8_t indent) override;

    // The ISO 3166 name of a country code given as three BCD digits (0x276 for
    // 276); "unknown" for any other code.
    static const char* NameDCCCountry(uint16_t code);
    // The ISO 6523 register's name of an ICD number (1 to 154); an empty text
    // for any other number.
    static const char* NameICDRegistry(uint16_t icd);

private:
    // Whether field lines are closed at this level (2, 3 and 255); at the
    // others the fields' values run on in the pending line.
    bool LinesClose() const;
    // The field lines composed as one text.
    struct FieldBlock;
    // Whether the field lines, with a name of this length, are composed as
    // one text: where lines close, without an indent, from an empty line.
    bool BlockFits(std::string_view name) const;
    // The octet at `index` as a field line, when the address holds it.
    void OctetField(const uint8_t* a, uint16_t count, uint16_t index, std::string_view label,
                    const char* after = nullptr);
    // `n` field lines from the octet `first` on, with the labels given.
    void NumberedFields(const uint8_t* a, uint16_t count, uint16_t first, uint16_t n, const std::string_view* labels);
    // The values of the octets first..end-1 (those the address holds), where
    // lines do not close: one after the other onto the pending line.
    void ValueRun(const uint8_t* a, uint16_t count, uint16_t first, uint16_t end);
    // The HO-DSP (`hoDsp` octets from `first`), the ESI (octets 13 to 18),
    // the SEL (19) and the octets after it; with a block, the field lines go
    // into it behind those it holds, and the block is written.
    void DomainPartAndSystem(const uint8_t* a, uint16_t count, uint16_t first, uint16_t hoDsp,
                             FieldBlock* block = nullptr);
    // Everything after the SEL, as octet lines.
    void Rest(const uint8_t* a, uint16_t count, uint16_t from);
};
