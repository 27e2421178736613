// Arguments of the supplementary services that the invoke decoder knows:
// call diversion (activation, deactivation, interrogation results) and advice
// of charge, with the readers of the elements inside them (procedures, basic
// services, addresses, party numbers, currencies, amounts, multipliers,
// billing identifiers).
//
// Besides the walk's count the readers keep the count of the sequence that
// holds the element (and inside amounts and party numbers the element's own
// count); every octet consumed is taken off each, so the counts stay in step
// with the position.
#include "ASN1.h"
#include "Asn1Tags.h"
#include "NameTables.h"

namespace {

// Takes n octets off a count (never below 0).
inline void Take(uint16_t& count, uint16_t n) { count = n < count ? uint16_t(count - n) : 0; }

inline uint16_t Min(uint16_t a, uint16_t b) { return a < b ? a : b; }

// Unlisted values get a text of their own rather than null, because NamedValue hands the result
// straight to DetailClose.
const char* TypeOfChargingName(uint8_t v) {
    switch (v) {
    case 0: return "      subTotal";
    case 1: return "      total";
    default: return "      unknown";
    }
}

// One table serves both billing identifiers; `aocE` sets how much of it is valid. Value 3 gives
// callForwardingUnconditional with `aocE` set and "unknown" without it, where only 0 to 2 are
// accepted. New names must keep the position that equals their value.
const char* BillingName(uint8_t v, bool aocE) {
    static constexpr const char* kNames[8] = {"      normalCharging",     "      reverseCharging",
                                              "      creditCardCharging", "      callForwardingUnconditional",
                                              "      callForwardingBusy", "      callForwardingNoReply",
                                              "      callDeflection",     "      callTransfer"};
    return v < (aocE ? 8 : 3) ? kNames[v] : "      unknown";
}
// These two wrappers fix the flag so that the function fits the one-argument name pointer that
// NamedValue takes.
const char* AocdBillingName(uint8_t v) { return BillingName(v, false); }
const char* AoceBillingName(uint8_t v) { return BillingName(v, true); }

const char* MultiplierName(uint8_t v) {
    static constexpr const char* kNames[7] = {"      oneThousandth", "      oneHundreth", "      oneTenth", "      one",
                                              "      ten",           "      hundred",     "      thousand"};
    return v < 7 ? kNames[v] : "      unknown";
}

// Null for an unnamed value is part of the contract here: DiversionValue tests for it and shows
// the number instead.
const char* ProcedureName(uint8_t v) {
    switch (v) {
    case 0: return "      cfu (Call Forwarding Unconditional)";
    case 1: return "      cfb (Call Forwarding Busy)";
    case 2: return "      cfnr (Call Forwarding No reply)";
    default: return nullptr;
    }
}

// Tags 2, 6 and 7 and those above 8 have no name; PartyNumber tests for the null and writes
// "unknown".
const char* PartyNumberKind(uint8_t tag) {
    switch (tag) {
    case 0: return "unknownPartyNumber";
    case 1: return "publicPartyNumber";
    case 3: return "dataPartyNumber";
    case 4: return "telexPartyNumber";
    case 5: return "privatePartyNumber";
    case 8: return "nationalStandardPartyNumber";
    default: return nullptr;
    }
}

// The kinds whose primitive contents are plain digits. Kinds 1 and 5 are left out because they are
// read as a type of number followed by digits.
bool HasNumberDigits(uint8_t tag) { return tag == 0 || tag == 3 || tag == 4 || tag == 8; }

// `token` goes to Summary and `name` to the detail line. A null `name` marks a value without a
// meaning, so test it before using either.
struct TypeOfNumber {
    const char* token;
    const char* name;
};
// Indexed by the enumerated value itself. The empty entry at 5 has to stay, otherwise
// abbreviatedNumber would move away from its value 6.
constexpr TypeOfNumber kPublicTypes[7] = {{" unknown", "unknown"},           {" intNum ", "internationalNumber"},
                                          {" natNum ", "nationalNumber"},    {" netSpec", "networkSpecificNumber"},
                                          {" subsNum ", "subscriberNumber"}, {nullptr, nullptr},
                                          {" abbrNum ", "abbreviatedNumber"}};
constexpr TypeOfNumber kPrivateTypes[7] = {
    {" unknown", "unknown"},           {" lev2Reg", "level2RegionalNumber"}, {" lev1Reg", "level1RegionalNumber"},
    {" pTNSpec", "pTNSpecificNumber"}, {" locNum ", "localNumber"},          {nullptr, nullptr},
    {" abbrNum ", "abbreviatedNumber"}};

using namespace asn1::universal;

} // namespace

// The operation octet is read here but not taken off `remaining`, so on entry the count must cover
// just the octets behind it. If that is nothing, the name alone is shown, as for an operation sent
// without an argument.
void ASN1::OperationArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    ++pos;
    const uint8_t op = data[pos];
    OperationValueName(op);
    if (remaining == 0) return;
    // Activation and interrogation (7 and 9) share one element order, and 8, 10 and 11 share the
    // shorter one without a forwarding address. The charging operations without a reader of their
    // own (30, 31, 32 and 35) get the generic element walk.
    switch (op) {
    case 7:
    case 9: ActivationDiversionArgument(data, pos, remaining); break;
    case 8:
    case 10:
    case 11: DeactivationDiversionArgument(data, pos, remaining); break;
    case 33: AOCDCurrencyArgument(data, pos, remaining); break;
    case 34: AOCDChargingUnitArgument(data, pos, remaining); break;
    case 36: AOCEChargingUnitArgument(data, pos, remaining); break;
    case 30:
    case 31:
    case 32:
    case 35: ASN1Elements(data, pos, remaining); break;
    default: break; // the invoke decoder walks the rest
    }
}

void ASN1::ActivationDiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    DiversionArgument(data, pos, remaining, DiversionKind::Activation);
}

void ASN1::DeactivationDiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    DiversionArgument(data, pos, remaining, DiversionKind::Deactivation);
}

void ASN1::InterrogationResultEntry(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    DiversionArgument(data, pos, remaining, DiversionKind::Interrogation);
}

// `enc` counts the octets left in the argument sequence, and each reader lowers it together with
// `remaining`. The elements carry no field names, so their position decides how they are labelled;
// the order of the calls in each case is the order expected in the data. Octets left over stay on
// `remaining` for the caller.
void ASN1::DiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, DiversionKind kind) {
    uint16_t enc = 0;
    if (!OpenArgument(data, pos, remaining, "      ARGUMENT SEQUENCE", enc)) return;
    // The sequence claims more than the walk holds, for example 40 octets with 25 left. Its length
    // cannot guide the readers then, so the octets present are walked generically, bounded by
    // `remaining`.
    if (enc > remaining) {
        ASN1Elements(data, pos, remaining);
        return;
    }
    // Both counts matter: `enc` can end while octets of a later element follow, and a reader can
    // use up the walk while `enc` is still above 0.
    auto left = [&] { return enc != 0 && remaining != 0; };
    switch (kind) {
    case DiversionKind::Activation:
        DiversionProcedure(data, pos, remaining, enc);
        if (left()) DiversionBasicService(data, pos, remaining, enc);
        if (left()) ForwardedToAddress(data, pos, remaining, enc, "      forwardedToAddress");
        if (left()) PartyNumber(data, pos, remaining, enc, "servedUserNr Tag: ");
        break;
    case DiversionKind::Deactivation:
        DiversionProcedure(data, pos, remaining, enc);
        if (left()) DiversionBasicService(data, pos, remaining, enc);
        if (left()) PartyNumber(data, pos, remaining, enc, "servedUserNr Tag: ");
        break;
    case DiversionKind::Interrogation:
        // In this form the served user's number comes first and the procedure follows the basic
        // service, the reverse of the activation order.
        PartyNumber(data, pos, remaining, enc, "servedUserNr Tag: ");
        if (left()) DiversionBasicService(data, pos, remaining, enc);
        if (left()) DiversionProcedure(data, pos, remaining, enc);
        if (left()) ForwardedToAddress(data, pos, remaining, enc, "      forwardedToAddress");
        break;
    }
}

void ASN1::AOCDCurrencyArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    uint16_t enc = 0;
    if (!OpenArgument(data, pos, remaining, "      aOCDCurrencyInfo", enc)) return;
    if (enc > remaining) {
        StepOctets(data, pos, remaining, remaining);
        return;
    }
    // No check is needed between the three calls, since each reader returns at once when either
    // count is 0.
    RecordedCurrency(data, pos, remaining, enc);
    TypeOfChargingInfo(data, pos, remaining, enc);
    AOCDBillingId(data, pos, remaining, enc);
}

void ASN1::AOCDChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    ChargingUnitArgument(data, pos, remaining, "      aOCDChargingUnitInfo");
}

void ASN1::AOCEChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    ChargingUnitArgument(data, pos, remaining, "      aOCEChargingUnitInfo");
}

void ASN1::ChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* lineText) {
    uint16_t length = 0;
    if (!OpenArgument(data, pos, remaining, lineText, length)) return;
    // The length only decides between walking and listing. The walk runs to the end of
    // `remaining`, not just over `length` octets.
    if (length <= remaining) ASN1Elements(data, pos, remaining);
    else StepOctets(data, pos, remaining, remaining);
}

// `length` is set only when true is returned, and it is the value as coded: it may be larger than
// `remaining`, so every caller compares the two before relying on it.
bool ASN1::OpenArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* lineText,
                        uint16_t& length) {
    if (remaining == 0) return false;
    Head h;
    // The result can be ignored because no further count is passed, and running out of a further
    // count is what makes HeadTag return false.
    HeadTag(data, pos, remaining, "", h);
    if (!(h.constructed && h.tag == kSequence)) {
        // Not the argument sequence: the rest as it stands.
        StepOctets(data, pos, remaining, remaining);
        return false;
    }
    PadDetail(9);
    DetailClose(lineText);
    if (!HeadLength(data, pos, remaining, h) || remaining == 0) return false;
    length = h.length;
    return true;
}

// `own` is null for an element directly inside the sequence, and points to the parent's count for
// one inside an amount. The header is taken off all the counts given as it is read; the value is
// taken off `remaining` first and off the others at the end.
void ASN1::NamedValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t* own,
                      const char* label, const char* (*name)(uint8_t)) {
    if (enclosing == 0 || remaining == 0) return;
    Head h;
    if (!HeadTag(data, pos, remaining, label, h, &enclosing, own) || remaining == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing, own) || remaining == 0) return;
    // The counts have to nest: the value inside `own` and `enclosing`, and `enclosing` inside the
    // walk. If they do not, the value stays unread and still counted, so the caller can show those
    // octets in another way. DiversionValue cuts the length in this case instead.
    if (remaining < enclosing || enclosing < h.length || (own && *own < h.length)) return;
    if (h.length == 1 && name) {
        ++pos;
        const uint8_t v = data[pos];
        AddOctetBits(v, 0, "");
        DetailClose(name(v));
        --remaining;
    } else {
        StepOctets(data, pos, remaining, h.length);
    }
    Take(enclosing, h.length);
    if (own) Take(*own, h.length);
}

void ASN1::TypeOfChargingInfo(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    NamedValue(data, pos, remaining, enclosing, nullptr, "TypeOfChargingInfo: ", TypeOfChargingName);
}

void ASN1::AOCDBillingId(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    NamedValue(data, pos, remaining, enclosing, nullptr, "aOCDBillingId: ", AocdBillingName);
}

void ASN1::AOCEBillingId(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    NamedValue(data, pos, remaining, enclosing, nullptr, "aOCEBillingId: ", AoceBillingName);
}

void ASN1::Currency(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    NamedValue(data, pos, remaining, enclosing, nullptr, "Currency: ", nullptr);
}

void ASN1::CurrencyAmount(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own) {
    NamedValue(data, pos, remaining, enclosing, &own, "CurrencyAmount: ", nullptr);
}

void ASN1::Multiplier(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own) {
    NamedValue(data, pos, remaining, enclosing, &own, "Multiplier: ", MultiplierName);
}

void ASN1::RecordedCurrency(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    if (enclosing == 0 || remaining == 0) return;
    Head h;
    if (!HeadTag(data, pos, remaining, "RecordedCurrency: ", h, &enclosing) || remaining == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
    // `inner` becomes the enclosing count for the elements inside, cut so that it never exceeds
    // `remaining`; NamedValue and Amount give up on a larger one. With 20 octets left in the
    // sequence and a length of 11, `inner` is 11 and `enclosing` drops to 9 at once, before the
    // contents are read.
    uint16_t inner = Min(Min(h.length, enclosing), remaining);
    Take(enclosing, inner);
    Currency(data, pos, remaining, inner);
    Amount(data, pos, remaining, inner);
    // Walking whatever the two readers left brings `pos` to the end of this element, so the next
    // reader starts on an identifier octet.
    WalkPart(data, pos, remaining, inner);
}

void ASN1::Amount(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    if (enclosing == 0 || remaining == 0) return;
    Head h;
    if (!HeadTag(data, pos, remaining, "Amount: ", h, &enclosing) || remaining == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
    if (remaining < enclosing || enclosing < h.length) return;
    // `own` and `enclosing` are lowered side by side by the two readers. A length of 6 holding a
    // 3-octet amount and a 3-octet multiplier, headers included, brings `own` to 0.
    uint16_t own = h.length;
    CurrencyAmount(data, pos, remaining, enclosing, own);
    Multiplier(data, pos, remaining, enclosing, own);
    // Octets behind the multiplier end the structured reading: all that is left of the enclosing
    // sequence is listed and its count cleared, so RecordedCurrency has nothing more to walk.
    if (own && enclosing) {
        const uint16_t n = Min(enclosing, remaining);
        StepOctets(data, pos, remaining, n);
        enclosing = 0;
    }
}

void ASN1::DiversionValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                          const char* lineText, bool basicService) {
    if (enclosing == 0 || remaining == 0) return;
    Head h;
    const bool ok = HeadTag(data, pos, remaining, "", h, &enclosing);
    // Done before `ok` is tested, so that an element cut off right after its tag still gets its
    // line. The title is left out for any other type, because the element is then not the expected
    // enumerated value.
    if (h.classCode == asn1::kUniversal && h.tag == kEnumerated) {
        PadDetail(9);
        DetailClose(lineText);
    }
    if (!ok || remaining == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
    // The length is cut to what both counts hold, so a truncated element shows the octets that
    // exist. The test below needs `n` as well as the coded length: with length 1 but `enclosing`
    // at 0, `n` is 0 and no octet may be read.
    const uint16_t n = Min(Min(h.length, enclosing), remaining);
    if (h.length == 1 && n == 1) {
        ++pos;
        const uint8_t v = data[pos];
        AddOctetBits(v, 0, "");
        if (basicService) {
            PadDetail(6);
            DetailClose(ls::GetBasicServiceName(v));
        } else if (const char* name = ProcedureName(v)) {
            DetailClose(name);
        } else {
            // A procedure without a name, such as value 3, is shown as a number in hexadecimal and
            // decimal.
            AddValueText("", v, 0xFF, ValueNumbers::kHexAndDecimal);
        }
        --remaining;
    } else {
        StepOctets(data, pos, remaining, n);
    }
    Take(enclosing, n);
}

void ASN1::DiversionProcedure(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    DiversionValue(data, pos, remaining, enclosing, "      Procedure", false);
}

void ASN1::DiversionBasicService(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing) {
    DiversionValue(data, pos, remaining, enclosing, "      BasicService", true);
}

void ASN1::ForwardedToAddress(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                              const char* label) {
    if (enclosing == 0 || remaining == 0) return;
    Head h;
    if (!HeadTag(data, pos, remaining, "", h, &enclosing) || remaining == 0) return;
    // A primitive element cannot hold an address. Listing to the end of the walk sets `remaining`
    // to 0, which also stops the caller's later readers although `enclosing` is not lowered.
    if (!h.constructed) {
        StepOctets(data, pos, remaining, remaining);
        return;
    }
    if (h.tag == kSequence) {
        PadDetail(9);
        DetailClose(label);
    }
    if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
    uint16_t part = Min(Min(h.length, enclosing), remaining);
    const uint16_t before = remaining;
    if (h.tag == kSequence) {
        // An address: the party number, then a subaddress if any.
        PartyNumber(data, pos, remaining, part, "");
        // PartyNumber lowers `part`, not `enclosing`, so the octets it consumed are measured on
        // `remaining` and taken off here. With `enclosing` 12, a length of 10 and a party number
        // of 8, `enclosing` becomes 4 and `part` 2; the next step takes those 2 off as well and
        // walks them as the subaddress.
        Take(enclosing, uint16_t(before - remaining));
    }
    Take(enclosing, part);
    WalkPart(data, pos, remaining, part);
}

void ASN1::PartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                       const char* label) {
    if (enclosing == 0 || remaining == 0) return;
    // Looks at the identifier without moving `pos`, because the plain branch needs HeadTag to read
    // the same octet again. The cast makes the index wrap in 16 bits just as advancing `pos`
    // would.
    const uint8_t o = data[uint16_t(pos + 1)];
    Head h;
    // The top two bits give the class, and binary 10 is context-specific. 0xA1 is therefore
    // constructed kind 1, a public number, while 0x12, a universal NumericString, goes through the
    // plain branch.
    if ((o & 0xC0) != 0x80) {
        // Not a party number of its own kind: a plain element.
        if (!HeadTag(data, pos, remaining, "", h, &enclosing) || remaining == 0) return;
        if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
        const uint16_t n = Min(h.length, enclosing);
        // `n` is not cut to `remaining` here, so `enclosing` is lowered by what the walk's count
        // really lost rather than by `n`.
        const uint16_t before = remaining;
        if (h.constructed) WalkPart(data, pos, remaining, n);
        else StepValue(data, pos, remaining, n, h.classCode, h.tag, "");
        Take(enclosing, uint16_t(before - remaining));
        return;
    }
    // A context-specific tag names the kind of number; the identifier alone
    // holds it.
    ++pos;
    // HeadTag is not used for this octet since the tag number is to be shown as a kind of number.
    // Its bookkeeping is therefore done by hand below: one octet off `remaining` and one off
    // `enclosing`.
    h.classCode = ASN1Identifier(o, h.constructed);
    const uint8_t kind = o & 0x1F;
    AddBitRange(o, 5, 1, 0, "      ");
    if (label && label[0]) LineAppend(label);
    else Detail("PartyNumberTag: ");
    if (const char* name = PartyNumberKind(kind)) DetailClose(name);
    else {
        PadDetail(9);
        DetailClose("      unknown");
    }
    --remaining;
    Take(enclosing, 1);
    if (remaining == 0 || enclosing == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing) || remaining == 0) return;
    const uint16_t n = Min(Min(h.length, enclosing), remaining);
    const uint16_t before = remaining;
    if (!h.constructed) {
        // The context-specific tag replaces the universal one, so the type of the digits cannot be
        // read from the data; class 0 with the NumericString tag is passed to have them shown as
        // digits. Other kinds keep class 2 and their own tag.
        if (HasNumberDigits(kind)) StepValue(data, pos, remaining, n, 0, kNumericString, "NumberDigits: ");
        else StepValue(data, pos, remaining, n, 2, kind, "");
        Take(enclosing, uint16_t(before - remaining));
        return;
    }
    // Example: A1 0B 0A 01 02 12 06 and six digits. `own` starts at 11, the type of number takes
    // 3, the digits' header 2 and the digits 6, which leaves 0. Constructed kinds other than 1 and
    // 5 have no reader, so all `n` octets go to the walk below.
    uint16_t own = n;
    if (kind == 1) PublicPartyNumber(data, pos, remaining, enclosing, own);
    else if (kind == 5) PrivatePartyNumber(data, pos, remaining, enclosing, own);
    const uint16_t rest = Min(own, enclosing);
    Take(enclosing, rest);
    WalkPart(data, pos, remaining, rest);
}

void ASN1::PublicPartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                             uint16_t& own) {
    TypedPartyNumber(data, pos, remaining, enclosing, own, true);
}

void ASN1::PrivatePartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                              uint16_t& own) {
    TypedPartyNumber(data, pos, remaining, enclosing, own, false);
}

void ASN1::TypedPartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own,
                            bool isPublic) {
    if (own == 0 || enclosing == 0 || remaining == 0) return;
    // Lists n octets (cut to every count) and takes them off each.
    auto listed = [&](uint16_t n) {
        // Cut to `own` and `enclosing` here, while StepOctets cuts to the walk's count; a length
        // field that claims too much cannot run into the next element.
        n = Min(Min(n, own), enclosing);
        StepOctets(data, pos, remaining, n);
        Take(enclosing, n);
        Take(own, n);
    };
    Head h;
    const bool ok = HeadTag(data, pos, remaining, "", h, &enclosing, &own);
    // Only a universal ENUMERATED is read as a type of number. Anything else is listed, and what
    // follows it in the number is walked as plain elements at the end.
    const bool typeOfNumber = h.classCode == asn1::kUniversal && h.tag == kEnumerated;
    if (typeOfNumber) {
        PadDetail(9);
        DetailClose(isPublic ? "      publicTypeOfNumber" : "      privateTypeOfNumber");
    }
    if (!ok || remaining == 0) return;
    if (!HeadLength(data, pos, remaining, h, &enclosing, &own) || remaining == 0) return;
    if (!typeOfNumber) {
        listed(h.length);
    } else {
        ++pos;
        const uint8_t v = data[pos];
        AddOctetBits(v, 0, "      ");
        const TypeOfNumber* types = isPublic ? kPublicTypes : kPrivateTypes;
        // Value 5 lies inside the table but has no name, so it is shown as a number like the
        // values from 7 up, and nothing goes to Summary for it.
        if (v < 7 && types[v].name) {
            Summary(types[v].token);
            DetailClose(types[v].name);
        } else {
            LineAppendF(": %5d", v);
            AppendLine(line);
        }
        --remaining;
        Take(enclosing, 1);
        Take(own, 1);
        // Each count is tested because the digits' header needs an octet that all three still
        // cover; a number may end after its type.
        if (remaining == 0 || enclosing == 0 || own == 0) return;
        // A type of number longer than one octet.
        if (h.length > 1) listed(uint16_t(h.length - 1));
        if (own && remaining) {
            // The digits.
            Head d;
            if (!HeadTag(data, pos, remaining, "", d, &enclosing, &own) || remaining == 0) return;
            if (!HeadLength(data, pos, remaining, d, &enclosing, &own) || remaining == 0) return;
            if (d.classCode == asn1::kUniversal && d.tag == kNumericString) {
                // Digits are cut to the party number that holds them: a digit length of 9 with 6
                // octets left in `own` shows 6.
                const uint16_t n = Min(Min(d.length, own), enclosing);
                StepValue(data, pos, remaining, n, 0, kNumericString,
                          isPublic ? "publicNumberDigits: " : "privateNumberDigits: ");
                Take(enclosing, n);
                Take(own, n);
            } else {
                listed(d.length);
            }
        }
    }
    // Elements behind the digits, or behind a first element that was not a type of number. They
    // are taken off `own` and `enclosing` before the walk, so PartyNumber finds nothing left and
    // does not walk them a second time.
    if (own && remaining) {
        const uint16_t n = Min(own, enclosing);
        Take(enclosing, n);
        own = uint16_t(own - n);
        WalkPart(data, pos, remaining, n);
    }
}
