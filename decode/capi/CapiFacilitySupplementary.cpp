// Facility selector 3, supplementary services: the function names, the value
// tables of the supplementary-service fields, the facility party number and
// the layout of every function in requests, confirmations, indications and
// responses.
#include <cstdio>
#include <iterator>

#include "APICONVERT.h"
#include "CapiBitNames.h"
#include "CapiFacilityLayout.h"
#include "NameTables.h"

using namespace ls::facility;

namespace {

// The numbers here are the same keys that the choice tables further down use to pick a layout, but
// nothing ties the two together: a new function needs a row here for its name and a Choice for
// each message kind that carries parameters for it. Numbers 0 to 28 occur as choices in requests
// and indications, while those from 0x8000 up occur as choices only in indications and responses.
constexpr NameRow kFunctionRows[] = {
    {0, "Get Supported Services"},
    {1, "Listen"},
    {2, "Hold"},
    {3, "Retrieve"},
    {4, "Suspend"},
    {5, "Resume"},
    {6, "ECT (Explicit Call Transfer / Call Transfer)"},
    {7, "3PTY Begin (Three Party Conference)"},
    {8, "3PTY End (Three Party Conference)"},
    {9, "CF Activate (Call Forwarding)"},
    {10, "CF Deactivate (Call Forwarding)"},
    {11, "CF Interrogate Parameters (Call Forwarding)"},
    {12, "CF Interrogate Numbers (Call Forwarding)"},
    {13, "CD (Call Deflection)"},
    {14, "MCID (Malicious Call Identification)"},
    {15, "CCBS request (Completion of Calls to busy Sub.)"},
    {16, "CCBS deactivate (Completion of Calls to busy Sub.)"},
    {17, "CCBS interrogate (Completion of Calls to busy Sub.)"},
    {18, "CCBS call (Completion of Calls to busy Sub.)"},
    {19, "MWI Activate"},
    {20, "MWI Deactivate"},
    {21, "CCNR request"},
    {22, "CCNR interrogate"},
    {23, "CONF begin"},
    {24, "CONF add"},
    {25, "CONF split"},
    {26, "CONF drop"},
    {27, "CONF isolate"},
    {28, "CONF reattach"},
    {0x8000, "Hold Notification"},
    {0x8001, "Retrieve Notification"},
    {0x8002, "Suspend Notification"},
    {0x8003, "Resume Notification"},
    {0x8004, "Call is Diverting Notification"},
    {0x8005, "Diversion Activated Notification"},
    {0x8006, "CF Activate Notification"},
    {0x8007, "CF Deactivate Notification"},
    {0x8008, "Diversion Information"},
    {0x8009, "Call Transfer Alerted Notification"},
    {0x800A, "Call Transfer Active Notification"},
    {0x800B, "Conference Established Notification"},
    {0x800C, "Conference Disconnect Notification"},
    {0x800D, "CCBS erase call linkage ID (Completion of Calls to busy Sub.)"},
    {0x800E, "CCBS status (Completion of Calls to busy Sub.)"},
    {0x800F, "CCBS remote user free (Completion of Calls to busy Sub.)"},
    {0x8010, "CCBS B-free (Completion of Calls to busy Sub.)"},
    {0x8011, "CCBS erase (Completion of Calls to busy Sub.)"},
    {0x8012, "CCBS stop alerting (Completion of Calls to busy Sub.)"},
    {0x8013, "CCBS info retain (Completion of Calls to busy Sub.)"},
    {0x8014, "MWI Indication"},
    {0x8015, "CCNR info retain"},
    {0x8016, "CONF partyDISC"},
    {0x8017, "CONF Notifications"},
};
// One name table serves all four message kinds: PrintSuppFunctionReq passes it on for requests,
// and the Function fields of confirmations, indications and responses refer to it directly. A
// changed text or fallback therefore shows up in each of them.
constexpr Names kFunctions = NamesOf(kFunctionRows, "Unknown: ", DecRight(5));

// Reasons with the high octet 0x34 have no rows because PrintSupplReason takes them out before it
// looks here; a row such as 0x3411 would never be reached.
constexpr NameRow kReasonRows[] = {
    {0, "success"},
    {0x3303, "time-out - network did not respond within required time"},
    {0x3600, "notSubscribed"},
    {0x3603, "notAvailable"},
    {0x3604, "notImplemented"},
    {0x3606, "invalidServedUserNr"},
    {0x3607, "invalidCallState"},
    {0x3608, "basicServiceNotProvided"},
    {0x3609, "notIncomingCall"},
    {0x360A, "supplementaryServiceInterfaceNotAllowed"},
    {0x360B, "resourceUnavailable"},
    {0x3700, "duplicateInvocation"},
    {0x3701, "unrecognizedOperation"},
    {0x3702, "mistypedArgument"},
    {0x3703, "resourceLimitation"},
    {0x3704, "initiatorReleasing"},
    {0x3705, "unrecognizedLinkedID"},
    {0x3706, "linkedResponseUnexpected"},
    {0x3707, "unexpectedChildOperation"},
};
constexpr Names kReasons = NamesOf(kReasonRows, "unknown: ", Octets());

// This numbering starts with CFU at 0 and runs one lower than the one in kDiversionReasonRows: the
// value 1 is CFB here but CFU there. A field must name the table that belongs to it, although the
// texts are the same.
constexpr NameRow kForwardingTypeRows[] = {
    {0, "CFU (Call Forwarding Unconditional)"},
    {1, "CFB (Call Forwarding Busy)"},
    {2, "CFNR (Call Forwarding No Reply)"},
};
constexpr Names kForwardingTypes = NamesOf(kForwardingTypeRows, "reserved: ", Hex(4));

// Value 0 is taken by "unknown", which moves the forwarding kinds to 1 to 3 and leaves 4 and 5 for
// call deflection. Both reason words of the diversion indication are read with this table.
constexpr NameRow kDiversionReasonRows[] = {
    {0, "unknown"},
    {1, "CFU (Call Forwarding Unconditional)"},
    {2, "CFB (Call Forwarding Busy)"},
    {3, "CFNR (Call Forwarding No Reply)"},
    {4, "CD Alerting"},
    {5, "CD immediate"},
};
constexpr Names kDiversionReasons = NamesOf(kDiversionReasonRows, "reserved:", Hex(4));

constexpr NameRow kRecallModeRows[] = {
    {0, "Global recall, all applications may try to get the call"},
    {1, "Specific recall, only the initiator of the CCBS procedure may try to get the call"},
};
constexpr Names kRecallModes = NamesOf(kRecallModeRows, "unknown: ", Hex(4));

// 0xFFFF is a code with a meaning of its own and so needs a row; without it the value would fall
// under the "Unspecified " text.
constexpr NameRow kInvocationModeRows[] = {
    {0, "deferred"}, {1, "immediate"}, {2, "combined"}, {0xFFFF, "surpress Invocation Mode"}};
constexpr Names kInvocationModes = NamesOf(kInvocationModeRows, "Unspecified ", Hex(4));

constexpr NameRow kPresentationRows[] = {{0, "Display of own Address Not Allowed"},
                                         {1, "Display of own Address Allowed"}};
constexpr Names kPresentations = NamesOf(kPresentationRows, "reserved", Octets());

// The 0xFFFF row is the 16-bit counterpart of the 0xFFFFFFFF case in PrintMessageCount, and both
// print the same text. They are matched separately, so a change of wording has to be made in both
// places.
constexpr NameRow kMessageStatusRows[] = {
    {0, "added Message(s)"}, {1, "removed Message(s) "}, {0xFFFF, "surpress Message Status and Message Reference"}};
constexpr Names kMessageStatus = NamesOf(kMessageStatusRows, "Unspecified ", Hex(4));

constexpr NameRow kEraseReasonRows[] = {
    {0, "normal-unspecified"}, {1, "t-CCBS2-timeout"}, {2, "t-CCBS3-timeout"}, {3, "basic-call-failed"}};
constexpr Names kEraseReasons = NamesOf(kEraseReasonRows, "unknown: ", Octets());

// Some of these codes differ only in whose state changed: 0xC5 is the own party being isolated and
// 0xC7 another party, just as 0xC3 and 0xCA are two different disconnects.
constexpr NameRow kNotificationRows[] = {
    {0xC2, "CONF established"},
    {0xC3, "CONF disconnected"},
    {0xC4, "CONF other party added"},
    {0xC5, "CONF isolated"},
    {0xC6, "CONF reattached"},
    {0xC7, "CONF other party isolated"},
    {0xC8, "CONF other party reattched"},
    {0xC9, "CONF other party split"},
    {0xCA, "CONF other party disconnected"},
};
constexpr Names kConferenceNotifications = NamesOf(kNotificationRows, nullptr, Cid());

// A SupplSerInfo of 0 takes this row; other values are left to the InfoText form, with no prefix
// text given for them.
constexpr NameRow kSuccessRow[] = {{0, "success"}};
constexpr Names kServiceInfo = NamesOf(kSuccessRow, nullptr, InfoText());

// Only 0 has a row. Other values are left to the fallback text "Free", and no number form is
// passed along with it, so 0 reads as "Busy" and 1 as "Free".
constexpr NameRow kBusyRow[] = {{0, "Busy"}};
constexpr Names kStatusReports = NamesOf(kBusyRow, "Free");

// The position in the array is the bit number, so entries must not be removed or reordered. The
// two "reserved" texts hold bits 5 and 6 so that the CCBS entry stays at bit 7 (mask 0x80). With
// 11 entries passed to NameBit, bits from 11 up are left to the "Unspecified Notification Mask "
// text.
char* NotificationBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[] = {
        "Hold/Retrieve Notifications",
        "Terminal portability Notifications",
        "ECT Notifications",
        "3PTY Notifications",
        "Call Forwarding/Deflection Notifications/Information",
        "reserved (no Notifications for Call-Deflection)",
        "reserved (no Notifications for MCID)",
        "CCBS Notifications",
        "MWI Indication",
        "CCNR Notifcation",
        "CONF Notifcations/Information",
    };
    return ls::capi::NameBit(kNames, std::size(kNames), "Unspecified Notification Mask ", bit, buffer);
}

// As in NotificationBitName, the position is the bit number. The rows hold four names each, which
// is why automatic formatting is switched off: the bit is four times the row plus the column, so
// "CCBS supported" in row 1, column 3 is bit 7, and "MWI supported" opens row 2 as bit 8.
char* SupportedServiceBitName(uint16_t bit, char* buffer) {
    // clang-format off
    static const char* const kNames[] = {
        "Hold/Retrieve supported", "Terminal Portability supported", "ECT supported", "3PTY supported",
        "Call-Forwarding supported", "Call-Deflection supported", "MCID supported", "CCBS supported",
        "MWI supported", "CCNR supported", "CONF supported",
    };
    // clang-format on
    return ls::capi::NameBit(kNames, std::size(kNames), "Unspecified Supported Service ", bit, buffer);
}

// The 32 agrees with the Dword fields that use these two forms. The name functions list only bits
// 0 to 10, so the rest of the mask relies on the fallback text they hand to NameBit. The last text
// is for a mask with no bit set.
constexpr MaskForm kNotificationMask = {NotificationBitName, 32, "H", " No Notifications"};
constexpr MaskForm kSupportedServices = {SupportedServiceBitName, 32, "H", " No Supported Services"};

// ---- fields that several functions share

constexpr Field kHandle = Dword("  Handle", Cid());
// The modifier yields a new Field and leaves the constexpr kHandle as it is, so one handle can
// behave differently by direction: requests list kHandle, while the result layouts of the
// indications list this variant.
constexpr Field kResultHandle = kHandle.NoShortLabel();
constexpr Field kPlci = Dword("  PLCI", Cid());
constexpr Field kPartyId = Dword("  Party ID", Cid());
constexpr Field kForwardingType = Word("  CallForward", kForwardingTypes);
constexpr Field kBasicService = Word("  BasicService", Form::kBasicService);
// The MWI functions use this variant in both directions, in the two requests and in the MWI
// indication; the call forwarding layouts stay with kBasicService. Only the short label differs,
// so a change to the decoding belongs in kBasicService, from which this one is derived.
constexpr Field kBasicServiceMwi = kBasicService.ShortLabel("  Basic Service");
constexpr Field kServedUser = Struct("  Served User Num", Form::kFacilityPartyNumber);
constexpr Field kForwardedTo = Struct("  ForwardedToNumber", Form::kFacilityPartyNumber);
// Subaddress fields are given 0x6D as their element identifier throughout these tables, except for
// kCalledSub, which belongs to the called party and is given 0x71.
constexpr Field kForwardedToSub = Struct("  ForwardedToSubadd", Form::kSubaddress, 0x6D);
constexpr Field kCallId = Word("  CCBS CallID", DecRight(5));
// The reference takes over from the call ID once CCBS has been requested: request 15 names the
// call by kCallId, the indication for 15 returns this reference, and requests 16, 17 and 18 then
// use it to name the procedure. The two fields look alike when printed, so mixing them up in a
// layout would not be obvious from the output.
constexpr Field kReference = Word("  CCBS Refer", DecRight(5));
constexpr Field kCip = Word("  CIP", Form::kCipValue).NoShortLabel();
// One recall mode field serves the result layouts for request and interrogate as well as the CCBS
// status and erase indications, and it stands directly before the reference in three of these
// four; in the interrogate result the instance list follows it, since each instance has a
// reference of its own.
constexpr Field kRecallMode = Word("  CCBS RecMode", kRecallModes).ShortLabel("  CCBS RMode");
constexpr Field kInvocationMode = Word("  Invoc. Mode", kInvocationModes);
constexpr Field kMessageCount = Dword("  Num of Msgs", Form::kMessageCount);
constexpr Field kMessageState = Word("  Msg Status", kMessageStatus);
constexpr Field kTime = Struct("  Time", Form::kOctets);
constexpr Field kBc = Struct("  BC", Form::kBc).NoErrorLabel();
constexpr Field kLlc = Struct("  LLC", Form::kLlc).NoErrorLabel();
constexpr Field kHlc = Struct("  HLC", Form::kHlc).NoErrorLabel();
constexpr Field kCalledNumber = Struct("  Called p. Num", Form::kPartyNumber, 0x70).NoErrorLabel();
constexpr Field kCalledSub = Struct("  Called p. Sub", Form::kSubaddress, 0x71).NoErrorLabel();
constexpr Field kFacPartyNumber = Struct("  FacPartyNum", Form::kFacilityPartyNumber);
constexpr Field kFacPartySub = Struct("  FacPartySub", Form::kSubaddress, 0x6D);
constexpr Field kContUser = Struct("  Cont User Num", Form::kFacilityPartyNumber);
constexpr Field kContUserProvided = Struct("  Cont User Prov Num", Form::kFacilityPartyNumber);
// The indication layouts for functions 2 to 28 all begin with this word. It tells how the request
// went, and the handle, party ID, PLCI or list that some of them carry comes after it.
constexpr Field kReason = Word("  SupplReason", Form::kSupplReason);

// ---- requests

constexpr Field kListenFields[] = {Dword("  NotifiMask", kNotificationMask)};
constexpr Field kCallIdentityFields[] = {Struct("  CallIdentity", Form::kCallIdentity)};
// Shared by four requests that name just one other call: ECT (6), 3PTY begin and end (7 and 8) and
// CONF add (24). A field added for one of them would change all four, so it would need a layout of
// its own.
constexpr Field kPlciFields[] = {kPlci};
// The order of the fields is the order in the message. The first four are the same as in
// kCfFields; activation adds the number and subaddress to forward to, which deactivating and
// interrogating do not need.
constexpr Field kCfActivateFields[] = {kHandle,     kForwardingType, kBasicService,
                                       kServedUser, kForwardedTo,    kForwardedToSub};
// Used by both CF Deactivate (10) and CF Interrogate Parameters (11). CF Interrogate Numbers (12)
// asks for no particular forwarding and uses kHandleFields instead.
constexpr Field kCfFields[] = {kHandle, kForwardingType, kBasicService, kServedUser};
constexpr Field kHandleFields[] = {kHandle};
// clang-format off
constexpr Field kDeflectionFields[] = {
    Word("  PresAllow", kPresentations), Struct("  DeflectedToNum", Form::kFacilityPartyNumber),
    Struct("  DeflectedToSub", Form::kSubaddress, 0x6D)};
// clang-format on
constexpr Field kCcbsRequestFields[] = {kHandle, kCallId};
// Deactivating names an existing procedure by its reference, whereas kCcbsRequestFields names a
// call by its call ID. The latter also serves the CCNR request (21).
constexpr Field kCcbsDeactivateFields[] = {kHandle, kReference};
constexpr Field kCcbsInterrogateFields[] = {kHandle, kReference, kServedUser};
// clang-format off
constexpr Field kCcbsCallFields[] = {
    kReference, kCip, Word("  RESERVED", Octets()), Struct("  BProtocol", Form::kBProtocol).NoErrorLabel(), kBc,
    kLlc,       kHlc, Struct("  Add.Info", Form::kAdditionalInfo).NoErrorLabel()};
// clang-format on
constexpr Field kRecipient = Struct("  Rec User Num", Form::kFacilityPartyNumber).ErrorLabel("  RecUserNum");
// clang-format off
constexpr Field kMwiActivateFields[] = {
    kBasicServiceMwi, kMessageCount, kMessageState, Word("  Msg Refer.", Hex(4)), kInvocationMode, kRecipient,
    kContUser.ErrorLabel("  ContUserNum"), kContUserProvided.ErrorLabel("  ContUserProvNum"), kTime};
// clang-format on
constexpr Field kMwiDeactivateFields[] = {kBasicServiceMwi, kInvocationMode, kRecipient,
                                          kContUser.ErrorLabel("  ContUserNum")};
// CCNR has its own interrogate request because it carries a call ID and a facility party number
// where the CCBS one has a reference and a served user number. The answers have the same shape, so
// the indications for 17 and 22 share one layout.
constexpr Field kCcnrInterrogateFields[] = {kHandle, kCallId, kFacPartyNumber};
constexpr Field kConfBeginFields[] = {Dword("  ConfSize", Cid())};
// Serves the requests for CONF split, drop, isolate and reattach (25 to 28), and through
// kPartyIdOnly also the CONF partyDISC indication (0x8016). A change made for the requests
// therefore reaches that indication too.
constexpr Field kPartyIdFields[] = {kPartyId};

// Each layout needs a name because a Choice stores a pointer to it. As constexpr objects at
// namespace scope they have static storage, so their addresses can be used in the constexpr choice
// tables, and they must be declared above those tables.
constexpr Layout kListen = Nested(kListenFields), kCallIdentity = Nested(kCallIdentityFields),
                 kPlciOnly = Nested(kPlciFields), kCfActivate = Nested(kCfActivateFields), kCf = Nested(kCfFields),
                 kHandleOnly = Nested(kHandleFields), kDeflection = Nested(kDeflectionFields),
                 kCcbsRequest = Nested(kCcbsRequestFields), kCcbsDeactivate = Nested(kCcbsDeactivateFields),
                 kCcbsInterrogate = Nested(kCcbsInterrogateFields), kCcbsCall = Nested(kCcbsCallFields),
                 kMwiActivate = Nested(kMwiActivateFields), kMwiDeactivate = Nested(kMwiDeactivateFields),
                 kCcnrInterrogate = Nested(kCcnrInterrogateFields), kConfBegin = Nested(kConfBeginFields),
                 kPartyIdOnly = Nested(kPartyIdFields);

// clang-format off
constexpr Choice kRequestChoices[] = {
    {1, &kListen},           {4, &kCallIdentity},     {5, &kCallIdentity},     {6, &kPlciOnly},
    {7, &kPlciOnly},         {8, &kPlciOnly},         {9, &kCfActivate},       {10, &kCf},
    {11, &kCf},              {12, &kHandleOnly},      {13, &kDeflection},      {15, &kCcbsRequest},
    {16, &kCcbsDeactivate},  {17, &kCcbsInterrogate}, {18, &kCcbsCall},        {19, &kMwiActivate},
    {20, &kMwiDeactivate},   {21, &kCcbsRequest},     {22, &kCcnrInterrogate}, {23, &kConfBegin},
    {24, &kPlciOnly},        {25, &kPartyIdOnly},     {26, &kPartyIdOnly},     {27, &kPartyIdOnly},
    {28, &kPartyIdOnly},
};
// clang-format on
constexpr Selection kRequestContent = Select(kRequestChoices, &kUnexpectedOnly);
// Fewer than 2 octets are left to the common tail.
constexpr Field kRequestFields[] = {
    Word("  Function", Form::kSuppFunctionReq).NoShortLabel().With(kKey | kShortKeep | kShortEnd),
    Struct(nullptr, kRequestContent).NoErrorLabel().With(kEmptyNotWalked)};
// The Function word is marked kKey and selects the layout of the structure after it, so the two
// fields cannot change places. Function 9, for example, leads to kCfActivate and its six fields.
// Functions 0, 2, 3 and 14 have no choice, nor do the numbers from 0x8000 up; they fall to
// kUnexpectedOnly, which treats any content as unexpected.
constexpr Layout kRequest = WithCommonTail(kRequestFields);

// ---- indications

constexpr Field kCfInstanceFields[] = {
    Word("  Type of CF", kForwardingTypes), kBasicService, kServedUser,
    Struct("  ForwardedToNumer", Form::kFacilityPartyNumber).ErrorLabel("  ForwardedToNumber"), kForwardedToSub};
// A list of structures is built in steps: the fields become a layout, Only() wraps it as a
// selection that needs no key, a Struct field makes that selection the element, and List() in
// kCfParametersFields repeats the element. The CCBS instances are built the same way.
constexpr Layout kCfInstance = Nested(kCfInstanceFields);
constexpr Selection kCfInstanceContent = Only(kCfInstance);
constexpr Field kCfInstanceElement = Struct("  Interr-Resp", kCfInstanceContent);
// A saved number is a single facility party number, so this element needs no layout or selection
// of its own and names the form directly.
constexpr Field kSavedNumberElement = Struct("    FacParaNum", Form::kFacilityPartyNumber);
// clang-format off
constexpr Field kCcbsInstanceFields[] = {
    kReference, kCip, kBc, kLlc, kHlc, kFacPartyNumber, kFacPartySub,
    Struct("  IniPartySub", Form::kSubaddress, 0x6D)};
// clang-format on
constexpr Layout kCcbsInstance = Nested(kCcbsInstanceFields);
constexpr Selection kCcbsInstanceContent = Only(kCcbsInstance);
constexpr Field kCcbsInstanceElement = Struct("  CCBSInstance", kCcbsInstanceContent);

// Reads the same values as kForwardingType in the requests under a different label. It opens the
// CF activate and deactivate notifications, which carry no handle.
constexpr Field kForwardingNotification = Word("  TypeOfCallFor", kForwardingTypes);

constexpr Field kReasonFields[] = {kReason};
constexpr Field kReasonHandleFields[] = {kReason, kResultHandle};
constexpr Field kCfParametersFields[] = {kReason, kResultHandle, List("  Instances", kCfInstanceElement)};
constexpr Field kCfNumbersFields[] = {kReason, kResultHandle, List("  SavedUsNumbs", kSavedNumberElement)};
// Shared by the CCBS request (15) and the CCNR request (21), although the labels speak of CCBS.
// Both answers carry the recall mode and the new reference after the handle.
constexpr Field kCcbsRequestResultFields[] = {kReason, kResultHandle, kRecallMode, kReference};
constexpr Field kCcbsInterrogateResultFields[] = {kReason, kResultHandle, kRecallMode,
                                                  List("  CCBSInsts", kCcbsInstanceElement)};
// Conference begin (23) and add (24) answer with the party ID that the later split, drop, isolate
// and reattach requests need. Split (25) goes the other way: its request names a party ID and its
// answer, through kReasonPlciFields, returns a PLCI.
constexpr Field kReasonPartyIdFields[] = {kReason, kPartyId};
constexpr Field kReasonPlciFields[] = {kReason, kPlci};
// Apart from the missing handle and the label of the first field, this is the field order of
// kCfActivateFields. The two are separate lists, so a change to one does not reach the other.
constexpr Field kCfActivatedFields[] = {kForwardingNotification, kBasicService, kServedUser, kForwardedTo,
                                        kForwardedToSub};
constexpr Field kCfDeactivatedFields[] = {kForwardingNotification, kBasicService, kServedUser};
// Three words come first, at offsets 0, 2 and 4, and the structures follow from offset 6. A
// structure varies in length, so those after the first have no fixed offset, and a field left out
// or misplaced here would shift the reading of all that follow.
constexpr Field kDiversionFields[] = {
    kBasicService,
    Word("  DiversionReason", kDiversionReasons),
    Word("  LastDivertingReason", kDiversionReasons),
    Struct("  ServedUserSubadd", Form::kSubaddress, 0x6D),
    Struct("  CallingNumber", Form::kFacilityPartyNumber),
    Struct("  CallingSubadd", Form::kSubaddress, 0x6D),
    Struct("  OrigCalledNumber", Form::kFacilityPartyNumber),
    Struct("  LastDiverNumber", Form::kFacilityPartyNumber),
};
// The redirection number carries presentation like a calling number.
constexpr Field kTransferFields[] = {Struct("  CTRedNum", Form::kPartyNumber, 0x6C)};
constexpr Field kEraseLinkageFields[] = {kCallId, kCalledNumber, kCalledSub};
// Three indications share this layout: CCBS status (0x800E), remote user free (0x800F) and B-free
// (0x8010). The erase indication has a list of its own because its reason word stands between the
// reference and the CIP.
constexpr Field kCcbsStatusFields[] = {kRecallMode, kReference,      kCip,        kBc, kLlc, kHlc, kCalledNumber,
                                       kCalledSub,  kFacPartyNumber, kFacPartySub};
// clang-format off
constexpr Field kCcbsEraseFields[] = {kRecallMode, kReference,    Word("  CCBS EraseR", kEraseReasons),
                                      kCip,        kBc,           kLlc,
                                      kHlc,        kCalledNumber, kCalledSub,
                                      kFacPartyNumber, kFacPartySub};
// clang-format on
constexpr Field kReferenceFields[] = {kReference};
// Used for the info retain indications of both CCBS (0x8013) and CCNR (0x8015).
constexpr Field kCallIdFields[] = {kCallId};
// clang-format off
constexpr Field kMwiIndicationFields[] = {
    kBasicServiceMwi, kMessageCount, kMessageState,
    Word("  Msg Reference", Hex(4)), kContUser, kContUserProvided,
    kTime.ErrorLabel("  Time"),  Struct("  Called p. Num", Form::kPartyNumber, 0x70)};
// clang-format on
constexpr Field kConferenceFields[] = {Dword("  NotIdent", kConferenceNotifications)};

// These are named for the same reason as the request layouts: the indication choices point to
// them. kPartyIdOnly is not repeated, since the indication for 0x8016 points to the one declared
// with the requests.
constexpr Layout kReasonOnly = Nested(kReasonFields), kReasonHandle = Nested(kReasonHandleFields),
                 kCfParameters = Nested(kCfParametersFields), kCfNumbers = Nested(kCfNumbersFields),
                 kCcbsRequestResult = Nested(kCcbsRequestResultFields),
                 kCcbsInterrogateResult = Nested(kCcbsInterrogateResultFields),
                 kReasonPartyId = Nested(kReasonPartyIdFields), kReasonPlci = Nested(kReasonPlciFields),
                 kCfActivated = Nested(kCfActivatedFields), kCfDeactivated = Nested(kCfDeactivatedFields),
                 kDiversion = Nested(kDiversionFields), kTransfer = Nested(kTransferFields),
                 kEraseLinkage = Nested(kEraseLinkageFields), kCcbsStatus = Nested(kCcbsStatusFields),
                 kCcbsErase = Nested(kCcbsEraseFields), kReferenceOnly = Nested(kReferenceFields),
                 kCallIdOnly = Nested(kCallIdFields), kMwiIndication = Nested(kMwiIndicationFields),
                 kConference = Nested(kConferenceFields);

// clang-format off
constexpr Choice kIndicationChoices[] = {
    {2, &kReasonOnly},          {3, &kReasonOnly},
    {4, &kReasonOnly},          {5, &kReasonOnly},
    {6, &kReasonOnly},          {7, &kReasonOnly},
    {8, &kReasonOnly},          {9, &kReasonHandle},
    {10, &kReasonHandle},       {11, &kCfParameters},
    {12, &kCfNumbers},          {13, &kReasonOnly},
    {14, &kReasonOnly},         {15, &kCcbsRequestResult},
    {16, &kReasonHandle},       {17, &kCcbsInterrogateResult},
    {18, &kReasonOnly},         {19, &kReasonOnly},
    {20, &kReasonOnly},         {21, &kCcbsRequestResult},
    {22, &kCcbsInterrogateResult}, {23, &kReasonPartyId},
    {24, &kReasonPartyId},      {25, &kReasonPlci},
    {26, &kReasonOnly},         {27, &kReasonOnly},
    {28, &kReasonOnly},         {0x8006, &kCfActivated},
    {0x8007, &kCfDeactivated},  {0x8008, &kDiversion},
    {0x8009, &kTransfer},       {0x800A, &kTransfer},
    {0x800D, &kEraseLinkage},   {0x800E, &kCcbsStatus},
    {0x800F, &kCcbsStatus},     {0x8010, &kCcbsStatus},
    {0x8011, &kCcbsErase},      {0x8012, &kReferenceOnly},
    {0x8013, &kCallIdOnly},     {0x8014, &kMwiIndication},
    {0x8015, &kCallIdOnly},     {0x8016, &kPartyIdOnly},
    {0x8017, &kConference},
};
// clang-format on
constexpr Selection kIndicationContent = Select(kIndicationChoices, &kUnexpectedOnly);
// Fewer than 2 octets are appended as they are.
constexpr Field kIndicationFields[] = {Word("  Function", kFunctions).NoShortLabel().With(kKey),
                                       Struct(nullptr, kIndicationContent).NoErrorLabel().With(kEmptyNotWalked)};
// As in kRequest, the Function word picks the structure layout. Functions 0 and 1 have no choice,
// nor do the notifications 0x8000 to 0x8005, 0x800B and 0x800C, so their content goes to
// kUnexpectedOnly.
constexpr Layout kIndication = WithCommonTail(kIndicationFields);

// ---- confirmations and responses

constexpr Field kServiceInfoField = Word("  SupplSerInfo", kServiceInfo);
constexpr Field kSupportedFields[] = {kServiceInfoField, Dword("  SuppServices", kSupportedServices)};
constexpr Field kServiceInfoFields[] = {kServiceInfoField};
constexpr Layout kSupported = Fields(kSupportedFields, Tail::kLabelled, "  unexpected");
constexpr Layout kServiceInfoOnly = Fields(kServiceInfoFields, Tail::kLabelled, "  unexpected");
// Only Get Supported Services (0) returns more than the service information, namely the mask of
// supported services. Here the fallback is a real layout instead of kUnexpectedOnly: a
// confirmation for function 9, say, is still read as one SupplSerInfo word.
constexpr Choice kConfirmationChoices[] = {{0, &kSupported}};
constexpr Selection kConfirmationContent = Select(kConfirmationChoices, &kServiceInfoOnly);
constexpr Field kConfirmationFields[] = {Word("  Function", kFunctions).NoShortLabel().With(kKey),
                                         SubStruct(nullptr, kConfirmationContent).With(kUnexpectedStructs)};
constexpr Layout kConfirmation = Fields(kConfirmationFields);

constexpr Field kStatusReportFields[] = {Word("    CCBSStRep", kStatusReports)};
constexpr Layout kStatusReport = Nested(kStatusReportFields);
// CCBS status (0x800E) is the one function whose response carries content, the busy or free
// report. Responses to other functions fall to kUnexpectedOnly.
constexpr Choice kResponseChoices[] = {{0x800E, &kStatusReport}};
constexpr Selection kResponseContent = Select(kResponseChoices, &kUnexpectedOnly);
// clang-format off
constexpr Field kResponseFields[] = {
    Word("  Function", kFunctions).ShortLabel("    Too short").With(kKey | kShortEnd),
    SubStruct(nullptr, kResponseContent).With(kAbsentNote)};
// clang-format on
constexpr Layout kResponse = Fields(kResponseFields);

} // namespace

namespace ls::facility {
// A constexpr object at namespace scope has internal linkage by default; extern gives this one
// external linkage so that other source files can refer to it. The order is request, confirmation,
// indication, response, and since all four are pointers to the same type, the compiler would not
// notice two of them being swapped.
extern constexpr Branches kSupplementary = {&kRequest, &kConfirmation, &kIndication, &kResponse};
} // namespace ls::facility

// ---- printers

void APICONVERT::PrintSuppFunctionReq(uint16_t function) {
    PrintFacilityNames(kFunctions, function, 2);
    // The name is printed first and the note is added to it, so 0x8002 in a request reads as
    // "Suspend Notification" followed by the remark that it does not apply there.
    if (function >= 0x8000 && function <= 0x8013) Append(" not applicable in FACILITY_REQ");
}

void APICONVERT::PrintSupplReason(uint16_t reason) {
    // With 0x34 in the high octet, the low octet is a cause value: 0x3411 is looked up as cause
    // 0x11. This test has to come before the table, which has no rows for that range and would
    // report such a reason as unknown.
    if ((reason >> 8) == 0x34) Append(ls::GetCauseName(reason & 0xFF, 1));
    else PrintFacilityNames(kReasons, reason, 2);
}

void APICONVERT::PrintMessageCount(uint32_t count) {
    // The count is 32 bits wide, but only values up to 0xFFFF are printed as a number of messages.
    // 0xFFFFFFFF stands for leaving out status and reference, and what lies between, such as
    // 0x10000, is shown as unspecified in hexadecimal.
    if (count < 0x10000) {
        PrintUnsigned(2, count, 6, 1);
    } else if (count == 0xFFFFFFFF) {
        Append("surpress Message Status and Message Reference");
    } else {
        Append("Unspecified ");
        PrintHexValue(2, count, 8);
    }
}

void APICONVERT::DecodeFacilityPartyNumber(const uint8_t* c, uint16_t n, const char* label) {
    if (label) PrintLabel(label);
    // This return must stay ahead of the switch, which reads c[0] and so needs at least one octet.
    if (!HasContent(n)) return;
    PrintLabel("  Type of Fac.P.N.");
    // The first octet gives the type and the party number starts at c + 1. A reserved type does
    // not stop the decoding: its value is printed and the rest is still read as a number. With n
    // equal to 1 there is only the type and no number is decoded.
    switch (c[0]) {
    case 0: Append("Unknown"); break;
    case 1: Append("Public Party Number"); break;
    default:
        Append("reserved: ");
        PrintHexValue(2, c[0], 2);
        break;
    }
    // The rest is a party number, which is not handed on.
    if (n > 1) DecodePartyNumber(c + 1, uint16_t(n - 1), nullptr, 0);
}
