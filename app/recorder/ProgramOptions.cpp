// The program options sheet: its three pages over a working copy of nine
// settings, and the sheet callback both sheets use.
#include "ProgramOptions.h"

#include "Controls.h"
#include "Product.h"
#include "ReportFiles.h"
#include "Sheets.h"
#include "Utilities.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

// Edits nine settings in a modal sheet of three pages and leaves the live settings alone until the
// sheet is confirmed. OptionsSheet takes its working copy when it is constructed; Run describes
// the pages, whose lambdas pass messages on to Programs, TraceFile and Display. These fill their
// controls from the working copy when a page is made and read them back when it is left or
// applied. A positive sheet result alone sends the copy back, and with AutoSave on the settings
// are then written. The sheet callback and the digits filter use none of this state.
constexpr size_t kTabChars = 30;
constexpr size_t kCaptionChars = 100;

// Open-file options: hide read-only, path and file must exist, explorer
// style, long names.
constexpr uint32_t kProgramDialogFlags = 0x4 | 0x800 | 0x1000 | 0x80000 | 0x200000;

using PathBuffer = char[kPathSize];
// The edits for program 1, program 2 and the data folder. Filling and reading back both loop over
// this list and find the buffer through PathOf.
constexpr uint16_t kEditIds[] = {1040, 1041, 1042};

class OptionsSheet {
public:
    explicit OptionsSheet(RecorderSettings& s) : settings_(s), working_(ProgramOptionsOf(s)) {}
    int Run(WindowHandle parent);

private:
    const ResourceLibrary* Lang() const { return settings_.languageLibrary; }
    std::string Text(uint32_t id) const { return TextOrBlank(Lang(), id); }
    // Any id but 1040 and 1041 yields the data folder's buffer, so a further edit needs a case of
    // its own here or it would overwrite that folder.
    PathBuffer& PathOf(uint16_t editId) {
        return editId == 1040 ? working_.program1 : editId == 1041 ? working_.program2 : working_.dataPath;
    }

    LResult Programs(WindowHandle page, uint32_t message, WParam wParam, LParam lParam);
    LResult TraceFile(WindowHandle page, uint32_t message, LParam lParam);
    LResult Display(WindowHandle page, uint32_t message, LParam lParam);
    void ReadPaths(WindowHandle page);
    void ChooseProgram(WindowHandle page, uint16_t editId);
    void ChooseDataFolder(WindowHandle page);

    // Held by reference and read while the sheet is up (language, library), so the settings must
    // outlive this object.
    RecorderSettings& settings_;
    ProgramOptionValues working_;
};

// True for the notifications on which a page reads its controls back.
bool ReadsBack(uint32_t message, LParam lParam) {
    // Must come first: lParam is the address of a NotifyHeader for kNotify alone, and other
    // messages carry something else in it.
    if (message != msg::kNotify) return false;
    const uint32_t code = reinterpret_cast<const NotifyHeader*>(lParam)->code;
    return code == psn::kKillActive || code == psn::kApply;
}

// Texts follow the language in use: set whenever the page is shown or painted.
bool SetsTexts(uint32_t message, LParam lParam) {
    return message == msg::kInitDialog || message == msg::kPaint ||
           (message == msg::kNotify && reinterpret_cast<const NotifyHeader*>(lParam)->code == psn::kSetActive);
}

// A flag of a box that may be indeterminate: only on or off changes it.
void ReadTwoState(WindowHandle page, uint16_t id, uint8_t& value) {
    const int state = IsDlgButtonChecked(page, id);
    if (state == kChecked || state == kUnchecked) value = uint8_t(state);
}

void SetTexts(WindowHandle page, const ResourceLibrary* lang, uint32_t title, uint16_t firstControl, uint32_t firstText,
              int count) {
    SetWindowText(page, TextOrBlank(lang, title));
    // Controls and texts run in step: firstControl 1120, firstText 3581 and count 3 give control
    // 1120 text 3581, 1121 text 3582 and 1122 text 3583.
    for (int i = 0; i < count; ++i) SetDlgItemText(page, uint16_t(firstControl + i), TextOrBlank(lang, firstText + i));
}

int OptionsSheet::Run(WindowHandle parent) {
    auto tab = [&](uint32_t id) { return Text(id).substr(0, kTabChars); };
    SheetDesc desc;
    desc.library = Lang();
    desc.owner = parent;
    desc.caption = Text(3599).substr(0, kCaptionChars);
    desc.callback = PropertySheetCallback;
    desc.pages = {
        {6001, tab(3580), [this](WindowHandle w, uint32_t m, WParam wp, LParam lp) { return Programs(w, m, wp, lp); }},
        {8002, tab(3560), [this](WindowHandle w, uint32_t m, WParam, LParam lp) { return TraceFile(w, m, lp); }},
        {8001, tab(3540), [this](WindowHandle w, uint32_t m, WParam, LParam lp) { return Display(w, m, lp); }},
    };
    const int result = RunPropertySheet(desc);
    // Cancelled or failed: the working copy is dropped and the settings stay as they were.
    if (result <= 0) return 0;
    SetProgramOptions(settings_, working_);
    // After SetProgramOptions, so that the new values are the ones written.
    if (settings_.autoSave) WriteSettings(settings_, parent);
    return result & 0xFFFF;
}

LResult OptionsSheet::Programs(WindowHandle page, uint32_t message, WParam wParam, LParam lParam) {
    if (message == msg::kInitDialog) {
        // The page's parent is the sheet itself; the first page listed centres it for all three.
        CenterWindow(GetParent(page));
        for (uint16_t id : kEditIds) {
            SetDlgItemText(page, id, PathOf(id));
            // At most 259 characters can be typed, which with the NUL fill the 260-byte buffer, so
            // ReadPaths does not cut them.
            SetEditLimit(GetDlgItem(page, id), kPathChars);
        }
        // These ids continue the page's three runs (edits 1040 to 1042, texts 1120 to 1122,
        // buttons 1140 to 1142), but nothing here fills or reads them, so they are hidden.
        for (uint16_t id : {1043, 1044, 1123, 1124, 1143, 1144}) ShowWindow(GetDlgItem(page, id), false);
    }
    if (SetsTexts(message, lParam)) SetTexts(page, Lang(), 3580, 1120, 3581, 3);
    if (ReadsBack(message, lParam)) ReadPaths(page);
    if (message == msg::kCommand && HighWord(wParam) == bn::kClicked) {
        const uint16_t id = LowWord(wParam);
        // A button's id is its edit's plus 100: 1140 fills 1040, 1141 fills 1041, and 1142 fills
        // 1042 through the folder dialog.
        if (id == 1140 || id == 1141) ChooseProgram(page, id == 1140 ? 1040 : 1041);
        if (id == 1142) ChooseDataFolder(page);
    }
    return 0;
}

void OptionsSheet::ReadPaths(WindowHandle page) {
    for (uint16_t id : kEditIds) CopyText(PathOf(id), GetWindowText(GetDlgItem(page, id)), kPathChars);
}

void OptionsSheet::ChooseProgram(WindowHandle page, uint16_t editId) {
    // Takes in what was typed since the last read, so the dialog starts from the text on the
    // screen and not from an older path.
    ReadPaths(page);
    const std::string current = PathOf(editId);
    // The dialog starts in the program's folder, offering its name; with no
    // program yet at the root of the file system.
    std::string folder = "/", name;
    if (!current.empty()) {
        const size_t slash = current.find_last_of('/');
        // The slash stays with the folder: "/opt/bin/view" gives "/opt/bin/" and "view". A bare
        // "view" gives an empty folder and the name "view".
        folder = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
        name = slash == std::string::npos ? current : current.substr(slash + 1);
    }
    std::string file = name;
    uint32_t error = 0;
    const std::string filter = Text(3921).substr(0, 100);
    if (OpenFileDialog(folder.c_str(), filter.c_str(), "", kProgramDialogFlags, file, page, Text(3920).c_str(),
                       &error)) {
        // Checked before anything is stored: a path that does not fit leaves both the buffer and
        // the edit as they were.
        if (!PathFits(file, kPathChars, page, Lang())) return;
        CopyText(PathOf(editId), file);
        // The edit must follow the buffer, since the next ReadPaths copies the edit back and would
        // otherwise restore the old path.
        SetDlgItemText(page, editId, PathOf(editId));
    } else if (error) {
        ShowSystemError(int(error), page, product::kName);
    }
}

void OptionsSheet::ChooseDataFolder(WindowHandle page) {
    ReadPaths(page);
    uint32_t error = 0;
    // The folder dialog takes 0 for German and 1 for any other language.
    const int language = settings_.language == kLanguageGerman ? 0 : 1;
    const std::string folder = ChooseFolder(page, Text(3922).c_str(), working_.dataPath, &error, language);
    if (!folder.empty()) {
        if (!PathFits(folder, kPathChars, page, Lang())) return;
        CopyText(working_.dataPath, folder);
        SetDlgItemText(page, 1042, working_.dataPath);
    } else if (error && error != kFolderCancelled) {
        // An empty folder with error 0 or kFolderCancelled ends quietly; other codes are shown.
        ShowSystemError(int(error), page, product::kName);
    }
}

LResult OptionsSheet::TraceFile(WindowHandle page, uint32_t message, LParam lParam) {
    if (message == msg::kInitDialog) {
        CheckDlgButton(page, 1020, working_.writeThrough);
        CheckDlgButton(page, 1021, working_.overwrite);
        CheckDlgButton(page, 1022, working_.openProtAfterStop);
        CheckDlgButton(page, 1023, working_.openCapiAfterStop);
    }
    // Text 3560 is both the tab's and the page's title; boxes 1020 to 1023 get texts 3561 to 3564.
    if (SetsTexts(message, lParam)) SetTexts(page, Lang(), 3560, 1020, 3561, 4);
    if (ReadsBack(message, lParam)) {
        ReadTwoState(page, 1020, working_.writeThrough);
        ReadTwoState(page, 1021, working_.overwrite);
        working_.openProtAfterStop = uint8_t(IsDlgButtonChecked(page, 1022));
        working_.openCapiAfterStop = uint8_t(IsDlgButtonChecked(page, 1023));
    }
    return 0;
}

LResult OptionsSheet::Display(WindowHandle page, uint32_t message, LParam lParam) {
    if (message == msg::kInitDialog) {
        // The trace-file page uses ids 1020 and 1021 too; they do not clash, because controls are
        // looked up within their own page.
        CheckDlgButton(page, 1020, working_.showLogo);
        CheckDlgButton(page, 1021, working_.centerMouse);
    }
    if (SetsTexts(message, lParam)) SetTexts(page, Lang(), 3540, 1020, 3541, 2);
    if (ReadsBack(message, lParam)) {
        ReadTwoState(page, 1020, working_.showLogo);
        ReadTwoState(page, 1021, working_.centerMouse);
    }
    return 0;
}

} // namespace

namespace {
// The nine values between the settings and the working copy, which name
// them alike.
template <typename To, typename From> void CopyOptions(To& to, const From& from) {
    // CopyText bounds each path by the destination's size and ends it with a NUL, in whichever
    // direction the copy goes.
    CopyText(to.program1, from.program1);
    CopyText(to.program2, from.program2);
    CopyText(to.dataPath, from.dataPath);
    to.writeThrough = from.writeThrough;
    to.overwrite = from.overwrite;
    to.openProtAfterStop = from.openProtAfterStop;
    to.openCapiAfterStop = from.openCapiAfterStop;
    to.showLogo = from.showLogo;
    to.centerMouse = from.centerMouse;
}
} // namespace

ProgramOptionValues ProgramOptionsOf(const RecorderSettings& s) {
    ProgramOptionValues v;
    CopyOptions(v, s);
    return v;
}

void SetProgramOptions(RecorderSettings& s, const ProgramOptionValues& v) { CopyOptions(s, v); }

// The temporary lives until Run returns, which covers the modal sheet whose page lambdas hold its
// address.
int RunProgramOptions(RecorderSettings& settings, WindowHandle parent) { return OptionsSheet(settings).Run(parent); }

void PropertySheetCallback(WindowHandle, uint32_t event, LParam param) {
    // Only at kPreCreate is param taken as the address of the style word. One bit is cleared in
    // place and the others stay.
    if (event == pscb::kPreCreate && param) *reinterpret_cast<uint32_t*>(param) &= ~pscb::kContextHelp;
}

LResult DigitsOnlyEditProc(const WindowProc& previous, WindowHandle window, uint32_t message, WParam wParam,
                           LParam lParam) {
    // Codes below 32 pass, so Backspace (8) still edits; '5' and '.' pass, 'A' (65) is swallowed.
    if (message == msg::kChar && wParam >= 32 && !(wParam >= '0' && wParam <= '9') && wParam != '.') return 0;
    return previous ? previous(window, message, wParam, lParam) : 0;
}

} // namespace ls::recorder
