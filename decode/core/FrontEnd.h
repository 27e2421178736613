#pragma once
// The trace-file front end behind Ruzerov: its state, the reading of records
// and blocks, and the operations its record decoders share. Internal to
// basetext (not installed); tests reach it through Internals().
#include <cstdint>

#include "DecoderContext.h"
#include "File.h"
#include "ZOLMProtokollDekodieren.h"

class HandleListe;
class Ruzerov;
struct HandleEntry;

namespace ls::core {

class FrontEnd {
public:
    // `owner` is the Ruzerov whose option words this front end reads and
    // which is the context of the decoders it creates.
    explicit FrontEnd(Ruzerov& owner);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    static FrontEnd& Of(Ruzerov& r);

    // Creates the frame decoder and the CAPI decoder with the owner as their
    // context; one that cannot be created stays null.
    void CreateDecoders();
    // Puts other decoders in place of the ones created (which are destroyed);
    // the new ones are not owned. Tests use it to record what is handed on.
    void ReplaceDecoders(ls::FrameDecoderEntry* frame, ls::CapiDecoderEntry* capi);

    // ---- the exported operations of Ruzerov
    uint16_t SetDateinamen(const char* fileName);
    void ApplikationsVersion(const char* version);
    void GetModulVersionInformation(char* text, uint8_t* info, uint32_t capacity);
    void CloseDatei();
    uint32_t ProtocolOutputString(uint32_t handleFilter, uint32_t applFilter, char* text, uint32_t cap, char* text2,
                                  uint32_t cap2, char* text3, uint32_t cap3);
    uint32_t ProtocolOutputCAPString(char* text, uint32_t cap, uint32_t applFilter);
    uint32_t ListeAnzahlProt();
    uint32_t ListeAuslesenProt(uint32_t position);
    uint32_t ListeAnzahlCapi();
    uint32_t ListeAuslesenCapi(uint32_t position);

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
    // The same, the stamp written to `stamp` (kTimeStampSize bytes, no NUL);
    // returns its length.
    static constexpr uint32_t kTimeStampSize = 24;
    size_t FormatTimeStamp(uint32_t counter, char* stamp);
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
    long ReadBody(void* buf, uint32_t n) {
        if (!file || !buf || bodyLength_ < 0) return -1;
        long want = long(n);
        if (want > bodyLength_ - bodyRead_) want = bodyLength_ - bodyRead_;
        auto* p = static_cast<uint8_t*>(buf);
        if (recordBuffer_ && p >= recordBuffer_ && p < recordBuffer_ + kRecordBufferSize) {
            const long room = long(recordBuffer_ + kRecordBufferSize - p);
            if (want > room) want = room;
        }
        if (want <= 0) return 0;
        const long got = file->Read(buf, size_t(want));
        if (got > 0) bodyRead_ += got;
        return got;
    }

    // ---- state (as the record decoders share it)
    ZOLMProtokollDekodieren& opt; // the owner's option words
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
    HandleEntry* currentEntry = nullptr; // never null while the object lives unless memory ran out
    HandleListe* handleList = nullptr;
    uint8_t responderInfo[kResponderInfoSize];
    ls::FrameDecoderEntry* protos = nullptr;
    ls::CapiDecoderEntry* capi = nullptr;

private:
    uint32_t DispatchRecord(const CallTexts& t);
    // Writes the line of a failed read with the system's reason; the file
    // counts as ended from then on.
    uint32_t ReportReadError();

    Ruzerov& owner_;
    uint8_t* recordBuffer_ = nullptr; // kRecordBufferSize bytes, kept for the object's life
    uint8_t* blockBuffer_ = nullptr;  // one CAPI trace block: 16-byte header and up to 3000 octets
    bool ownsDecoders_ = true;
    bool readErrorShown_ = false;
    // The body of the record being decoded: its length and how much of it
    // has been read; -1 when no record is being decoded.
    long bodyLength_ = -1;
    long bodyRead_ = 0;
};

// The front end of a Ruzerov (for the library's own tests).
inline FrontEnd& Internals(Ruzerov& r) { return FrontEnd::Of(r); }

} // namespace ls::core
