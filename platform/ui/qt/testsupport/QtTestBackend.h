#pragma once
#include <string>
#include <vector>

#include "QtBackend.h"

// The Qt back end as a test makes it: the program's own back end, and what a
// person sees and does in its windows, for tests that include no Qt header.
// A library of the tests' own (ls_ui_qt_testsupport): the programs do not
// link it.
//
//   ls::ui::qt::QtTestBackend qt(argc, argv);
//   EXPECT_TRUE(qt.ViewOf(dialog).shown);
//   qt.PressKeyIn(dialog, ls::ui::key::kReturn);
namespace ls::ui::qt {

class QtTestBackend : public QtBackend {
public:
    using QtBackend::QtBackend;

    struct View {
        bool drawn = false;  // a widget draws the window
        bool shown = false;  // ... and is on the screen
        bool active = false; // ... in the window the keys go to (the active one)
        std::string title;
        int menuEntries = 0;    // popups of its menu bar
        int toolbarButtons = 0; // buttons of its toolbar (no separators)
        int toolbarEnabled = 0; // ... of them enabled
        bool statusShown = false;
        std::string statusTexts;          // the status bar's parts, joined by '|'
        std::string statusTips;           // ... and their tool tips
        bool textCut = false;             // a check box's or radio button's text is wider than it shows
        std::vector<std::string> columns; // a list's column titles and widths, as "title:width"
        int clientWidth = 0;              // ... the width its rows are shown in
        std::vector<std::string> rows;    // a list's rows: the columns' texts joined by '|'
        std::vector<uint32_t> rowIcons;   // ... the colour (0xRRGGBB) in the middle of each one's
                                          // picture; 0 for a row without
        bool separator = false;           // an etched line
        int selectedRow = -1;
        // A list's or text area's vertical scroll bar: its value in its range
        // (all 0 when there is nothing to scroll), and where its groove and the
        // thumb in it are drawn, in the coordinates PixelAt takes (empty when
        // the bar is hidden); the rows (a text area's lines) drawn at the top
        // and at the bottom of what the control shows.
        int scrollValue = 0;
        int scrollMinimum = 0;
        int scrollMaximum = 0;
        Rect scrollGroove;
        Rect scrollThumb;
        int topRow = -1;
        int bottomRow = -1;
        bool picture = false;     // a picture control shows its picture
        bool bold = false;        // a text is drawn in a bold face
        bool underline = false;   // ... underlined
        int pointSize = 0;        // ... of this size
        std::string text;         // what a button or text control shows
        bool closeButton = false; // a top-level window's title has its close button
        bool tabStop = false;     // Tab stops at the control
        bool pressed = false;     // a push button is drawn pressed in (held down or on)
        bool ownCursor = false;   // the pointer shows a picture of the layer's over it
    };
    View ViewOf(WindowHandle window) const;
    // Opens the popup that holds the entry and clicks it; false when there is
    // no such entry or it is disabled.
    bool ClickMenuEntry(WindowHandle window, uint16_t id);
    // Presses the button (mb::kId...) of the message box that is up; false
    // when none is up or it has no such button.
    bool AnswerMessageBox(int button);
    // The text of the message box that is up, "" when none is.
    std::string MessageBoxText() const;
    // The colour (0xRRGGBB) the window's widget shows at the point of its
    // client area, drawn offscreen; 0 when nothing draws it.
    uint32_t PixelAt(WindowHandle window, Point p) const;
    // The window's widget as drawn offscreen, saved as a PNG file.
    bool SavePicture(WindowHandle window, const std::string& path) const;
    // The modal dialog that is up (a message box, a file or print dialog, a
    // sheet): its title and its push buttons' texts from left to right; ""
    // and none when no modal dialog is up.
    std::string ModalTitle() const;
    std::vector<std::string> ModalButtons() const;
    // The rows its first list of several columns shows (Qt's file dialog:
    // name, size, type and date), the columns' texts joined by '|'.
    std::vector<std::string> ModalRows() const;
    // Closes it as its Cancel would; false when none is up.
    bool CancelModal();
    // In that list (of Qt's file dialog): the row whose first column reads
    // `name` is made the current one, with the focus in the list; false when
    // no such row is there (yet: the dialog reads its folder after it opens).
    bool ChooseRowInModal(const std::string& name);
    // What a person does in the modal dialog, queued as the window system
    // gives it, for Qt's event loop to take when it next runs: a key
    // (key::...) pressed and released where its focus is; the right button
    // clicked on the row named `name` in that list, or on the list's empty
    // part below its rows for "" (Qt's context menu opens there); the left
    // button pressed on the row and the pointer moved away with it held (the
    // list's drag begins, where the platform runs drags: not offscreen).
    // False when the dialog, the list or the row is not there.
    bool QueueKeyInModal(uint16_t key);
    bool QueueContextMenuInModal(const std::string& name);
    bool QueueDragInModal(const std::string& name);
    // A popup of Qt's is open (a context menu, a drop-down list); a drag
    // from the modal dialog runs.
    bool PopupOpen() const;
    bool Dragging() const;
    // Types the file's name into Qt's file dialog that is up, or into its
    // print dialog (which then prints to that file), and presses Return
    // there, queued as a person's key comes: what the dialog opens then (a
    // box of Qt's own) runs in Qt's loop. False when neither is up.
    bool ChooseFileInModal(const std::string& path);
    // A text of Qt's own as its translations give it now (context as Qt
    // names it: "QFileDialog", "QPrintDialog", ...).
    static std::string Translate(const char* context, const char* text);
    // What the window's close button does.
    void CloseWindow(WindowHandle window);
    // Qt's warning that the X server's connection broke, as Qt gives it: the
    // program's end runs without Qt, and the process ends.
    [[noreturn]] static void BreakTheDisplay();
    // What a person does while the program is busy, queued for Qt's event
    // loop to take when it next runs: a click on the window's close button,
    // a key (key::...) pressed and released in the window's focused widget.
    void QueueClose(WindowHandle window);
    void QueueKey(WindowHandle window, uint16_t key);
    // Clicks the button (of a dialog or sheet) as its widget is clicked;
    // false when no enabled widget draws it.
    bool ClickControl(WindowHandle button);
    // Presses and releases the left button in the middle of the control's
    // widget as a person's click reaches it: a widget that takes the focus
    // on a click takes it first. False when no enabled widget draws it.
    bool MouseClick(WindowHandle control);
    // Gives the control of a sheet the focus and presses Enter there; false
    // when no widget draws it or it is in no sheet.
    bool PressEnter(WindowHandle focus);
    // Presses the left button on a list's row, on its picture or its text,
    // as Qt hands it to the list's widget; false when no widget draws the row.
    bool ClickListRow(WindowHandle list, int row, bool onPicture);
    // Gives the control the focus and presses the key (key::..., with
    // accel:: modifiers; Shift with Tab is Shift+Tab) there, as a person's
    // key reaches it; the window whose widget has the focus in that window
    // afterwards (kNoWindow when none or no widget draws `focus`).
    WindowHandle PressKey(WindowHandle focus, uint16_t key, uint8_t modifiers = 0);
    // The control whose widget has the focus in the top-level window that
    // draws `window` (the one a person's keys go to there); kNoWindow for none.
    WindowHandle FocusIn(WindowHandle window) const;
    // Presses the key where the focus is in that window (FocusIn, or the
    // window itself when no control has it), as PressKey does; the focus
    // afterwards (kNoWindow when no widget draws `window`).
    WindowHandle PressKeyIn(WindowHandle window, uint16_t key, uint8_t modifiers = 0);
};

} // namespace ls::ui::qt
