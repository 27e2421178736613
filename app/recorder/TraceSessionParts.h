#pragma once
#include <cstddef>
#include <cstdint>

#include "BoundedText.h"
#include "ReportFiles.h"
#include "TraceSession.h"

// What the files of the session share: the copy of a name into its field,
// the sink that writes routed texts through the session's writers, the
// link message's header, and the slot of the global recording session.
namespace ls::recorder::session {

inline constexpr size_t kLinkHeaderSize = 12; // a link message's header, before its body

// A name into its field, cut at `maxChars` characters (none: empty).
template <size_t N> void CopyName(char (&out)[N], const char* in, size_t maxChars = N - 1) {
    out[0] = 0;
    if (in) ls::BoundedAppend(out, maxChars + 1 < N ? maxChars + 1 : N, in);
}

// Writes the texts the decode loop routes, and the notes, through the
// session's writers: a kind without its own writer goes to the other one.
class WriterSink : public ReportSink {
public:
    WriterSink(TextFileWriter* pro, TextFileWriter* txt) : pro_(pro), txt_(txt) {}
    void ToPro(const char* text) override { Write(pro_ ? pro_ : txt_, text); }
    void ToTxt(const char* text) override { Write(txt_ ? txt_ : pro_, text); }
    void EndRecord() override {
        for (TextFileWriter* w : {pro_, txt_})
            if (w) w->EndRecord();
    }

private:
    static void Write(TextFileWriter* w, const char* text) {
        if (w && text && text[0]) w->WriteLine(text);
    }
    TextFileWriter* pro_;
    TextFileWriter* txt_;
};

// The session that is deleted is LinkCallback's no more (TraceSessionSlot.cpp).
void ForgetRecordingSession(const TraceSession* session);

} // namespace ls::recorder::session
