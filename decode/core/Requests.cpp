// Requests, confirmations and responses exchanged with the trace source.
#include <cstring>

#include "BoundedText.h"
#include "RecordDecoders.h"

namespace ls::core {
namespace {

// Prints the name and common lines; when the record does not hold `need`
// octets also the short-record line. Returns whether the fields are there.
bool Begin(FrontEnd& z, const char* name, const Record& r, uint32_t need) {
    NameLine(z, name, r);
    // `need` counts from the start of the record, header included, so callers pass the end of
    // their last required field: 18 for a 16-bit field at 16. The name and common lines are
    // already written when this fails.
    if (r.Holds(0, need)) return true;
    ShortRecordLine(z);
    return false;
}

// A null entry in `names` is treated like a value past the table, so gaps fall back to
// `unknownFmt`. That format must take exactly one int, and a value such as 0xFFFFFFFF is printed
// as -1.
void NamedValue(FrontEnd& z, uint32_t value, const char* const* names, uint32_t count, const char* unknownFmt) {
    if (value < count && names[value]) Line(z, 1, names[value]);
    else LineF(z, 1, unknownFmt, int32_t(value));
}

// The index is the bit number. OptionalConfig treats all bits above 2 as unknown through its mask
// 7, so a new name here needs a wider mask and a higher count there.
const char* const kOptionNames[3] = {"  MAINT_OPTION_EXTENDED_LOST_TRACE_INFO", "  MAINT_OPTION_GUARD_INFORMATIVE_ONLY",
                                     "  MAINT_OPTION_DES_CRYPT_ENABLE"};

// Only the 18 octets up to the mask count are required. The user name at 18 is cut to what the
// record holds, and the trace flags at 178 are shown only if they are present, so a shorter record
// still gives its first fields.
uint32_t AuthentRequest(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_AUTHENT", r, 18)) return kMaint;
    // clang-format off
    static const char* const kTraceFlags[19] = {
        "  CATRACE_TIME_ENTRY", "  CATRACE_TIME_EXIT", "  CATRACE_MESSAGE", "  CATRACE_MESS_PART_B3",
        "  CATRACE_DATA_PART_B3", "  CATRACE_PUT_QUEUE_FULL", "  CATRACE_GET_QUEUE_EMPTY", nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "  PROTRACE_DCHANNEL", "  PROTRACE_BCHANNEL",
        "  PROTRACE_TAIL"};
    // clang-format on
    z.OutputAccessFlags(r.U32(10));
    // This count decides below whether trace flags are expected at all: with 0 they are not read,
    // even if the record is long enough.
    const uint16_t masks = r.U16(16);
    LineF(z, 1, " numTraceMask: %d maxTraceDepth: %d", masks, r.U16(14));
    // 80 octets of the field and the terminating NUL.
    char user[81];
    Line(z, 0, " User: ");
    Line(z, 1, r.Text(18, 80, user, sizeof user));
    // The password (98 to 177) is never shown.
    if (r.totalLength > r.fixedLength && masks != 0 && r.Holds(178, 4)) {
        // Three conditions lead here: a variable part according to the header, a mask count other
        // than 0, and four octets really held at 178.
        const uint32_t flags = r.U32(178);
        LineF(z, 1, " TraceFlags: %08X", flags);
        if (flags == 0) {
            Line(z, 1, "  No traceFlags used");
        } else if (const uint32_t unknown = BitLines(z, flags, kTraceFlags, 19, "")) {
            // Bits 7 to 15 have no name and end up here with those above 18. For flags 0x00010081,
            // bits 0 and 16 are printed by name and 0x00000080 is left as unknown.
            LineF(z, 1, " Unknown traceFlags:%08X", unknown);
        }
    }
    return kMaint;
}

// DecodeRequest calls this before it tests ShowMaintMessages, so this method tests the option
// itself. It can't use Begin, which would write the name line in every case.
uint32_t AuthentConfirmation(FrontEnd& z, const Record& r) {
    // Only the name line depends on the option: the result is always shown.
    if (z.opt.ShowMaintMessages) LineF(z, 1, "MAINT_AUTHENT | CONF");
    CommonLine(z, r);
    if (!r.Holds(0, 14)) {
        ShortRecordLine(z);
        return kMaint;
    }
    static const char* const kResults[3] = {" Success", " Invalid Username", " Invalid Password"};
    // Codes 0 to 2 are named; from 3 on the number is printed.
    NamedValue(z, r.U32(10), kResults, 3, " Unknown authent confirmation return code: %d");
    return kMaint;
}

// The 12 required octets are the header and the 16-bit type at 10. Only type 1 has a name.
uint32_t ResponderInfoRequest(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_RESPONDER_INFO", r, 12)) return kMaint;
    Line(z, 1, " infoType:");
    const uint16_t type = r.U16(10);
    if (type == 1) Line(z, 1, "  MAINT_INFO_VERSION_SERIAL");
    else LineF(z, 1, "  Unknown : %d", type);
    return kMaint;
}

// Keeps the body of the latest responder info, limited both by what the record holds and by the
// size of the copy.
void KeepResponderInfo(FrontEnd& z, const Record& r) {
    const uint32_t n = r.size > 10 ? (r.size - 10 < sizeof z.responderInfo ? r.size - 10 : sizeof z.responderInfo) : 0;
    // Clearing first keeps the tail of a longer, earlier body from staying behind a shorter one.
    memset(z.responderInfo, 0, sizeof z.responderInfo);
    if (n) memcpy(z.responderInfo, r.data + 10, n);
}

// The record is only checked for length here and is not passed on. DecodeRequest has already run
// KeepResponderInfo on it, so the front end's copy is up to date when the version output runs.
uint32_t ResponderInfoConfirmation(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_RESPONDER_INFO", r, 22)) return kMaint;
    z.OutputVersionInformation();
    return kMaint;
}

// Serves both the request and the confirmation, which share their layout. The direction only
// changes the wording and decides whether the key heading can appear.
uint32_t OptionalConfig(FrontEnd& z, const Record& r) {
    const bool confirmation = r.Direction() == 1;
    if (!Begin(z, "MAINT_OPTIONAL_CONFIG", r, 16)) return kMaint;
    const uint32_t options = r.U32(12);
    LineF(z, 1, confirmation ? " optionLength: %d " : " optionLength: %d", r.U16(10));
    LineF(z, 1, confirmation ? " optionsEnabled: 0x%08X" : " optionsRequested: 0x%08X", options);
    BitLines(z, options, kOptionNames, 3, "");
    // Above 7 means that some bit past the three named ones is set. Options 13 (binary 1101)
    // prints the names of bits 0 and 2 and then 8 as unknown, since 13 without its low three bits
    // is 8.
    if (options > 7)
        LineF(z, 1, confirmation ? "  Unknown optional config: %d" : "  Unknown config requested: %d",
              int32_t(options & ~uint32_t(7)));
    // The formula takes octets 16 to 19, so it belongs to the layout only if the fixed part
    // reaches 20. Begin asks for just 16, so shorter layouts are shown without it.
    if (r.fixedLength >= 20)
        LineF(z, 1, confirmation ? " used Formula: %d" : " highestSupportedFormula: %d", r.S32(16));
    // The key material behind (from 20) is never shown.
    if (confirmation && r.fixedLength >= 28) Line(z, 1, " calculated DES-Key:");
    return kMaint;
}

// Used for request and confirmation alike.
uint32_t RetrieveStates(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_RETRIEVE_STATES", r, 16)) return kMaint;
    static const char* const kFlags[6] = {
        "  MAINT_RETRIEVE_FLAG_SBUS_LINE_STATE",           "  MAINT_RETRIEVE_FLAG_DCHANNEL_L2_STATE",
        "  MAINT_RETRIEVE_FLAG_BCHANNEL_L1_STATE",         "  MAINT_RETRIEVE_FLAG_ZOLM_RESPONDER_STATE",
        "  MAINT_RETRIEVE_FLAG_CHARGING_INFO_LAST_NOTIFY", "  MAINT_RETRIEVE_FLAG_MONITOR_PNP_AND_POWER_NOTIFY"};
    const uint32_t flags = r.U32(12);
    Line(z, 1, " retrievedFlags:");
    BitLines(z, flags, kFlags, 6, "");
    // 63 covers the six named bits. Flags 65 prints the name of bit 0 and then 64 as unknown.
    if (flags > 63) LineF(z, 1, " Unknown RetrievedFlags:%d", int32_t(flags & ~uint32_t(63)));
    return kMaint;
}

// Octets 10 to 19 are common to all run types. What follows is decoded for run type 1 only and
// dumped as hex for the others.
uint32_t StartApplication(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_START_APPLICATION", r, 20)) return kMaint;
    const uint16_t runType = r.U16(10);
    Line(z, 0, " runType: ");
    if (runType == 0) Line(z, 1, "APPLICATION_RUN_TYPE_UNKNOWN");
    else if (runType == 1) Line(z, 1, "APPLICATION_RUN_TYPE_X31_LAPD");
    else LineF(z, 1, "Unknown %d  0x%XH", runType, runType);
    LineF(z, 1, " runSubtype: %d  runOptions: %d  numberOfRuns: %d", r.U16(12), r.S32(14), r.U16(18));
    if (runType != 1) {
        Line(z, 1, "Unknown content");
        // This length is the one the header states. The dump below goes by the octets held, so it
        // can be shorter when the record was cut.
        LineF(z, 1, "Unknown content: Length: %d \n", int32_t(r.totalLength) - 20);
        // Begin has made sure of 20 octets, so the subtraction can't wrap; with exactly 20 the
        // length is 0 and Dump writes nothing.
        Dump(z, r.data + 20, r.size - 20);
        return kMaint;
    }
    // The last fixed field is the 16-bit window size at 37, which ends at 39.
    if (!r.Holds(0, 39)) {
        ShortRecordLine(z);
        return kMaint;
    }
    // Bit 0 is a flag and the upper seven bits are the value: 0x83 is shown as fixed with TEI 65.
    const uint8_t tei = r.U8(20);
    if (tei & 1) Line(z, 0, " fixed");
    LineF(z, 1, " TEI: %d", tei >> 1);
    LineF(z, 1, " l2moduloMode: %d l2windowSize: %d", r.U8(21), r.U8(22));
    LineF(z, 1, " LIC: %d HIC: %d LTC: %d HTC: %d LOC: %d HOC: %d", r.U16(23), r.U16(25), r.U16(27), r.U16(29),
          r.U16(31), r.U16(33));
    LineF(z, 1, " l3moduloMode: %d l3windowSize %d", r.U16(35), r.U16(37));
    if (z.out && r.size > 39) {
        // The decoded rest goes behind the text already in the buffer, so its length and the room
        // left are measured right before the call.
        const size_t len = ls::BoundedLength(z.out, z.outCapacity);
        z.OutputNCPI(r.data + 39, r.size - 39, z.out + len, ls::RoomLeft(z.out, z.outCapacity));
    }
    return kMaint;
}

// The four-octet code at 10 is printed as a signed number, so 0xFFFFFFFF appears as -1.
uint32_t StartApplicationConfirmation(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_START_APPLICATION", r, 14)) return kMaint;
    LineF(z, 1, " Return code: %d", r.S32(10));
    return kMaint;
}

// For commands whose fields are not decoded. It makes no length check because nothing behind the
// header is read.
uint32_t NameOnly(FrontEnd& z, const char* name, const Record& r) {
    NameLine(z, name, r);
    return kMaint;
}

// The null at index 0 makes NamedValue print code 0 as a number through its fallback format.
const char* const kGuardErrors[3] = {nullptr, "  GUARD_TRANSACTION_ERROR_PROTECTION_FAILED",
                                     "  GUARD_TRANSACTION_ERROR_TRANSLATION_FAILED"};

// Reads octets 18 to 21 without a check of its own; callers must have made sure of 22 octets
// first.
void AdditionalInfo(FrontEnd& z, const Record& r) {
    Line(z, 1, " Additional Info Code: ");
    LineF(z, 1, "  %d", r.S32(18));
}

uint32_t GuardTransaction(FrontEnd& z, const Record& r) {
    const uint8_t dir = r.Direction();
    // The request ends with the field at 14, so 18 octets are enough. The other directions also
    // carry the additional info at 18 and need 22.
    if (!Begin(z, "MAINT_GUARD_TRANSACTION", r, dir == 0 ? 18 : 22)) return kMaint;
    // The meaning of this field depends on the direction: an action code in a request, an
    // operation in an indication, and a return code in a confirmation or response.
    const uint32_t second = r.U32(14);
    if (dir == 0) {
        LineF(z, 1, " TransactionHandle %08XH", r.U32(10));
        Line(z, 1, " actionCode: ");
        static const char* const kActions[2] = {nullptr, "  GUARD_TRANSACTION_ACTION_PERFORM_CONTENT"};
        NamedValue(z, second, kActions, 2, "  Unknown %d");
    } else if (dir == 2) {
        static const char* const kOperations[3] = {"  GUARD_TRANSACTION_OPERATION_INFORMATIVE",
                                                   "  GUARD_TRANSACTION_OPERATION_PROTECTIVE",
                                                   "  GUARD_TRANSACTION_OPERATION_BROADBAND_TRANSLATION"};
        LineF(z, 1, " TransactionHandle: %08XH", r.U32(10));
        Line(z, 1, " Operation: ");
        NamedValue(z, second, kOperations, 3, "  Unknown %d");
        AdditionalInfo(z, r);
    } else {
        LineF(z, 1, " TransactionHandle %08XH", r.U32(10));
        Line(z, 1, " retCode: ");
        NamedValue(z, second, kGuardErrors, 3, "  Unknown %d");
        AdditionalInfo(z, r);
    }
    // Everything but the confirmation can carry further data. The whole record is passed, header
    // included, with the count of octets held rather than the stated length.
    if (dir != 1) z.OutputGuardCapiData(r.data, r.size);
    return kMaint;
}

// DecodeRequest sends only directions 2 and 3 here. The response has just the handle and needs 14
// octets; the indication adds a state at 14 and an info code at 18, so it needs 22.
uint32_t GuardTransactionState(FrontEnd& z, const Record& r) {
    if (r.Direction() == 3) {
        if (!Begin(z, "MAINT_GUARD_TRANSACTION_STATE", r, 14)) return kMaint;
        LineF(z, 1, " TransactionHandle %08XH", r.U32(10));
        return kMaint;
    }
    if (!Begin(z, "MAINT_GUARD_TRANSACTION_STATE", r, 22)) return kMaint;
    // clang-format off
    static const char* const kStates[7] = {
        "  GUARD_TRANSACTION_SUCCESS",                 "  GUARD_TRANSACTION_ERROR_PROTECTION_FAILED",
        "  GUARD_TRANSACTION_ERROR_TRANSLATION_FAILED", "  GUARD_TRANSACTION_ERROR_INVALID_ACTION_CODE",
        "  GUARD_TRANSACTION_ERROR_INVALID_HANDLE",    "  GUARD_TRANSACTION_ERROR_INVALID_CONTENT",
        "  GUARD_TRANSACTION_ERROR_INVALID_STATE"};
    // clang-format on
    LineF(z, 1, " TransactionHandle: %08XH", r.U32(10));
    Line(z, 1, " State Return Code: ");
    // States 0 to 6 are named, and 7 is printed as "Unknown 7".
    NamedValue(z, r.U32(14), kStates, 7, "  Unknown %d");
    Line(z, 1, "State Additional Info Code: ");
    LineF(z, 1, "  %d", r.S32(18));
    return kMaint;
}

// Two commands share this layout, a 16-bit controller number at 10, so the caller supplies the
// name.
uint32_t ControllerRequest(FrontEnd& z, const char* name, const Record& r) {
    if (!Begin(z, name, r, 12)) return kMaint;
    LineF(z, 1, " Controller: %d", r.U16(10));
    return kMaint;
}

// The highest field read is at 102 and takes four octets, so the single check for 106 covers every
// read below. The octets from 38 to 81 are not shown.
uint32_t AllProfilesConfirmation(FrontEnd& z, const Record& r) {
    if (!Begin(z, "MAINT_CAPI_GET_ALL_PROFILES", r, 106)) return kMaint;
    // The print order is not the record order: the two 16-bit fields are at 10 and 12, and the
    // 32-bit channel numbers follow at 14 and 18.
    LineF(z, 1, " Controller: %d   Channels: %d", r.U16(10), r.S32(14));
    LineF(z, 1, " Count of Controllers: %d   Count of Channels: %d", r.U16(12), r.S32(18));
    LineF(z, 1, " Global Options: 0x%08XH", r.U32(22));
    LineF(z, 1, " B1 Protocols:   0x%08XH", r.U32(26));
    LineF(z, 1, " B2 Protocols:   0x%08XH", r.U32(30));
    LineF(z, 1, " B3 Protocols:   0x%08XH", r.U32(34));
    LineF(z, 1, " Supported Supplementary Services:     0x%08XH", r.U32(82));
    LineF(z, 1, " Supported Line Interconnect Services: 0x%08XH", r.U32(86));
    LineF(z, 1, " Supported Controller Interconnects: %d", r.S32(90));
    LineF(z, 1, " Supported Controller Participants:  %d", r.S32(94));
    LineF(z, 1, " Supported Global Interconnects:     %d", r.S32(98));
    LineF(z, 1, " Supported Global Participants:      %d", r.S32(102));
    return kMaint;
}

// The hardware configuration is a chain of length-prefixed structures; each
// is shown only as far as the record holds it.
uint32_t HardwareConfigsConfirmation(FrontEnd& z, const Record& r) {
    // 29 is the end of the last fixed type field, the 16-bit value at 27. Everything behind it
    // moves with the lengths in the record and is checked step by step.
    if (!Begin(z, "MAINT_GET_CONTROLLER_HARDWARE_CONFIGS", r, 29)) return kMaint;
    const uint32_t typeLength = r.U8(12);
    LineF(z, 1, " Controller: %d", r.U16(10));
    LineF(z, 1, " Controller Type Config Length: %d", typeLength);
    LineF(z, 1, "  cardType: %d  cardSubType: %d  cardOemType: %d", r.U16(13), r.U16(15), r.S32(17));
    LineF(z, 1, "  cardUnit: %d   cardNumberUnits: %d", r.U16(21), r.U16(23));
    LineF(z, 1, "  cardManuIdent: %X   cardProductIdent: %d", r.U16(25), r.U16(27));
    // A length octet does not count itself. The one at 12 is followed by its content at 13, so a
    // type length of 16 puts the resource structure at 29.
    const uint32_t res = 13 + typeLength;
    // The common way out when a structure is cut off: lines already written stay, and the
    // short-record line closes the output.
    auto stop = [&] {
        ShortRecordLine(z);
        return kMaint;
    };
    // Two length octets and three 16-bit bus fields make 8.
    if (!r.Holds(res, 8)) return stop();
    const uint32_t resLength = r.U8(res);
    const uint32_t busLength = r.U8(res + 1);
    LineF(z, 1, " Controller Resource Config Length: %d", resLength);
    LineF(z, 1, " Bus Config: length: %d  busType: %d  busNumber: %d  slotNumber: %d", busLength, r.U16(res + 2),
          r.U16(res + 4), r.U16(res + 6));
    // The bus length is at res + 1 and its content starts at res + 2. With res 29 and a bus length
    // of 6, the count is at 37 and the first address entry at 41.
    const uint32_t countAt = res + busLength + 2;
    if (!r.Holds(countAt, 4)) return stop();
    const uint32_t count = r.U32(countAt);
    uint32_t p = countAt + 4;
    // The count has no companion field of its own: what follows it is shown.
    if (r.Holds(p, 1)) LineF(z, 1, " Number of Address Configs: %d  %X", int32_t(count), r.U8(p));
    else LineF(z, 1, " Number of Address Configs: %d  ", int32_t(count));
    // The count comes from the record and may be far too large. The loop still ends, because `p`
    // grows by at least 1 per pass and the check fails once fewer than 35 octets remain.
    for (uint32_t i = 0; i < count; ++i) {
        if (!r.Holds(p, 35)) return stop();
        LineF(z, 1, " Controller Address Config (%d): Length: %d  ", int32_t(i), r.U8(p));
        LineF(z, 1, "  addrType: %d   addrBaseLow: 0x%X   addrBaseHigh: 0x%X", r.U16(p + 1), r.U32(p + 3),
              r.U32(p + 7));
        LineF(z, 1, "  addrRange: 0x%X   addrFlags: %d", r.U32(p + 11), r.S32(p + 15));
        LineF(z, 1, "  halBaseLow: %d   halBaseHigh: 0x%X   halRange: 0x%X   halFlags: %d", r.S32(p + 19),
              r.U32(p + 23), r.U32(p + 27), r.S32(p + 31));
        // The step is the entry's own length plus its length octet, so a length of 34 moves on by
        // 35. It can differ from the 35 octets read above.
        p += r.U8(p) + 1;
    }
    // The last interrupt field is at 11 and takes four octets, which makes 15.
    if (!r.Holds(p, 15)) return stop();
    LineF(z, 1, " Interrupt Config: length: %d  intType: %d  intLevel: %d  intFlags: %d  halLevel: %d", r.U8(p),
          r.U16(p + 1), r.S32(p + 3), r.S32(p + 7), r.S32(p + 11));
    // The left side equals the offset `eeprom` computed below, so the part is shown only if it
    // starts inside the fixed part. Type length 16 and resource length 80 give 110, which needs a
    // fixed length of at least 111.
    if (resLength + typeLength + 14 < r.fixedLength) {
        const uint32_t eeprom = res + resLength + 1;
        if (!r.Holds(eeprom, 1)) return stop();
        char serial[FrontEnd::kLineSize];
        LineF(z, 1, " controller EEPROM Config len: %d", r.U8(eeprom));
        // With r.size as the maximum, the text is limited by its NUL, the end of the record and
        // the room of 256, so it has at most 255 characters.
        LineF(z, 1, "  extended Serial Number: %s", r.Text(eeprom + 1, r.size, serial, 256));
    }
    return kMaint;
}

// Replaces NameLine and CommonLine for this command, because its second line leaves out
// maintVersion.
void LengthsLine(FrontEnd& z, const Record& r) {
    const char* dir = DirectionName(r.Direction());
    LineF(z, 1, "MAINT_EEPROM_ACCESS | %s", dir ? dir : "");
    LineF(z, 1, " fixedLength: %d totalLength: %d refNumber: %d", r.fixedLength, r.totalLength, r.refNumber);
}

// Dumps as many octets as the header gives the variable part, cut to those held behind `from`.
// Fixed length 28, total 128, size 100 and `from` 28 give 100 octets, cut to 72.
void DumpFrom(FrontEnd& z, const Record& r, uint32_t from) {
    uint32_t n = r.totalLength > r.fixedLength ? uint32_t(r.totalLength - r.fixedLength) : 0;
    // Must come before the subtraction below, which would wrap if `from` were past the end.
    if (from >= r.size) return;
    if (n > r.size - from) n = r.size - from;
    Dump(z, r.data + from, n);
}

uint32_t EepromAccess(FrontEnd& z, const Record& r) {
    const bool confirmation = r.Direction() == 1;
    LengthsLine(z, r);
    // The numbers are the offsets where the data starts, 16 in a confirmation and 28 in a request.
    // A record that ends exactly there passes and simply has no dump.
    if (!r.Holds(0, confirmation ? 16 : 28)) {
        ShortRecordLine(z);
        return kMaint;
    }
    if (confirmation) {
        LineF(z, 1, " Controller: %d  Info: %ld ", r.U16(10), long(r.U16(12)));
        Line(z, 1, " EEPROM-Data:");
        DumpFrom(z, r, 16);
    } else {
        LineF(z, 1, " Controller: %d  Operation: %d  Unit: %d", r.U16(10), r.S32(12), r.S32(16));
        LineF(z, 1, " Offset: %d  Size: %d", r.S32(20), r.S32(24));
        DumpFrom(z, r, 28);
    }
    return kMaint;
}

// Request and confirmation share a layout of 31 octets. Directions 2 and 3 have only their name
// and common lines written.
uint32_t StatesAndProgress(FrontEnd& z, const Record& r) {
    const uint8_t dir = r.Direction();
    if (dir >= 2) return NameOnly(z, "MAINT_MONITOR_STATES_AND_PROGRESS", r);
    if (!Begin(z, "MAINT_MONITOR_STATES_AND_PROGRESS", r, 31)) return kMaint;
    LineF(z, 1, " type: %d", r.S32(10));
    LineF(z, 1, " instance: %d subInstance: %d partInstance: %d", r.S32(14), r.S32(18), r.S32(22));
    // In a request this is the operation, in a confirmation the result code that decides what else
    // is shown.
    const uint32_t value = r.U32(26);
    const uint8_t length = r.U8(30);
    if (dir == 0) {
        LineF(z, 1, " operation: %d length: %d", int32_t(value), length);
        return kMaint;
    }
    // clang-format off
    static const char* const kInfos[10] = {
        nullptr,
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_TYPE",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_INSTANCE",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INSTANCE_NOT_SUPPORTED",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_SUB_INSTANCE",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_SUB_INSTANCE_NOT_SUPPORTED",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_PARTIAL_INSTANCE",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_PARTIAL_INSTANCE_NOT_SUPPORTED",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_TAG",
        " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_PARAMETER"};
    // clang-format on
    if (value >= 1 && value <= 9) {
        // Codes 1 to 9 index the table directly, so its null at 0 is never printed. No length or
        // tag is shown for them.
        Line(z, 1, kInfos[value]);
        return kMaint;
    }
    if (value != 0) {
        LineF(z, 1, " info: %d length: %d", int32_t(value), length);
        return kMaint;
    }
    LineF(z, 1, " info: MAINT_STATES_AND_PROGRESS_SUCCESS length: %d", length);
    // A tag is looked for only from a stated length of 5 on. The check that follows is still
    // needed, since the length is the record's own claim and the tag takes octets 31 to 34.
    if (length < 5) return kMaint;
    if (!r.Holds(31, 4)) {
        ShortRecordLine(z);
        return kMaint;
    }
    // clang-format off
    static const char* const kTags[13] = {
        " moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_UNKNOWN",
        " moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_HAL_MUNICH",
        " moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_HAL_MUNICH_CHANNEL",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_FALC_54",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_FALC_56",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTSAR_211",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTSAR_211_VPCI",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTSAR_211",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTSAR_211_VPCI",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_ATMSAR_CODEC",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_ATMSAR_CODEC_VPCI",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTPHY_STM1",
        "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_IDTPHY_F25"};
    // clang-format on
    NamedValue(z, r.U32(31), kTags, 13, " moduleTag: %d");
    return kMaint;
}

// A request has only the type at 10 and needs 14 octets. A confirmation adds the count of masks at
// 14, so it needs 18, and the masks follow from there.
uint32_t Capabilities(FrontEnd& z, const Record& r) {
    if (r.Direction() == 0) {
        if (!Begin(z, "MAINT_GET_CAPABILITYS", r, 14)) return kMaint;
        LineF(z, 1, " Capability Type: %d", r.S32(10));
        return kMaint;
    }
    if (!Begin(z, "MAINT_GET_CAPABILITYS", r, 18)) return kMaint;
    // clang-format off
    static const char* const kCodes[24] = {
        "AUTHENT",          "PRO_TRACE_DATA",         "CAPI_TRACE_DATA",        "RESPONDER_INFO",
        "GENERAL_TRACE_ERROR", "OPTIONAL_CONFIG",     "SBUS_LINE_STATE",        "DCHANNEL_LAYER2_STATE",
        "BCHANNEL_LAYER1_STATE", "RETRIEVE_STATES",   "DATA_TRANSFER_NOTIFY",   "ZOLM_RESPONDER_STATE",
        "CHARGING_INFO_NOTIFY", "TRACE_ELEMENT_LOST", "START_APPLICATION",      "GUARD_TRANSACTION",
        "GUARD_TRANSACTION_STATE", "INTERFACE_AND_LINE_STATE", "GENERIC_CHANNEL_STATE", "CAPI_GET_ALL_PROFILES",
        "GET_CONTROLLER_HARDWARE_CONFIGS", "DEBUG_INFO_NOTIFY", "EEPROM_ACCESS", "MONITOR_PNP_AND_POWER_NOTIFY"};
    // clang-format on
    const uint32_t count = r.U32(14);
    LineF(z, 1, " Capability Type: %d", r.S32(10));
    LineF(z, 1, " Capability Mask Count: %d", int32_t(count));
    // The loop ends at the stated count or at the first mask the record does not hold. With a size
    // of 22 and a count of 3, the mask at 18 is shown, the one at 22 fails, and the short-record
    // line is written once.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = 18 + 4 * i;
        if (!r.Holds(at, 4)) {
            ShortRecordLine(z);
            break;
        }
        const uint32_t mask = r.U32(at);
        LineF(z, 1, " Capability Mask (%d): 0x%08XH", int32_t(i), mask);
        // Only the first mask has names; later ones appear just as hex values.
        if (i != 0) continue;
        // Must match the size of kCodes. Bits 24 to 31 show only in the hex value above.
        for (uint32_t bit = 0; bit < 24; ++bit) {
            if (!(mask & (uint32_t(1) << bit))) continue;
            Line(z, 0, "  MAINT_CAPABILITY_");
            Line(z, 1, kCodes[bit]);
        }
    }
    return kMaint;
}

} // namespace

// The command holds the code in its low byte and the direction in its high byte, so 0x0104 is the
// confirmation of code 4. A false return leaves `result` unset for the caller to try elsewhere; a
// record that is known but hidden still returns true.
bool DecodeRequest(FrontEnd& z, const Record& r, const FrontEnd::CallTexts&, uint32_t& result) {
    // The copies the front end keeps are taken whether or not the record is shown.
    if (r.command == 0x0104) KeepResponderInfo(z, r);
    // A record too short for the options leaves the value kept from an earlier one in place.
    if (r.command == 0x0106 && r.Holds(12, 4)) z.optionsEnabled = r.U32(12);
    // Handled before the option test below, since its result lines are written even when
    // maintenance messages are off.
    if (r.command == 0x0101) {
        result = AuthentConfirmation(z, r);
        return true;
    }
    bool known = true;
    // clang-format off
    switch (r.command) {
    // This list and the switch further down must agree. A command missing here is reported as
    // unknown, and one missing only there would fall to its default and be decoded as
    // capabilities.
    case 0x0001: case 0x0004: case 0x0104: case 0x0006: case 0x0106: case 0x000A: case 0x010A:
    case 0x000F: case 0x020F: case 0x010F: case 0x030F: case 0x0010: case 0x0110: case 0x0210: case 0x0310:
    case 0x0211: case 0x0311: case 0x0014: case 0x0114: case 0x0015: case 0x0115: case 0x0017: case 0x0117:
    case 0x0019: case 0x0119: case 0x0219: case 0x0319: case 0x00FF: case 0x01FF: break;
    default: known = false;
    }
    // clang-format on
    if (!known) return false;
    if (!z.opt.ShowMaintMessages) {
        // Set only for commands in the list, so an unknown command is still refused rather than
        // reported as suppressed.
        result = kSuppressed;
        return true;
    }
    switch (r.command) {
    case 0x0001: result = AuthentRequest(z, r); break;
    case 0x0004: result = ResponderInfoRequest(z, r); break;
    case 0x0104: result = ResponderInfoConfirmation(z, r); break;
    case 0x0006:
    case 0x0106: result = OptionalConfig(z, r); break;
    case 0x000A:
    case 0x010A: result = RetrieveStates(z, r); break;
    case 0x000F:
    case 0x020F: result = StartApplication(z, r); break;
    case 0x010F: result = StartApplicationConfirmation(z, r); break;
    case 0x030F: result = NameOnly(z, "MAINT_START_APPLICATION", r); break;
    case 0x0010:
    case 0x0110:
    case 0x0210:
    case 0x0310: result = GuardTransaction(z, r); break;
    case 0x0211:
    case 0x0311: result = GuardTransactionState(z, r); break;
    case 0x0014: result = ControllerRequest(z, "MAINT_CAPI_GET_ALL_PROFILES", r); break;
    case 0x0114: result = AllProfilesConfirmation(z, r); break;
    case 0x0015: result = ControllerRequest(z, "MAINT_GET_CONTROLLER_HARDWARE_CONFIGS", r); break;
    case 0x0115: result = HardwareConfigsConfirmation(z, r); break;
    case 0x0017:
    case 0x0117: result = EepromAccess(z, r); break;
    case 0x0019:
    case 0x0119:
    case 0x0219:
    case 0x0319: result = StatesAndProgress(z, r); break;
    // The list above lets only 0x00FF and 0x01FF get this far.
    default: result = Capabilities(z, r); break;
    }
    return true;
}

} // namespace ls::core
