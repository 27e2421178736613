#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTypes.h"
#include "Windows.h"

// Printing, as a service of a back end: the print dialog chooses the printer
// and the pages and hands back a printer device; the device measures fonts
// and draws lines of text page by page. The Qt back end prints through Qt's
// print support; the headless back end (HeadlessPrinter.h) records what was
// printed and answers the dialog from a script.
//
//   PrintDialogResult r = PrintDialog(PrintDialogRequest{owner});
//   if (!r.chosen || !r.device) return;
//   PrinterDevice& dc = *r.device;
//   dc.StartDocument("report.txt");  dc.StartPage();
//   dc.DrawText("line", Rect{0, 0, dc.PageWidth(), 100}, dt::kLeft | dt::kSingleLine);
//   dc.EndPage();  dc.EndDocument();
namespace ls::ui {

// Formats of DrawText, in Windows' values.
namespace dt {
inline constexpr uint32_t kLeft = 0x0000;
inline constexpr uint32_t kCenter = 0x0001;
inline constexpr uint32_t kRight = 0x0002;
inline constexpr uint32_t kSingleLine = 0x0020;
inline constexpr uint32_t kEndEllipsis = 0x8000;   // a text too wide ends in "..."
inline constexpr uint32_t kWordEllipsis = 0x40000; // ... cut after the last word that fits
} // namespace dt

// The measures of a font in device units.
struct TextMetrics {
    int height = 0;          // ascent plus descent
    int externalLeading = 0; // the gap the font wants between lines
};

// A font made for one device; 0 is the device's default font.
using FontId = int;
inline constexpr FontId kDefaultFont = 0;

// A printer chosen in the print dialog, with its document. Page calls, text
// and the document's end ask the abort procedure first: once it answers
// false, the job is cancelled and every later call does nothing and fails.
// A started document is a modal run (Windows.h): the end of the modal runs
// cancels it as the abort procedure would, and so does their abandon.
class PrinterDevice {
public:
    // Called with the device and 0 (no error); false cancels the job.
    using AbortProc = std::function<bool(PrinterDevice&, int error)>;

    virtual ~PrinterDevice() = default;

    // The printable area of a page, in device units.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // The measures of the selected font.
    virtual TextMetrics Metrics() const = 0;
    // The width of the text on one line in the selected font.
    virtual int TextWidth(const std::string& text) const = 0;
    // A font for this device; 0 when it cannot be made (no height).
    FontId CreateFont(const FontDesc& desc);
    // Selects the font for the text that follows (an unknown one changes
    // nothing); returns the one selected before.
    FontId SelectFont(FontId font);
    // The selected font; null for the default one.
    const FontDesc* SelectedFont() const {
        return selected_ == kDefaultFont ? nullptr : &fonts_[size_t(selected_ - 1)];
    }

    void SetAbortProc(AbortProc proc) { abortProc_ = std::move(proc); }
    // Starts the document of that name; false when it could not be started.
    bool StartDocument(const std::string& name);
    bool StartPage();
    bool EndPage();
    // Draws the text into the rectangle with the formats (dt::...).
    bool DrawText(const std::string& text, const Rect& rect, uint32_t format);
    // Ends the document: what it holds goes to the printer.
    bool EndDocument();
    // Drops the document: nothing of it is printed.
    void AbortDocument();
    // True once the abort procedure cancelled the job.
    bool Cancelled() const { return cancelled_; }

protected:
    virtual bool DoStartDocument(const std::string& name) = 0;
    virtual bool DoStartPage() = 0;
    virtual bool DoEndPage() = 0;
    virtual void DoDrawText(const std::string& text, const Rect& rect, uint32_t format) = 0;
    virtual bool DoEndDocument() = 0;
    virtual void DoAbortDocument() = 0;
    // Lets the user's input in before the abort procedure is asked (a back
    // end with its own event loop handles its events here).
    virtual void ProcessEvents() {}

private:
    // Asks the abort procedure; cancels the job when it says so.
    bool Continue();
    // Drops the started document; every later call fails.
    void Cancel();

    std::vector<FontDesc> fonts_;
    FontId selected_ = kDefaultFont;
    AbortProc abortProc_;
    bool started_ = false;
    bool cancelled_ = false;
    std::unique_ptr<ModalRun> job_; // while a document is started
};

struct PrintDialogRequest {
    WindowHandle owner = kNoWindow;
    int fromPage = 1; // the page range offered
    int toPage = 0xFFFF;
    int minPage = 1; // its limits
    int maxPage = 0xFFFF;
    int copies = 1;
    bool noSelection = true; // no "selection" choice
};

struct PrintDialogResult {
    bool chosen = false; // false: cancelled
    int fromPage = 1;    // the pages to print
    int toPage = 0xFFFF;
    std::unique_ptr<PrinterDevice> device; // null when the printer gave none
};

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    virtual PrintDialogResult PrintDialog(const PrintDialogRequest& request) = 0;
};

// The back end in use; SetPrintBackend(nullptr) returns to the built-in
// headless one, which cancels every print dialog.
PrintBackend& Printing();
void SetPrintBackend(PrintBackend* backend);
// The print dialog is a modal run (Windows.h): one that would begin while
// the runs are being ended is not shown, and is cancelled.
PrintDialogResult PrintDialog(const PrintDialogRequest& request);

} // namespace ls::ui
