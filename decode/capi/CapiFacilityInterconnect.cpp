// Facility selectors 5, line interconnect (functions, participants, the bits
// of its masks), and 6, the broadband extension in its current and its old
// variant.
#include <cstdio>

#include "APICONVERT.h"
#include "CapiBitNames.h"
#include "CapiFacilityLayout.h"

using namespace ls::facility;

namespace {

// Bits 9 to 31 of every line interconnect mask are reserved.
char* LiBitName(const char* const (&names)[9], uint16_t bit, char* buffer) {
    // The reference to an array of nine ties the table size to the literal 9, so a table with
    // another number of rows does not compile. Bits 0 to 8 take their text from the row of the
    // same index.
    return ls::capi::NameBit(names, 9, "Reserved:", bit, buffer);
}

// Matches BitNamer, so a MaskForm can hold its address and the walker can call it with a bit
// number. The row order is the bit order; inserting a row would rename the bits after it.
char* GetLiServiceBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[9] = {
        "Cross Controller supported",
        "Asymmetric connections supported",
        "Monitoring supported",
        "Mixing supported",
        "Remote Monitoring supported",
        "Remote Mixing supported",
        "Looping of line-data supported",
        "Looping of B3-application-data supported",
        "Looping of conference-data supported",
    };
    return LiBitName(kNames, bit, buffer);
}

// Names the bits of the mask sent with a participant of a connect request. The directions are told
// from the main PLCI's side: bit 0 is main to participant, bit 1 the reverse.
char* GetLiDataPathBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[9] = {
        "Enable data-transm. from main PLCI to part. PLCI",
        "Enable data-transm. from part. PLCI to main PLCI",
        "Enable monitoring of channel-data for part. PLCI",
        "Enable mixing for part. PLCI",
        "Enable mon. of all data which is sent to ch. of part. PLCI",
        "Enable mix. of D_B3_REQ of part.PLCI to ch. of all int.PLCI",
        "Incoming line-data will be looped back",
        "Incoming application-data will be looped back",
        "Incoming conference-data will be looped back",
    };
    return LiBitName(kNames, bit, buffer);
}

// Names the mask for the main PLCI. The two "reserved" rows hold the places of bits 0 and 1, which
// carry the data directions in the participant mask; without them bit 2 would get the wrong text.
char* GetLiMainDataPathBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[9] = {
        "reserved",
        "reserved",
        "Enable mon. of ch.-data for PLCI in main-part of FAC_REQ",
        "Enable mix. into data-ch of PLCI in main-part of FAC_REQ",
        "Enable mon of ch-data of all PLCIs int to PLCI in mp of F_R",
        "Enable mix into data ch of all PLCIs i to PLCI in mp of F_R",
        "Incoming line-data will be looped back",
        "Incoming application-data will be looped back",
        "Incoming conference-data will be looped back",
    };
    return LiBitName(kNames, bit, buffer);
}

// The limit of 32 lets the reserved bits 9 to 31 be listed too when they are set. A value of
// 0x00000005 prints as its two halves, then names bits 0 and 2, "Cross Controller supported" and
// "Monitoring supported". With no zero text, a value of 0 gets no text of its own.
constexpr MaskForm kServiceMask = {GetLiServiceBitName, 32, nullptr, nullptr};
constexpr MaskForm kDataPathMask = {GetLiDataPathBitName, 32, nullptr, nullptr};
constexpr MaskForm kMainDataPathMask = {GetLiMainDataPathBitName, 32, nullptr, nullptr};

constexpr NameRow kFunctionRows[] = {{0, "Get Supported Services"}, {1, "Connect"}, {2, "Disconnect"}};
constexpr Names kFunctions = NamesOf(kFunctionRows, "Reserved ", DecLeft(4));
// Indications need their own table because value 1 means Connect_Active here, not Connect, and 0
// has no row and so falls to "Reserved ".
constexpr NameRow kIndicationFunctionRows[] = {{1, "Connect_Active"}, {2, "Disconnect"}};
constexpr Names kIndicationFunctions = NamesOf(kIndicationFunctionRows, "Reserved ", DecLeft(4));

constexpr NameRow kInfoRows[] = {{0, "Request accepted"}, {0x3011, "Facility specific function not supported"}};
// Without a text for other values, a value that has no row is handed to the info text form alone.
// Shared by the supported-services and disconnect confirmations.
constexpr Names kInfo = NamesOf(kInfoRows, nullptr, InfoText());
constexpr NameRow kConnectInfoRows[] = {
    {0, "Request accepted"},
    {0x3011, "Facility specific function not supported"},
    {0x2008, "No interconnection resources available"},
};
constexpr Names kConnectInfo = NamesOf(kConnectInfoRows, nullptr, InfoText());
constexpr NameRow kAcceptedRow[] = {{0, "Request accepted"}};
// Success is the one value with its own row for a participant of a connect confirmation; other
// values go to the info text form.
constexpr Names kConnectPartInfo = NamesOf(kAcceptedRow, nullptr, InfoText());

constexpr NameRow kReasonRows[] = {
    {0, "User initiated"},
    {0x3800, "PLCI has no b-channel"},
    {0x3801, "Lines not compatible"},
    {0x3802, "PLCI(s) is (are) not in any or not in the same interconnection"},
};
// A reason without a row is shown in decimal, not hex: 0x3803 would appear as 14339 after
// "Reserved ".
constexpr Names kReasons = NamesOf(kReasonRows, "Reserved ", DecLeft(4));

// ---- participants

constexpr Field kPartPlci = Dword("     PartPLCI", Cid());
// A full participant takes 8 octets, 4 for the PLCI and 4 for the mask. Further octets inside the
// element struct go to the tail label of its layout.
constexpr Field kConnectReqPartFields[] = {kPartPlci, Dword("     PartIMask", kDataPathMask)};
constexpr Field kDisconnectReqPartFields[] = {kPartPlci};
constexpr Field kConnectConfPartFields[] = {kPartPlci, Word("     PartInfo", kConnectPartInfo)};
constexpr Field kDisconnectConfPartFields[] = {kPartPlci, Word("     PartInfo", kInfo)};
constexpr Layout kConnectReqParticipant = Fields(kConnectReqPartFields, Tail::kLabelled, "     unexpect");
constexpr Layout kDisconnectReqParticipant = Fields(kDisconnectReqPartFields, Tail::kLabelled, "      unexpect");
constexpr Layout kConnectConfParticipant = Fields(kConnectConfPartFields, Tail::kLabelled, "     unexpect");
constexpr Layout kDisconnectConfParticipant = Fields(kDisconnectConfPartFields, Tail::kLabelled, "     unexpect");
// With no choices, the layout is taken whatever the key is. These selections must be named
// constants because a Field keeps just the address of its Selection, and a temporary would not
// outlive the initialiser.
constexpr Selection kConnectReqPartContent = Only(kConnectReqParticipant),
                    kDisconnectReqPartContent = Only(kDisconnectReqParticipant),
                    kConnectConfPartContent = Only(kConnectConfParticipant),
                    kDisconnectConfPartContent = Only(kDisconnectConfParticipant);
// Describes one element of a participant list; the list repeats it for each element struct, so the
// label appears once per participant.
constexpr Field kConnectReqPart = Struct("    IntConPart", kConnectReqPartContent);
constexpr Field kDisconnectReqPart = Struct("    IntConPart", kDisconnectReqPartContent);
constexpr Field kConnectConfPart = Struct("    IntConPart", kConnectConfPartContent);
constexpr Field kDisconnectConfPart = Struct("    IntDisPart", kDisconnectConfPartContent);

// ---- line interconnect requests, confirmations, indications. A function
// word cut short is left to the common tail.

constexpr Field kFunction = Word("  Function", kFunctions).With(kKey | kShortKeep | kShortEnd);

// The main mask comes before the participant list. With one complete participant the content is 14
// octets: 4 for the mask, 1 for the list length, 1 for the element length and 8 for the element.
constexpr Field kConnectReqFields[] = {Dword("   MainPLCI DM", kMainDataPathMask), List(nullptr, kConnectReqPart)};
// A disconnect carries no main mask, so its content starts with the list; one participant makes 6
// octets, 1 + 1 + 4.
constexpr Field kDisconnectReqFields[] = {List(nullptr, kDisconnectReqPart)};
constexpr Layout kConnectReq = Nested(kConnectReqFields), kDisconnectReq = Nested(kDisconnectReqFields);
// Function 0 has no row because its request has no layout of its own here. It falls, like an
// unknown function, to the fallback that appends whatever octets the struct holds.
constexpr Choice kRequestChoices[] = {{1, &kConnectReq}, {2, &kDisconnectReq}};
constexpr Selection kRequestContent = Select(kRequestChoices, &kAppendedOnly);
constexpr Field kRequestFields[] = {kFunction,
                                    Struct("  LineInterReq", kRequestContent).With(kLabelFirst | kAbsentNote)};
constexpr Layout kRequest = WithCommonTail(kRequestFields);

// The supported-services mask follows the info word directly, as every
// field of a CAPI structure follows the one before it.
constexpr Field kSupportedFields[] = {
    Word("   Info", kInfo),
    Dword("   Supp. Serv.", kServiceMask),
    Dword("   SuppInterconn", DecRight(7)),
    Dword("   SuppParticipants", DecRight(7)),
    Dword("   SuppInterAll", DecRight(7)),
    Dword("   SuppPartAll", DecRight(7)),
};
// The main info covers the whole request, and each participant then reports its own info word. The
// main word uses the larger connect table, which also knows 0x2008.
constexpr Field kConnectConfFields[] = {Word("   Main Info", kConnectInfo), List(nullptr, kConnectConfPart)};
constexpr Field kDisconnectConfFields[] = {Word("   Main Info", kInfo), List(nullptr, kDisconnectConfPart)};
constexpr Layout kSupported = Nested(kSupportedFields), kConnectConf = Nested(kConnectConfFields),
                 kDisconnectConf = Nested(kDisconnectConfFields);
// Unlike the request, function 0 has a layout here, since the confirmation is where the supported
// services are returned.
constexpr Choice kConfirmationChoices[] = {{0, &kSupported}, {1, &kConnectConf}, {2, &kDisconnectConf}};
constexpr Selection kConfirmationContent = Select(kConfirmationChoices, &kAppendedOnly);
constexpr Field kConfirmationFields[] = {
    kFunction, Struct("  LineInterConf", kConfirmationContent).With(kLabelFirst | kAbsentNote)};
// Built without a tail, so octets left after the struct are not shown, unlike in the request and
// the indication.
constexpr Layout kConfirmation = Fields(kConfirmationFields);

constexpr Field kPartPlciInd = Dword("    Part.PLCI", Cid());
constexpr Field kActiveFields[] = {kPartPlciInd};
// If the PLCI is cut short, its remaining octets are shown and the walk ends, so no empty reason
// line follows. The active indication needs no such flag, as its PLCI is the last field.
constexpr Field kDisconnectFields[] = {kPartPlciInd.With(kShortEnd), Word("    LI Reason", kReasons)};
constexpr Layout kActive = Nested(kActiveFields), kDisconnect = Nested(kDisconnectFields);
constexpr Choice kIndicationChoices[] = {{1, &kActive}, {2, &kDisconnect}};
constexpr Selection kIndicationContent = Select(kIndicationChoices, &kAppendedOnly);
// clang-format off
constexpr Field kIndicationFields[] = {
    Word("  Function", kIndicationFunctions).With(kKey | kShortKeep | kShortEnd),
    Struct("  LineInterInd", kIndicationContent).With(kLabelFirst | kAbsentNote)};
// clang-format on
constexpr Layout kIndication = WithCommonTail(kIndicationFields);

// ---- broadband

constexpr NameRow kValueTypeRows[] = {
    {0, "Peak Cell Rate (PCR)"},
    {1, "Sustainable Cell Rate (SCR)"},
    {2, "Maximum Burst Size (MBS)"},
    {3, "Minimum Cell Rate (MCR)"},
};
constexpr Names kValueTypes = NamesOf(kValueTypeRows, "unknown: ", DecRight(7));
constexpr NameRow kDirectionRows[] = {{0, "Transmit (segmentation)"}, {1, "Receive (reassembly)"}};
constexpr Names kDirections = NamesOf(kDirectionRows, "unknown: ", DecRight(7));
constexpr NameRow kInterfaceRows[] = {
    {0, "E1 (2 MBit/s)"},      {1, "ATM F25 (25.6 MBit/s)"}, {2, "E3 (34 MBit/s)"},
    {3, "STM-1 (155 MBit/s)"}, {4, "STM-4 (622 MBit/s)"},    {5, "STM-16 (2.4 GBit/s)"},
};
constexpr Names kInterfaces = NamesOf(kInterfaceRows, "unknown: ", DecRight(7));
constexpr NameRow kSuccessRow[] = {{0, "success"}};
constexpr Names kConfInfo = NamesOf(kSuccessRow, nullptr, InfoText());

// This form prints its label itself. The field is shared by the capability layouts of both
// variants and by the line configuration.
constexpr Field kBearerClasses = Dword("  BCs supp.", Form::kBearerClasses);
constexpr Field kUnknownFields[] = {Rest("  UnkBConfType")};
// Fallback for a configuration type without a layout. The field uses up every octet left, so no
// tail is needed.
constexpr Layout kUnknownType = Fields(kUnknownFields);

// Three dwords, 12 octets in full: which value is asked for, for which direction, and the number.
constexpr Field kCalibrationFields[] = {Dword("  TypeOfValReq", kValueTypes), Dword("  Direction", kDirections),
                                        Dword("  ReqValue", DecRight(7))};
constexpr Layout kCalibration = Fields(kCalibrationFields, Tail::kLabelled, "  unexpected");
constexpr Choice kRequestTypes[] = {{1, &kCalibration}};
// The calibration layout is the same in both variants, but its type number is not: 1 in the
// current one, 2 in the old one.
constexpr Choice kOldRequestTypes[] = {{2, &kCalibration}};
constexpr Selection kConfigRequest = Select(kRequestTypes, &kUnknownType);
constexpr Selection kOldConfigRequest = Select(kOldRequestTypes, &kUnknownType);

constexpr Field kRequestTypeField = Dword("  B-ConfTypeReq", Form::kBConfType).With(kKey);
// Combines to 16 + 32 + 256 = 304: the label comes before any test, a missing struct is noted, and
// further structs are shown as unexpected.
constexpr uint16_t kConfigStruct = kLabelFirst | kAbsentNote | kUnexpectedStructs;
// The type field must stay ahead of the struct, since its value is the key that chooses the
// layout.
constexpr Field kBroadbandRequestFields[] = {kRequestTypeField,
                                             SubStruct("  B-Conf Req", kConfigRequest).With(kConfigStruct)};
constexpr Field kOldBroadbandRequestFields[] = {kRequestTypeField,
                                                SubStruct("  Add B-Conf Req", kOldConfigRequest).With(kConfigStruct)};
constexpr Layout kBroadbandRequest = WithCommonTail(kBroadbandRequestFields);
constexpr Layout kOldBroadbandRequest = WithCommonTail(kOldBroadbandRequestFields);

// clang-format off
constexpr Field kCapabilityFields[] = {
    Dword("  InterfType", kInterfaces), Dword("  ForwIntSp", DecRight(7)), Dword("  BackwIntSp", DecRight(7)),
    Dword("  SuppChannels", DecRight(7)), kBearerClasses};
// clang-format on
constexpr Field kLineFields[] = {Dword("  ForwLineSp", DecRight(7)), Dword("  BackwLineSp", DecRight(7)),
                                 Dword("  SuppNetwCh", DecRight(7)), kBearerClasses};
constexpr Field kNearLow = Dword("  ProvNearLowVal", DecRight(7));
constexpr Field kNearHigh = Dword("  ProvNearHighVal", DecRight(7));
constexpr Field kCalibrationValueFields[] = {kNearLow, kNearHigh};
// The old variant opens with an info word; the dwords follow it directly.
constexpr Field kConfInfoField = Word("  BBConfInfo", kConfInfo);
constexpr Field kOldCapabilityFields[] = {kConfInfoField, Dword("  ForwSpeed", DecRight(7)),
                                          Dword("  BackwSpeed", DecRight(7)), kBearerClasses};
// The same two values as in the current variant after a leading info word, so 10 octets instead of
// 8.
constexpr Field kOldCalibrationFields[] = {kConfInfoField, kNearLow, kNearHigh};

constexpr Layout kCapabilities = Fields(kCapabilityFields, Tail::kLabelled, "  unexpected"),
                 kLineConfiguration = Fields(kLineFields, Tail::kLabelled, "  unexpected"),
                 kCalibrationValues = Fields(kCalibrationValueFields, Tail::kLabelled, "  unexpected"),
                 kOldCapabilities = Fields(kOldCapabilityFields, Tail::kLabelled, "  unexpected"),
                 kOldCalibrationValues = Fields(kOldCalibrationFields, Tail::kLabelled, "  unexpected");
constexpr Choice kConfTypes[] = {{0, &kCapabilities}, {1, &kLineConfiguration}, {2, &kCalibrationValues}};
// Type 1 means calibration values here but line configuration in the current variant, where
// calibration values are type 2. The tables therefore cannot be swapped, and the request numbers
// do not carry over.
constexpr Choice kOldConfTypes[] = {{0, &kOldCapabilities}, {1, &kOldCalibrationValues}};
constexpr Selection kConfiguration = Select(kConfTypes, &kUnknownType);
constexpr Selection kOldConfiguration = Select(kOldConfTypes, &kUnknownType);

constexpr Field kConfTypeField = Dword("  B-ConfTypeProv", Form::kBConfType).With(kKey);
constexpr Field kBroadbandConfFields[] = {kConfTypeField,
                                          SubStruct("  B-Configuration", kConfiguration).With(kConfigStruct)};
constexpr Field kOldBroadbandConfFields[] = {kConfTypeField,
                                             SubStruct("  B-Configuration", kOldConfiguration).With(kConfigStruct)};
constexpr Layout kBroadbandConf = Fields(kBroadbandConfFields);
constexpr Layout kOldBroadbandConf = Fields(kOldBroadbandConfFields);

} // namespace

namespace ls::facility {
// The order is request, confirmation, indication, response, and null marks a direction that is not
// decoded. A constexpr object has internal linkage by default, so extern states the external
// linkage that the header's declaration promises.
extern constexpr Branches kLineInterconnect = {&kRequest, &kConfirmation, &kIndication, nullptr};
extern constexpr Branches kBroadband = {&kBroadbandRequest, &kBroadbandConf, nullptr, nullptr};
// Both broadband variants leave indications and responses undecoded.
extern constexpr Branches kBroadbandOld = {&kOldBroadbandRequest, &kOldBroadbandConf, nullptr, nullptr};
} // namespace ls::facility
