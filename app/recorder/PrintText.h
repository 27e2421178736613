#pragma once
#include <cstddef>
#include <cstdint>

#include "Printing.h"
#include "Resources.h"
#include "UiTypes.h"

// Printing of text files: a hidden multi-line edit control breaks the
// file's text into lines, the print dialog chooses the printer and the
// pages, and the lines are printed page by page under a header with the
// file's path and the page number, while a modeless abort dialog (template
// 6002, the path in its control 1120) lets the user cancel. All on the
// calling GUI thread; the owner window is disabled while the job runs.
namespace ls::recorder {

// The abort dialog's template and its text control for the path.
inline constexpr uint32_t kPrintAbortDialog = 6002;
inline constexpr uint16_t kPrintAbortPathControl = 1120;
inline constexpr uint16_t kPrintAbortHeading = 1121;
inline constexpr uint16_t kPrintAbortButton = 2;
// The texts of the language library that printing shows: the abort
// dialog's title and heading, and the read box's reasons.
inline constexpr uint32_t kPrintingText = 3902;
inline constexpr uint32_t kPrintEmptyText = 3903;
inline constexpr uint32_t kPrintTooLargeText = 3904; // a format: the limit in bytes (%ld)
inline constexpr uint32_t kPrintNoRegularFileText = 3905;
// The hidden edit control that breaks the text into lines.
inline constexpr int kPrintWrapWidth = 630;
// The largest file printed, in bytes; a larger one is refused as unreadable.
inline constexpr long kPrintFileLimit = 16L << 20;

// Prints `directory` + "/" + `fileName` (the file name alone when the
// directory is empty) with the body face ("Courier New" when empty; at
// most 99 characters). 1 when printed, cancelled in the print dialog or
// the file has no lines; 0 when the file cannot be read or the printer
// gives no device. A file that cannot be read, and one without lines, is
// said in the box "Unable to read file for printing" with its path and why.
// `library` holds the abort dialog's template, `language` the texts.
int PrintTextFile(const ls::ui::ResourceLibrary* library, ls::ui::WindowHandle owner, const char* fileName,
                  const char* directory, const char* bodyFace, const ls::ui::ResourceLibrary* language);

// Makes the whole file the control's text (up to a zero byte in it): 1, or
// 0 when it cannot be opened or read, is no regular file, or is larger than
// kPrintFileLimit (errno then says which, as ls::platform::ReadWholeFile
// sets it).
int ReadFileIntoControl(ls::ui::WindowHandle control, const char* path);

// Makes the font for the device (`underline` as asked); with `lineStep`
// the font's line step: (height + external leading) x 12 / 10. 1 when the
// font was made.
int CreatePrintFont(ls::ui::PrinterDevice& dc, int height, int weight, bool italic, bool underline, const char* face,
                    ls::ui::FontId& font, int* lineStep);

// The page layout and fonts of a job, in device units.
struct PrintLayout {
    int left = 0;       // page width / 10
    int right = 0;      // page width x 9 / 10
    int headerTop = 0;  // page height / 30
    int bottom = 0;     // page height
    int headerStep = 0; // Hs
    int lineStep = 0;   // Ls
    ls::ui::FontId headerFont = ls::ui::kDefaultFont;
    ls::ui::FontId bodyFont = ls::ui::kDefaultFont;
    ls::ui::FontId pageFont = ls::ui::kDefaultFont;
};

// Where a job stands.
struct PrintState {
    PrintLayout layout;
    int y = 0;
    uint16_t page = 0;    // 0 before the first page
    bool printed = false; // the current page lies in the chosen range
    bool aborted = false; // set by the abort dialog
    ls::ui::WindowHandle abortDialog = ls::ui::kNoWindow;
    ls::ui::WindowHandle owner = ls::ui::kNoWindow;
    const char* path = "";
    const ls::ui::ResourceLibrary* language = nullptr; // the texts of the abort dialog
};

// Starts a page when it is printed, draws the title (centred, header font)
// and "Page: %d" (right, page-number font) on it, and moves y below them.
void PrintPageHeader(ls::ui::PrinterDevice& dc, PrintState& state, const char* title);

// The device's abort procedure: hands the waiting messages on while the
// job goes on; false once the user aborted.
bool PrintAbortProc(PrintState& state);

// The abort dialog's procedure: shows its title, heading and the path and
// greys the close button; its button aborts the job, enables the owner and closes it.
ls::ui::LResult PrintAbortDlgProc(PrintState& state, ls::ui::WindowHandle dialog, uint32_t message,
                                  ls::ui::WParam wParam);

} // namespace ls::recorder
