// MANUFACTURER messages: the manufacturer named from its ID, and the
// functions of our own manufacturer ID, QDL's (configuration memory,
// maintenance instance tags, layer 1 activation, controller configuration,
// X.31 user data redirection, hardware access, layer 2 state) decoded by a
// layout per function word. Everything else is shown as octets.
#include <cstdio>
#include <iterator>

#include "APICONVERT.h"
#include "SortedTable.h"

namespace {

// Prints a manufacturer message: the ID at offset 12, then either the remaining octets in hex or,
// for the own ID with CapiManuDecoding set, the first parameter field by field. That parameter
// opens with a function word and a number word, and the whole function word, direction included,
// selects a row of kLayouts. PrintManuFields walks the row's field table, and composite fields
// call it again with a table of their own. Static assertions check the row order and the field
// bounds at build time, so the printing code can rely on a block that holds its row's minimum.
constexpr uint32_t kOwnManuId = 0x0051444C; // "LDQ" and a zero octet

// What a value without a text shows.
enum class Fallback : uint8_t {
    kUnknown, // 0 as a number, any other value "Unknown: " and the number
    kNumber,  // the number
    kHex,     // hex(4)
};

// How a field of the function data is shown.
enum class Form : uint8_t {
    kNumber,    // word, decimal 5, left
    kHexWord,   // word, hex(4) "H"
    kHalves,    // dword, hex(4) " " hex(4) "H"
    kHandle,    // dword, hex(4) two blanks hex(4) "H"
    kTexts,     // word, by its value texts
    kArea,      // the hardware area, no label of its own
    kAddrRange, // the label, then the card address range
    kInterrupt, // the label, then the card interrupt
};

// FieldsFit at build time and PrintManuFields at run time both rest on these sizes. The default of
// 2 covers kNumber, kHexWord and kTexts, so a new form wider than a word needs its own case. The
// composite sizes are where the last field of the nested table ends, for example 16 + 4 = 20 for
// the address range.
constexpr uint16_t SizeOf(Form f) {
    switch (f) {
    case Form::kHalves:
    case Form::kHandle: return 4;
    case Form::kArea: return 10;
    case Form::kAddrRange: return 20;
    case Form::kInterrupt: return 6;
    default: return 2;
    }
}

} // namespace

struct APICONVERT::ManuTexts {
    struct Text {
        uint16_t value;
        const char* text;
    };
    // Points at the table without copying it, so the array must have static storage, as the
    // constexpr arrays below do.
    const Text* texts;
    uint16_t count;
    Fallback fallback;
};

struct APICONVERT::ManuField {
    const char* label; // null: no label line of its own
    // For the nested tables this counts from the start of the area, range or interrupt, not of the
    // function data. One octet reaches offset 255; the largest used here is 60.
    uint8_t at;        // offset in the function data
    Form form;
    // Read for Form::kTexts alone; fields of other forms leave it empty.
    ManuTexts texts = {};
};

namespace {

using Text = APICONVERT::ManuTexts::Text;
using Field = APICONVERT::ManuField;

// Taking the array by reference lets the count come from its type, so it follows the table when
// rows are added.
template <size_t N> constexpr APICONVERT::ManuTexts Texts(const Text (&texts)[N], Fallback f) {
    return {texts, uint16_t(N), f};
}

// clang-format off
constexpr Text kInstanceTypes[] = {{0, "INSTANCE_TYPE_UNKNOWN"}, {1, "INSTANCE_TYPE_APPLID"},
                                   {2, "INSTANCE_TYPE_CONTROLLER"}, {3, "INSTANCE_TYPE_PLCI"},
                                   {4, "INSTANCE_TYPE_NCCI"}};
// clang-format on
constexpr Text kActions[] = {{0, "ACTION_CHECK"}, {1, "ACTION_SET"}, {2, "ACTION_CLEAR"}};
constexpr Text kContConfTypes[] = {{0, "CONTROLLER_CONFIG_TYPE_STD"}};
constexpr Text kRedirectTypes[] = {
    {0, "REDIRECT_TYTE_USER_DATA"}, {1, "REDIRECT_TYPE_DEFAULT"}, {0x8000, "REDIRECT_TYPE_CLEANUP"}};
// There is no row for 0, so with kUnknown an Info of 0 shows as a bare number, 2 as
// ERROR_INVALID_RANGE and 3 as "Unknown: " with the number.
constexpr Text kConfigMemInfos[] = {{1, "ERROR_UNSUPPORTED_UNIT"}, {2, "ERROR_INVALID_RANGE"}};
constexpr Text kTagInfos[] = {
    {1, "ERROR_INST_TYPE_NOT_SUPP"}, {2, "ERROR_ACTION_NOT_SUPP"}, {3, "ERROR_HANDLE_NOT_VALID"}};
constexpr Text kActivateInfos[] = {{1, "ERROR_INVALID_CONTROLLER"}};
constexpr Text kControllerConfigInfos[] = {{1, "ERROR_INVALID_CONTROLLER_CONFIG_TYPE"}};
// clang-format off
constexpr Text kRedirectInfos[] = {
    {1, "ERROR_REDIRECT_TYPE_NOT_SUPPORTED"}, {2, "ERROR_USER_DATA_STRING_INVALID_SIZE"},
    {3, "ERROR_NO_LISTEN_RESOURCE_AVAILABLE"}, {4, "ERROR_REDIRECTION_INFO_COLLISION"}};
// clang-format on
// clang-format off
constexpr Text kHardwareInfos[] = {
    {1, "ERROR_HARDWARE_ACCESS_NOT_SUPPORTED"}, {2, "ERROR_AREA_NOT_AVAILABLE"}, {3, "ERROR_ADDRESS_NOT_AVAILABLE"},
    {4, "ERROR_ADDRESS_MODULO_NOT_SUPPORTED"}, {5, "ERROR_ACCESS_SIZE_NOT_SUPPORTED"}};
// clang-format on
constexpr Text kLayer2Infos[] = {{1, "ERROR_LAYER2_STATE_NO_LAYER2_ASSIGNED"},
                                 {2, "ERROR_LAYER2_STATE_PROTOCOL_NOT_AVAILABLE"}};

// Used by the confirmation layouts and by PrintConfigMemInfo, so both word a value alike.
constexpr APICONVERT::ManuTexts kConfigMemInfo = Texts(kConfigMemInfos, Fallback::kUnknown);
constexpr APICONVERT::ManuTexts kHardwareInfo = Texts(kHardwareInfos, Fallback::kUnknown);
// With kNumber a type missing from the table, such as 5, shows as the number without an "Unknown:
// " prefix.
constexpr APICONVERT::ManuTexts kContConfType = Texts(kContConfTypes, Fallback::kNumber);

// clang-format off
constexpr Field kHardwareAreaFields[] = {
    {"   AreaNr: ", 0, Form::kNumber}, {"   Address: ", 2, Form::kHalves},
    {"   AddrMod: ", 6, Form::kHexWord}, {"   AccSize: ", 8, Form::kNumber}};
// clang-format on
// clang-format off
constexpr Field kAddressRangeFields[] = {
    {"    BusType: ", 0, Form::kNumber},  {"    BusNr: ", 2, Form::kNumber},    {"    SlotNr: ", 4, Form::kNumber},
    {"    AddrType: ", 6, Form::kNumber}, {"    AddrBase: ", 8, Form::kHalves}, {"    AddrRange: ", 12, Form::kHalves},
    {"    AddrFlags: ", 16, Form::kHalves}};
// clang-format on
constexpr Field kInterruptFields[] = {
    {"    IntType: ", 0, Form::kNumber}, {"    IntLevel: ", 2, Form::kNumber}, {"    IntFlags: ", 4, Form::kHexWord}};

constexpr Field kReadConfigReq[] = {
    {"   Unit: ", 0, Form::kNumber}, {"   Offset: ", 2, Form::kNumber}, {"   Size: ", 4, Form::kNumber}};
constexpr Field kWriteConfigReq[] = {{"   Unit: ", 0, Form::kNumber}, {"   Offset: ", 2, Form::kNumber}};
// Two words and a dword, 2 + 2 + 4, make up the minimum of 8 in the 0x80F2 row.
constexpr Field kTagReq[] = {{"   InstanceType: ", 0, Form::kTexts, Texts(kInstanceTypes, Fallback::kUnknown)},
                             {"   Action: ", 2, Form::kTexts, Texts(kActions, Fallback::kUnknown)},
                             {"   InstanceHandle: ", 4, Form::kHandle}};
constexpr Field kActivateReq[] = {{"   PrioClass: ", 0, Form::kNumber}};
constexpr Field kControllerConfigReq[] = {{"   ContConfType: ", 0, Form::kTexts, kContConfType}};
// Falls back to hex because the values are flag-like: 0x8001 shows as 8001 instead of 32769.
constexpr Field kRedirectReq[] = {{"   RedType: ", 0, Form::kTexts, Texts(kRedirectTypes, Fallback::kHex)}};
// The label is null because the four fields of the area print labels of their own.
constexpr Field kHardwareAreaOnly[] = {{nullptr, 0, Form::kArea}};
// The area fills offsets 0 to 9, so the data dword starts at 10 and ends at 14, the minimum in the
// row.
constexpr Field kWriteHardwareReq[] = {{nullptr, 0, Form::kArea}, {"   Data", 10, Form::kHalves}};
constexpr Field kConfigMemConf[] = {{"   Info: ", 0, Form::kTexts, kConfigMemInfo}};
constexpr Field kTagConf[] = {{"   Info: ", 0, Form::kTexts, Texts(kTagInfos, Fallback::kUnknown)}};
constexpr Field kActivateConf[] = {{"   Info: ", 0, Form::kTexts, Texts(kActivateInfos, Fallback::kUnknown)}};
// Seven words fill offsets 0 to 13. Then 14 + 20 = 34, 34 + 6 = 40, 40 + 20 = 60 and 60 + 6 = 66,
// the minimum of the 0x81F4 row. Changing the size of one block moves the offsets of those after
// it.
constexpr Field kControllerConfigConf[] = {
    {"   ContConfType: ", 0, Form::kTexts, kContConfType},
    {"   Info: ", 2, Form::kTexts, Texts(kControllerConfigInfos, Fallback::kNumber)},
    {"   CardType: ", 4, Form::kNumber},
    {"   CardUnit: ", 6, Form::kNumber},
    {"   NumUnits: ", 8, Form::kNumber},
    {"   CardManuID: ", 10, Form::kNumber},
    {"   CardProdID: ", 12, Form::kNumber},
    {"   CardAddr1", 14, Form::kAddrRange},
    {"   CardInt1", 34, Form::kInterrupt},
    {"   CardAddr2", 40, Form::kAddrRange},
    {"   CardInt2", 60, Form::kInterrupt}};
constexpr Field kRedirectConf[] = {{"   Info: ", 0, Form::kTexts, Texts(kRedirectInfos, Fallback::kUnknown)}};
// clang-format off
constexpr Field kReadHardwareConf[] = {{nullptr, 0, Form::kArea},
                                       {"   Info", 10, Form::kTexts, kHardwareInfo},
                                       {"   Data", 12, Form::kHalves}};
// clang-format on
constexpr Field kWriteHardwareConf[] = {{nullptr, 0, Form::kArea}, {"   Info", 10, Form::kTexts, kHardwareInfo}};
constexpr Field kLayer2StateConf[] = {{"   Info: ", 0, Form::kTexts, Texts(kLayer2Infos, Fallback::kUnknown)},
                                      {"   Layer2State", 2, Form::kNumber}};

// The function data of one function word: the octets its fixed fields take
// (the minimum), the fields, and the label of the structure that may follow.
struct Layout {
    uint16_t word;
    // Doubles as the offset where a trailing structure begins, so it must be the exact end of the
    // fixed fields. LayoutsFit catches a value that is too small, but not one that is too large.
    uint16_t minimum;
    // Null in the 0x80F8 row, where the count of 0 keeps the loops from reading it.
    const Field* fields;
    uint16_t count;
    const char* trailing; // null: no structure follows, further octets are unexpected
};
// The field count comes from the table's type. An array cannot have zero elements, so the 0x80F8
// row, which has no fields, is written out as a plain Layout instead.
template <size_t N>
constexpr Layout Row(uint16_t word, uint16_t minimum, const Field (&fields)[N], const char* trailing = nullptr) {
    return {word, minimum, fields, uint16_t(N), trailing};
}

// Keyed by the whole function word, so a request and its confirmation have separate rows: 0x80F0
// expects Unit, Offset and Size, 0x81F0 an Info word and then config data. Words with 0x82 or 0x83
// in the high octet have no row and are shown as octets.
constexpr Layout kLayouts[] = {
    Row(0x80F0, 6, kReadConfigReq),
    Row(0x80F1, 4, kWriteConfigReq, "   config data"),
    Row(0x80F2, 8, kTagReq),
    Row(0x80F3, 2, kActivateReq),
    Row(0x80F4, 2, kControllerConfigReq),
    Row(0x80F5, 2, kRedirectReq, "   user data"),
    Row(0x80F6, 10, kHardwareAreaOnly),
    Row(0x80F7, 14, kWriteHardwareReq),
    {0x80F8, 0, nullptr, 0, nullptr},
    Row(0x81F0, 2, kConfigMemConf, "   config data"),
    Row(0x81F1, 2, kConfigMemConf),
    Row(0x81F2, 2, kTagConf),
    Row(0x81F3, 2, kActivateConf),
    Row(0x81F4, 66, kControllerConfigConf),
    Row(0x81F5, 2, kRedirectConf),
    Row(0x81F6, 16, kReadHardwareConf),
    Row(0x81F7, 12, kWriteHardwareConf),
    Row(0x81F8, 4, kLayer2StateConf),
};
constexpr auto kLayoutWord = [](const Layout& l) { return l.word; };
// FindSorted depends on ascending words; a row put in the wrong place stops the build here.
static_assert(ls::SortedByKey(kLayouts, kLayoutWord));

// Every field of a layout lies inside its minimum, so a block that holds
// the minimum holds every field read.
constexpr bool FieldsFit(const Field* fields, uint16_t count, uint16_t size) {
    for (uint16_t i = 0; i < count; ++i)
        if (fields[i].at + SizeOf(fields[i].form) > size) return false;
    return true;
}
constexpr bool LayoutsFit() {
    for (const Layout& l : kLayouts)
        if (!FieldsFit(l.fields, l.count, l.minimum)) return false;
    // The nested tables are not reached through the rows, so they are checked by name. The counts
    // 4, 7 and 3 are written by hand and must be raised with the tables, since PrintManuFields
    // gets its counts from std::size and would read an added field regardless.
    return FieldsFit(kHardwareAreaFields, 4, 10) && FieldsFit(kAddressRangeFields, 7, 20) &&
           FieldsFit(kInterruptFields, 3, 6);
}
static_assert(LayoutsFit());

// Takes the low octet of the function word, so one name serves all directions. The nine names lie
// in code order from 0xF0: 0xF4 gives index 4, MANU_READ_CONTROLLER_CONFIG.
const char* FunctionName(uint16_t code) {
    static const char* const kNames[] = {
        "MANU_READ_CONFIG_MEM", "MANU_WRITE_CONFIG_MEM",       "MANU_TAG_MAINT_INSTANCE",
        "MANU_ACTIVATE_LAYER1", "MANU_READ_CONTROLLER_CONFIG", "MANU_LISTEN_X31_USER_DATA",
        "MANU_READ_HARDWARE",   "MANU_WRITE_HARDWARE",         "MANU_GET_DIRECT_LAYER2_STATE"};
    return code >= 0xF0 && code <= 0xF8 ? kNames[code - 0xF0] : nullptr;
}

} // namespace

// The ID is read little-endian, so the octets 4C 44 51 00 compare equal to kOwnManuId. An ID
// without a case still shows its hex value, just no name.
void APICONVERT::DecodeManufacturerId() {
    const uint32_t id = data_.u32le_at(12);
    PrintLabel("Manu ID");
    PrintHexValue(2, id, 8);
    switch (id) {
    case kOwnManuId: Append(" Manufacturer: QDL Kalvoria GmbH"); break;
    case 0x214D5641: Append(" Manufacturer: AVM"); break;
    case 0x44444944: Append(" Manufacturer: Eicon Diehl"); break;
    default: break;
    }
    // With the option off, messages of the own ID fall through to the octet output like those of
    // other manufacturers.
    if (id == kOwnManuId && Options().CapiManuDecoding) {
        DecodeManufacturerFunction();
        // DecodeManufacturerFunction takes parameter 0, so whatever starts at index 1 is reported
        // as unexpected.
        PrintUnexpectedParameters(data_.data(), 1);
        return;
    }
    // The octets from the manufacturer data on, never past the record.
    PrintLabel("ManuSpecific");
    // The length the message states can exceed what the record holds, so the smaller one is the
    // end. A stated 40 in a record of 30 octets prints offsets 16 to 29.
    const uint32_t total = data_.u16le_at(0);
    const uint32_t end = total < data_.size() ? total : uint32_t(data_.size());
    // Without this test a message ending at or before offset 16 would make the unsigned difference
    // wrap.
    if (end > 16) PrintHexOctets(data_.data() + 16, uint16_t(end - 16));
}

// Prints the envelope of the own function data, that is length, function, direction and number,
// and leaves the octets after the first four to DecodeManufacturerData.
void APICONVERT::DecodeManufacturerFunction() {
    const uint8_t* c = nullptr;
    const uint16_t n = Parameter(0, c);
    if (!HasContent(n)) return;
    PrintLabel("QDL Manu:");
    PrintLabel("  length: ");
    PrintDecimal(2, n, 3, 2);
    // Too short for the function and number words: reported, not decoded.
    if (n < 4) {
        PrintLabel("");
        PrintStructLengthError(c, n, 4);
        return;
    }
    const ls::ByteReader r(c, n);
    const uint16_t function = r.u16le_at(0);
    // Clears the low four bits of the high octet, where the direction sits: 0x81F4 becomes 0x80F4
    // and finds the same name as the request. A word such as 0x84F4 also gets that name, but its
    // direction is then shown as unknown with 8400.
    const uint16_t masked = function & 0xF0FF;
    PrintLabel("  function: ");
    if (const char* name = (masked >> 8) == 0x80 ? FunctionName(masked & 0xFF) : nullptr) {
        Append(name);
    } else {
        Append("unspecified function: ");
        PrintHexValue(2, masked, 4);
    }
    static const char* const kDirections[] = {" | REQ", " | CONF", " | IND", " | RESP"};
    const uint16_t direction = function >> 8;
    if (direction >= 0x80 && direction <= 0x83) {
        Append(kDirections[direction - 0x80]);
    } else {
        Append(" | Unknown: ");
        PrintHexValue(2, function & 0xFF00, 4);
    }
    PrintLabel("  number: ");
    PrintDecimal(2, r.u16le_at(2), 5, 2);
    // With nothing after the number word there is no MANU20_INFO heading either.
    if (n == 4) return;
    PrintLabel("  MANU20_INFO");
    // Passes the unmasked function word, because the layout depends on the direction.
    DecodeManufacturerData(function, c + 4, uint16_t(n - 4));
}

// Here m counts the octets after the function and number words. The block is handled in order: row
// lookup, minimum length, fixed fields, then whatever is left over.
void APICONVERT::DecodeManufacturerData(uint16_t function, const uint8_t* data, uint16_t m) {
    const Layout* layout = ls::FindSorted(kLayouts, kLayoutWord, function);
    if (!layout) {
        PrintHexOctets(data, m);
        return;
    }
    // A short block is reported as a whole and none of its fields are printed. Past this point the
    // fields and the subtraction below stay within m.
    if (m < layout->minimum) {
        PrintStructLengthError(data, m, layout->minimum);
        return;
    }
    PrintManuFields(data, m, layout->fields, layout->count);
    // For 0x80F1 with m = 10 the minimum is 4, so 6 octets are left, and they begin with the
    // config data structure.
    const uint16_t rest = uint16_t(m - layout->minimum);
    if (rest == 0) return;
    const uint8_t* after = data + layout->minimum;
    if (!layout->trailing) {
        PrintLabel("   unexpected");
        PrintHexOctets(after, rest);
        return;
    }
    PrintLabel(layout->trailing);
    const uint8_t* content = nullptr;
    const uint16_t k = GetSubStruct(after, rest, 0, content);
    // kAbsent and kTooLong are marker values, not lengths, and must be ruled out before k is used
    // as a count.
    if (k != kAbsent && k != kTooLong && k != 0) PrintHexOctets(content, k);
    // Structure 0 was the expected one, so the report starts at 1.
    PrintUnexpectedStructs(after, rest, 1);
}

// The generic printer behind all layouts. Composite forms lead back here through the Print helpers
// below, and since the nested tables hold no composite forms, this goes one level deep.
void APICONVERT::PrintManuFields(const uint8_t* data, uint16_t length, const ManuField* fields, uint16_t count) {
    const ls::ByteReader r(data, length);
    for (uint16_t i = 0; i < count; ++i) {
        const ManuField& f = fields[i];
        // Ends the whole walk at the first field that does not fit, instead of skipping it.
        if (!r.holds(f.at, SizeOf(f.form))) return;
        if (f.label) PrintLabel(f.label);
        // Read ahead for all forms; this is within bounds because no form is smaller than two
        // octets.
        const uint16_t word = r.u16le_at(f.at);
        switch (f.form) {
        case Form::kNumber: PrintDecimal(2, word, 5, 2); break;
        case Form::kHexWord: PrintHexWithH(word, 4); break;
        case Form::kHalves: PrintMaskHalves(r.u32le_at(f.at)); break;
        case Form::kHandle:
            PrintHalves(r.u32le_at(f.at), "  ");
            Append("H");
            break;
        case Form::kTexts: PrintManuValue(word, f.texts); break;
        // The three composite helpers get a bare pointer without a length. The check above has
        // already shown that 10, 20 or 6 octets are there.
        case Form::kArea: PrintHardwareArea(data + f.at); break;
        case Form::kAddrRange: PrintCardAddressRange(data + f.at); break;
        case Form::kInterrupt: PrintCardInterrupt(data + f.at); break;
        }
    }
}

// The first row with the value wins. Otherwise the fallback decides: with kUnknown, 7 shows as
// "Unknown: " and the number, while 0 shows as the number alone.
void APICONVERT::PrintManuValue(uint16_t value, const ManuTexts& t) {
    for (uint16_t i = 0; i < t.count; ++i) {
        if (t.texts[i].value != value) continue;
        Append(t.texts[i].text);
        return;
    }
    if (t.fallback == Fallback::kHex) {
        PrintHexValue(2, value, 4);
        return;
    }
    if (t.fallback == Fallback::kUnknown && value != 0) Append("Unknown: ");
    PrintDecimal(2, value, 5, 2);
}

void APICONVERT::PrintConfigMemInfo(uint16_t value) {
    PrintLabel("   Info: ");
    PrintManuValue(value, kConfigMemInfo);
}

// Uses the same table as the hardware confirmations, so a new Info text added there appears in
// both places.
void APICONVERT::PrintHardwareAccessInfo(uint16_t value) {
    PrintLabel("   Info");
    PrintManuValue(value, kHardwareInfo);
}

// The caller must guarantee 10 readable octets, as the length is assumed here and not tested.
void APICONVERT::PrintHardwareArea(const uint8_t* area) {
    PrintManuFields(area, 10, kHardwareAreaFields, uint16_t(std::size(kHardwareAreaFields)));
}

// Needs 20 octets: four words, then three dwords at 8, 12 and 16.
void APICONVERT::PrintCardAddressRange(const uint8_t* range) {
    PrintManuFields(range, 20, kAddressRangeFields, uint16_t(std::size(kAddressRangeFields)));
}

// Needs 6 octets, one for each half of its three words.
void APICONVERT::PrintCardInterrupt(const uint8_t* interrupt) {
    PrintManuFields(interrupt, 6, kInterruptFields, uint16_t(std::size(kInterruptFields)));
}
