#pragma once
#include <cstdint>

#include "ApiConvertBase.h"
#include "ByteReader.h"
#include "DecoderContext.h"
#include "Export.h"
#include "ZOLMProtokollDekodieren.h"

namespace ls::facility {
struct Field;
struct Layout;
struct Names;
struct Number;
} // namespace ls::facility

// The entry type of the CAPI list: a word no caller reads, then the ApplID.
struct CAPIListeStruct {
    uint16_t reserved;
    uint16_t applId;
};

// The CAPI decoder: turns CAPI trace records (TRACE_BUFFER: a 16-octet header
// and the data) into text. A record is a call or return of a CAPI operation, a
// CAPI message, a block of B3 data, a register dump or a signal call-back.
//
// Text is built one line at a time in a pending line of at most 259
// characters that is written into the caller's text when the next line
// begins; the pending line carries over from one record to the next. Every
// write is bounded by the capacity of the caller's text, every read by the
// record's real length.
class LS_EXPORT APICONVERT : public ApiConvertBase, public ls::CapiDecoderEntry {
public:
    static constexpr uint16_t kLineSize = 260;  // pending line with its NUL
    static constexpr uint16_t kHeaderSize = 16; // TRACE_BUFFER header

    // The record types, the first word of the TRACE_BUFFER header: calls and
    // returns of the CAPI operations, CAPI messages, B3 data blocks, register
    // dumps and the signal call-back entered and left.
    enum TraceRecordType : uint16_t {
        kRegisterCall = 1,
        kRegisterReturn,
        kReleaseCall,
        kReleaseReturn,
        kPutMessageCall,
        kPutMessageReturn,
        kGetMessageCall,
        kGetMessageReturn,
        kSetSignalCall,
        kSetSignalReturn,
        kPutMessage,
        kGetMessage,
        kDataB3Req,
        kDataB3Ind,
        kOtherCall,
        kRegisterPost,
        kSignalPre,
        kSignalPost,
    };

    explicit APICONVERT(ls::DecoderContext* context);
    ~APICONVERT() override;
    APICONVERT(const APICONVERT&) = delete;
    APICONVERT& operator=(const APICONVERT&) = delete;

    // ---- the decoder interface
    void PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity) override;
    void PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity,
                          uint16_t applId) override;
    void SetCapiDecoding(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset) override;
    // The same, opening (capture not 0) or closing the two capture files of
    // raw B3 data; they are created for their owner only.
    void SetCapiDecoding(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset,
                         const char* captureFile1, const char* captureFile2);
    void FlushPending(char* text, uint32_t capacity) override;
    bool PendingLineOpen() const override { return lineOpen_ && lineLength_ != 0; }
    uint32_t ApplIdCount() override;
    uint32_t ApplIdAt(uint32_t position) override;

    // The list of applications seen: this decoder keeps none.
    uint32_t ListeAnzahl();
    CAPIListeStruct* ListeAuslesen(uint32_t index);
    void ListeLoeschen();

    // ---- text output
    void PrintText(uint16_t flags, const char* text) override;
    void PrintTextLimited(uint16_t flags, const char* text, uint16_t n);
    void FlushLine();
    void PrintLabel(const char* text) override;
    void PrintStructLengthError(const uint8_t* data, uint16_t available, uint16_t wanted) override;
    void PrintHexValue(uint16_t flags, uint32_t value, uint16_t digits);
    void PrintDecimal(uint16_t flags, int32_t value, uint16_t width, uint16_t alignment);
    // The same for an unsigned 32-bit value (charges, rates, sizes).
    void PrintUnsigned(uint16_t flags, uint32_t value, uint16_t width, uint16_t alignment);
    void PrintHexOctets(const uint8_t* data, uint16_t count);
    char* FormatTraceTime(char* buffer); // at least 51 characters
    void PrintCallTime();
    void PrintReturnTime();
    void PrintReentryWarnings();
    void PrintCid(uint16_t flags, uint32_t address);
    void PrintMsgHeaderFields();
    void PrintCapiMsgHeader(const char* name);
    void PrintCapi11MsgHeader(const char* name);
    void PrintParameterOctets(const uint8_t* message, uint16_t parameter);
    void PrintDigitString(const uint8_t* structure, uint16_t room);
    char* GetInfoText(uint16_t value, char* buffer);               // at least 60 characters
    static char* GetCapi11ErrorText(uint16_t value, char* buffer); // at least 60 characters
    void PrintInfo(const char* label, uint16_t value, const char* textForZero);
    void PrintDataHandle(uint16_t value);

    // A structure of a broadband parameter: its label and the element it
    // holds (0: the BCIP, decoded here).
    struct ElementStructRow {
        const char* label;
        uint8_t ieId;
    };

    // A field of the manufacturer data of our own manufacturer ID (QDL) and
    // the value texts of such a field (defined with the manufacturer layouts).
    struct ManuField;
    struct ManuTexts;

    // The pending line (for the owner and tests).
    const char* PendingLine() const { return line_; }

private:
    // ---- records
    bool BeginRecord(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity);
    void EndRecord();
    void DecodeTraceRecord();
    uint16_t GetRecordApplId() const;
    void CheckTimeWindow();
    // What each record type is to the decoder (CapiRecords.cpp).
    struct TraceRecordKind;
    const TraceRecordKind* RecordKind() const;
    void BeginCall(bool storeAx);
    void PrintCallTitle(const char* capi20, const char* capi11);
    void PrintApplIdLine();
    void PrintErrorCodeLine(uint16_t offset);
    const char* ErrorText(uint16_t code, char* buffer);
    void AppendAddress(uint16_t first, uint16_t second);
    void AppendRegisters(uint16_t from);
    void PrintRegisterCall();
    void PrintRegisterReturn();
    void PrintReleaseCall();
    void PrintReleaseReturn();
    void PrintErrorCodeReturn();
    void PrintPutMessageCall();
    void PrintGetMessageCall();
    void PrintGetMessageReturn();
    void PrintSetSignalCall();
    void PrintOtherCall();
    void PrintRegisterPost();
    void PrintRegisterBlock();
    void PrintSignalPre();
    void PrintSignalPost();
    void PrintShortRegister(bool call);
    void PrintShortRelease(bool call);
    void StartShortLine();
    void PrintB3DataRecord();
    void PrintDataBlock(const uint8_t* data, uint16_t count);
    uint16_t B3HeaderLength(const uint8_t* data, uint16_t count);
    void Capture(const uint8_t* data, uint16_t count);

    // ---- messages
    void DecodeCapiMessage();
    void DecodeCapi20Message(uint16_t command);
    // The CAPI 2.0 messages' table and their bodies (CapiMessages.cpp).
    struct Capi20;
    void DecodeUnknownMessage();
    void PrintMsgNameOnly(const char* name);
    void PrintUnexpectedData();
    void PrintUnexpectedParameters(const uint8_t* message, uint16_t first);
    void PrintUnexpectedStructs(const uint8_t* area, uint16_t length, uint16_t first);
    void NoteBProtocol(const uint8_t* message, uint16_t parameter);
    void PrintInfoWord(const char* textForZero);
    void PrintNcpiOnly();
    void DecodeDataB3();
    void PrintShortWord(const char* label, uint16_t value);
    // hex(digits) of the value and "H", appended.
    void PrintHexWithH(uint32_t value, uint16_t digits);
    // The short form's line of an info text: a new line of 20 blanks and
    // the text, ended.
    void PrintShortInfoLine(const char* text);

    // ---- CAPI 1.1 messages (Capi11Messages.cpp). Decodes the current
    // message when `command` is one of the 52 CAPI 1.1 command words and
    // answers true; false for any other word. Fields the record does not
    // hold are left out.
    bool DecodeCapi11Message(uint16_t command);
    // The Info line with the CAPI 1.1 error text (short form: a line of its
    // own for a value other than 0).
    void PrintCapi11Info(uint16_t value);
    // Short form only: "  Info   = " and the value, appended.
    void PrintCapi11InfoShort(uint16_t value);
    // The structure whose length octet is at message offset 7 + k, under its
    // label: "Not part of message !" when the total length is below k + 8,
    // nothing when the record ends before it, its content as an octet list
    // or as digits, a length report when it runs past the record.
    void PrintStruct11Hex(const char* label, uint16_t k);
    void PrintStruct11Digits(const char* label, uint16_t k);
    void PrintStruct11(const char* label, uint16_t k, bool digits);

    // ---- manufacturer messages (CapiManufacturer.cpp)
    // The "Manu ID" line with the manufacturer's name; the functions of our
    // own ID (QDL) decoded when CapiManuDecoding is set, else the octets.
    void DecodeManufacturerId();
    // Parameter 0 of the manufacturer messages of our own ID: length,
    // function, direction, number and the function data by its layout.
    void DecodeManufacturerFunction();
    void DecodeManufacturerData(uint16_t function, const uint8_t* data, uint16_t length);
    void PrintConfigMemInfo(uint16_t value);
    void PrintHardwareAccessInfo(uint16_t value);
    // The 10-octet hardware area, the 20-octet card address range and the
    // 6-octet card interrupt; each reads only the octets it names.
    void PrintHardwareArea(const uint8_t* area);
    void PrintCardAddressRange(const uint8_t* range);
    void PrintCardInterrupt(const uint8_t* interrupt);
    // Each field of the rows at its offset in `data` (of `length` octets),
    // under its label; stops at a field the octets do not hold.
    void PrintManuFields(const uint8_t* data, uint16_t length, const ManuField* fields, uint16_t count);
    // The value's text from `texts`, else its number in the table's form.
    void PrintManuValue(uint16_t value, const ManuTexts& texts);
    // Parameters 0 to 3 of CONNECT_REQ and CONNECT_IND: called and calling
    // number, called and calling subaddress.
    void PrintCallParties(const char* calledLabel);
    void PrintHeaderName(const char* name);
    void PrintHeaderNumbers();

    // Names the bits of a mask into a buffer of at least 60 characters.
    using BitNamer = char* (*)(uint16_t bit, char* buffer);

    // ---- parameters. The decoders that take a structure's content take its
    // length as the walker answers it: kAbsent appends "Not part of message !",
    // kTooLong (already reported by the walker) and 0 leave the label line
    // alone. Each starts with a label line of the label given (a null label:
    // the caller has printed it). These are the entry points the facility and
    // CAPI 1.1 decoders build on.
    uint16_t Parameter(uint16_t index, const uint8_t*& content);
    // A label line, then parameter `parameter` found; answers as the walker.
    uint16_t LabelledParameter(const char* label, uint16_t parameter, const uint8_t*& content);
    // "Not part of message !" for an absent structure; true when `length` is
    // a real, non-empty content.
    bool HasContent(uint16_t length);
    void PrintParameterBlock(const char* label, uint16_t parameter);
    void PrintNcpiParameter(uint16_t parameter);

    // Party numbers and subaddresses (CapiPartyNumbers.cpp). The whole content
    // is handed on as the element `ieId`: calling 0x6C, called 0x70,
    // connected 0x4C; subaddresses 0x6D, 0x71, 0x4D; a party number with
    // `ieId` 0 is not handed on.
    void PrintPartyNumberParameter(uint16_t parameter, const char* label, uint8_t ieId);
    void DecodePartyNumber(const uint8_t* content, uint16_t length, const char* label, uint8_t ieId);
    void PrintSubaddressParameter(uint16_t parameter, const char* label, uint8_t ieId);
    void DecodePartySubaddress(const uint8_t* content, uint16_t length, const char* label, uint8_t ieId);
    // Digits of a number by its numbering plan: NSAP addresses in hex, every
    // other plan as a digit string. kAbsent appends "Not part of message !".
    void PrintNumberDigits(uint8_t plan, const uint8_t* digits, uint16_t count);
    // Digits 0-9 in quoted runs, every other octet as hex and "H ".
    void PrintDigits(const uint8_t* octets, uint16_t count);
    void PrintNumberType(uint8_t octet);
    void PrintPresentationIndicator(uint8_t octet);
    void PrintPresentationAndScreening(uint8_t octet);

    // Bearer capability, low and high layer compatibility: the content as an
    // octet list, then handed on (0x04, 0x7C, 0x7D) to DSS1 or, with BCAPI,
    // to DSS2.
    void PrintBcParameter(uint16_t parameter);
    void PrintLlcParameter(uint16_t parameter);
    void PrintHlcParameter(uint16_t parameter);
    void DecodeBc(const uint8_t* content, uint16_t length, const char* label);
    void DecodeLlc(const uint8_t* content, uint16_t length, const char* label);
    void DecodeHlc(const uint8_t* content, uint16_t length, const char* label);
    void DecodeElementStruct(const uint8_t* content, uint16_t length, const char* label, uint8_t ieId);

    // The B protocol structure with its configurations (CapiBProtocol.cpp).
    void PrintBProtocolParameter(uint16_t parameter);
    void DecodeBProtocol(const uint8_t* content, uint16_t length, const char* label);
    void PrintFaxFormat(uint16_t format);
    void PrintFaxResolution(uint16_t resolution);
    void DecodeB1Config(uint16_t b1, const uint8_t* c, uint16_t m);
    void DecodeB2Config(uint16_t b2, const uint8_t* c, uint16_t m);
    void DecodeB3Config(uint16_t b3, const uint8_t* c, uint16_t m);
    void DecodeGlobalConfig(const uint8_t* c, uint16_t m);
    // A label line and the octets of c from `from` on (nothing when none).
    void PrintOctetsFrom(const char* label, const uint8_t* c, uint16_t m, uint16_t from);

    // Additional Info and the INFO_IND parameters (CapiInfoParameters.cpp).
    void PrintAdditionalInfoParameter(uint16_t parameter);
    void DecodeAdditionalInfo(const uint8_t* content, uint16_t length, const char* label);
    void DecodeBChannelInfo(const uint8_t* c, uint16_t b);
    void PrintBChannelOperation(uint16_t operation);
    void PrintInfoNumber(uint16_t value);
    void DecodeInfoElement(uint16_t parameter, uint16_t infoNumber);
    void DecodeCharging(const uint8_t* c, uint16_t n, uint16_t infoNumber);

    // The broadband parameters (CapiBroadband.cpp); their elements go to DSS2.
    void DecodeBAlertInfo(uint16_t parameter);
    void DecodeBConnectInfo(uint16_t parameter);
    void DecodeBActivate(uint16_t parameter);
    void DecodeBListenProfile(uint16_t parameter);
    // The common frame: the label, the parameter's octets, each structure of
    // the rows with its octets and its element, then any further ones.
    void DecodeBroadbandParameter(const char* label, uint16_t parameter, const ElementStructRow* rows, uint16_t count);
    void DecodeBcip(const uint8_t* b, uint16_t k);
    // A 32-bit mask of a listen profile: its halves and the name of every
    // set bit, or the octets when it is shorter; then what follows it.
    void PrintListenMask(const uint8_t* c, uint16_t l, BitNamer name);
    void DecodeTrafficParameters(uint32_t bearer, const uint8_t* t, uint16_t r);
    void PrintBearerClassesSupported(uint32_t mask);
    void PrintBConfType(uint32_t type);
    static char* GetBearerMaskBitName(uint16_t bit, char* buffer);
    static char* GetBearerClassBitName(uint16_t bit, char* buffer);
    static char* GetAalMaskBitName(uint16_t bit, char* buffer);
    static char* GetTmoMaskBitName(uint16_t bit, char* buffer);
    static char* GetBroadbandInfoMaskBitName(uint16_t bit, char* buffer);

    // The hand-off of elements to the signalling decoders, through the
    // context; a decoder the context does not have is never called (the
    // octets were listed by the parameter's own text). Lengths are passed
    // whole.
    void PrintInfoElementParameter(uint8_t ieId, uint16_t parameter);
    // DSS1, or DSS2 with BCAPI.
    void PrintInfoElement(uint8_t ieId, uint16_t length, const uint8_t* content);
    void PrintDss1InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content);
    void PrintDss1InfoElements(const uint8_t* data, uint16_t length);
    void PrintDss2InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content);
    bool StartSignallingText();

    // ---- fixed fields
    void PrintCipValue(uint16_t value, const char* label);
    void PrintCipMask(uint32_t mask, const char* label);
    void PrintCipMask2(uint32_t mask);
    void PrintInfoMask(uint32_t mask);
    void PrintReject(uint16_t value);
    // The two halves of a mask as hex(4), the separator, hex(4); with "H"
    // after them.
    void PrintHalves(uint32_t mask, const char* separator = " ");
    void PrintMaskHalves(uint32_t mask);
    // A continuation line with the name of every set bit, bit 0 first.
    void PrintBitNames(uint32_t mask, uint16_t bits, BitNamer name);
    static char* GetCipText(uint16_t value, char* buffer);
    static char* GetInfoMaskBitName(uint16_t bit, char* buffer);
    static char* GetDataB3FlagName(uint16_t bit, char* buffer, uint16_t command);

    // ---- facility messages (CapiFacility*.cpp). The selector line, the
    // parameter as octets, then the parameter decoded by selector and
    // direction with the layouts of CapiFacilityLayout.h.
    void PrintFacilitySelector(uint16_t selector);
    void PrintFacilityParameter(uint16_t parameter);
    // The decoder of the current message's direction.
    void DecodeFacilityParams(uint16_t parameter);
    void DecodeFacilityReqParams(uint16_t parameter);
    void DecodeFacilityConfParams(uint16_t parameter);
    void DecodeFacilityIndParams(uint16_t parameter);
    void DecodeFacilityRespParams(uint16_t parameter);
    void DecodeFacility(uint16_t parameter, uint16_t selector, uint8_t direction);
    // The walk state: the read position and the octets not yet used.
    struct FacilityCursor {
        const uint8_t* p;
        uint16_t r;
    };
    // A layout's fields, then its tail.
    void WalkFacilityLayout(const ls::facility::Layout& layout, FacilityCursor& c, uint32_t& key);
    // The fields alone; false when one of them ended the walk.
    bool WalkFacilityFields(const ls::facility::Layout& layout, FacilityCursor& c, uint32_t& key);
    bool ReadFacilityField(const ls::facility::Field& f, FacilityCursor& c, uint32_t& key);
    bool ReadFacilityFixed(const ls::facility::Field& f, FacilityCursor& c, uint32_t& key);
    bool ReadFacilityStruct(const ls::facility::Field& f, FacilityCursor& c, uint32_t& key);
    // A struct's content (`label` null: printed already).
    void DecodeFacilityContent(const ls::facility::Field& f, const uint8_t* c, uint16_t n, const char* label,
                               uint32_t& key);
    void PrintFacilityValue(const ls::facility::Field& f, uint32_t value, uint16_t width);
    // `width` is the field's size in octets (for its octets form).
    void PrintFacilityNumber(const ls::facility::Number& n, uint32_t value, uint16_t width);
    void PrintFacilityNames(const ls::facility::Names& names, uint32_t value, uint16_t width);
    // The printers of single selectors (in their own files).
    void PrintSuppFunctionReq(uint16_t function);
    void PrintSupplReason(uint16_t reason);
    void PrintMessageCount(uint32_t count);
    void PrintSupportedEvents(uint32_t events);
    void PrintEchoCancellerOptions(uint16_t options);
    void PrintEchoCancellerSupport(uint16_t options);
    // A facility party number: its type, then a party number; nothing is
    // handed on.
    void DecodeFacilityPartyNumber(const uint8_t* content, uint16_t length, const char* label);

    bool Detailed() const { return display_[ls::display::kDetailedForm] != 0; }
    const ZOLMProtokollDekodieren& Options() const { return *options_; }
    void Append(const char* text) { PrintText(2, text); }
    void EndLine() { PrintText(0x101, ""); }
    void SyncOutLength();
    void TakeDisplayOptions(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset);

    ls::DecoderContext* context_;
    const ZOLMProtokollDekodieren* options_;
    uint16_t display_[7] = {};
    int captureFile1_ = -1, captureFile2_ = -1;
    ls::ByteReader record_;   // the whole record, as long as it really is
    ls::ByteReader data_;     // its data, cut to what the record holds
    uint16_t dataLength_ = 0; // the data length the header claims
    char* out_ = nullptr;
    uint32_t outCapacity_ = 0;
    uint32_t outLength_ = 0;
    char line_[kLineSize] = {};
    uint16_t lineLength_ = 0;
    bool lineOpen_ = false; // the short form's call record left its line for the message
    char infoPrefix_[12] = {};
    uint32_t windowStart_ = 0, windowEnd_ = 0xFFFFFFFF;
    uint16_t outputEnabled_ = 1;
    uint16_t callAx_ = 0;
    uint16_t lastHeader20_ = 1;
    uint16_t captureState_ = 0;
    uint16_t wholeLength_ = 0;
};
