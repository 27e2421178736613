// The reading of records and blocks and the state behind Ruzerov.
#include "FrontEnd.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "APICONVERT.h"
#include "BoundedText.h"
#include "ByteReader.h"
#include "File.h"
#include "HandleListe.h"
#include "Protos.h"
#include "Ruzerov.h"
#include "StringHelpers.h"

namespace {

constexpr uint32_t kForeignProgram = 4;

} // namespace

namespace ls::core {

FrontEnd& FrontEnd::Of(Ruzerov& r) { return *r.fe_; }

FrontEnd::FrontEnd(Ruzerov& owner) : opt(owner), owner_(owner) {
    line[0] = 0;
    appVersion[0] = 0;
    memset(responderInfo, 0, sizeof responderInfo);
    handleList = new (std::nothrow) HandleListe(16);
    currentEntry = new (std::nothrow) HandleEntry();
    recordBuffer_ = new (std::nothrow) uint8_t[kRecordBufferSize];
    blockBuffer_ = new (std::nothrow) uint8_t[kCapiHeaderSize + kCapiDataMax];
}

FrontEnd::~FrontEnd() {
    if (ownsDecoders_) {
        delete capi;
        delete protos;
    }
    capi = nullptr;
    protos = nullptr;
    delete handleList;
    handleList = nullptr;
    delete currentEntry;
    currentEntry = nullptr;
    CloseDatei();
    delete[] recordBuffer_;
    delete[] blockBuffer_;
    out = nullptr;
}

void FrontEnd::CreateDecoders() {
    // The frame decoder and the CAPI decoder, each with the owner as its
    // context; one that cannot be created stays null, which every caller handles.
    protos = new (std::nothrow) Protos(&owner_);
    capi = new (std::nothrow) APICONVERT(&owner_);
}

void FrontEnd::ReplaceDecoders(ls::FrameDecoderEntry* frame, ls::CapiDecoderEntry* capiDecoder) {
    if (ownsDecoders_) {
        delete capi;
        delete protos;
    }
    protos = frame;
    capi = capiDecoder;
    ownsDecoders_ = false;
}

uint16_t FrontEnd::SetDateinamen(const char* fileName) {
    if (file) return 1;
    if (!fileName || !fileName[0]) return 0;
    auto* f = new (std::nothrow) ls::platform::ReadFile();
    if (!f) return 0;
    if (!f->Open(fileName)) {
        delete f;
        return 0;
    }
    file = f;
    readErrorShown_ = false;
    return 1;
}

void FrontEnd::ApplikationsVersion(const char* version) {
    appVersion[0] = 0;
    if (version) ls::BoundedAppend(appVersion, sizeof appVersion, version);
}

void FrontEnd::GetModulVersionInformation(char* text, uint8_t* info, uint32_t capacity) {
    if (text) {
        out = text;
        outCapacity = capacity;
        line[0] = 0;
        OutputVersionInformation();
    }
    if (info) memcpy(info, responderInfo, sizeof responderInfo);
}

void FrontEnd::CloseDatei() {
    delete file;
    file = nullptr;
}

void FrontEnd::AddLineText(uint16_t flush, const char* text) {
    if (text) ls::BoundedAppend(line, sizeof line, text);
    if (!flush || !line[0]) return;
    if (out && outCapacity) {
        if (ls::BoundedLength(out, outCapacity) > 0) ls::BoundedAppendChar(out, outCapacity, '\n');
        ls::BoundedAppend(out, outCapacity, line);
    }
    line[0] = 0;
}

uint32_t FrontEnd::ReportReadError() {
    char msg[160];
    snprintf(msg, sizeof msg, "Error reading the trace file: %s", strerror(file->Error()));
    AddLineText(1, msg);
    readErrorShown_ = true;
    return ls::result::kNothing;
}

uint32_t FrontEnd::ListeAnzahlProt() { return handleList ? handleList->Count() : 0; }

uint32_t FrontEnd::ListeAuslesenProt(uint32_t position) {
    if (!handleList) return 0xFFFFFFFF;
    const HandleEntry* e = handleList->GetEntry(position);
    return e ? e->handle : 0xFFFFFFFF;
}

uint32_t FrontEnd::ListeAnzahlCapi() { return capi ? capi->ApplIdCount() : 0; }

uint32_t FrontEnd::ListeAuslesenCapi(uint32_t position) { return capi ? capi->ApplIdAt(position) : 0xFFFFFFFF; }

// Hands the record whose header is at the start of the record buffer to its
// decoder. Records that would not fit the record buffer are refused with a
// line and skipped whole.
// Inlined into its one caller.
__attribute__((always_inline)) inline uint32_t FrontEnd::DispatchRecord(const CallTexts& t) {
    uint8_t* record = recordBuffer_;
    const ls::ByteReader header(record, kHeaderSize);
    const uint16_t totalLength = header.u16le_at(2);
    const uint16_t command = header.u16le_at(6);
    const bool foreign = programId == kForeignProgram && command == 1;
    const bool maint = (command & 0xF000) == 0;
    if ((foreign || maint) && totalLength > kRecordBufferSize) {
        char msg[96];
        snprintf(msg, sizeof msg, "Error loading data part (record of %u bytes is too long)", unsigned(totalLength));
        AddLineText(1, msg);
        return ls::result::kNothing;
    }
    if (foreign) return ProtocolOutputForeignRecord(record, t);
    if (maint) return ProtocolOutputMaintMessage(record, t);
    return ProtocolOutputFileMessage(record, t);
}

uint32_t FrontEnd::ProtocolOutputString(uint32_t handleFilter, uint32_t applFilter, char* text, uint32_t cap,
                                        char* text2, uint32_t cap2, char* text3, uint32_t cap3) {
    uint32_t result = ls::result::kNothing;
    out = text;
    outCapacity = cap;
    line[0] = 0;
    if (!file || !recordBuffer_) return result;
    // A file that failed to read has ended: its error was shown once.
    if (readErrorShown_) return ls::result::kEndOfFile;

    const int64_t start = file->Position();
    const long got = file->Read(recordBuffer_, kHeaderSize);
    if (got < 0) return ReportReadError();
    if (got == 0) return ls::result::kEndOfFile;
    if (got < long(kHeaderSize)) {
        AddLineText(1, "Error loading data header");
        file->SetPosition(start);
        return ls::result::kIncomplete;
    }

    const ls::ByteReader header(recordBuffer_, kHeaderSize);
    const uint16_t totalLength = header.u16le_at(2);
    const uint16_t command = header.u16le_at(6);
    if (totalLength > kHeaderSize) {
        const CallTexts t{handleFilter, applFilter, text, cap, text2, cap2, text3, cap3};
        bodyLength_ = long(totalLength - kHeaderSize);
        bodyRead_ = 0;
        result = DispatchRecord(t);
        if (result == ls::result::kIncomplete) file->SetPosition(start);
        else if (bodyRead_ < bodyLength_) file->SetPosition(start + totalLength); // keep in step with the next record
        bodyLength_ = -1;
    } else if (totalLength == kHeaderSize) {
        if (command == ls::command::kConnectMsg) {
            result = ls::result::kConnectMarker;
            if (opt.ShowMaintMessages) AddLineText(1, "ZOLM_CONNECT_MSG");
        } else {
            AddLineText(1, "Header with no data found !!!");
            result = ls::result::kHeaderOnly;
        }
    }
    if (file->Error()) return ReportReadError();
    return result;
}

uint32_t FrontEnd::ProtocolOutputCAPString(char* text, uint32_t cap, uint32_t applFilter) {
    uint32_t result = ls::result::kNothing;
    out = text;
    outCapacity = cap;
    if (!file || !blockBuffer_) return result;
    if (readErrorShown_) return ls::result::kEndOfFile;

    const int64_t start = file->Position();
    const long got = file->Read(blockBuffer_, kCapiHeaderSize);
    if (got < 0) return ReportReadError();
    if (got == 0) {
        // The end of the file ends the trace: a CAPI line still pending is
        // written out, and the end is reported by the next call. A line that
        // the next block would finish stays pending, so that a file still
        // being written reads as it will once finished.
        if (capi && text && cap && !capi->PendingLineOpen()) {
            const size_t before = ls::BoundedLength(text, cap);
            capi->FlushPending(text, cap);
            if (ls::BoundedLength(text, cap) != before) return ls::result::kCapiTrace;
        }
        return ls::result::kEndOfFile;
    }
    if (got < long(kCapiHeaderSize)) {
        AddLineText(1, "Error loading data header");
        file->SetPosition(start);
        return ls::result::kIncomplete;
    }

    const uint16_t dataLength = ls::ByteReader(blockBuffer_, kCapiHeaderSize).u16le_at(2);
    if (dataLength > kCapiDataMax) {
        // Skip the data as well, so that the next call reads the next block.
        char msg[96];
        snprintf(msg, sizeof msg, "Error loading data part (data length %u is above %u)", unsigned(dataLength),
                 unsigned(kCapiDataMax));
        AddLineText(1, msg);
        file->SetPosition(start + int64_t(kCapiHeaderSize) + dataLength);
        return result;
    }

    const long data = dataLength ? file->Read(blockBuffer_ + kCapiHeaderSize, dataLength) : 0;
    if (data < 0) return ReportReadError();
    if (data < long(dataLength)) {
        // The writer has not finished the block yet: it is read again, whole,
        // by a later call.
        AddLineText(1, "Error loading data part (CAPI Trace Buffer)");
        file->SetPosition(start);
        return ls::result::kIncomplete;
    }
    if (opt.DisplayFlags & ls::display::kTotalTraceData) {
        AddLineText(1, "Total Trace Data");
        if (out && outCapacity) ls::HexDumpText(blockBuffer_ + kCapiHeaderSize, dataLength, out, outCapacity, 1, 0);
    }
    if (capi) {
        const uint16_t whole = uint16_t(kCapiHeaderSize + dataLength);
        if (applFilter == 0xFFFFFFFF) capi->PrintTraceBuffer(blockBuffer_, whole, text, cap);
        else capi->PrintTraceBuffer(blockBuffer_, whole, text, cap, uint16_t(applFilter));
    }
    return ls::result::kCapiTrace;
}

} // namespace ls::core
