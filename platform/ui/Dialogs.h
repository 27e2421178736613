#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "UiTypes.h"
#include "Windows.h"

// Message boxes, file and folder dialogs and the screen geometry, as
// services of a back end: the Qt back end shows real dialogs, the headless
// back end answers from a script (see HeadlessBackend.h). Until a program
// sets one, a headless back end without script answers.
namespace ls::ui {

// Box styles and results in Windows' values.
namespace mb {
inline constexpr uint32_t kOk = 0x0000;
inline constexpr uint32_t kOkCancel = 0x0001;
inline constexpr uint32_t kYesNo = 0x0004;
inline constexpr uint32_t kButtonsMask = 0x000F;
inline constexpr uint32_t kIconError = 0x0010;
inline constexpr uint32_t kIconQuestion = 0x0020;
inline constexpr uint32_t kIconWarning = 0x0030;
inline constexpr uint32_t kIconInformation = 0x0040;
inline constexpr uint32_t kIconMask = 0x00F0;
inline constexpr uint32_t kSystemModal = 0x1000;
inline constexpr uint32_t kForeground = 0x10000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
} // namespace mb

struct BoxRequest {
    WindowHandle owner = kNoWindow;
    std::string text;
    std::string caption;
    uint32_t style = 0;
    // The buttons' texts in the layer's language, in the box's order
    // (BoxButtonTexts); the MessageBox shortcut fills them in.
    std::vector<std::string> buttons;
};

// A place a file dialog offers beside the folders it shows: a folder of this
// machine under a name of its own (a drive's folder as "C:").
struct FileDialogPlace {
    std::string name;
    std::string folder;
};

struct FileDialogRequest {
    enum Kind { kOpen, kSave, kFolder } kind = kOpen;
    WindowHandle owner = kNoWindow;
    std::string title;
    std::string filter; // pairs of name and pattern, as a Windows filter text
    std::string defaultExtension;
    std::string initialFolder;
    std::string fileName; // offered name
    uint32_t flags = 0;
    // Offered among the dialog's places (its side bar), each shown by its
    // name where the dialog lets a folder be named.
    std::vector<FileDialogPlace> places;
};

struct FileDialogResult {
    bool chosen = false; // the user chose a path
    std::string path;
    uint32_t error = 0; // 0 when cancelled; else the dialog's own error code
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Shows the box and returns the button chosen (mb::kId...).
    virtual int MessageBox(const BoxRequest& request) = 0;
    // Ends the boxes, dialogs and modal sheets of this back end that run on
    // the calling thread for its modal runs from the `first` one on (0:
    // every one; EndModalRuns, EndModalRunsFrom) without asking: a box with
    // the answer that changes nothing (EndedBoxAnswer), the rest as their
    // Cancel or close button would. The calls that show them return once the
    // thread is back in their loops. This one shows none.
    virtual void EndModals(size_t /*first*/) {}
    virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;
    // The system's sound for a box of that icon.
    virtual void Beep(uint32_t style) = 0;
    virtual Rect Screen() = 0;
    // The screen without the task bars.
    virtual Rect WorkArea() = 0;
    virtual Point Cursor() = 0;
    // Restores a minimised window and brings it to the front.
    virtual void BringToFront(WindowHandle window) = 0;
    // The wait cursor over the program's windows, or the arrow again.
    virtual void SetWaitCursor(bool on);
    // The width in pixels of a text in the font (tabs stopping as a
    // control's tabbed extent counts them). This one measures as the
    // headless back end does (DefaultTextWidth in Controls.h).
    virtual int TextWidth(const FontDesc& font, const std::string& text);
    // Holds the caller until the window (a modal sheet) is gone, handling
    // the thread's messages meanwhile. This one runs the modal loop of
    // Windows.h; a quit met on the way ends it and stays for the program's loop.
    virtual void RunModal(WindowHandle window);
    // The GUI thread is busy (it waits for a program it started, say): what
    // changed in the windows is drawn now, and the user's input given
    // meanwhile (clicks, keys, a window's close button) is dropped, not kept
    // for later; the thread's messages wait for its loop. Called now and
    // then while the work goes on, and once at its end. This one does
    // nothing: there is nothing to draw and no input but a test's.
    virtual void KeepDrawn();
};

// The back end in use; SetBackend(nullptr) returns to the built-in headless one.
DialogBackend& Backend();
void SetBackend(DialogBackend* backend);

// Shortcuts to the back end in use. Each box and dialog is a modal run
// (Windows.h): one that would begin while the runs are being ended is not
// shown, and gives the answer that changes nothing (No, Cancel, OK; a file
// dialog cancelled).
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t style);
FileDialogResult FileDialog(const FileDialogRequest& request);
// What a box answers where none of its buttons was clicked, one rule for
// both back ends. Escape and the close button of its title, as on Windows:
// Cancel for an OK/Cancel box, OK for a box of OK alone; a Yes/No box takes
// neither (0): it has no close button and stays up at Escape, so that no
// key chooses No, which in some boxes drops records (wait for them, or drop
// them?). A box that the program ended (EndModalRuns) answers what changes
// nothing: No, Cancel or OK.
int EscapeAnswer(uint32_t style);
int EndedBoxAnswer(uint32_t style);
void KeepDrawn();

} // namespace ls::ui
