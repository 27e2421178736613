// The debug channel: standard output, no viewer.
#include "SetupLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Controls.h"
#include "SetupRun.h"
#include "TerminalText.h"

namespace ls::setup {

namespace {

DebugSink gSink = nullptr;
void* gSinkContext = nullptr;
bool gMuted = false;

// Registered window messages lie from 0xC000 on, as on Windows.
constexpr uint32_t kDebugMessage = 0xC000;

constexpr size_t kLineSize = 4000;

int gOutputError = 0; // the first write to standard output that failed

void Written(bool ok) {
    if (!ok && !gOutputError) gOutputError = errno ? errno : EIO;
}

// The formatted line for the terminal (TerminalText): the tabs of its format
// go out as tabs, the control bytes of what was put into it escaped. The
// format's tabs are where the line formatted once more, with another byte in
// their place, differs from it.
std::string ForTerminal(const char* format, va_list args, const char (&line)[kLineSize]) {
    if (!std::strchr(format, '\t')) return ls::platform::TerminalText(line);
    std::string marked = format;
    std::replace(marked.begin(), marked.end(), '\t', '\x01');
    char other[kLineSize];
    std::vsnprintf(other, sizeof other, marked.c_str(), args);
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < sizeof line && line[i]; ++i) {
        if (line[i] != '\t' || other[i] == '\t') continue;
        out += ls::platform::TerminalText(std::string(line + start, i - start)) + '\t';
        start = i + 1;
    }
    return out + ls::platform::TerminalText(line + start);
}

int Emit(const char* format, va_list args, char (&line)[kLineSize]) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (gMuted) {
        // nothing written
    } else if (gSink) {
        gSink(line, gSinkContext);
    } else {
        Written(std::fputs(ForTerminal(format, again, line).c_str(), stdout) != EOF);
        Written(std::fputc('\n', stdout) != EOF);
    }
    va_end(again);
    return n < 0 ? 0 : n < int(sizeof line) ? n : int(sizeof line) - 1;
}

int Emit(const char* format, va_list args) {
    char line[kLineSize];
    return Emit(format, args, line);
}

} // namespace

int DebugPrint(uint32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Emit(format, args);
    va_end(args);
    return n;
}

int DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Emit(format, args);
    va_end(args);
    return n;
}

int DebugPrintToList(ls::ui::WindowHandle list, const char* format, ...) {
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = Emit(format, args, line);
    va_end(args);
    ls::ui::ListAddItem(list, line);
    return n;
}

void DebugPuts(const char* text) { DebugPrint(0, "%s", text ? text : ""); }

void FlushTrace() { Written(std::fflush(stdout) == 0); }

int TraceOutputError() { return gOutputError; }

void DebugPerror(const char* text) { std::fprintf(stderr, "%s: %s\n", text ? text : "", std::strerror(errno)); }

uint32_t DebugMessageId() { return kDebugMessage; }

uint32_t DebugOpenChannel(const char* programName, uint32_t, uint32_t) {
    const uint32_t channel = 0; // no viewer on this machine
    DebugPrint(channel, "[%lu]\t%s", static_cast<unsigned long>(channel), programName ? programName : "");
    return channel;
}

void MuteTrace(bool muted) { gMuted = muted; }

void SetDebugSink(DebugSink sink, void* context) {
    gSink = sink;
    gSinkContext = context;
}

} // namespace ls::setup
