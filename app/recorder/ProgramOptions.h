#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "RecorderPaths.h"
#include "Settings.h"
#include "Windows.h"

// The program options: a property sheet of three pages (the two programs
// of the File menu and the folder of the report sets; the trace-file
// options; the logo and mouse options) over a working copy of nine
// settings, written back only when the user confirms. The sheet callback
// serves the configuration wizard too.
namespace ls::recorder {

// The nine settings the sheet edits.
struct ProgramOptionValues {
    char program1[kPathSize] = "";
    char program2[kPathSize] = "";
    char dataPath[kPathSize] = "";
    uint8_t writeThrough = 0;
    uint8_t overwrite = 0;
    uint8_t openProtAfterStop = 0;
    uint8_t openCapiAfterStop = 0;
    uint8_t showLogo = 1;
    uint8_t centerMouse = 1;
};

ProgramOptionValues ProgramOptionsOf(const RecorderSettings& s);
void SetProgramOptions(RecorderSettings& s, const ProgramOptionValues& v);

// Shows the sheet modally at its first page (templates and texts from the
// language library in use). Confirmed: the working copy goes into the
// settings, and WriteSettings runs with `parent` when AutoSave is on.
// Returns the sheet's result: non-zero when the user confirmed, 0 when he
// cancelled or the sheet could not be shown.
int RunProgramOptions(RecorderSettings& settings, ls::ui::WindowHandle parent);

// The callback of both sheets: takes the context-help style off the sheet
// before it is made; nothing else.
void PropertySheetCallback(ls::ui::WindowHandle sheet, uint32_t event, ls::ui::LParam param);

// A procedure for edit controls in front of `previous`: swallows kChar for
// every printable character (code 32 or more) but the digits and '.', and
// hands everything else to `previous`. No control of the program uses it.
ls::ui::LResult DigitsOnlyEditProc(const ls::ui::WindowProc& previous, ls::ui::WindowHandle window, uint32_t message,
                                   ls::ui::WParam wParam, ls::ui::LParam lParam);

// Copies at most `maxChars` characters of the text (and the end) into `out`,
// never more than it holds.
template <size_t N> void CopyText(char (&out)[N], const std::string& text, size_t maxChars = N - 1) {
    const size_t n = std::min({text.size(), maxChars, N - 1});
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

} // namespace ls::recorder
