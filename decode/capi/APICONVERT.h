#pragma once
#include <cstdint>

#include "ApiConvertBase.h"
#include "ByteReader.h"
#include "DecoderContext.h"
#include "Export.h"
#include "ZOLMProtokollDekodieren.h"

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
    static constexpr uint16_t kLineSize = 260;     // pending line with its NUL
    static constexpr uint16_t kHeaderSize = 16;    // TRACE_BUFFER header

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
    void PrintHexOctets(const uint8_t* data, uint16_t count);
    char* FormatTraceTime(char* buffer);   // at least 51 characters
    void PrintCallTime();
    void PrintReturnTime();
    void PrintReentryWarnings();
    void PrintCid(uint16_t flags, uint32_t address);
    void PrintMsgHeaderFields();
    void PrintCapiMsgHeader(const char* name);
    void PrintCapi11MsgHeader(const char* name);
    void PrintParameterOctets(const uint8_t* message, uint16_t parameter);
    void PrintDigitString(const uint8_t* structure, uint16_t room);
    char* GetInfoText(uint16_t value, char* buffer);          // at least 60 characters
    static char* GetCapi11ErrorText(uint16_t value, char* buffer);   // at least 60 characters
    void PrintInfo(const char* label, uint16_t value, const char* textForZero);
    void PrintDataHandle(uint16_t value);

    // The pending line (for the owner and tests).
    const char* PendingLine() const { return line_; }

private:
    // ---- records
    bool BeginRecord(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity);
    void EndRecord();
    void DecodeTraceRecord();
    uint16_t GetRecordApplId() const;
    void CheckTimeWindow();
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
    void DecodeUnknownMessage();
    void PrintMsgNameOnly(const char* name);
    void PrintUnexpectedData();
    void PrintUnexpectedParameters(const uint8_t* message, uint16_t first);
    void PrintUnexpectedStructs(const uint8_t* area, uint16_t length, uint16_t first);
    void NoteBProtocol(const uint8_t* message, uint16_t parameter);
    void PrintInfoWord(const char* textForZero);
    void PrintNcpiOnly();
    void DecodeDataB3();
    void DecodeManufacturerId();
    void PrintShortWord(const char* label, uint16_t value);
    void PrintHeaderName(const char* name);
    void PrintHeaderNumbers();

    // ---- fixed fields and parameters
    uint16_t Parameter(uint16_t index, const uint8_t*& content);
    void PrintParameterBlock(const char* label, uint16_t parameter);
    void PrintPartyNumberParameter(uint16_t parameter, const char* label);
    void PrintSubaddressParameter(uint16_t parameter, const char* label);
    void PrintBProtocolParameter(uint16_t parameter);
    void PrintElementParameter(const char* label, uint16_t parameter, uint8_t ieId);
    void PrintAdditionalInfoParameter(uint16_t parameter);
    void PrintNcpiParameter(uint16_t parameter);
    void PrintInfoElementParameter(uint8_t ieId, uint16_t parameter);
    void PrintDss1InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content);
    void PrintDss2InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content);
    bool StartSignallingText();
    void PrintCipValue(uint16_t value, const char* label);
    void PrintCipMask(uint32_t mask, const char* label);
    void PrintCipMask2(uint32_t mask);
    void PrintInfoMask(uint32_t mask);
    void PrintReject(uint16_t value);
    void PrintInfoNumber(uint16_t value);
    void DecodeInfoElement(uint16_t parameter, uint16_t infoNumber);
    void PrintFacilitySelector(uint16_t selector);
    void PrintFacilityParameter(uint16_t parameter);
    void DecodeFacilityParams(uint16_t parameter);
    void PrintMaskHalves(uint32_t mask);
    static char* GetCipText(uint16_t value, char* buffer);
    static char* GetInfoMaskBitName(uint16_t bit, char* buffer);
    static char* GetDataB3FlagName(uint16_t bit, char* buffer, uint16_t command);

    bool Detailed() const { return display_[1] != 0; }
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
    uint16_t dataLength_ = 0;   // the data length the header claims
    char* out_ = nullptr;
    uint32_t outCapacity_ = 0;
    uint32_t outLength_ = 0;
    char line_[kLineSize] = {};
    uint16_t lineLength_ = 0;
    bool lineOpen_ = false;   // the short form's call record left its line for the message
    char infoPrefix_[12] = {};
    uint32_t windowStart_ = 0, windowEnd_ = 0xFFFFFFFF;
    uint16_t outputEnabled_ = 1;
    uint16_t callAx_ = 0;
    uint16_t lastHeader20_ = 1;
    uint16_t captureState_ = 0;
    uint16_t wholeLength_ = 0;
};
