#pragma once
#include <cstdint>

#include "UiTypes.h"

// The installer's running trace: every operation writes an entry line
// (">Name(arguments)") and an exit line ("<Name(arguments) -> result").
// Lines go to standard output, and to an outside debug viewer when one is
// known; no viewer exists on this machine, so DebugOpenChannel finds none
// and the trace goes to standard output only, in the terminal's character
// set (TerminalText.h), the tabs of the lines' own formats as tabs. Tests may
// catch the lines (as they are, code page 1252).
namespace ls::setup {

// Formats the line (at most 3999 characters), hands it to the viewer when
// one is known and the channel is not 0, and writes it and a line break to
// the output; returns the formatted length.
int DebugPrint(uint32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
// DebugPrint on the run's channel.
int DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// DebugLog, and the line added to the list as its last item.
int DebugPrintToList(ls::ui::WindowHandle list, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text and a line break to the output.
void DebugPuts(const char* text);
// Writes out what standard output still holds of the trace.
void FlushTrace();
// The errno of the first write of the trace to standard output that failed
// (a full device, a closed output), 0 while every one was written.
int TraceOutputError();
// The text, ": " and the C library's text of errno to standard error.
void DebugPerror(const char* text);

// The message a viewer sends to ask programs to announce themselves.
uint32_t DebugMessageId();
// Finds the viewer and opens a channel on it under the program's name;
// writes "[%lu]\t%s" (channel, name). The first channel opened becomes the
// run's channel. 0 when there is no viewer, as here.
uint32_t DebugOpenChannel(const char* programName, uint32_t a, uint32_t b);

// While muted, no line goes anywhere (nor to the sink): what a run prints
// that ends before it starts, its summary line alone.
void MuteTrace(bool muted);

// Where the lines go: null restores standard output. The sink gets each
// line without its line break.
using DebugSink = void (*)(const char* line, void* context);
void SetDebugSink(DebugSink sink, void* context);

} // namespace ls::setup
