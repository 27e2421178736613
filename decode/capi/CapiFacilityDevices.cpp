// The facility selectors of the equipment and the line: 0 handset, 1 DTMF,
// 2 V.42 bis, 4 power management wakeup, 7 controller events and 8 echo
// canceller (which also stands in for selector 6 without the broadband
// extension).
#include <cstdio>

#include "APICONVERT.h"
#include "CapiFacilityLayout.h"

using namespace ls::facility;

namespace {

// ---- handset

constexpr Field kHandsetFields[] = {Rest("  handset digits")};
// The rest field takes all that is left, so this layout needs no tail.
constexpr Layout kHandsetIndication = Fields(kHandsetFields);

// ---- DTMF

constexpr NameRow kDtmfFunctionRows[] = {
    {1, "Start DTMF listen on B channel data"}, {2, "Stop DTMF listen"}, {3, "Send DTMF digits"}};
// A code outside 1 to 3 appears as "Reserved: " and its decimal number.
constexpr Names kDtmfFunctions = NamesOf(kDtmfFunctionRows, "Reserved: ", DecRight(5));
constexpr NameRow kDtmfInfoRows[] = {
    {0, "sending of DTMF info successfully initiated"}, {1, "incorrect DTMF digit"}, {2, "unknown DMF request"}};
// Unlike the function codes, an unlisted result is shown as octets in message order: 3 gives
// "unknown: " and 03 00.
constexpr Names kDtmfInfo = NamesOf(kDtmfInfoRows, "unknown: ", Octets());

// The characteristics: their first word on the "  DTMF-Char" line.
constexpr Field kCharacteristicsFields[] = {Word(nullptr, DecLeft(4)).With(kShortQuiet)};
// The word has no label because the struct that holds it is labelled first. A single octet is
// dropped quietly; octets after the word go to the "unexpected" line.
constexpr Layout kCharacteristics = Fields(kCharacteristicsFields, Tail::kLabelled, "  unexpected");
constexpr Selection kCharacteristicsContent = Only(kCharacteristics);
// The fields stand in message order. Both structs are labelled first, so their lines appear even
// when the request ends before them. If just one octet is left for the characteristics, kMinTwo
// drops it and the label stands alone.
constexpr Field kDtmfRequestFields[] = {
    Word("  Function", kDtmfFunctions),
    // Cut short, the tone duration leaves its octet to the gap duration.
    Word("  Tone-Duration", DecLeft(4)).With(kShortKeep),
    Word("  Gap-Duration", DecLeft(4)),
    Struct("  DTMF-Digits", Form::kCharacters).With(kLabelFirst),
    Struct("  DTMF-Char", kCharacteristicsContent).With(kLabelFirst | kMinTwo),
};
constexpr Layout kDtmfRequest = WithCommonTail(kDtmfRequestFields);
constexpr Field kDtmfConfirmationFields[] = {Word("  DTMF Info", kDtmfInfo)};
constexpr Layout kDtmfConfirmation = Fields(kDtmfConfirmationFields, Tail::kLabelled, "  unexpected");
constexpr Field kDtmfIndicationFields[] = {Rest("  DTMF digits")};
// Received digits are shown as hexadecimal octets, while the digits of a request are written out
// as characters.
constexpr Layout kDtmfIndication = Fields(kDtmfIndicationFields);

// ---- V.42 bis

constexpr NameRow kV42FunctionRows[] = {{0, "Get compression information"}};
constexpr Names kV42Functions = NamesOf(kV42FunctionRows, "Unknown ", DecLeft(4));
constexpr NameRow kV42InformationRows[] = {{0, "information available"}};
// Any value but 0 reads as not available.
constexpr Names kV42Information = NamesOf(kV42InformationRows, "information not available");
constexpr NameRow kCompressionRows[] = {{0, "no compression"}, {1, "V.42"}};
// The mode is matched as a full 16-bit word, so an unlisted one shows both of its octets.
constexpr Names kCompressionModes = NamesOf(kCompressionRows, "unknown:", Octets());

constexpr Field kV42RequestFields[] = {Word("  Function", kV42Functions)};
constexpr Layout kV42Request = WithCommonTail(kV42RequestFields);
// A complete confirmation has 24 octets: four words and four double words. None of these fields
// ends the walk when cut short, so a reply that stops after 8 octets still lists the labels of
// later counters, except "rx total", which has no label for that case.
constexpr Field kV42ConfirmationFields[] = {
    Word("  V.42information", kV42Information),
    Word("  compr. mode", kCompressionModes),
    Word("  num. code words", Octets()),
    Word("  max string len", Octets()),
    Dword("  tx total", Octets()),
    Dword("  tx compressed", Octets()),
    Dword("  rx total", Octets()).NoShortLabel(),
    Dword("  rx compressed", Octets()),
};
// Octets after the 24 that the fields take are kept visible on this line.
constexpr Layout kV42Confirmation = Fields(kV42ConfirmationFields, Tail::kLabelled, "  unexpected");

// ---- power management wakeup

// A called party number that runs past the struct is reported and the walk
// goes on: the CIP mask then shows its label alone.
constexpr Field kWakeupFields[] = {
    Struct("  Called p. Num", Form::kPartyNumber, 0x70).ErrorLabel("  Called p.Num").With(kErrorGoesOn),
    Dword("  CIPMask", Form::kCipMask),
};
constexpr Layout kWakeup = Fields(kWakeupFields, Tail::kLabelled, "  unexpected");
constexpr Selection kWakeupContent = Only(kWakeup);
// The flags cover three ways for the parameter struct to be missing. Nothing after the count gives
// the "Not part of message !" note, a lone octet leaves the label alone, and an empty struct
// followed by more octets isn't walked, so no labels for the number or the mask appear.
constexpr Field kWakeupRequestFields[] = {
    Word("  NumAwakeReqParas", DecLeft(4)),
    Struct("  FacAwakeReqPara", kWakeupContent).With(kLabelFirst | kAbsentNote | kMinTwo | kEmptyNotWalked),
};
constexpr Layout kWakeupRequest = WithCommonTail(kWakeupRequestFields);
constexpr NameRow kNotAcceptedRow[] = {{0, "0 not accepted"}};
// The other text is null, so a count above 0 is printed as the bare number, while 0 gets the
// words.
constexpr Names kAccepted = NamesOf(kNotAcceptedRow, nullptr, DecLeft(4));
constexpr Field kWakeupConfirmationFields[] = {Word("  NumAwakeReqParas", kAccepted)};
constexpr Layout kWakeupConfirmation = Fields(kWakeupConfirmationFields, Tail::kLabelled, "  unexpected");

// ---- controller events

constexpr NameRow kEventFunctionRows[] = {{0, "Get Supported Events"}, {1, "Controller Arrival/Removal Events"}};
constexpr Names kEventFunctions = NamesOf(kEventFunctionRows, "Unknown ", DecLeft(4));
constexpr NameRow kControllerActionRows[] = {{0, "Controller removed"}, {1, "Controller added"}};
// Without a text for other values, an unlisted action shows just the hexadecimal number that the
// arrival field prints before the name.
constexpr Names kControllerActions = NamesOf(kControllerActionRows, nullptr);
constexpr NameRow kApplicationActionRows[] = {{0, "No action"}, {1, "Application shall release all ApplIds"}};
constexpr Names kApplicationActions = NamesOf(kApplicationActionRows, nullptr);

// Kept without flags because the directions need different ones; With gives a changed copy at the
// place of use and leaves this constant as it is.
constexpr Field kEventFunction = Word("  Function", kEventFunctions);
constexpr Field kEventFunctionFields[] = {kEventFunction};
// The common tail applies to requests; the response below uses the same field array with a layout
// of its own.
constexpr Layout kEventRequest = WithCommonTail(kEventFunctionFields);
constexpr Layout kEventResponse = Fields(kEventFunctionFields);

constexpr Field kSupportedEventFields[] = {Dword("    SuppEvents", Form::kSupportedEvents)};
constexpr Layout kSupportedEvents = Nested(kSupportedEventFields);
constexpr Choice kEventConfirmationChoices[] = {{0, &kSupportedEvents}};
// The key is the function word: 0 leads to the supported events mask, and any other function, or
// none, to kAppendedOnly.
constexpr Selection kEventConfirmationContent = Select(kEventConfirmationChoices, &kAppendedOnly);
constexpr Field kEventConfirmationFields[] = {
    kEventFunction.With(kKey | kShortEnd),
    Struct("  ContEventInd", kEventConfirmationContent).With(kLabelFirst | kAbsentNote)};
// The function field comes first because it sets the key that the struct needs. It also ends the
// walk when cut short, so no "ContEventInd" line follows a broken function word.
constexpr Layout kEventConfirmation = Fields(kEventConfirmationFields);

// Controller and actions in hexadecimal (they are followed by "H").
constexpr Field kArrivalFields[] = {
    Dword("    Controller", Hex(8, "H ")).With(kShortEnd),
    Word("    ActionCont", Hex(4, "H "), kControllerActions).With(kShortEnd),
    Word("    ActionAppl", Hex(4, "H "), kApplicationActions).With(kShortEnd),
};
constexpr Layout kArrival = Nested(kArrivalFields);
constexpr Choice kEventIndicationChoices[] = {{1, &kArrival}};
// For indications the arrival layout belongs to function 1, not 0, so this selection can't be
// shared with the confirmation.
constexpr Selection kEventIndicationContent = Select(kEventIndicationChoices, &kAppendedOnly);
// clang-format off
constexpr Field kEventIndicationFields[] = {
    kEventFunction.With(kKey),
    Struct("  ContEventInd", kEventIndicationContent).With(kLabelFirst | kAbsentNote)};
// clang-format on
constexpr Layout kEventIndication = WithCommonTail(kEventIndicationFields);

// ---- echo canceller. The parameter struct is read at fixed offsets: a
// field cut short is dropped and ends the struct, except the first, whose
// octet shows under "   unexpect".

constexpr NameRow kEchoFunctionRows[] = {
    {0, "Get Supported Events"},
    {1, "Enable line echo canceller operation"},
    {2, "Disable line echo canceller operation"},
};
constexpr Names kEchoFunctions = NamesOf(kEchoFunctionRows, "Unknown ", DecLeft(4));
constexpr NameRow kEchoIndicationRows[] = {{0, "Reserved"}, {1, "Bypass indication"}};
// Indications number their functions differently: 1 means a bypass indication here but enabling
// the canceller in a request. Using kEchoFunctions for both would print wrong names.
constexpr Names kEchoIndicationFunctions = NamesOf(kEchoIndicationRows, "Unknown ", DecLeft(4));
constexpr NameRow kBypassRows[] = {
    {1, "echo canceller bypass due to continuous 2100 Hz"},
    {2, "echo canceller bypass due to phase reversed 2100 Hz"},
    {3, "echo canceller bypass released"},
};
constexpr Names kBypassEvents = NamesOf(kBypassRows, "unknown: ", DecRight(5));

// Used both for a first field cut short and for octets after the last field, so the two cases
// share one line name.
constexpr const char* kUnexpect = "   unexpect";
// Half a word here is dropped and ends the struct. Since nothing is left then, the tail stays
// quiet as well.
constexpr Field kTailLength = Word("   Tail Len", DecRight(5)).With(kShortQuiet);
constexpr Field kPreDelay = Word("   PreDelayLen", DecRight(5)).With(kShortQuiet);
// A struct of one octet shows that octet under the "unexpect" label. In kEchoSupported the walk
// then reaches the options word, finds nothing left and ends without another line.
constexpr Field kEchoInfo = Word("   EC Info", Hex(4, "H")).ShortLabel(kUnexpect);

// With 5 octets the options and the tail length are read and the fifth octet is dropped by the
// delay field. With 8 octets all three words are read and the last two octets appear on the
// "unexpect" line.
constexpr Field kEchoRequestParameterFields[] = {Word("   Options", Form::kEchoOptions).ShortLabel(kUnexpect),
                                                 kTailLength, kPreDelay};
constexpr Layout kEchoRequestParameter = Fields(kEchoRequestParameterFields, Tail::kLabelled, kUnexpect);
// The same values as in the request, but with the result word in front, so each of them lies two
// octets further on. The options also go to another printer, since here the bits say what is
// supported rather than what to do.
constexpr Field kEchoSupportedFields[] = {kEchoInfo, Word("   Options", Form::kEchoSupport).With(kShortQuiet),
                                          kTailLength, kPreDelay};
constexpr Layout kEchoSupported = Fields(kEchoSupportedFields, Tail::kLabelled, kUnexpect);
constexpr Field kEchoInfoFields[] = {kEchoInfo};
// Serves the replies to both enabling and disabling, which hold the result word and nothing else.
constexpr Layout kEchoInfoOnly = Fields(kEchoInfoFields, Tail::kLabelled, kUnexpect);
constexpr Field kBypassFields[] = {Word("   BypassEvent", kBypassEvents).ShortLabel(kUnexpect)};
constexpr Layout kBypass = Fields(kBypassFields, Tail::kLabelled, kUnexpect);

constexpr Selection kEchoRequestContent = Only(kEchoRequestParameter), kEchoSupportedContent = Only(kEchoSupported),
                    kEchoInfoContent = Only(kEchoInfoOnly), kBypassContent = Only(kBypass);

// The octets after the function word, then the parameter struct decoded
// (an empty one shows nothing of its own).
constexpr Field kEnableFields[] = {Peek("  EC Req Para"),
                                   Struct(nullptr, kEchoRequestContent).NoErrorLabel().With(kEmptyNotWalked)};
// The order matters: the peek leaves the cursor where it is, so the struct behind it decodes the
// octets just shown. A rest field in its place would leave nothing to decode.
constexpr Field kSupportedConfFields[] = {Peek("  EC Conf Para"),
                                          Struct(nullptr, kEchoSupportedContent).NoErrorLabel().With(kEmptyNotWalked)};
constexpr Field kSwitchConfFields[] = {Peek("  EC Conf Para"),
                                       Struct(nullptr, kEchoInfoContent).NoErrorLabel().With(kEmptyNotWalked)};
// The struct has no label, neither for its content nor for an overrun, because the line of the
// peek already introduces it.
constexpr Field kBypassIndFields[] = {Peek("  EC Ind Para"),
                                      Struct(nullptr, kBypassContent).NoErrorLabel().With(kEmptyNotWalked)};
constexpr Layout kEnable = Fields(kEnableFields), kSupportedConf = Fields(kSupportedConfFields),
                 kSwitchConf = Fields(kSwitchConfFields), kBypassInd = Fields(kBypassIndFields);

// Just function 1 carries parameters in a request. For 0 and 2 the branch reads nothing, and
// octets that follow are left to the common tail of kEchoRequest.
constexpr Choice kEchoRequestChoices[] = {{1, &kEnable}};
// Functions 1 and 2 share a layout because both answers consist of the result word; function 0
// returns the supported options and lengths as well.
constexpr Choice kEchoConfirmationChoices[] = {{0, &kSupportedConf}, {1, &kSwitchConf}, {2, &kSwitchConf}};
constexpr Choice kEchoIndicationChoices[] = {{1, &kBypassInd}};
constexpr Selection kEchoRequestBranch = Select(kEchoRequestChoices, nullptr);
constexpr Selection kEchoConfirmationBranch = Select(kEchoConfirmationChoices, nullptr);
constexpr Selection kEchoIndicationBranch = Select(kEchoIndicationChoices, nullptr);

// The function word must come before the branch: it stores the key that the branch looks up.
// Behind the branch it would be too late, and the lookup would use kNoKey.
constexpr Field kEchoRequestFields[] = {Word("  Function", kEchoFunctions).With(kKey), Branch(kEchoRequestBranch)};
constexpr Layout kEchoRequest = WithCommonTail(kEchoRequestFields);
// Ends at a function word cut short, so the branch isn't tried without a key.
constexpr Field kEchoConfirmationFields[] = {Word("  Function", kEchoFunctions).With(kKey | kShortEnd),
                                             Branch(kEchoConfirmationBranch)};
constexpr Layout kEchoConfirmation = Fields(kEchoConfirmationFields);
constexpr Field kEchoIndicationFields[] = {Word("  Function", kEchoIndicationFunctions).With(kKey),
                                           Branch(kEchoIndicationBranch)};
constexpr Layout kEchoIndication = WithCommonTail(kEchoIndicationFields);

} // namespace

namespace ls::facility {
// A constexpr object at namespace scope is local to its source file by default; extern makes these
// tables visible to the selector table in CapiFacility.cpp. The members stand for request,
// confirmation, indication and response. Null ones fall under LayoutFor's rule, so a handset
// confirmation is shown raw and a handset request not at all.
extern constexpr Branches kHandset = {nullptr, nullptr, &kHandsetIndication, nullptr};
extern constexpr Branches kDtmf = {&kDtmfRequest, &kDtmfConfirmation, &kDtmfIndication, nullptr};
extern constexpr Branches kV42bis = {&kV42Request, &kV42Confirmation, nullptr, nullptr};
extern constexpr Branches kPowerManagement = {&kWakeupRequest, &kWakeupConfirmation, nullptr, nullptr};
// The one selector in this group with a layout for responses; for the others a response with
// content is shown as unexpected.
extern constexpr Branches kControllerEvents = {&kEventRequest, &kEventConfirmation, &kEventIndication, &kEventResponse};
extern constexpr Branches kEchoCanceller = {&kEchoRequest, &kEchoConfirmation, &kEchoIndication, nullptr};
// Differs from kEchoCanceller in having no indication, so the content of a selector 6 indication
// isn't shown without the broadband extension, while the same indication under selector 8 is
// decoded.
extern constexpr Branches kEchoCancellerForBroadband = {&kEchoRequest, &kEchoConfirmation, nullptr, nullptr};
} // namespace ls::facility

// ---- printers

void APICONVERT::PrintSupportedEvents(uint32_t events) {
    PrintHexValue(2, events, 8);
    Append("H ");
    if (events & 1) {
        PrintLabel("");
        Append(" - Arrival/Removal Events supported");
    }
    // True when a bit other than bit 0 is set. For a mask of 5 the arrival line comes first, then
    // this line with 4, the mask without the bit already explained.
    if (events > 1) {
        PrintLabel("");
        Append(" - Unsupported Eventmask");
        PrintHexValue(2, events & ~1u, 8);
        Append("H ");
    }
}

void APICONVERT::PrintEchoCancellerSupport(uint16_t options) {
    static const char* const kSupported[4] = {
        "Non-linear processing supported",
        ("Bypass echo canceller upon detection of phase reversed or phase continuous 2100 Hz (operation according "
         "to G.164 and G.165) supported"),
        "Bypass echo canceller upon detection of phase reversed 2100 Hz (operation according to G.165) supported",
        "Adaptive pre-delay supported",
    };
    PrintHexValue(2, options, 4);
    Append("H");
    // Four bits have texts, and each set one gets a line of its own. For 0x0005 these are
    // non-linear processing and the G.165 bypass. Higher bits show up just in the hexadecimal
    // value above.
    for (uint16_t bit = 0; bit < 4; ++bit) {
        if (!(options & (1u << bit))) continue;
        PrintLabel("");
        Append(kSupported[bit]);
    }
}

// Here bit 0 is a switch, but bits 1 and 2 form one number from 0 to 3, unlike in
// PrintEchoCancellerSupport, where they are separate flags.
void APICONVERT::PrintEchoCancellerOptions(uint16_t options) {
    static const char* const kDisableTone[4] = {
        "Ignore echo canceller disable tone",
        "Echo canceller disable tone detection: Reserved",
        "Bypass echo canceller upon detection of phase reversed 2100 Hz (operation according to G.165)",
        ("Bypass echo canceller upon detection of phase reversed or phase continuous 2100 Hz (operation according "
         "to G.164 and G.165)"),
    };
    PrintHexValue(2, options, 4);
    Append("H");
    if (options & 1) {
        PrintLabel("");
        Append("Enable non-linear processing");
    }
    PrintLabel("");
    // The mask with 3 keeps the index inside the four texts whatever the higher bits hold. Options
    // of 0x0005 enable non-linear processing and give index 2, the phase reversed case. The line
    // is printed for 0 too, as that is a setting of its own.
    Append(kDisableTone[(options >> 1) & 3]);
}
