#pragma once
// linescope: the trace-file front end, the interface of libbasetext.
//
// A Ruzerov reads a binary trace file (.cdm) or a CAPI trace file (.cap)
// record by record and turns each record into text in buffers the caller
// supplies. Converting a file and printing its text:
//
//   #include <linescope/Ruzerov.h>
//   #include <csignal>
//   #include <cstdio>
//   #include <cstring>
//
//   // A text holds lines separated by "\n"; most do not end with one. False
//   // when the output refuses it (a full disk, a file-size limit, a closed pipe).
//   static bool Print(const char* text) {
//       if (!text[0]) return true;
//       if (std::fputs(text, stdout) == EOF) return false;
//       return text[std::strlen(text) - 1] == '\n' || std::fputc('\n', stdout) != EOF;
//   }
//
//   int main(int argc, char** argv) {
//       if (argc != 2) return 2;
//       std::signal(SIGXFSZ, SIG_IGN);        // past a file-size limit a write fails, as on a full disk
//       ZOLMProtokollDekodieren options;      // every option at its default
//       options.SetShowMaintMessages(1);      // change what is to be shown
//       Ruzerov trace(&options);
//       trace.ProtoDekodierer(&options);      // (again after each change)
//       trace.ApplikationsVersion("v1.0");    // shown in the begin message's banners
//       if (trace.SetDateinamen(argv[1]) != 1) return 1;
//       static char text[30000], text2[30000], text3[30000];
//       const bool cap = std::strstr(argv[1], ".cap") != nullptr;
//       bool written = true;
//       for (;;) {
//           text[0] = text2[0] = text3[0] = 0;
//           const uint32_t r =
//               cap ? trace.ProtocolOutputCAPString(text, sizeof text, ls::filter::kAll)
//                   : trace.ProtocolOutputString(ls::filter::kAll, ls::filter::kAll, text, sizeof text,
//                                                text2, sizeof text2, text3, sizeof text3);
//           written = Print(text3)      // protocol-side texts of the begin and end messages
//                     && Print(text2)   // CAPI-side texts of those and lost-trace notes
//                     && Print(text);   // the record itself
//           // The end, the last record is cut short (its text said so), or the
//           // text cannot be written.
//           if (!written || r == ls::result::kEndOfFile || r == ls::result::kIncomplete) break;
//       }
//       // The text is whole only once it has reached its file.
//       if (std::fclose(stdout) != 0) written = false;
//       if (!written) std::perror("convert: the text could not be written");
//       return written ? 0 : 3;
//   }
//
// Build it against the installed package: `find_package(linescope)` and
// linescope::basetext in CMake, or `pkg-config --cflags --libs linescope`.
//
// A file still being written (a live recording) is followed the same way,
// except that 0 and 256 mean "nothing more yet": wait until the file has
// grown, call again, and drop the text that came with a 256.
//
// One thread at a time may use a Ruzerov; separate objects are independent.
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "ZOLMProtokollDekodieren.h"

namespace ls::core {
class FrontEnd;
}

namespace ls {
// Result codes of Ruzerov::ProtocolOutputString and ProtocolOutputCAPString:
// what kind of record was read, and so where its text belongs.
namespace result {
// Nothing decoded: no file is open, a record was malformed past reading (a
// length below its header, a CAPI block longer than 3000 octets, a file
// message of an unknown command), or reading failed (the text then says why,
// and every later call returns kEndOfFile). Show the text, call again.
inline constexpr uint32_t kNothing = 0xFFFFFFFF;
// The end of what the file holds: stop (a stored file), or call again once
// the file has grown (a live recording).
inline constexpr uint32_t kEndOfFile = 0;
inline constexpr uint32_t kMaint = 1;           // a maintenance record
inline constexpr uint32_t kProtocolTrace = 2;   // a protocol trace frame (also when the filters show nothing)
inline constexpr uint32_t kCapiTrace = 4;       // CAPI trace data
inline constexpr uint32_t kBegin = 8;           // the begin message
inline constexpr uint32_t kEnd = 16;            // the end message
inline constexpr uint32_t kSuppressed = 32;     // a maintenance record not shown (ShowMaintMessages 0): no text
inline constexpr uint32_t kForeign = 64;        // a record of the foreign trace device
inline constexpr uint32_t kConnectMarker = 128; // a connect marker
// The record is not all there yet: its text is an "Error loading data ..."
// line and the file position is back at the record's start. At the end of a
// stored file, stop; when following a live recording, drop the text and call
// again once the file has grown: the record is then read whole.
inline constexpr uint32_t kIncomplete = 256;
inline constexpr uint32_t kCharging = 512;    // a charging information record
inline constexpr uint32_t kHeaderOnly = 1024; // a record that is a header only
inline constexpr uint32_t kX31 = 2048;        // the X.31 parameter message
} // namespace result

// Values of the handle and ApplID filters.
namespace filter {
inline constexpr uint32_t kAll = 0xFFFFFFFF;  // every channel, every application
inline constexpr uint32_t kNone = 0xFFFFFFFE; // none: records are read and counted, not shown
} // namespace filter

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

// The trace-file front end. It begins with its option set (the public option
// words and their getters and setters are those of ZOLMProtokollDekodieren)
// and is the decoder context of the frame and CAPI decoders it owns.
//
// Texts: every `text` argument is a NUL-terminated buffer of the caller,
// `cap` bytes large (the NUL included); nothing is ever written past it, and
// a text that does not fit is cut. Lines are separated by "\n"; a text does
// not end with one, except where it ends in hex rows or in the X.31 parameter
// lines. The recorder passes 30000 bytes for each.
class LS_EXPORT Ruzerov : public ZOLMProtokollDekodieren, public ls::DecoderContext {
public:
    // Copies the option set (null: the values of a set built from no
    // source) and creates the frame and CAPI decoders.
    explicit Ruzerov(const ZOLMProtokollDekodieren* options);
    // Closes the file and releases the decoders and lists.
    ~Ruzerov() override;
    Ruzerov(const Ruzerov&) = delete;
    Ruzerov& operator=(const Ruzerov&) = delete;

    // Takes over every option word of `options` (null: the values of a set
    // built from no source). With a set given, the CAPI decoder reads its
    // options anew and starts afresh.
    void ProtoDekodierer(const ZOLMProtokollDekodieren* options);

    // Opens the trace file for reading. Only a regular file is opened (a
    // directory, a device, a pipe or a socket is refused); one that a
    // recorder is still writing is fine. 1 when a file is open afterwards:
    // when one is open already, the name is ignored (CloseDatei first). 0
    // when the name is empty or null or the file cannot be opened.
    uint16_t SetDateinamen(const char* fileName);

    // The application version printed in the begin message's banners; at
    // most 19 characters are kept.
    void ApplikationsVersion(const char* version);

    // Appends the trace source's version text (from the last responder
    // information the file held, else " No version information available")
    // to `text` as a new line, and copies the 284 bytes of that responder
    // information to `info`; either may be null. Without `capacity`, `text`
    // is taken to have room for 30000 bytes.
    void GetModulVersionInformation(char* text, uint8_t* info);
    void GetModulVersionInformation(char* text, uint8_t* info, uint32_t capacity);

    // Closes the file; the reading operations return kNothing until
    // SetDateinamen opens another. Lists and clock stay as they are.
    void CloseDatei();

    // Reads the next record of a binary trace file (.cdm) and appends its
    // text; returns a code of ls::result.
    //  - handleFilter: which protocol trace channels are shown (ls::filter,
    //    or one channel's handle); applFilter: which CAPI applications (or
    //    one ApplID). The begin and end messages write their protocol-side
    //    texts only when applFilter is kAll, their CAPI-side texts only when
    //    handleFilter is kAll.
    //  - text receives the decoded text of every record, appended.
    //  - text2 receives the lost-trace note of a trace data record and the
    //    CAPI-side texts of the begin and end messages (banner, ApplIDs
    //    used); text3 the protocol-side texts of the begin, end and X.31
    //    parameter messages (banner, end message, parameters). These are
    //    written from the buffer's start.
    uint32_t ProtocolOutputString(uint32_t handleFilter, uint32_t applFilter, char* text, uint32_t cap, char* text2,
                                  uint32_t cap2, char* text3, uint32_t cap3);

    // Reads the next block of a CAPI trace file (.cap) and appends its text;
    // returns kCapiTrace, kEndOfFile, kIncomplete or kNothing. applFilter as
    // above. The CAPI decoder writes a message's last line when the next one
    // begins; at the end of the file that line comes with one more
    // kCapiTrace before kEndOfFile.
    uint32_t ProtocolOutputCAPString(char* text, uint32_t cap, uint32_t applFilter);

    // The protocol trace channels seen so far, the most recent first:
    // their number, and the handle at a 1-based position (0xFFFFFFFF when
    // there is none).
    uint32_t ListeAnzahlProt();
    uint32_t ListeAuslesenProt(uint32_t position);
    // The CAPI applications the CAPI decoder has listed: their number, and
    // the ApplID at a 1-based position (0xFFFFFFFF when there is none).
    uint32_t ListeAnzahlCapi();
    uint32_t ListeAuslesenCapi(uint32_t position);

    // The decoder context that the decoders this object owns reach their
    // options and siblings through (null where a decoder does not exist).
    ZOLMProtokollDekodieren* Options() override { return this; }
    ls::FrameDecoderEntry* FrameDecoder() override;
    ls::CapiDecoderEntry* CapiDecoder() override;
    ls::Dss1Entries* Dss1() override;
    ls::Dss2Entries* Dss2() override;

private:
    friend class ls::core::FrontEnd;
    ls::core::FrontEnd* fe_ = nullptr; // the reader and its state
};
