// Printing of text files.
#include "PrintText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ConfigFiles.h"
#include "Controls.h"
#include "DialogInput.h"
#include "Dialogs.h"
#include "RecorderTexts.h"
#include "UiLanguage.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

// Counted in bytes: PrintTextFile cuts a face name of 120 bytes to its first 99.
constexpr size_t kMaxFace = 99;
constexpr size_t kMaxLine = 255;
constexpr const char* kReadBoxCaption = "Unable to read file for printing";

// Why a file could not be read, as the read box says it: in the language in
// use, or as the system says it.
std::string ReadFailureReason(const ResourceLibrary* language, int error) {
    // `error` is an errno value. The size text is a format and gets the limit, 16 << 20 = 16777216
    // bytes; directories and files of an unsuitable kind share one text.
    switch (error) {
    case EFBIG: return LanguageText(language, kPrintTooLargeText, kPrintFileLimit);
    case EISDIR:
    case ENODEV: return LanguageText(language, kPrintNoRegularFileText);
    default: return ReasonLine(language, error) + ".";
    }
}

} // namespace

int ReadFileIntoControl(WindowHandle control, const char* path) {
    // Only a regular file and only so much: a pipe would hold the window,
    // a file that grows meanwhile is read no further than the limit.
    std::string text;
    // A null path is reported like a file that does not exist, so the caller finds a reason in
    // errno here too.
    if (!path) {
        errno = ENOENT;
        return 0;
    }
    if (!ls::platform::ReadWholeFile(path, text, size_t(kPrintFileLimit))) return 0;
    // The control's text ends at a zero byte, as a C string would.
    const size_t zero = text.find('\0');
    // A file holding "abc", a zero byte and "def" is printed as "abc".
    if (zero != std::string::npos) text.resize(zero);
    return SetWindowText(control, text) ? 1 : 0;
}

int CreatePrintFont(PrinterDevice& dc, int height, int weight, bool italic, bool underline, const char* face,
                    FontId& font, int* lineStep) {
    // A null face becomes an empty name. When no font is made, `font` is left at kDefaultFont and
    // `lineStep` keeps its old value.
    font = dc.CreateFont(FontDesc{face ? face : "", height, weight, italic, underline});
    if (font == kDefaultFont) return 0;
    if (lineStep) {
        // Metrics describe the selected font, so the new one is selected just for measuring and
        // the earlier one put back. A height of 40 with a leading of 2 gives 42 * 12 / 10 = 50,
        // the fraction being dropped.
        const FontId previous = dc.SelectFont(font);
        const TextMetrics tm = dc.Metrics();
        dc.SelectFont(previous);
        *lineStep = (tm.height + tm.externalLeading) * 12 / 10;
    }
    return 1;
}

// For a page outside the chosen range nothing is started or drawn, but y moves just the same. The
// lines therefore break at the same places, and page numbers do not depend on the range.
void PrintPageHeader(PrinterDevice& dc, PrintState& state, const char* title) {
    const PrintLayout& l = state.layout;
    if (state.printed) dc.StartPage();
    state.y = l.headerTop;
    if (state.printed) {
        const Rect r{l.left, state.y, l.right, state.y + l.headerStep};
        char page[24];
        std::snprintf(page, sizeof page, "Page: %d", int(state.page));
        // The title keeps clear of the page number and a blank before it.
        dc.SelectFont(l.pageFont);
        // The width depends on the selected font, so the page font must be selected before
        // measuring. With left 100, right 900 and a width of 120, the title is centred between 100
        // and 780; std::max keeps the rectangle from turning inside out on a narrow page.
        const int pageWidth = dc.TextWidth(std::string(" ") + page);
        dc.SelectFont(l.headerFont);
        dc.DrawText(title, Rect{r.left, r.top, std::max(r.left, r.right - pageWidth), r.bottom},
                    dt::kCenter | dt::kSingleLine | dt::kWordEllipsis);
        dc.SelectFont(l.pageFont);
        dc.DrawText(page, r, dt::kRight | dt::kSingleLine);
    }
    // The extra line step leaves a blank line under the header: top 100, header step 60 and line
    // step 50 put the first text line at 210.
    state.y += l.headerStep + l.lineStep;
}

// Without this loop the abort button would be dead while the job runs. Dispatching its click
// reaches PrintAbortDlgProc, which sets `aborted` in the same state; the loop then stops and the
// result tells the device to give up.
bool PrintAbortProc(PrintState& state) {
    Message m;
    while (!state.aborted && PeekMessage(m)) {
        if (m.message == msg::kQuit) {
            // The program's loop ends on it, not this one.
            PostQuitMessage(int(m.wParam));
            // Leaving the loop is essential, as the next peek would fetch the quit message just
            // posted and go round forever.
            break;
        }
        DispatchMessage(m);
    }
    return !state.aborted;
}

LResult PrintAbortDlgProc(PrintState& state, WindowHandle dialog, uint32_t message, WParam) {
    switch (message) {
    case msg::kInitDialog:
        SetWindowText(dialog, LanguageText(state.language, kPrintingText));
        SetDlgItemText(dialog, kPrintAbortHeading, LanguageText(state.language, kPrintingText));
        SetDlgItemText(dialog, kPrintAbortPathControl, state.path);
        // Only the dialog's button aborts: the close button is greyed.
        EnableCloseButton(dialog, false);
        SetDlgItemText(dialog, kPrintAbortButton, GetUiLanguage().buttons.cancel);
        return 1;
    // Taken as handled without doing anything, so a close message that arrives despite the greyed
    // button neither closes the dialog nor aborts.
    case msg::kClose: return 1;
    // The command's id is not looked at: any command from the dialog aborts the job.
    case msg::kCommand:
        state.aborted = true;
        // The owner is enabled before the dialog goes, so that it can take the input over.
        // PrintLines relies on both steps being done here and skips its own clean-up after an
        // abort.
        EnableWindow(state.owner, true);
        state.abortDialog = kNoWindow;
        DestroyWindow(dialog);
        return 1;
    default: return 0;
    }
}

namespace {

// Prints the lines of the edit control; the dialog chose `request`'s pages.
int PrintLines(const ResourceLibrary* library, const ResourceLibrary* language, WindowHandle owner, WindowHandle edit,
               size_t lines, PrintDialogResult& choice, const std::string& path, const std::string& face) {
    // Refers into `choice`, so it is valid only until the device is reset near the end.
    PrinterDevice& dc = *choice.device;
    PrintState state;
    state.owner = owner;
    state.language = language;
    state.path = path.c_str();
    PrintLayout& l = state.layout;
    // A page of 5000 by 6000 units gives left 500, right 4500 and header top 200.
    l.left = dc.PageWidth() / 10;
    l.right = dc.PageWidth() * 9 / 10;
    l.headerTop = dc.PageHeight() / 30;
    l.bottom = dc.PageHeight();
    // Sizes follow the font the device starts with: if height and leading make 40, the header font
    // gets 60 and the other two 40. The page number stands in the header's line and needs no step
    // of its own.
    const TextMetrics base = dc.Metrics();
    const int h = base.height + base.externalLeading;
    CreatePrintFont(dc, h * 3 / 2, kWeightBold, true, false, "Arial", l.headerFont, &l.headerStep);
    CreatePrintFont(dc, h, kWeightNormal, false, false, face.c_str(), l.bodyFont, &l.lineStep);
    CreatePrintFont(dc, h, kWeightBold, false, false, face.c_str(), l.pageFont, nullptr);
    const FontId previous = dc.SelectFont(l.headerFont);

    EnableWindow(owner, false);
    // The dialog's procedure and the abort procedure below hold `state` by reference. It is a
    // local, so both the dialog and the device must be done with it before this function returns.
    state.abortDialog = CreateDialogFromTemplate(
        library, kPrintAbortDialog, owner,
        [&state](WindowHandle w, uint32_t m, WParam wp, LParam) { return PrintAbortDlgProc(state, w, m, wp); });
    if (state.abortDialog == kNoWindow) {
        EnableWindow(owner, true);
        return 1;
    }
    CenterWindow(state.abortDialog);
    ShowWindow(state.abortDialog, true);

    dc.SetAbortProc([&state](PrinterDevice&, int) { return PrintAbortProc(state); });
    if (dc.StartDocument(path)) {
        state.y = l.bottom; // the first line opens page 1
        for (size_t i = 0; i < lines && !dc.Cancelled(); ++i) {
            const std::string line = EditGetLine(edit, i, kMaxLine);
            // A new page begins when fewer than eight line steps remain, which keeps seven lines
            // free at the foot. With a bottom of 3000 and a step of 50, a line at 2600 still fits
            // and one at 2650 opens the next page.
            if (state.y + 7 * l.lineStep + l.lineStep > l.bottom) {
                // Must come before `printed` is set anew, because it closes the page just left.
                // With pages 2 to 3 chosen, page 1 is only counted, and opening page 4 ends page 3
                // but starts nothing.
                if (state.page > 0 && state.printed) dc.EndPage();
                ++state.page;
                state.printed = state.page >= choice.fromPage && state.page <= choice.toPage;
                PrintPageHeader(dc, state, path.c_str());
            }
            dc.SelectFont(l.bodyFont);
            if (state.printed)
                dc.DrawText(line, Rect{l.left, state.y, l.right, state.y + l.lineStep},
                            dt::kLeft | dt::kSingleLine | dt::kEndEllipsis);
            // Moves on for pages that are not printed as well; otherwise they would never fill up
            // and the count would stop.
            state.y += l.lineStep;
        }
        dc.SelectFont(previous);
        // The last page has no following line to close it. The loop may also have ended by a
        // cancel, with a page still open.
        if (state.page > 0 && state.printed) dc.EndPage();
        dc.EndDocument();
    }
    // Released while `state` still exists, since the device's abort procedure refers to it. `dc`
    // must not be used from here on.
    choice.device.reset();
    // After an abort the dialog's procedure has already enabled the owner and destroyed the
    // dialog.
    if (!state.aborted) {
        EnableWindow(owner, true);
        if (state.abortDialog != kNoWindow) DestroyWindow(state.abortDialog);
    }
    return 1;
}

} // namespace

int PrintTextFile(const ResourceLibrary* library, WindowHandle owner, const char* fileName, const char* directory,
                  const char* bodyFace, const ResourceLibrary* language) {
    std::string path = directory ? directory : "";
    const char* name = fileName ? fileName : "";
    // "/tmp" and "a.txt" give "/tmp/a.txt", and so do "/tmp" and "/a.txt", as a name with a
    // leading slash gets no second one. Without a directory the name stands alone.
    if (!path.empty() && name[0] != '/') path += '/';
    path += name;
    std::string face = bodyFace && bodyFace[0] ? bodyFace : "Courier New";
    if (face.size() > kMaxFace) face.resize(kMaxFace);

    // The control is never shown. Its width decides where long lines wrap, so changing
    // kPrintWrapWidth changes the line count and the page breaks.
    WindowDesc desc;
    desc.parent = owner;
    desc.rect = Rect{0, 0, kPrintWrapWidth, 200};
    desc.kind = ControlKind::kEdit;
    desc.style = ctl::kMultiLine;
    const WindowHandle edit = CreateWindow(desc, nullptr);
    if (!ReadFileIntoControl(edit, path.c_str())) {
        // The reason is taken from the errno the read left behind; a call placed between the two
        // could overwrite it.
        MessageBox(edit, path + "\n" + ReadFailureReason(language, errno), kReadBoxCaption,
                   mb::kOk | mb::kIconWarning | mb::kForeground);
        DestroyWindow(edit);
        return 0;
    }
    // Stays 1 for an empty file and for a cancelled print dialog; of the cases below, a choice
    // without a device sets it to 0.
    int result = 1;
    const size_t lines = EditLineCount(edit);
    if (lines == 0) {
        // Nothing to print, and the user is told so rather than left waiting.
        MessageBox(edit, path + "\n" + LanguageText(language, kPrintEmptyText), kReadBoxCaption,
                   mb::kOk | mb::kIconWarning | mb::kForeground);
    } else {
        PrintDialogRequest request;
        request.owner = owner;
        PrintDialogResult choice = PrintDialog(request);
        if (choice.chosen && !choice.device) {
            MessageBox(owner, "No Print Device Context!", "Printer Error",
                       mb::kOk | mb::kIconWarning | mb::kForeground);
            result = 0;
        } else if (choice.chosen) {
            result = PrintLines(library, language, owner, edit, lines, choice, path, face);
        }
    }
    // The hidden control goes with the job rather than staying with the owner.
    DestroyWindow(edit);
    return result;
}

} // namespace ls::recorder
