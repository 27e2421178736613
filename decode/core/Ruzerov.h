#pragma once
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "ZOLMProtokollDekodieren.h"

class HandleListe;
struct HandleEntry;
namespace ls::platform { class ReadFile; }

namespace ls {
// Result codes of Ruzerov::ProtocolOutputString and ProtocolOutputCAPString:
// they tell the caller what kind of record was read.
namespace result {
inline constexpr uint32_t kNothing = 0xFFFFFFFF;
inline constexpr uint32_t kEndOfFile = 0;
inline constexpr uint32_t kMaint = 1;
inline constexpr uint32_t kProtocolTrace = 2;
inline constexpr uint32_t kCapiTrace = 4;
inline constexpr uint32_t kBegin = 8;
inline constexpr uint32_t kEnd = 16;
inline constexpr uint32_t kSuppressed = 32;
inline constexpr uint32_t kForeign = 64;
inline constexpr uint32_t kConnectMarker = 128;
inline constexpr uint32_t kIncomplete = 256;
inline constexpr uint32_t kCharging = 512;
inline constexpr uint32_t kHeaderOnly = 1024;
inline constexpr uint32_t kX31 = 2048;
} // namespace result

// Command words of the records the front end itself tells apart.
namespace command {
inline constexpr uint16_t kInfoBegin = 0xFFFD;
inline constexpr uint16_t kEndMsg = 0xFFFC;
inline constexpr uint16_t kConnectMsg = 0xFFFB;
inline constexpr uint16_t kSetX31Paras = 0xFFFA;
inline constexpr uint16_t kProTraceData = 0x0202;
inline constexpr uint16_t kCapiTraceData = 0x0203;
} // namespace command
} // namespace ls

// The trace-file front end: reads a binary trace file (.cdm) or a CAPI trace
// file (.cap) record by record, decodes file and maintenance records itself and
// hands protocol trace frames to the frame decoder and CAPI trace data to the
// CAPI decoder. It begins with the option set and is the decoder context of
// every decoder it creates.
class LS_EXPORT Ruzerov : public ZOLMProtokollDekodieren, public ls::DecoderContext {
public:
    explicit Ruzerov(const ZOLMProtokollDekodieren* options);
    ~Ruzerov() override;
    Ruzerov(const Ruzerov&) = delete;
    Ruzerov& operator=(const Ruzerov&) = delete;

    void ProtoDekodierer(const ZOLMProtokollDekodieren* options);
    uint16_t SetDateinamen(const char* fileName);
    void ApplikationsVersion(const char* version);
    // `text` is taken to have room for the system's 30000 bytes; the overload
    // with a capacity bounds it to what the caller really has.
    void GetModulVersionInformation(char* text, uint8_t* info);
    void GetModulVersionInformation(char* text, uint8_t* info, uint32_t capacity);
    void CloseDatei();
    uint32_t ProtocolOutputString(uint32_t handleFilter, uint32_t applFilter, char* text, uint32_t cap,
                                  char* text2, uint32_t cap2, char* text3, uint32_t cap3);
    uint32_t ProtocolOutputCAPString(char* text, uint32_t cap, uint32_t applFilter);
    uint32_t ListeAnzahlProt();
    uint32_t ListeAuslesenProt(uint32_t position);
    uint32_t ListeAnzahlCapi();
    uint32_t ListeAuslesenCapi(uint32_t position);

    // Decoder context.
    ZOLMProtokollDekodieren* Options() override { return this; }
    ls::FrameDecoderEntry* FrameDecoder() override { return protos; }
    ls::CapiDecoderEntry* CapiDecoder() override { return capi; }
    ls::Dss1Entries* Dss1() override;
    ls::Dss2Entries* Dss2() override;

    // Puts other decoders in place of the ones this object created (which are
    // destroyed); the new ones are not owned. Used by tests to record what is
    // handed on.
    void ReplaceDecoders(ls::FrameDecoderEntry* frame, ls::CapiDecoderEntry* capi);

    // The texts and filters of one ProtocolOutputString call, handed to the
    // record decoders.
    struct CallTexts {
        uint32_t handleFilter;
        uint32_t applFilter;
        char* text;
        uint32_t cap;
        char* text2;
        uint32_t cap2;
        char* text3;
        uint32_t cap3;
    };

    static constexpr uint32_t kRecordBufferSize = 64000;
    static constexpr uint32_t kLineSize = 768;
    static constexpr uint32_t kHeaderSize = 10;
    static constexpr uint32_t kCapiHeaderSize = 16;
    static constexpr uint32_t kCapiDataMax = 3000;
    static constexpr uint32_t kResponderInfoSize = 284;
    static constexpr uint32_t kDefaultTextRoom = 30000;

    // ---- record decoders; each reads the body behind the 10-byte header in
    // `record` itself and returns the result code.
    uint32_t ProtocolOutputFileMessage(uint8_t* record, const CallTexts& t);
    uint32_t ProtocolOutputMaintMessage(uint8_t* record, const CallTexts& t);
    uint32_t ProtocolOutputForeignRecord(uint8_t* record, const CallTexts& t);

    // ---- shared operations of the record decoders
    // Appends to the pending line; with flush, closes a non-empty line into `out`.
    void AddLineText(uint16_t flush, const char* text);
    // Advances the clock to `counter` and writes the stamp at `dest` (at most
    // `room` bytes with the NUL; callers pass the end of their text).
    void OutputTimeStamp(uint32_t counter, char* dest, uint32_t room);
    uint16_t IsProtocolShown(uint16_t b2, uint16_t b3);
    static const char* NameB1Protocol(uint16_t b1);
    static const char* NameB2Protocol(uint16_t b2);
    static const char* NameB3Protocol(uint16_t b3);
    void OutputBProtocols(uint16_t b1, uint16_t b2, uint16_t b3);
    // Writes the number of a party-number field into `out` (from its start,
    // at most `room` bytes with the NUL).
    static char* FormatPartyNumber(char* out, uint32_t room, const uint8_t* data, uint16_t length);
    // `available` is the size of the field in its record (the length octet
    // included); the number is read only inside it.
    void OutputPartyField(const uint8_t* field, uint8_t length, uint32_t available = 25);
    // Writes the text of an X.25 NCPI at `dest` (at most `room` bytes with the
    // NUL); only the `ncpiAvailable` octets at `ncpi` are read.
    void OutputNCPI(const uint8_t* ncpi, uint32_t ncpiAvailable, char* dest, uint32_t room);
    void OutputVersionInformation();
    void OutputLostTotal();
    // The access-flag lines of a begin message or an authentication request.
    void OutputAccessFlags(uint32_t flags);
    // The CAPI message carried in a guard transaction record of `held` octets.
    void OutputGuardCapiData(const uint8_t* record, uint32_t held);
    // Reads up to `n` bytes of the current record's body (never past the
    // body, nor past the record buffer when `buf` lies in it); the count
    // actually read, or -1 when reading failed. What a record decoder leaves
    // unread is skipped by the reader, so the next record is read in step.
    long ReadBody(void* buf, uint32_t n);
    // The record buffer the current record's header was read into.
    uint8_t* RecordBuffer() { return recordBuffer_; }

    // ---- state (as the record decoders share it)
    char* out = nullptr;
    char line[kLineSize];
    char appVersion[20];
    uint32_t lostTotal = 0;
    ls::platform::ReadFile* file = nullptr;
    uint32_t lastHandle = 0xFFFF;
    uint16_t clockHour = 0, clockMinute = 0, clockSecond = 0, clockMillisecond = 0, clockMicrosecond = 0;
    uint32_t lastCounter = 0;
    uint32_t optionsEnabled = 0;
    uint32_t programId = 0;
    uint32_t outCapacity = 0;
    HandleEntry* currentEntry = nullptr;   // created with the object, never null while it lives
    HandleListe* handleList = nullptr;
    uint8_t responderInfo[284];
    ls::FrameDecoderEntry* protos = nullptr;
    ls::CapiDecoderEntry* capi = nullptr;

private:
    uint32_t DispatchRecord(const CallTexts& t);
    // Writes the line of a failed read with the system's reason; the file
    // counts as ended from then on.
    uint32_t ReportReadError();

    uint8_t* recordBuffer_ = nullptr;   // kRecordBufferSize bytes, kept for the object's life
    uint8_t* blockBuffer_ = nullptr;    // one CAPI trace block: 16-byte header and up to 3000 octets
    bool ownsDecoders_ = true;
    bool readErrorShown_ = false;
    // The body of the record being decoded: its length and how much of it
    // has been read; -1 when no record is being decoded.
    long bodyLength_ = -1;
    long bodyRead_ = 0;
};
